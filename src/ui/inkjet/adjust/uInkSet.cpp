/*
 * Adjusts one value per print mode on the printer, with a layout that depends on the model code:
 * check boxes on some models, a combo box and a result page on others. The chosen mode is kept in
 * AdjustPrintMode, outside the class, and the read, page and set commands all take it from there,
 * so it must be set before any of them is built. FormShow lays out the controls, sets the opening
 * mode and starts the first reading; each later change of mode reads again. The track bar holds
 * positions from 0 up, and the AdjustCodings functions turn them into printer values and back.
 */
#include "uInkSet.h"

#include "comm/inkjet/AdjustCodings.h"
#include "ui/inkjet/InkjetConventions.h"
#include "ui/inkjet/adjust/TAdjustScale.h"
#include "comm/USBPrinterPort.h"
#include "messages/DesignCaptions.h"
#include "messages/MessageTable.h"
#include "scheme/ProcessValues.h"
#include "scheme/SchemeOptions2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

namespace ps {


namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 322;
constexpr int kStripTop = 86;
constexpr int kButtonTop = 284;
// The -10 to 10 scale: position p stands for p - 10.
constexpr int kRuleMaximum = 20;

QPushButton* makeButton(QWidget* parent, const char* name, int left, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, kButtonTop, 78, 26);
    return button;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, int left, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, kStripTop, 130, 24);
    return box;
}

} // namespace

// Builds the controls for all models, with the check boxes visible and the combo box and result
// button hidden. FormShow then chooses among them for the current model.
TfrmInkSet::TfrmInkSet(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmInkSet"));
    setFixedSize(kWidth, kHeight);
    QGuiApplication::setApplicationDisplayName(CurrentPrinter);
    setWindowTitle(MessageTable.ParametersCaption);

    lbl1 = new QLabel(MessageTable.ParametersTitle, this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(12, 8, kWidth - 24, 20);

    trckbrAdjust = new QSlider(Qt::Horizontal, this);
    trckbrAdjust->setObjectName(QStringLiteral("trckbrAdjust"));
    trckbrAdjust->setGeometry(12, 30, kWidth - 24, 30);
    trckbrAdjust->setRange(0, kRuleMaximum);
    // The middle position, 10, which the scale labels 0: it starts at -10, and -10 + 10 = 0.
    trckbrAdjust->setValue(kRuleMaximum / 2);
    trckbrAdjust->setPageStep(1);
    trckbrAdjust->setTickPosition(QSlider::TicksBelow);
    trckbrAdjust->setTickInterval(1);
    trckbrAdjust->setAccessibleName(MessageTable.ParametersTitle);

    lblAdjust = new TAdjustScale(trckbrAdjust, this);
    lblAdjust->setObjectName(QStringLiteral("lblAdjust"));
    // Wider than the track bar, so that the numbers at its ends are not cut.
    lblAdjust->setGeometry(0, 60, kWidth, 18);
    lblAdjust->setFirst(-10);

    chkDraft = makeCheckBox(this, "chkDraft", 20, MessageTable.DraftPrint);
    chkNormal = makeCheckBox(this, "chkNormal", 160, MessageTable.NormalPrint2);
    chkQuality = makeCheckBox(this, "chkQuality", 300, MessageTable.QualityPrint);
    chkNormal->setChecked(true);
    // The signal is clicked and not toggled, as clicked is not emitted by setChecked. Ticking or
    // clearing a box from code therefore starts no reading.
    connect(chkDraft, &QCheckBox::clicked, this, &TfrmInkSet::chkDraftClick);
    connect(chkNormal, &QCheckBox::clicked, this, &TfrmInkSet::chkNormalClick);
    connect(chkQuality, &QCheckBox::clicked, this, &TfrmInkSet::chkQualityClick);

    // The print modes of the combo box models, in the user's language (the design's Chinese in
    // Chinese).
    cbbDPI = new QComboBox(this);
    cbbDPI->setObjectName(QStringLiteral("cbbDPI"));
    cbbDPI->setGeometry(5, kStripTop, 150, 26);
    cbbDPI->addItems({DesignCaptions.InkModeEconomy, DesignCaptions.InkModeStandard,
                      DesignCaptions.InkModeQuality, DesignCaptions.InkModeHorizontal,
                      DesignCaptions.InkModeVertical});
    cbbDPI->setCurrentIndex(0);
    cbbDPI->setAccessibleName(MessageTable.ParametersTitle);
    cbbDPI->hide();
    // Like clicked above, activated is emitted only for a choice by the user, not for
    // setCurrentIndex. It also comes when the same entry is chosen again, which then reads the
    // value anew.
    connect(cbbDPI, &QComboBox::activated, this, &TfrmInkSet::cbbDPIChange);

    grp1 = new QGroupBox(MessageTable.ParametersNoteTitle, this);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setGeometry(12, 120, kWidth - 24, 154);
    lblInfo = new QLabel(grp1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setGeometry(10, 22, grp1->width() - 20, grp1->height() - 30);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnPrn = makeButton(this, "btnPrn", 12, MessageTable.btnInkPrn);
    btnResult = makeButton(this, "btnResult", 96, DesignCaptions.InkAdjustResult);
    btnResult->hide();
    btnSet = makeButton(this, "btnSet", 180, MessageTable.ParametersBtnSet);
    btnDefault = makeButton(this, "btnDefault", 264, MessageTable.ParametersBtnDefault);
    btnClose = makeButton(this, "btnClose", 350, MessageTable.ParametersBtnReturn);
    connect(btnPrn, &QPushButton::clicked, this, &TfrmInkSet::btnPrnClick);
    connect(btnResult, &QPushButton::clicked, this, &TfrmInkSet::btnResultClick);
    connect(btnSet, &QPushButton::clicked, this, &TfrmInkSet::btnSetClick);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmInkSet::btnDefaultClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmInkSet::btnCloseClick);

    m_USBPort = std::make_unique<TUSBPrinterPort>(true);
}

// Defaulted here because deleting m_USBPort needs the complete TUSBPrinterPort type.
TfrmInkSet::~TfrmInkSet() = default;

void TfrmInkSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show asked for by the program lays out and reads; restoring the window from the
    // desktop does not.
    if (!event->spontaneous())
        FormShow();
}

// Only the maximum moves; the minimum stays 0 from the constructor, and first changes just the
// labels. With first -10 and maximum 14, positions 0 to 14 are labelled -10 to 4. Qt lowers the
// current position by itself when it lies above the new maximum.
void TfrmInkSet::setRange(int first, int maximum)
{
    trckbrAdjust->setMaximum(maximum);
    lblAdjust->setFirst(first);
}

// The order matters: the layout and range come first, then AdjustPrintMode is taken from the
// visible selector, and the reading comes last because it uses both.
void TfrmInkSet::FormShow()
{
    const TSettingItem item = inkjet::DialogItem();
    setInfo({});
    setWindowTitle(item.Title);
    const QString model = inkjet::ModelCode();
    // A model that matches none of these branches keeps the constructor's layout.
    if (model == u"3C10" || model == u"3C11" || model == u"3C14") {
        chkNormal->setText(MessageTable.NormalPrint2);
        chkQuality->show();
        btnResult->hide();
    } else if (model == u"3C17") {
        chkNormal->setText(MessageTable.NormalPrint);
        chkQuality->hide();
        btnResult->hide();
    } else if (inkjet::AlignmentByCombo(model)) {
        cbbDPI->move(5, cbbDPI->y());
        cbbDPI->show();
        for (QCheckBox* box : {chkDraft, chkNormal, chkQuality})
            box->hide();
        btnResult->show();
        setRange(0, 12);
        // The middle of 0 to 12, shown until a reading succeeds.
        trckbrAdjust->setValue(6);
    }
    if (!inkjet::AlignmentByCombo(model)) {
        // Positions the rule has no value for are not offered.
        const qsizetype values = item.RuleValues.RuleValue.size();
        // A rule with 15 values gives maximum 14, so the last position is the last list index. An
        // empty list or one of 21 or more values leaves the full 0 to 20.
        if (values > 0 && values <= kRuleMaximum)
            setRange(-10, int(values) - 1);
    }
    lblAdjust->raise();

    // The combo box opens on draft; the check boxes on the box the user sees checked.
    if (inkjet::AlignmentByCombo(model))
        AdjustPrintMode = inkjet::AlignmentModeOfComboIndex(cbbDPI->currentIndex());
    else
        AdjustPrintMode = chkDraft->isChecked()     ? inkjet::kDraftMode
                          : chkQuality->isChecked() ? inkjet::kQualityMode
                                                    : inkjet::kNormalMode;
    readMode();
}

// Reads the value of the mode now in AdjustPrintMode. The check in front records the port as the
// current one and stops here when no printer is found, before the waiting window appears.
void TfrmInkSet::readMode()
{
    if (!inkjet::CheckOnline(inkjet::PortRecord::CurrentPort))
        return;
    inkjet::ReadOnShow([this] { return GetCurrentItemValueFromPrinterI(); });
}

// Asks the printer for the value of the current model and mode. Only ports with USB in their name
// are read; on others, and when the exchange or the decoding fails, it gives false and leaves
// iPrinterItemValue as it was.
bool TfrmInkSet::GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue)
{
    const std::optional<QString> port = inkjet::CheckOnline();
    if (!port || !port->contains(u"USB"))
        return false;
    const QString model = inkjet::ModelCode();
    const Result<QByteArray> reply = inkjet::Exchange(
        inkjet::AlignmentReadFrame(model, AdjustPrintMode), inkjet::kAlignmentReplyLength);
    if (!reply)
        return false;
    const std::optional<int32_t> value = inkjet::DecodeAlignmentReply(model, *reply);
    if (!value)
        return false;
    iPrinterItemValue = *value;
    return true;
}

// Joins the shared wrapper to this dialog: GetItemValueFromUSBPrinterI supplies the value,
// m_iPrinterItemValue keeps it and showValue displays it.
bool TfrmInkSet::GetCurrentItemValueFromPrinterI()
{
    return inkjet::GetCurrentItemValueFromPrinterI(
        [this](int32_t& value) { return GetItemValueFromUSBPrinterI(value); },
        m_iPrinterItemValue, [this](int32_t value) { showValue(value); });
}

void TfrmInkSet::showValue(int32_t value)
{
    const int position = inkjet::AlignmentPositionOfValue(inkjet::ModelCode(), value);
    trckbrAdjust->setValue(position);
    // Compares the computed position, since the track bar has already clamped its own. Position 14
    // on a 0 to 12 track stands at 12, and the note names the value the printer gave.
    if (position < trckbrAdjust->minimum() || position > trckbrAdjust->maximum())
        setInfo(MessageTable.CurrentValue + u' ' + QString::number(value));
    else
        setInfo({});
}

void TfrmInkSet::setInfo(const QString& note)
{
    const QString explain = inkjet::DialogItem().Explain;
    // The text is rebuilt from the item's explanation each time, so notes never pile up and an
    // empty note removes the previous one.
    lblInfo->setText(note.isEmpty() ? explain : explain + u"\n\n"_qs + note);
}

// Makes the three check boxes exclusive: ticking one clears the others, stores its mode and reads
// that mode's value. A click that clears a box changes no mode and reads nothing.
void TfrmInkSet::checkBoxClick(QCheckBox* box, int32_t mode)
{
    if (!box->isChecked())
        return;
    for (QCheckBox* other : {chkDraft, chkNormal, chkQuality}) {
        if (other != box)
            other->setChecked(false);
    }
    // Must come before readMode, which builds its read frame from this mode.
    AdjustPrintMode = mode;
    readMode();
}

void TfrmInkSet::chkDraftClick()
{
    checkBoxClick(chkDraft, inkjet::kDraftMode);
}

void TfrmInkSet::chkNormalClick()
{
    checkBoxClick(chkNormal, inkjet::kNormalMode);
}

void TfrmInkSet::chkQualityClick()
{
    checkBoxClick(chkQuality, inkjet::kQualityMode);
}

void TfrmInkSet::cbbDPIChange(int index)
{
    // Entries 3 and 4, the last two of the list, have positions 0 to 16; the others have 0 to 12.
    const bool fine = index == 3 || index == 4;
    setRange(0, fine ? 16 : 12);
    AdjustPrintMode = inkjet::AlignmentModeOfComboIndex(index);
    readMode();
}

// Shared by the check page and the result page; the callers differ only in the frame. The order is
// ready check, question, send, so nothing goes out unless the printer is ready and the user
// answered Ok.
void TfrmInkSet::printPage(const QByteArray& frame)
{
    if (!inkjet::CheckReady(*m_USBPort))
        return;
    if (inkjet::Say(MessageTable.Adjust, MessageIcon::Question) != MessageAnswer::Ok)
        return;
    if (!inkjet::Send(frame))
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Warning);
}

void TfrmInkSet::btnPrnClick()
{
    printPage(inkjet::AlignmentCheckPageFrame(inkjet::ModelCode(), AdjustPrintMode));
}

void TfrmInkSet::btnResultClick()
{
    printPage(inkjet::AlignmentResultPageFrame(AdjustPrintMode));
}

// Turns the track bar's position into a value by the item's rule, builds the instruction text from
// it, converts that to bytes and sends them. Every step that can fail leaves write empty, so one
// test before sending covers them all.
void TfrmInkSet::btnSetClick()
{
    if (!inkjet::CheckReady(*m_USBPort))
        return;
    const TSettingItem item = inkjet::DialogItem();
    const QString model = inkjet::ModelCode();
    const std::optional<int32_t> value =
        inkjet::AlignmentValueAt(model, trckbrAdjust->value(), item.RuleValues.RuleValue.toList());
    // Without scheme options the instruction simply gets an empty tail.
    const QString tail = SchemeOptions ? SchemeOptions->GlobalInfos().InstructionTail : QString();
    std::optional<QByteArray> write;
    // An instruction of blanks alone counts as missing.
    if (value && !item.SetInstruction.trimmed().isEmpty()) {
        if (const auto text = inkjet::AlignmentSetText(model, AdjustPrintMode,
                                                       item.SetInstruction, tail, *value))
            write = inkjet::HexTextBytes(*text);
    }
    if (!write) {
        // The scheme does not say how to set this position: nothing is sent.
        inkjet::Say(DesignCaptions.SchemeItemIncomplete, MessageIcon::Error);
        return;
    }
    if (!inkjet::Send(*write)) {
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Warning);
        // A failed send closes the dialog, while an incomplete scheme item above leaves it open.
        reject();
        return;
    }
    // The reader fails on a port without USB in its name, so there the set counts as confirmed
    // only if the scheme disables read confirmation.
    const inkjet::SetConfirmation confirmation = inkjet::ConfirmSet(
        [this](int32_t& read) { return GetItemValueFromUSBPrinterI(read); });
    if (!confirmation.confirmed)
        return;
    // Only a value that was really read back replaces the remembered one.
    if (confirmation.readBack)
        m_iPrinterItemValue = confirmation.value;
    showValue(m_iPrinterItemValue);
    btnClose->setText(MessageTable.ParametersBtnReturn);
}

void TfrmInkSet::btnDefaultClick()
{
    // Half the span is the middle only because the minimum is always 0: 20 gives 10, 16 gives 8
    // and 12 gives 6. This moves the handle alone; nothing reaches the printer until the set
    // button is pressed.
    trckbrAdjust->setValue((trckbrAdjust->maximum() - trckbrAdjust->minimum()) / 2);
    if (inkjet::ModelCode() == u"3C12")
        trckbrAdjust->setValue(0);
}

void TfrmInkSet::btnCloseClick()
{
    reject();
}

} // namespace ps
