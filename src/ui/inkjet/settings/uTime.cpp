/*
 * Reads the printer's clock into a panel and sets it from the computer's time. The dialog reads
 * once when it is shown and again on the Get button; both go through GetItemValueFromUSBPrinterI,
 * which checks the printer, exchanges a frame and turns the reply into text for showTime. Setting
 * is a separate path that sends frames and reports the result without reading the clock back, so
 * the panel keeps its earlier time until the next read.
 */
#include "uTime.h"

#include "ui/inkjet/DialogParts.h"
#include "ui/inkjet/InkjetConventions.h"
#include "comm/inkjet/InkjetValues.h"
#include "comm/USBPrinterPort.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "scheme/SchemeOptions2.h"
#include "scheme/ProcessValues.h"

#include <QHBoxLayout>
#include <QShowEvent>

namespace ps {

namespace {


} // namespace

TTime::TTime(QWidget* owner) : QDialog(owner, inkjet::kDialogFlags)
{
    setObjectName(QStringLiteral("Time"));
    setWindowTitle(MessageTable.ParametersCaption);

    lblDateInfo = inkjet::NewLabel(this, "lblDateInfo", MessageTable.btnInkTimerInfo);
    pnlDate = new QLabel(QStringLiteral("1970\\01\\01 00:00:00"), this);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    pnlDate->setAlignment(Qt::AlignCenter);
    pnlDate->setFrameShape(QFrame::Panel);
    pnlDate->setFrameShadow(QFrame::Sunken);
    pnlDate->setMinimumHeight(40);
    QFont big = pnlDate->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    pnlDate->setFont(big);
    // Passes the placeholder through showTime so that the panel has its accessible name even
    // before the first successful read.
    showTime(pnlDate->text());

    // The maker's web address, shown only.
    auto* webGroup = new QGroupBox(this);
    webGroup->setObjectName(QStringLiteral("grpWeb"));
    auto* webLayout = new QVBoxLayout(webGroup);
    lblWeb = inkjet::NewLabel(webGroup, "lblWeb",
                              SchemeOptions ? SchemeOptions->GlobalInfos().WebAddress : QString());
    webLayout->addWidget(lblWeb);

    btnGetDate = inkjet::NewButton(this, "btnGetDate", MessageTable.btnInkGetTimer);
    btnSetDate = inkjet::NewButton(this, "btnSetDate", MessageTable.btnInkSetTimer);
    btnReturn = inkjet::NewButton(this, "btnReturn", MessageTable.ParametersBtnReturn);
    connect(btnGetDate, &QPushButton::clicked, this, &TTime::btnGetDateClick);
    connect(btnSetDate, &QPushButton::clicked, this, &TTime::btnSetDateClick);
    connect(btnReturn, &QPushButton::clicked, this, &TTime::btnReturnClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGetDate);
    buttons->addWidget(btnSetDate);
    buttons->addWidget(btnReturn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDateInfo);
    layout->addWidget(pnlDate);
    layout->addWidget(webGroup);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // Must exist before the dialog is shown, because the read started by showEvent dereferences
    // it.
    m_USBPort = std::make_unique<TUSBPrinterPort>(true);
}

// Defaulted here because deleting the port through unique_ptr needs its full type, which the
// header does not have.
TTime::~TTime() = default;

void TTime::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; they do not start another read of the printer.
    if (!event->spontaneous())
        FormShow();
}

void TTime::FormShow()
{
    btnGetDateClick();
}

// The time goes to the panel, not to the parameter, which is set to 0 on every path. Only the
// return value tells whether a time was read.
bool TTime::GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue)
{
    iPrinterItemValue = 0;
    if (!inkjet::CheckReady(*m_USBPort))
        return false;
    const Result<QByteArray> reply = inkjet::Exchange(inkjet::ClockReadFrame(), inkjet::kClockReplyLength);
    if (!reply)
        return false;
    const std::optional<QString> text = inkjet::ClockText(*reply);
    if (!text)
        return false;
    showTime(*text);
    return true;
}

void TTime::showTime(const QString& text)
{
    pnlDate->setText(text);
    // A screen reader hears the time with its label, not the label alone.
    pnlDate->setAccessibleName(MessageTable.btnInkTimerInfo + u' ' + text);
}

void TTime::btnGetDateClick()
{
    int32_t unused = 0;
    GetItemValueFromUSBPrinterI(unused);
}

void TTime::btnSetDateClick()
{
    if (!inkjet::CheckReady(*m_USBPort))
        return;
    // Taken after the ready check, so the time spent on that check does not make the value sent to
    // the printer late.
    const int64_t seconds = inkjet::PrinterClockSeconds(Platform::clock());
    if (inkjet::Send(inkjet::ClockSetFrames(seconds)))
        inkjet::Say(MessageTable.mSetTime, MessageIcon::Information);
    else
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Error);
}

void TTime::btnReturnClick()
{
    close();
}

} // namespace ps
