/*
 * Shows four margin panels whose list rows and typed height are exchanged with the printer as
 * frames. Showing the dialog runs FormShow, which fills the lists and then lets btnReadClick
 * select the rows the printer reports; btnSetClick collects the selected rows into one command.
 * Whether the height panel is hidden is shared state: it decides the layout, the read request, the
 * parsing of the reply and the content of the set command. ArrangePanels therefore has to run
 * before the dialog is shown. Printer traffic goes through SchemeOptions, and without it, or
 * without an answer to the first read, the controls stay as they are.
 */
#include "uInvoiceTypeSetGroup.h"

#include "ui/common/Mnemonics.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "scheme/GroupFrames.h"
#include "scheme/GroupUnits.h"
#include "scheme/ProcessValues.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace ps {

namespace {

constexpr int kTop = 8;
constexpr int kPanelHeight = 200;
// Each vertical position builds on the one above: the note at 8 + 200 + 6 = 214, the buttons at
// 214 + 84 + 8 = 306, the form's height 306 + 25 + 8 = 339. A changed height moves what lies below
// it.
constexpr int kInfoTop = kTop + kPanelHeight + 6;
constexpr int kInfoHeight = 84;
constexpr int kButtonTop = kInfoTop + kInfoHeight + 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kFormHeight = kButtonTop + kButtonHeight + 8;

// A reply to a read: 512 bytes asked for, from the first byte received.
constexpr int32_t kReadLength = 512;

// Sets the size only; placePanels gives the position. The size has to be there before makeCaption
// and makeList run, since they take their widths from the panel: 200 wide gives 184.
QWidget* makePanel(QWidget* parent, const char* name, int width)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->resize(width, kPanelHeight);
    return panel;
}

QLabel* makeCaption(QWidget* panel, const char* name, const QString& text)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(8, 4, panel->width() - 16, 18);
    return label;
}

// The caption's text is copied as the list's accessible name, so the caption needs its text before
// this call.
QListWidget* makeList(QWidget* panel, const char* name, QLabel* caption)
{
    auto* list = new QListWidget(panel);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(8, 24, panel->width() - 16, kPanelHeight - 28);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    caption->setBuddy(list);
    list->setAccessibleName(caption->text());
    return list;
}

// An absent row, or one past the last entry, leaves the list's selection untouched.
void selectRow(QListWidget* list, std::optional<int32_t> row)
{
    if (row && *row < list->count()) {
        list->setCurrentRow(*row, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(*row), QAbstractItemView::PositionAtCenter);
    }
}

// Goes by the selection and not by the current row: a row can be current without being selected,
// for instance after the list gets the focus, and that must not count as a choice.
std::optional<int32_t> selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return list->row(selected.front());
}

// The values reply, or nothing when the printer did not answer.
std::optional<QByteArray> readFromPrinter(const QByteArray& request)
{
    if (!SchemeOptions)
        return std::nullopt;
    char reply[kReadLength] = {};
    int32_t readLength = kReadLength;
    if (!SchemeOptions->WriteAndReadPrinter(request.constData(), int32_t(request.size()), reply,
                                            kReadLength - 1, readLength, false))
        return std::nullopt;
    // The reported length is held to 0..512: a larger one would read past the buffer, and a
    // negative one would make QByteArray look for a terminating zero instead.
    return QByteArray(reply, std::clamp(readLength, 0, kReadLength));
}

// The waiting window for the whole pause; it passes on the platform clock, which the
// printer's measuring follows.
void pauseWithWaitingWindow(int64_t ms)
{
    Platform::ui().timedPause(ms);
}

} // namespace

TfrmInvoiceType_SetGruop::TfrmInvoiceType_SetGruop(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInvoiceType_SetGruop"));

    pnlItem1 = makePanel(this, "pnlItem1", 200);
    lblName1 = makeCaption(pnlItem1, "lblName1", MessageTable.Group64_Name1);
    lst1 = makeList(pnlItem1, "lst1", lblName1);

    pnlItem2 = makePanel(this, "pnlItem2", 150);
    lblName2 = makeCaption(pnlItem2, "lblName2", MessageTable.Group64_Name2);
    medt1 = new QLineEdit(pnlItem2);
    medt1->setObjectName(QStringLiteral("medt1"));
    medt1->setGeometry(8, 24, 90, 22);
    // Digits and the point only: anything else typed or pasted is dropped.
    medt1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), medt1));
    medt1->setAccessibleName(lblName2->text());
    lblName2->setBuddy(medt1);
    lblMm = new QLabel(QStringLiteral(" mm"), pnlItem2);
    lblMm->setObjectName(QStringLiteral("lblMm"));
    lblMm->setGeometry(100, 26, 40, 18);
    btnDetect = new QPushButton(MessageTable.Group64_btnDetect, pnlItem2);
    btnDetect->setObjectName(QStringLiteral("btnDetect"));
    btnDetect->setGeometry(8, 54, 90, kButtonHeight);
    // Push buttons in a dialog are auto-default, so Enter would start a measurement while this one
    // has the focus. Switched off, Enter goes to btnSet.
    btnDetect->setAutoDefault(false);
    connect(btnDetect, &QPushButton::clicked, this, &TfrmInvoiceType_SetGruop::btnDetectClick);

    pnlItem3 = makePanel(this, "pnlItem3", 170);
    lblName3 = makeCaption(pnlItem3, "lblName3", MessageTable.Group64_Name3);
    lst3 = makeList(pnlItem3, "lst3", lblName3);

    pnlItem4 = makePanel(this, "pnlItem4", 160);
    lblName4 = makeCaption(pnlItem4, "lblName4", MessageTable.Group64_Name4);
    lst4 = makeList(pnlItem4, "lst4", lblName4);

    grp1 = new QGroupBox(MessageTable.ParametersNoteTitle, this);
    grp1->setObjectName(QStringLiteral("grp1"));
    lblInfo = new QLabel(MessageTable.Group64_Info, grp1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnSet = new QPushButton(MessageTable.ParametersBtnSet, this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setDefault(true);
    btnCancel = new QPushButton(MessageTable.ParametersBtnCancel, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnRead = new QPushButton(this);
    btnRead->setObjectName(QStringLiteral("btnRead"));
    btnRead->hide();
    connect(btnSet, &QPushButton::clicked, this, &TfrmInvoiceType_SetGruop::btnSetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInvoiceType_SetGruop::btnCancelClick);
    connect(btnRead, &QPushButton::clicked, this, &TfrmInvoiceType_SetGruop::btnReadClick);

    // Starts with the full layout, so the panels are placed even if ArrangePanels is first called
    // with an index other than 3 or 4.
    placePanels(true);
}

bool TfrmInvoiceType_SetGruop::heightShown() const
{
    // isHidden tells the panel's own flag. isVisible would also be false while the dialog itself
    // is not on screen.
    return !pnlItem2->isHidden();
}

void TfrmInvoiceType_SetGruop::ArrangePanels(int32_t chosenIndex)
{
    if (chosenIndex == 3)
        placePanels(false);
    else if (chosenIndex == 4)
        placePanels(true);
}

// The panels follow each other from the left, kPanelGap apart; without the height panel the
// dialog is narrower by its width.
void TfrmInvoiceType_SetGruop::placePanels(bool withHeight)
{
    pnlItem2->setVisible(withHeight);
    // With the height panel the others start at 5, 210, 365 and 540 in a width of 710; without it
    // the third and fourth move to 210 and 385 and the width is 710 - 150 = 560.
    const int width = withHeight ? kFullWidth : kFullWidth - pnlItem2->width();
    setFixedSize(width, kFormHeight);
    pnlItem1->move(kPanelGap, kTop);
    QWidget* before = pnlItem1;
    if (withHeight) {
        pnlItem2->move(before->x() + before->width() + kPanelGap, kTop);
        before = pnlItem2;
    }
    pnlItem3->move(before->x() + before->width() + kPanelGap, kTop);
    pnlItem4->move(pnlItem3->x() + pnlItem3->width() + kPanelGap, kTop);
    grp1->setGeometry(8, kInfoTop, width - 16, kInfoHeight);
    lblInfo->setGeometry(10, 20, grp1->width() - 20, grp1->height() - 26);
    // Both buttons are placed from the right edge: at width 710 btnSet starts at 545 and btnCancel
    // at 625, which leaves 5 pixels between them.
    btnSet->setGeometry(width - 2 * (kButtonWidth + 5) - 5, kButtonTop, kButtonWidth,
                        kButtonHeight);
    btnCancel->setGeometry(width - kButtonWidth - 10, kButtonTop, kButtonWidth, kButtonHeight);
}

void TfrmInvoiceType_SetGruop::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored. Filling the lists again then would throw away the user's choices.
    if (!event->spontaneous())
        FormShow();
    AssignMnemonics(this);
}

void TfrmInvoiceType_SetGruop::FormShow()
{
    // The lists are rebuilt at each opening, which also drops their selections, while medt1 keeps
    // its text unless the read brings a height. Row 0 stands for kFormTopMarginMin, so the row
    // numbers passed on elsewhere are not the loop's i.
    lst1->clear();
    for (int32_t i = kFormTopMarginMin; i <= kFormTopMarginMax; ++i)
        lst1->addItem(InchFractionEntry(i, 60, MessageTable.Inch));
    lst3->clear();
    for (int32_t i = 0; i < kFormLeftMarginEntries; ++i)
        lst3->addItem(InchFractionEntry(i, 10, MessageTable.Inch));
    lst4->clear();
    // Auto takes row 0, so row n is the entry for n layers.
    lst4->addItem(MessageTable.Auto);
    for (int32_t i = 1; i < kFormCopyAbilityEntries; ++i)
        lst4->addItem(QString::number(i) + MessageTable.Layer);
    // Reading has to follow the filling: selectRow ignores rows past the end, so empty lists would
    // get no selection.
    btnReadClick();
    lst1->setFocus(Qt::OtherFocusReason);
}

void TfrmInvoiceType_SetGruop::btnReadClick()
{
    // One flag serves both request and parser, because the two must agree on whether a height is
    // part of the exchange.
    const bool withHeight = heightShown();
    const auto reply = readFromPrinter(FormValuesRequest(withHeight));
    if (!reply)
        return;
    // A reply too short or not in the expected order leaves the controls as they are.
    const FormValues values = ParseFormValuesReply(*reply, withHeight);
    selectRow(lst1, values.topMarginEntry);
    selectRow(lst3, values.leftMarginEntry);
    selectRow(lst4, values.copyAbilityEntry);
    if (values.heightUnits)
        medt1->setText(MillimetreText(UnitsToMillimetres(*values.heightUnits)));
}

void TfrmInvoiceType_SetGruop::btnDetectClick()
{
    // The tooltip holds the raw length of the last measurement. It is emptied first, so a
    // cancelled or failed run does not show an older one.
    btnDetect->setToolTip(QString());
    if (Platform::ui().messageBox(MessageTable.PutTheCard, MessageTable.HintTitle,
                                  MessageIcon::Information,
                                  MessageButtons::OkCancel) == MessageAnswer::Cancel)
        return;
    // Cancelling leaves the typed height alone; from here on, a failure at any step leaves the
    // field empty.
    medt1->clear();
    const QByteArray detect = FormDetectionFrame();
    if (!SchemeOptions || !SchemeOptions->WritePrinter(detect.constData(), int32_t(detect.size())))
        return;
    // The printer measures meanwhile.
    pauseWithWaitingWindow(kDetectionPauseMs);
    const auto reply = readFromPrinter(FormDetectedLengthRequest());
    if (!reply)
        return;
    const auto length = ParseDetectedLength(*reply);
    if (!length)
        return;
    // The raw length is shown in hex, so 300 units read 12C, while the field gets the same length
    // in millimetres.
    btnDetect->setToolTip(QString::number(*length, 16).toUpper());
    medt1->setText(MillimetreText(UnitsToMillimetres(*length)));
}

void TfrmInvoiceType_SetGruop::btnSetClick()
{
    // A list without a selection leaves its setting as nullopt, and so does the height when its
    // panel is hidden.
    FormSettings settings;
    settings.topMarginEntry = selectedRow(lst1);
    if (heightShown()) {
        const auto millimetres = ParseMillimetreText(medt1->text());
        // Text that does not parse and a height that FormHeightUnits refuses both become a failed
        // Result, so one message covers them. A successful Result may still hold no value, which
        // is passed on as an absent height.
        const auto units = millimetres ? FormHeightUnits(*millimetres)
                                       : Result<std::optional<int32_t>>(fail(QString()));
        if (!units) {
            Platform::ui().messageBox(MessageTable.PaperLengthInvalid, MessageTable.ErrorTitle,
                                      MessageIcon::Warning);
            medt1->setFocus(Qt::OtherFocusReason);
            // Returning here keeps the dialog open with nothing sent, so the height can be
            // corrected.
            return;
        }
        settings.heightUnits = *units;
    }
    settings.leftMarginEntry = selectedRow(lst3);
    settings.copyAbilityEntry = selectedRow(lst4);
    const QByteArray command = BuildFormSetCommand(settings);
    if (SchemeOptions)
        (void)SchemeOptions->WritePrinter(command.constData(), int32_t(command.size()));
    accept();
}

void TfrmInvoiceType_SetGruop::btnCancelClick()
{
    reject();
}

} // namespace ps
