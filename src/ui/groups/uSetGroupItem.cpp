/*
 * Presents the items of one scheme page as up to eight lists and sends the selected values to the
 * printer in one command. SetParameters has to choose the page before the dialog is shown; the
 * show event then runs FormShow, which counts the items, fills and sizes the panels and has
 * ReadGroupValues select the current values. The dialog keeps only the page and the item count:
 * items are fetched again from SchemeOptions at each step, so SelectValue works with what the read
 * has left in the scheme. btnSetClick accepts the dialog only after the command was sent.
 */
#include "uSetGroupItem.h"

#include "ui/common/Mnemonics.h"
#include "comm/PortLists.h"
#include "comm/RawJobs.h"
#include "comm/SpoolerQueries.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "scheme/GroupFrames.h"
#include "scheme/GroupUnits.h"
#include "scheme/ProcessValues.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

namespace ps {

namespace {

constexpr int kMargin = 8;
constexpr int kInfoHeight = 100;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 75;
constexpr uint8_t kFirstGroupPage = 128;
constexpr uint8_t kLastGroupPage = 191;

// Without a scheme the result is a default-constructed item, so callers need no test of their own.
TSettingItem groupItem(uint8_t page, int32_t index)
{
    TSettingItem item;
    if (SchemeOptions)
        SchemeOptions->GetItem(page, index, item);
    return item;
}

} // namespace

TFormSetGroupItem::TFormSetGroupItem(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormSetGroupItem"));
    // All eight panels are made once and hidden; FormShow reuses them for whichever page is set.
    for (int i = 0; i < kMaxItems; ++i) {
        const QString number = QString::number(i + 1);
        pnlItem[i] = new QWidget(this);
        pnlItem[i]->setObjectName(u"pnlItem"_qs + number);
        // Four panels to a row: index 5 is column 1 of row 1, at x = 8 + 171 = 179 and y = 8 + 168
        // = 176.
        pnlItem[i]->setGeometry(kMargin + (i % 4) * kColumnStep, kMargin + (i / 4) * kRowStep,
                                kPanelWidth, kPanelHeight);
        pnlItem[i]->hide();
        lblName[i] = new QLabel(pnlItem[i]);
        lblName[i]->setObjectName(u"lblName"_qs + number);
        lblName[i]->setGeometry(8, 4, 154, 18);
        lst[i] = new QListWidget(pnlItem[i]);
        lst[i]->setObjectName(u"lst"_qs + number);
        lst[i]->setGeometry(8, 24, 154, 116);
        lst[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        // Each list is heard by the caption above it.
        lblName[i]->setBuddy(lst[i]);
    }
    grp1 = new QGroupBox(this);
    grp1->setObjectName(QStringLiteral("grp1"));
    lblInfo = new QLabel(grp1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btnSet = new QPushButton(this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnSet, &QPushButton::clicked, this, &TFormSetGroupItem::btnSetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormSetGroupItem::btnCancelClick);

    grp1->setTitle(MessageTable.ParametersNoteTitle);
    btnSet->setText(MessageTable.ParametersBtnSet);
    btnCancel->setText(MessageTable.ParametersBtnCancel);
    setFixedSize(kMargin + 3 * kColumnStep + kPanelWidth + 10, kOneRowHeight);
}

Status TFormSetGroupItem::SetParameters(const QString& strCaption, int32_t iSubGroup)
{
    setWindowTitle(strCaption);
    // A sub-group is a page from 128 (sub-group 1) to 191 (sub-group 64); a number outside
    // would wrap round to another page of the scheme.
    const int64_t page = int64_t(iSubGroup) + 127;
    // The sum is made in 64 bits, so a number near the int32_t limit cannot overflow before this
    // test. Sub-group 0 gives 127 and 65 gives 192, and both are refused.
    if (page < kFirstGroupPage || page > kLastGroupPage) {
        // Zero stands for no page: FormShow then counts no items instead of showing the page of an
        // earlier call.
        m_pm = 0;
        return fail(QStringLiteral("SubGroup out of index: %1").arg(iSubGroup));
    }
    m_pm = uint8_t(page);
    return {};
}

void TFormSetGroupItem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show made by the program fills the dialog; a restore from the task bar would
    // otherwise reset choices not yet sent.
    if (!event->spontaneous())
        FormShow();
    AssignMnemonics(this);
}

int TFormSetGroupItem::shownItems() const
{
    // m_iItems keeps the page's own count, which may exceed the panels. Loops over the panels use
    // this bounded one, so 12 items show the first 8.
    return std::clamp(m_iItems, 0, kMaxItems);
}

void TFormSetGroupItem::FormShow()
{
    m_iItems = SchemeOptions && m_pm != 0 ? SchemeOptions->GetItemLength(m_pm) : 0;
    const int shown = shownItems();
    for (int i = 0; i < kMaxItems; ++i) {
        lst[i]->clear();
        pnlItem[i]->setVisible(i < shown);
        if (i >= shown)
            continue;
        const TSettingItem item = groupItem(m_pm, i);
        lblName[i]->setText(item.Title);
        lst[i]->setAccessibleName(item.Title);
        // Row n is entry n of RuleTitle, and SelectValue and btnSetClick use the same n for
        // RuleValue. Sorting or filtering the list would therefore pair titles with wrong values.
        lst[i]->addItems(item.RuleValues.RuleTitle);
    }

    // A second pass is needed because the common width depends on the texts of all shown lists,
    // which must be filled first.
    const int panelWidth = fittingPanelWidth();
    const int columnStep = panelWidth + (kColumnStep - kPanelWidth);
    for (int i = 0; i < kMaxItems; ++i) {
        pnlItem[i]->setGeometry(kMargin + (i % 4) * columnStep, kMargin + (i / 4) * kRowStep,
                                panelWidth, kPanelHeight);
        lblName[i]->setGeometry(8, 4, panelWidth - 16, 18);
        lst[i]->setGeometry(8, 24, panelWidth - 16, 116);
    }
    // One to three items narrow the dialog to their columns; none, or four and more, take the
    // width of four. Two panels of 170 give 8 + 171 + 170 + 10 = 359.
    const int columns = shown >= 1 && shown <= 3 ? shown : 4;
    const int width = kMargin + (columns - 1) * columnStep + panelWidth + 10;
    const int height = m_iItems <= 4 ? kOneRowHeight : kTwoRowsHeight;
    setFixedSize(width, height);
    // The lower part is placed from the bottom up. At height 300 the buttons start at 267 and the
    // note at 159, 8 pixels below the panels' end at 151; at 468 the second row ends at 319 and
    // the note starts at 327.
    const int buttonTop = height - kMargin - kButtonHeight;
    grp1->setGeometry(kMargin, buttonTop - kMargin - kInfoHeight, width - 2 * kMargin, kInfoHeight);
    lblInfo->setGeometry(10, 20, grp1->width() - 20, grp1->height() - 26);
    btnSet->setGeometry(width - 2 * (kButtonWidth + 5) - 5, buttonTop, kButtonWidth, kButtonHeight);
    btnCancel->setGeometry(width - kButtonWidth - 10, buttonTop, kButtonWidth, kButtonHeight);

    grp1->setTitle(MessageTable.ParametersNoteTitle);
    btnSet->setText(MessageTable.ParametersBtnSet);
    // Needed at each showing, since btnSetClick leaves its return caption on this button.
    btnCancel->setText(MessageTable.ParametersBtnCancel);
    // The first item's note serves the whole page.
    lblInfo->setText(FormatGroupNote(groupItem(m_pm, 0).Note, windowTitle()));
    ReadGroupValues();
    if (shown > 0)
        lst[0]->setFocus(Qt::OtherFocusReason);
}

// The panels are 170 pixels wide, wider when an entry of a shown list needs it in the
// screen's font (up to a limit, beyond which the list scrolls), all of them alike.
int TFormSetGroupItem::fittingPanelWidth() const
{
    constexpr int kWidestPanel = 320;
    int widest = 0;
    for (int i = 0; i < shownItems(); ++i) {
        const QFontMetrics metrics = lst[i]->fontMetrics();
        for (int row = 0; row < lst[i]->count(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(lst[i]->item(row)->text()));
        widest = std::max(widest, lblName[i]->fontMetrics().horizontalAdvance(lblName[i]->text()));
    }
    // The list's frame, its item margins and its scroll bar, and the panel's margins.
    const int needed = widest + 2 * lst[0]->frameWidth() + 8 +
                       lst[0]->verticalScrollBar()->sizeHint().width() + 16;
    // A widest text of 150 with a frame of 1 and a scroll bar of 17 needs 150 + 2 + 8 + 17 + 16 =
    // 193. Anything under 170 becomes 170, and anything over 320 becomes 320.
    return std::clamp(needed, kPanelWidth, kWidestPanel);
}

void TFormSetGroupItem::ReadGroupValues()
{
    QString port;
    bool online = false;
    // Values are read from an online USB printer only. Otherwise the lists stay as FormShow filled
    // them, with nothing selected.
    if (!SchemeOptions || !GetPrinterPort(CurrentPrinter, port, online) || !online ||
        !port.contains(u"USB"))
        return;
    Platform::ui().showWaiting(CurrentPrinter);
    // The items keep their last values when the read fails; they are shown either way.
    SchemeOptions->GetPrinterValues_ForPage(GetUSBPortIndex(port), m_pm);
    Platform::ui().hideWaiting();
    for (int i = 0; i < shownItems(); ++i)
        SelectValue(lst[i], i);
}

// The entry of the item's current value; the last one when several have it, none when no
// entry has it (a value the printer did not report).
void TFormSetGroupItem::SelectValue(QListWidget* list, int32_t index)
{
    const TSettingItem item = groupItem(m_pm, index);
    // With the values 0, 5, 5 and a current value of 5 this gives row 2; without a match it gives
    // -1 and the list ends up with no selection.
    const qsizetype row = item.RuleValues.RuleValue.lastIndexOf(item.ValueCurrent);
    list->clearSelection();
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(int(row), QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(int(row)), QAbstractItemView::PositionAtCenter);
    } else
        list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void TFormSetGroupItem::btnSetClick()
{
    if (!SchemeOptions)
        return;
    QList<GroupChoice> choices;
    for (int i = 0; i < shownItems(); ++i) {
        // A choice is added for each shown item, selected or not, so the command builder also sees
        // the items left without a value.
        GroupChoice choice{groupItem(m_pm, i), std::nullopt};
        const QList<QListWidgetItem*> selected = lst[i]->selectedItems();
        if (!selected.isEmpty()) {
            const int row = lst[i]->row(selected.front());
            // The rows come from the titles, so a title without a matching value gives an empty
            // choice instead of an index out of range.
            if (row >= 0 && row < choice.item.RuleValues.RuleValue.size())
                choice.value = choice.item.RuleValues.RuleValue[row];
        }
        choices.append(choice);
    }
    // The command is built before the port is looked up, so choices that make no valid command end
    // here with nothing sent.
    const Result<QByteArray> command = BuildGroupSetCommand(SchemeOptions->GlobalInfos(), choices);
    if (!command) {
        Platform::ui().messageBox(MessageTable.SetPrinterFail, MessageTable.HintTitle,
                                  MessageIcon::Error);
        return;
    }
    QString port;
    bool online = false;
    if (!GetPrinterPort(CurrentPrinter, port, online) || !online) {
        Platform::ui().messageBox(MessageTable.PrinterNotFound, MessageTable.HintTitle,
                                  MessageIcon::Error);
        return;
    }
    if (!port.contains(u"USB"))
        return;
    if (!SendUSBPortData(*command, GetUSBPortIndex(port))) {
        Platform::ui().messageBox(MessageTable.SetPrinterFail, MessageTable.HintTitle,
                                  MessageIcon::Error);
        // The dialog stays open with its selections, so the user can try again.
        return;
    }
    btnCancel->setText(MessageTable.ParametersBtnReturn);
    Platform::ui().messageBox(MessageTable.SetPrinterSuccess, MessageTable.HintTitle,
                              MessageIcon::Information);
    accept();
}

void TFormSetGroupItem::btnCancelClick()
{
    reject();
}

} // namespace ps
