/*
 * Reads the ink drying time as a slider position and sends the chosen position back. A read goes
 * through the shared GetCurrentItemValueFromPrinterI, which is given this class's own read method,
 * m_iPrinterItemValue for the position and a callback for the slider. The model code takes part in
 * both directions, in decoding the reply and in building the set text. btnSetClick sends what the
 * slider shows, whether or not a read came before.
 */
#include "uInkDry.h"

#include "ui/inkjet/DialogParts.h"
#include "ui/inkjet/InkjetConventions.h"
#include "comm/inkjet/InkjetValues.h"
#include "comm/USBPrinterPort.h"
#include "messages/MessageTable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSlider>

namespace ps {

namespace {


} // namespace

TInkDry::TInkDry(QWidget* owner) : QDialog(owner, inkjet::kDialogFlags)
{
    setObjectName(QStringLiteral("InkDry"));
    setWindowTitle(MessageTable.ParametersCaption);

    lblTitle = inkjet::NewLabel(this, "lblTitle");
    trckbrTime = new QSlider(Qt::Horizontal, this);
    trckbrTime->setObjectName(QStringLiteral("trckbrTime"));
    trckbrTime->setRange(0, inkjet::kDryPositions - 1);
    trckbrTime->setPageStep(1);
    trckbrTime->setTickPosition(QSlider::TicksBelow);
    trckbrTime->setTickInterval(1);
    lblTitle->setBuddy(trckbrTime);
    auto* scale = new QHBoxLayout;
    // One mark per position, half a second apart: position 3 is 1.5s. kDryPositions must not
    // exceed the five entries, or the loop below reads past the array.
    const char* marks[] = {"0s", "0.5s", "1s", "1.5s", "2s"};
    for (int i = 0; i < inkjet::kDryPositions; ++i) {
        auto* mark = new QLabel(QLatin1String(marks[i]), this);
        mark->setObjectName(QStringLiteral("lblScale%1").arg(i));
        // The outer marks lean to the slider's ends; the others sit in the middle of their equal
        // shares.
        mark->setAlignment(i == 0 ? Qt::AlignLeft
                                  : i == inkjet::kDryPositions - 1 ? Qt::AlignRight
                                                                   : Qt::AlignHCenter);
        scale->addWidget(mark, 1);
    }
    grpInfo = inkjet::NewInfoGroup(this, "grpInfo", lblInfo);
    grpInfo->setTitle(MessageTable.ParametersNoteTitle);

    btnRead = inkjet::NewButton(this, "btnRead", MessageTable.ReadData);
    btnSet = inkjet::NewButton(this, "btnSet", MessageTable.ParametersBtnSet);
    btnReturn = inkjet::NewButton(this, "btnReturn", MessageTable.ParametersBtnReturn);
    btnSet->setDefault(true);
    connect(btnRead, &QPushButton::clicked, this, &TInkDry::btnReadClick);
    connect(btnSet, &QPushButton::clicked, this, &TInkDry::btnSetClick);
    connect(btnReturn, &QPushButton::clicked, this, &TInkDry::btnReturnClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRead);
    buttons->addWidget(btnSet);
    buttons->addWidget(btnReturn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(trckbrTime);
    layout->addLayout(scale);
    layout->addWidget(grpInfo, 1);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    m_USBPort = std::make_unique<TUSBPrinterPort>(true);
}

// Defined where USBPrinterPort.h is included, so unique_ptr can see the full type it deletes.
TInkDry::~TInkDry() = default;

void TInkDry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restore from the taskbar is a spontaneous event and does not start another read, which
    // would move the slider off the user's choice.
    if (!event->spontaneous())
        FormShow();
}

void TInkDry::FormShow()
{
    const TSettingItem item = inkjet::DialogItem();
    lblInfo->setText(item.Explain);
    setWindowTitle(item.Title);
    lblTitle->setText(item.Note);
    // Screen readers get the title when the item has no note.
    trckbrTime->setAccessibleName(item.Note.isEmpty() ? item.Title : item.Note);
    // The texts above are set first, so an offline printer still leaves a filled-in dialog; only
    // the read is skipped.
    if (!inkjet::CheckOnline(inkjet::PortRecord::CurrentPort))
        return;
    inkjet::ReadOnShow([this] { return GetCurrentItemValueFromPrinterI(); });
}

bool TInkDry::GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue)
{
    if (!inkjet::CheckReady(*m_USBPort))
        return false;
    const Result<QByteArray> reply = inkjet::Exchange(inkjet::DryTimeReadFrame(), inkjet::kDryTimeReplyLength);
    if (!reply)
        return false;
    // A reply that gives no position for this model counts as a failed read, and the argument
    // stays unchanged.
    const std::optional<int32_t> position = inkjet::DryTimePosition(inkjet::ModelCode(), *reply);
    if (!position)
        return false;
    iPrinterItemValue = *position;
    return true;
}

bool TInkDry::GetCurrentItemValueFromPrinterI()
{
    return inkjet::GetCurrentItemValueFromPrinterI(
        [this](int32_t& value) { return GetItemValueFromUSBPrinterI(value); },
        m_iPrinterItemValue, [this](int32_t value) { trckbrTime->setValue(value); },
        inkjet::NotFoundBox::HintError);
}

void TInkDry::btnReadClick()
{
    // Also covers a failed read for which AffirmReadDisable returns true: the slider then takes
    // whatever value the member holds.
    if (GetCurrentItemValueFromPrinterI() || inkjet::AffirmReadDisable())
        trckbrTime->setValue(m_iPrinterItemValue);
}

void TInkDry::btnSetClick()
{
    // Checked before the set text is built or sent; when it fails, the method ends without a
    // message of its own.
    if (!inkjet::CheckReady(*m_USBPort))
        return;
    const QString text = inkjet::DryTimeSetText(inkjet::ModelCode(), trckbrTime->value());
    if (inkjet::SendHexText(text))
        inkjet::Say(MessageTable.InkFinish, MessageIcon::Information);
    else
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Error);
}

void TInkDry::btnReturnClick()
{
    close();
}

} // namespace ps
