/*
 * Shows two page counters by asking the printer for them one after the other. FormShow checks that
 * the printer is online, pauses, and runs the button handlers, which hand readCounter a counter
 * number and a box. readCounter stores the number in the shared InquiryCounter, and
 * GetItemValueFromUSBPrinterI picks its request from there, so the number must be set before the
 * read.
 */
#include "uInquiry.h"

#include "comm/inkjet/AdjustCodings.h"
#include "ui/inkjet/InkjetConventions.h"
#include "comm/USBPrinterPort.h"
#include "platform/Platform.h"
#include "scheme/ProcessValues.h"
#include "scheme/SchemeOptions2.h"
#include "ui/common/TWebLabel.h"

#include <QGroupBox>
#include <QLineEdit>

namespace ps {


namespace {

constexpr int32_t kBlackPages = 1;
constexpr int32_t kTotalPages = 3;
constexpr int64_t kShowPauseMs = 500;

} // namespace

TInquiry::TInquiry(QWidget* owner) : TInquiryBase(owner)
{
    setObjectName(QStringLiteral("Inquiry"));
    edtBoxPage = new QLineEdit(grpPage);
    edtBoxPage->setObjectName(QStringLiteral("edtBoxPage"));
    edtBoxPage->hide();
    connect(lblWeb, &TWebLabel::clicked, this, &TInquiry::lblWebClick);
    m_USBPort = std::make_unique<TUSBPrinterPort>(true);
}

// Defined here, where TUSBPrinterPort is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TInquiry::~TInquiry() = default;

void TInquiry::FormShow()
{
    showItem();
    if (!inkjet::CheckOnline(inkjet::PortRecord::CurrentPort))
        return;
    Clock& clock = Platform::clock();
    clock.sleepMs(kShowPauseMs);
    const QString model = inkjet::ModelCode();
    // These three models skip the black counter but still pause twice, so their total is asked for
    // after 2 x 500 ms.
    if (model == u"3C11" || model == u"3C16" || model == u"3C14") {
        clock.sleepMs(kShowPauseMs);
        btnTPageClick();
    } else {
        btnPageClick();
        clock.sleepMs(kShowPauseMs);
        btnTPageClick();
    }
    showWebAddress();
}

void TInquiry::btnTPageClick()
{
    readCounter(kTotalPages, edtTPage);
}

void TInquiry::btnPageClick()
{
    readCounter(kBlackPages, edtBoxPage);
}

void TInquiry::readCounter(int32_t counter, QLineEdit* edit)
{
    // Cleared first, so the box stays empty when the read fails and AffirmReadDisable returns
    // false.
    edit->clear();
    InquiryCounter = counter;
    if (SchemeOptions)
        Platform::clock().sleepMs(SchemeOptions->GlobalInfos().SleepBeforeRead);
    if (GetCurrentItemValueFromPrinterI() || inkjet::AffirmReadDisable())
        edit->setText(QString::number(m_iPrinterItemValue));
}

bool TInquiry::GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue)
{
    const std::optional<QString> port = inkjet::CheckOnline();
    if (!port || inkjet::PrinterBusy(*m_USBPort, *port))
        return false;
    // A number other than 1 asks for the total, so 3 gives kTotalCounter.
    const uint8_t selector = InquiryCounter == kBlackPages ? inkjet::kBlackCounter
                                                           : inkjet::kTotalCounter;
    const Result<QByteArray> reply = inkjet::Exchange(inkjet::CounterReadFrame(selector), 14);
    if (!reply)
        return false;
    const std::optional<int32_t> value = inkjet::DecodeCounterReply(*reply);
    if (!value)
        return false;
    iPrinterItemValue = *value;
    return true;
}

bool TInquiry::GetCurrentItemValueFromPrinterI()
{
    // The last argument is empty because readCounter writes the box itself.
    return inkjet::GetCurrentItemValueFromPrinterI(
        [this](int32_t& value) { return GetItemValueFromUSBPrinterI(value); },
        m_iPrinterItemValue, {});
}

void TInquiry::lblWebClick()
{
    if (SchemeOptions)
        Platform::system().openWebAddress(SchemeOptions->GlobalInfos().WebAddress);
}

} // namespace ps
