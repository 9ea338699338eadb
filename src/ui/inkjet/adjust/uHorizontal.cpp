/*
 * Lets the user read one adjustment value from the printer, move it on a track bar, print a check
 * page and send the new value. The variant found in the constructor picks the track bar, the
 * frames and the decoding, and stays fixed for the dialog's life. Showing the dialog or pressing
 * the read button runs the reading wrapper, which calls back into GetItemValueFromUSBPrinterI and
 * then showValue. A set sends the track bar's position and, on ports that can answer, reads the
 * value back through the same function.
 */
#include "uHorizontal.h"

#include "ui/inkjet/InkjetConventions.h"
#include "ui/inkjet/adjust/TAdjustScale.h"
#include "comm/USBPrinterPort.h"
#include "messages/MessageTable.h"
#include "scheme/ProcessValues.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

namespace ps {

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 300;
constexpr int kButtonTop = 262;

QPushButton* makeButton(QWidget* parent, const char* name, int left, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, kButtonTop, 78, 26);
    return button;
}

// A group with a track bar over `minimum`..`maximum` and its scale.
QGroupBox* makeTrackGroup(QWidget* parent, const char* group, const char* slider, int minimum,
                          int maximum, QSlider*& trackBar, TAdjustScale*& scale)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(group));
    box->setGeometry(16, 27, kWidth - 32, 70);
    // The track bar and its scale are both children of the box: the scale works out its number
    // positions from their coordinates in a common parent.
    trackBar = new QSlider(Qt::Horizontal, box);
    trackBar->setObjectName(QLatin1String(slider));
    trackBar->setGeometry(10, 10, box->width() - 20, 30);
    trackBar->setRange(minimum, maximum);
    // Qt's default page step of 10 would cross nearly the whole range of 10 or 12 positions in one
    // Page key press.
    trackBar->setPageStep(1);
    trackBar->setTickPosition(QSlider::TicksBelow);
    trackBar->setTickInterval(1);
    trackBar->setAccessibleName(MessageTable.ParametersTitle);
    scale = new TAdjustScale(trackBar, box);
    // Wider than the track bar, so that the numbers at its ends are not cut.
    scale->setGeometry(0, 42, box->width(), 18);
    scale->setFirst(minimum);
    // Both groups are made at the same place and stay hidden until the constructor shows the one
    // that fits the variant.
    box->hide();
    return box;
}

} // namespace

THorizontal::THorizontal(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Horizontal"));
    setFixedSize(kWidth, kHeight);
    // This name belongs to the whole application, not just to this dialog.
    QGuiApplication::setApplicationDisplayName(CurrentPrinter);
    // A provisional title; FormShow replaces it with the item's own.
    setWindowTitle(MessageTable.ParametersCaption);

    lblpValue = new QLabel(MessageTable.ParametersTitle, this);
    lblpValue->setObjectName(QStringLiteral("lblpValue"));
    lblpValue->setGeometry(16, 6, kWidth - 32, 20);

    grpType1 = makeTrackGroup(this, "grpType1", "trckbrpValue", -5, 4, trckbrpValue, lblScale1);
    lblScale1->setObjectName(QStringLiteral("lblScale1"));
    grpType2 = makeTrackGroup(this, "grpType2", "trckbrpValue2", 1, 12, trckbrpValue2, lblScale2);
    lblScale2->setObjectName(QStringLiteral("lblScale2"));
    lblScale2->setDigits(3);

    grpInfo = new QGroupBox(MessageTable.ParametersNoteTitle, this);
    grpInfo->setObjectName(QStringLiteral("grpInfo"));
    grpInfo->setGeometry(16, 106, kWidth - 32, 146);
    lblInfo = new QLabel(grpInfo);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setGeometry(10, 22, grpInfo->width() - 20, grpInfo->height() - 30);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnRead = makeButton(this, "btnRead", 16, MessageTable.ReadData);
    btnPrn = makeButton(this, "btnPrn", 100, MessageTable.btnInkPrn);
    btnSet = makeButton(this, "btnSet", 184, MessageTable.ParametersBtnSet);
    btnReturn = makeButton(this, "btnReturn", kWidth - 16 - 78, MessageTable.ParametersBtnReturn);
    connect(btnRead, &QPushButton::clicked, this, &THorizontal::btnReadClick);
    connect(btnPrn, &QPushButton::clicked, this, &THorizontal::btnPrnClick);
    connect(btnSet, &QPushButton::clicked, this, &THorizontal::btnSetClick);
    connect(btnReturn, &QPushButton::clicked, this, &THorizontal::btnReturnClick);

    m_USBPort = std::make_unique<TUSBPrinterPort>(true);

    // The variant is fixed here, by the item the main view chose.
    m_variant = inkjet::VerticalVariantOf(inkjet::DialogItem().Name);
    QGroupBox* shown = m_variant == inkjet::VerticalVariant::Direct ? grpType1 : grpType2;
    shown->move(16, 27);
    shown->show();
}

// Defined here, where TUSBPrinterPort is a complete type, because the unique_ptr member must be
// able to delete it.
THorizontal::~THorizontal() = default;

QSlider* THorizontal::trackBar() const
{
    return m_variant == inkjet::VerticalVariant::Direct ? trckbrpValue : trckbrpValue2;
}

void THorizontal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not start another reading.
    if (!event->spontaneous())
        FormShow();
}

void THorizontal::FormShow()
{
    const TSettingItem item = inkjet::DialogItem();
    // The texts are set before the online check, so the explanation is there even when no printer
    // is found.
    lblInfo->setText(item.Explain);
    setWindowTitle(item.Title);
    lblScale1->raise();
    const std::optional<QString> port = inkjet::CheckOnline(inkjet::PortRecord::CurrentPort);
    if (port && port->contains(u"USB"))
        inkjet::ReadOnShow([this] { return GetCurrentItemValueFromPrinterI(); });
}

// Checks the port, exchanges the variant's read frame for a reply and decodes it. A missing
// printer, a failed exchange and an undecodable reply all give false and leave iPrinterItemValue
// untouched, so the caller keeps its earlier value.
bool THorizontal::GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue)
{
    if (!inkjet::CheckOnline())
        return false;
    const Result<QByteArray> reply = inkjet::Exchange(inkjet::VerticalReadFrame(m_variant),
                                                      inkjet::VerticalReplyLength(m_variant));
    if (!reply)
        return false;
    const std::optional<int32_t> value = inkjet::DecodeVerticalReply(m_variant, *reply);
    if (!value)
        return false;
    iPrinterItemValue = *value;
    return true;
}

bool THorizontal::GetCurrentItemValueFromPrinterI()
{
    return inkjet::GetCurrentItemValueFromPrinterI(
        [this](int32_t& value) { return GetItemValueFromUSBPrinterI(value); },
        m_iPrinterItemValue, [this](int32_t value) { showValue(value); });
}

void THorizontal::showValue(int32_t value)
{
    QSlider* slider = trackBar();
    const int32_t position = inkjet::VerticalPositionOfValue(m_variant, value);
    slider->setValue(position);
    // A value beyond the track bar shows at its nearest end and is named under the text.
    const QString explain = inkjet::DialogItem().Explain;
    // The slider clamps what it is given, so the test uses the computed position and not
    // slider->value(). On the -5 to 4 track a position of 6 puts the handle at 4, and as 6 > 4 the
    // real value is written under the explanation. A later value within range removes that note
    // again.
    if (position < slider->minimum() || position > slider->maximum())
        lblInfo->setText(explain + u"\n\n"_qs + MessageTable.CurrentValue + u' '
                         + QString::number(value));
    else
        lblInfo->setText(explain);
}

void THorizontal::btnReadClick()
{
    // No online check is needed before this: the reading wrapper makes its own.
    inkjet::ReadOnShow([this] { return GetCurrentItemValueFromPrinterI(); });
}

void THorizontal::btnPrnClick()
{
    // The printer is checked before the question, so the user is not asked to confirm a page that
    // cannot be sent now. Any answer but Ok sends nothing.
    if (!inkjet::CheckReady(*m_USBPort))
        return;
    if (inkjet::Say(MessageTable.Adjust, MessageIcon::Question) != MessageAnswer::Ok)
        return;
    if (!inkjet::Send(inkjet::VerticalCheckPageFrame()))
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Warning);
}

// Sends the track bar's position and then tries to confirm it. The port from the ready check is
// kept because it decides whether a confirmation follows.
void THorizontal::btnSetClick()
{
    const std::optional<QString> port = inkjet::CheckReady(*m_USBPort);
    if (!port)
        return;
    if (!inkjet::Send(inkjet::VerticalSetFrame(m_variant, trackBar()->value()))) {
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Warning);
        // A failed send closes the dialog after the message.
        reject();
        return;
    }
    // On other ports the set ends here: the frame has been sent, but no value is read back and no
    // success is reported.
    if (!port->contains(u"USB") && !port->contains(u"ZIZED"))
        return;
    const inkjet::SetConfirmation confirmation = inkjet::ConfirmSet(
        [this](int32_t& read) { return GetItemValueFromUSBPrinterI(read); });
    // Without confirmation the handle stays where the user put it and the remembered value is not
    // changed.
    if (!confirmation.confirmed)
        return;
    // The remembered value changes only when the printer really returned one; otherwise showValue
    // below works with the last value read.
    if (confirmation.readBack)
        m_iPrinterItemValue = confirmation.value;
    showValue(m_iPrinterItemValue);
    btnReturn->setText(MessageTable.ParametersBtnReturn);
}

void THorizontal::btnReturnClick()
{
    reject();
}

} // namespace ps
