/*
 * Keeps one feed value per mode, shows the selected one on a slider, and sends the slider's
 * position back to the printer. FormShow reads the modes into m_SubItemValue; choosing a mode then
 * only looks up the stored value, without asking the printer. showValue is the common path to the
 * slider, number and note for read values, mode changes and the default button. Set and print act
 * on the mode selected at that moment.
 */
#include "uFeedPrecision.h"

#include "ui/inkjet/DialogParts.h"
#include "ui/inkjet/InkjetConventions.h"
#include "comm/inkjet/InkjetValues.h"
#include "comm/PrintInst.h"
#include "comm/SpoolerQueries.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "scheme/ProcessValues.h"
#include "ui/common/FormSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSlider>

namespace ps {

namespace {

constexpr int32_t kFeedReplyLength = 64;
const QString kNotice = QStringLiteral("Notice");

} // namespace

TFormFeedPrecision::TFormFeedPrecision(QWidget* owner)
    : QDialog(owner, inkjet::kDialogFlags | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormFeedPrecision"));
    const TSettingItem item = inkjet::DialogItem();
    m_model = inkjet::ModelCode();
    m_explain = item.Explain;
    m_default = item.ValueDefault;
    setWindowTitle(item.Title);

    lbl1 = inkjet::NewLabel(this, "lbl1", MessageTable.ParametersTitle);
    const inkjet::FeedScale scale = inkjet::FeedPrecisionScale(m_model);
    trckbrAdjust = new QSlider(Qt::Horizontal, this);
    trckbrAdjust->setObjectName(QStringLiteral("trckbrAdjust"));
    // These ends also bound what btnSetClick can send, since a QSlider holds its value within its
    // range.
    trckbrAdjust->setRange(scale.min, scale.max);
    trckbrAdjust->setPageStep(1);
    trckbrAdjust->setTickPosition(QSlider::TicksBelow);
    trckbrAdjust->setTickInterval(1);
    lbl1->setBuddy(trckbrAdjust);
    trckbrAdjust->setAccessibleName(MessageTable.ParametersTitle);
    lblAdjust = new QLabel(this);
    lblAdjust->setObjectName(QStringLiteral("lblAdjust"));
    lblAdjust->setAlignment(Qt::AlignCenter);
    lblAdjust->setMinimumWidth(32);
    // Covers moves made by the user; showValue also writes the number itself, because Qt emits
    // nothing when the value stays the same.
    connect(trckbrAdjust, &QSlider::valueChanged, lblAdjust,
            [this](int value) { lblAdjust->setNum(value); });
    lblAdjust->setAccessibleName(MessageTable.ParametersTitle);

    lblFeedDistance = inkjet::NewLabel(this, "lblFeedDistance", MessageTable.FeedDistance);
    lblFeedDistance->setWordWrap(false);
    cbbDistance = new QComboBox(this);
    cbbDistance->setObjectName(QStringLiteral("cbbDistance"));
    lblFeedDistance->setBuddy(cbbDistance);
    cbbDistance->setAccessibleName(MessageTable.FeedDistance);
    // Modes are numbered from 0, so a list index is also the index into m_SubItemValue.
    for (int32_t mode = 0; mode < inkjet::FeedModeCount(m_model); ++mode)
        cbbDistance->addItem(DesignCaptions.FeedMode.arg(mode));
    const bool modes = inkjet::HasFeedModes(m_model);
    // Hidden rather than left out, so selectedMode works the same on models without modes.
    lblFeedDistance->setVisible(modes);
    cbbDistance->setVisible(modes);

    grp1 = inkjet::NewInfoGroup(this, "grp1", lblInfo);
    grp1->setTitle(MessageTable.ParametersNoteTitle);
    lblInfo->setText(m_explain);

    btnRead = inkjet::NewButton(this, "btnRead", MessageTable.ReadData);
    btnPrn = inkjet::NewButton(this, "btnPrn", MessageTable.btnInkPrn);
    btnSet = inkjet::NewButton(this, "btnSet", MessageTable.ParametersBtnSet);
    btnDefault = inkjet::NewButton(this, "btnDefault", MessageTable.ParametersBtnDefault);
    btnClose = inkjet::NewButton(this, "btnClose", MessageTable.ParametersBtnReturn);
    btnSet->setDefault(true);
    connect(btnRead, &QPushButton::clicked, this, &TFormFeedPrecision::btnReadClick);
    connect(btnPrn, &QPushButton::clicked, this, &TFormFeedPrecision::btnPrnClick);
    connect(btnSet, &QPushButton::clicked, this, &TFormFeedPrecision::btnSetClick);
    connect(btnDefault, &QPushButton::clicked, this, &TFormFeedPrecision::btnDefaultClick);
    connect(btnClose, &QPushButton::clicked, this, &TFormFeedPrecision::btnCloseClick);
    // activated fires only for a choice by the user, so setCurrentIndex(0) below does not call
    // cbbDistanceChange while m_SubItemValue is still empty.
    connect(cbbDistance, &QComboBox::activated, this,
            &TFormFeedPrecision::cbbDistanceChange);

    auto* distance = new QHBoxLayout;
    distance->addWidget(lblFeedDistance);
    distance->addWidget(cbbDistance, 1);
    auto* slider = new QHBoxLayout;
    slider->addWidget(trckbrAdjust, 1);
    slider->addWidget(lblAdjust);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnRead);
    buttons->addWidget(btnPrn);
    buttons->addWidget(btnSet);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(distance);
    layout->addWidget(lbl1);
    layout->addLayout(slider);
    layout->addWidget(grp1, 1);
    layout->addLayout(buttons);
    // Keeps the window at its content's size, so it can grow when showValue adds a note.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(460);

    trckbrAdjust->setValue(m_default);
    // Takes the slider's value rather than m_default, as setValue moves a default outside the
    // range to the nearer end.
    lblAdjust->setNum(trckbrAdjust->value());
    cbbDistance->setCurrentIndex(0);
    m_SubItemValue.assign(size_t(inkjet::FeedModeCount(m_model)), 0);
}

void TFormFeedPrecision::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormFeedPrecision::FormShow()
{
    btnReadClick();
}

void TFormFeedPrecision::btnReadClick()
{
    UiServices& ui = Platform::ui();
    ui.showWaiting(CurrentPrinter);
    // The pause follows only when the last mode was read; see ReadFeedValues.
    if (ReadFeedValues())
        SettlingPause();
    ui.hideWaiting();
}

int32_t TFormFeedPrecision::selectedMode() const
{
    // currentIndex is -1 when nothing is selected, which becomes 0. m_SubItemValue needs at least
    // one element for that index to be valid.
    return std::max(0, cbbDistance->currentIndex());
}

bool TFormFeedPrecision::ReadFeedValues()
{
    QString port;
    bool online = false;
    GetPrinterPort(CurrentPrinter, port, online);
    if (!online) {
        inkjet::Say(MessageTable.PrinterNotFound, MessageIcon::Warning, CurrentPrinter);
        return false;
    }
    const bool modes = inkjet::HasFeedModes(m_model);
    // Old values are dropped before reading. A mode whose read fails keeps the start value: -1 on
    // models with modes, 0 on the others.
    std::fill(m_SubItemValue.begin(), m_SubItemValue.end(), modes ? -1 : 0);
    bool last = false;
    MemoryStream& stream = SharedInstructionStream();
    for (int32_t mode = 0; mode < int32_t(m_SubItemValue.size()); ++mode) {
        // Reset for each mode, so the result tells only of the last one: if mode 0 is read and
        // mode 1, the last, fails, it is false, though mode 0's value is stored.
        last = false;
        if (!TPrintInstInk::VTManagerInst(stream, inkjet::FeedReadInstruction(m_model, mode),
                                          true))
            continue;
        const Result<QByteArray> reply = inkjet::Exchange(stream.bytes(), kFeedReplyLength);
        const std::optional<int32_t> value =
            reply ? inkjet::FeedValueFromReply(m_model, *reply) : std::nullopt;
        if (value) {
            m_SubItemValue[size_t(mode)] = *value;
            last = true;
        }
    }
    showValue(m_SubItemValue[size_t(selectedMode())]);
    return last;
}

void TFormFeedPrecision::showValue(int32_t value)
{
    // On a range of 0 to 10, a value of 14 is shown as 10 and the note gets both numbers; a -1 on
    // a model with modes is shown as 0 with the not-read note.
    const int32_t shown = std::clamp(value, trckbrAdjust->minimum(), trckbrAdjust->maximum());
    trckbrAdjust->setValue(shown);
    lblAdjust->setNum(shown);
    // Starts from the plain explanation each time, so an earlier note disappears and notes do not
    // pile up.
    QString info = m_explain;
    if (shown != value) {
        const bool notRead = value == -1 && inkjet::HasFeedModes(m_model);
        const QString note = notRead ? DesignCaptions.FeedValueNotRead.arg(shown)
                                     : DesignCaptions.FeedValueOutside.arg(value).arg(shown);
        info = info.isEmpty() ? note : info + QStringLiteral("\n\n") + note;
    }
    lblInfo->setText(info);
}

void TFormFeedPrecision::cbbDistanceChange()
{
    showValue(m_SubItemValue[size_t(selectedMode())]);
}

void TFormFeedPrecision::btnDefaultClick()
{
    // Moves the slider only; nothing goes to the printer until btnSet is pressed.
    showValue(m_default);
}

void TFormFeedPrecision::btnPrnClick()
{
    // The check page depends on model and mode; the slider's position is not passed.
    if (inkjet::SendHexText(inkjet::FeedCheckText(m_model, selectedMode())))
        inkjet::Say(MessageTable.DataSendOK_WaitPrint, MessageIcon::Information, kNotice);
    else
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Error, kNotice);
}

void TFormFeedPrecision::btnSetClick()
{
    const QByteArray frames =
        inkjet::FeedSetFrames(m_model, selectedMode(), trckbrAdjust->value());
    if (inkjet::Send(frames))
        inkjet::Say(MessageTable.SetPrinterSuccessI, MessageIcon::Information, kNotice);
    else
        inkjet::Say(MessageTable.OperationFail, MessageIcon::Error, kNotice);
}

void TFormFeedPrecision::btnCloseClick()
{
    close();
}

} // namespace ps
