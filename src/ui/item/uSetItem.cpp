/*
 * Shows one scheme item as radio buttons, a list or a picture, and either sets its value on the
 * printer or runs an ink action or a step-by-step wizard. Showing the form builds the page from
 * the item at CurrentPage and CurrentItem and, except on most ink pages, reads the present value
 * from the printer. User choices and values read back meet in m_iValueIndex, which Set checks
 * before it builds and sends the command. On wizard pages Next and Back move m_wizardView, and OK
 * runs the ink action. Cancel and the destructor both try to abandon a head or cartridge change on
 * the printer.
 */
#include "uSetItem.h"

#include "ui/common/FormSupport.h"
#include "ui/common/Mnemonics.h"
#include "ui/groups/GroupDialogs.h"
#include "ui/item/InkActions.h"
#include "ui/item/uHeadsn.h"
#include "ui/common/TWebLabel.h"
#include "messages/MessageTable.h"
#include "comm/HeadSerial.h"
#include "comm/HexCommand.h"
#include "comm/SpoolerQueries.h"
#include "comm/USBPrinterPort.h"
#include "comm/inkjet/MaintenanceFrames.h"
#include "platform/Platform.h"
#include "scheme/ItemValue.h"
#include "scheme/ProcessValues.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace ps {

namespace {

constexpr int kFormWidth = 358;
constexpr int kBottomHeight = 41;
// The least height of the information panel; layoutPanels makes it higher for long texts.
constexpr int kInfoHeight = 96;
constexpr int kButtonTop = 8;

// All buttons share one row and size. Some get the same place, such as Default and Back at 20 or
// Set and Clean at 180, because BuildPage shows them on different kinds of page.
QPushButton* makeButton(QWidget* parent, const char* name, int left)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, kButtonTop, 75, 25);
    // Enter presses the focused button; elsewhere it presses Set, the default.
    button->setAutoDefault(true);
    return button;
}

// Whether the printer is online, and its port name.
bool PrinterOnline(QString& port)
{
    bool online = false;
    GetPrinterPort(CurrentPrinter, port, online);
    return online;
}

void ShowHint(const QString& text, MessageIcon icon)
{
    Platform::ui().messageBox(text, MessageTable.HintTitle, icon);
}

} // namespace

TfrmSetItem::TfrmSetItem(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSetItem"));
    // Filled before m_inkActions is built below, which is handed these jobs.
    m_HoleCheckJobs = ExtractHoleCheckJobs();

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlType1 = new QWidget(pnlTop);
    pnlType1->setObjectName(QStringLiteral("pnlType1"));
    rg1 = new QGroupBox(pnlType1);
    rg1->setObjectName(QStringLiteral("rg1"));
    rg1->setLayout(new QVBoxLayout);
    rg1Buttons = new QButtonGroup(this);
    rg1Buttons->setObjectName(QStringLiteral("rg1Buttons"));
    connect(rg1Buttons, &QButtonGroup::idClicked, this, &TfrmSetItem::rg1Click);

    pnlType2 = new QWidget(pnlTop);
    pnlType2->setObjectName(QStringLiteral("pnlType2"));
    lbl1 = new QLabel(pnlType2);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lst2 = new QListWidget(pnlType2);
    lst2->setObjectName(QStringLiteral("lst2"));
    // The list is heard by the caption above it.
    lbl1->setBuddy(lst2);
    lst2->setAccessibleName(MessageTable.ParametersTitle);
    // The list also sends this signal when the code changes the selection. m_updatingSelection
    // keeps such changes from passing for a user's choice, which would enable Set and overwrite
    // m_iValueIndex.
    connect(lst2, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_updatingSelection)
            lst2Click();
    });

    pnlType3 = new QWidget(pnlTop);
    pnlType3->setObjectName(QStringLiteral("pnlType3"));
    tsb3 = new QScrollArea(pnlType3);
    tsb3->setObjectName(QStringLiteral("tsb3"));
    tsb3->setFrameShape(QFrame::NoFrame);
    tsb3Picture = new QLabel;
    tsb3Picture->setObjectName(QStringLiteral("tsb3Picture"));
    tsb3Picture->setAlignment(Qt::AlignCenter);
    tsb3->setWidget(tsb3Picture);
    tsb3->setWidgetResizable(true);

    pnlInfo = new QWidget(pnlTop);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    grp1 = new QGroupBox(pnlInfo);
    grp1->setObjectName(QStringLiteral("grp1"));
    lblInfo = new QLabel(grp1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWeb = new TWebLabel(grp1);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    lblWeb->hide();
    connect(lblWeb, &TWebLabel::clicked, this, &TfrmSetItem::lblWebClick);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnDefault = makeButton(pnlBottom, "btnDefault", 20);
    btnSet = makeButton(pnlBottom, "btnSet", 180);
    btnCancel = makeButton(pnlBottom, "btnCancel", 260);
    btnInkset = makeButton(pnlBottom, "btnInkset", 108);
    btnBack = makeButton(pnlBottom, "btnBack", 20);
    btnNext = makeButton(pnlBottom, "btnNext", 100);
    btnClean = makeButton(pnlBottom, "btnClean", 180);
    btnSet->setEnabled(false);
    btnSet->setDefault(true);
    connect(btnSet, &QPushButton::clicked, this, &TfrmSetItem::btnSetClick);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmSetItem::btnDefaultClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSetItem::btnCancelClick);
    connect(btnInkset, &QPushButton::clicked, this, &TfrmSetItem::btnInksetClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmSetItem::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmSetItem::btnBackClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmSetItem::btnCleanClick);

    setWindowTitle(MessageTable.ParametersCaption);
    rg1->setTitle(MessageTable.ParametersTitle);
    lbl1->setText(MessageTable.ParametersTitle);
    grp1->setTitle(MessageTable.ParametersNoteTitle);
    btnSet->setText(MessageTable.ParametersBtnSet);
    btnCancel->setText(MessageTable.ParametersBtnCancel);
    btnDefault->setText(MessageTable.ParametersBtnDefault);
    btnInkset->setText(MessageTable.ParametersBtnOK);
    btnBack->setText(MessageTable.Back);
    btnNext->setText(MessageTable.btnInkset);
    btnClean->setText(MessageTable.BtnClean);

    // The port must exist first, since InkActions is given a reference to it.
    m_USBPort = std::make_unique<TUSBPrinterPort>(true);
    // InkActions calls this when it needs a head serial number. exec() waits until the dialog is
    // closed; without OK the result is empty, because the dialog clears HeadSerialNumber when it
    // is shown.
    m_inkActions = std::make_unique<InkActions>(*m_USBPort, m_HoleCheckJobs, [this] {
        THeadSNForm form(this);
        form.exec();
        return HeadSerialNumber;
    });
    // Has to follow the creation of the widgets, because it lays all the panels out at once.
    setFormHeight(235);
}

TfrmSetItem::~TfrmSetItem()
{
    // Reached whichever way the form was closed, so a change is also abandoned when the user
    // leaves by the window's close button.
    endChangeStep();
}

// Looks the item up afresh at each call, so CurrentPage and CurrentItem must stay as they are
// while the form is open. Without a scheme the result is a default-constructed item.
TSettingItem TfrmSetItem::Item() const
{
    TSettingItem item;
    if (SchemeOptions)
        SchemeOptions->GetItem(CurrentPage, CurrentItem, item);
    return item;
}

void TfrmSetItem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not rebuild the page, which would drop the user's choice and read the
    // printer again.
    if (!event->spontaneous())
        FormShow();
}

void TfrmSetItem::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutPanels();
}

void TfrmSetItem::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same way as Cancel, so that a change step is ended first. While Cancel is
    // disabled during a set, the key is swallowed and the form stays open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (btnCancel->isEnabled())
            btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSetItem::setFormHeight(int height)
{
    setFixedSize(kFormWidth, height);
    // Called even when the size stays the same and no resize event follows, because a new picture
    // or text can need another division of the same height.
    layoutPanels();
}

// The bottom strip, the information panel at the foot of the page and the one visible page
// type filling the rest.
void TfrmSetItem::layoutPanels()
{
    // At height 260 with a short note, 41 pixels go to the buttons and 96 to the information
    // panel, which leaves 123 for the page type.
    const int w = width();
    const int topHeight = height() - kBottomHeight;
    pnlBottom->setGeometry(0, topHeight, w, kBottomHeight);
    pnlTop->setGeometry(0, 0, w, topHeight);
    // isHidden() asks for the label's own setting; isVisible() would also be false while the form
    // itself is not on screen.
    const bool web = !lblWeb->isHidden();
    const int webHeight = web ? lblWeb->sizeHint().height() : 0;
    // The box grows upwards for a note or step text that its lines do not hold (a long step
    // in Japanese or Chinese), taking at most half of the room above the buttons.
    const int textHeight = lblInfo->heightForWidth(w - 36);
    // The 34 covers the margins taken off below (4 for the box, 26 for its title and edges) and 4
    // to spare: a text 80 high without a link makes the panel 114 high and the label 84. At form
    // height 390 the limit is 349 / 2 = 174.
    const int infoHeight =
        std::clamp(textHeight + webHeight + 34, kInfoHeight, std::max(kInfoHeight, topHeight / 2));
    pnlInfo->setGeometry(0, topHeight - infoHeight, w, infoHeight);
    grp1->setGeometry(8, 0, w - 16, infoHeight - 4);
    lblInfo->setGeometry(10, 20, grp1->width() - 20, grp1->height() - 26 - webHeight);
    lblWeb->setGeometry(10, grp1->height() - 6 - webHeight, grp1->width() - 20, webHeight);
    const int pageHeight = topHeight - infoHeight;
    for (QWidget* panel : {pnlType1, pnlType2, pnlType3}) {
        panel->setGeometry(0, 0, w, panel == m_visibleType ? pageHeight : 0);
        // The other page types are hidden too, so that Tab and a screen reader skip them.
        panel->setVisible(panel == m_visibleType);
    }
    rg1->setGeometry(8, 6, w - 16, std::max(0, pageHeight - 10));
    lbl1->setGeometry(10, 6, w - 20, 18);
    lst2->setGeometry(8, 26, w - 16, std::max(0, pageHeight - 30));
    // The picture keeps its height unless the page is lower.
    tsb3->setGeometry(0, 0, w, std::min(pageHeight, tsb3Picture->pixmap().height()));
}

// The form grows when the visible page type would be lower than it needs.
void TfrmSetItem::growPanelTo(QWidget* panel, int minimum)
{
    // Reads the height the last layout gave the panel, so setFormHeight must have run for this
    // page before. A panel of 60 that needs 78 makes the form 18 higher.
    if (panel->height() < minimum)
        setFormHeight(height() + minimum - panel->height());
}

// Chooses the page type by the number of titles: two or three become radio buttons, a single one a
// picture page, and none or more than three a list. m_iShowMode records the choice (0, 2 and 1)
// for the methods that later read the selection.
void TfrmSetItem::BuildPage()
{
    const TSettingItem item = Item();
    // Drops the first four characters, so "Ink_ChangeheadB" gives "ChangeheadB", the form in which
    // the wizard table and the picture names want it.
    const QString stem = item.Name.mid(4);
    const QStringList titles = item.RuleValues.RuleTitle;

    btnSet->setEnabled(item.iSubGroup >= 1);
    lblInfo->setText(IsInkIcon(item.Icon) ? item.Explain : item.Note);
    setWindowTitle(item.Title);

    m_updatingSelection = true;
    lst2->clear();
    // buttons() returns a list of its own, so taking buttons out of the group inside the loop is
    // harmless. Deleting a radio button also takes it out of the layout of rg1.
    for (QAbstractButton* old : rg1Buttons->buttons()) {
        rg1Buttons->removeButton(old);
        delete old;
    }
    m_updatingSelection = false;

    // Each build starts from the plain buttons Set and Default; the branches below then show or
    // hide what their page type needs.
    for (QPushButton* b : {btnInkset, btnBack, btnNext, btnClean})
        b->hide();
    btnSet->show();
    btnDefault->show();

    if (titles.size() == 2 || titles.size() == 3) {
        m_iShowMode = 0;
        m_visibleType = pnlType1;
        for (int i = 0; i < titles.size(); ++i) {
            auto* radio = new QRadioButton(titles[i], rg1);
            rg1->layout()->addWidget(radio);
            // The id is the index of the title and is used as the index into RuleValue as well, so
            // both lists must run in the same order.
            rg1Buttons->addButton(radio, i);
        }
        // Two titles give 242: less 41 for the buttons and 96 for a short note, 105 remain for the
        // radio buttons.
        setFormHeight(21 * int(titles.size()) + 200);
        growPanelTo(pnlType1, 78);
    } else if (titles.size() == 1) {
        m_iShowMode = 2;
        m_visibleType = pnlType3;
        showPicturePage(stem, item.Icon);
        // Comes after showPicturePage, which puts the OK button in the middle; showWizardButtons
        // then moves it to its place between Next and Cancel.
        m_wizard = InkWizard::forStem(stem);
        if (m_wizard)
            showWizardButtons();
    } else {
        m_iShowMode = 1;
        m_visibleType = pnlType2;
        lst2->addItems(titles);
        // With nParameterByte 3 the value is a bit mask and several entries may be chosen
        // together; otherwise exactly one entry stands for the value.
        if (item.nParameterByte == 3) {
            lst2->setSelectionMode(QAbstractItemView::MultiSelection); // a plain click toggles
            lst2->setToolTip(MessageTable.CanSelectMultiItem);
            setFormHeight(320);
        } else {
            lst2->setSelectionMode(QAbstractItemView::SingleSelection);
            lst2->setToolTip(MessageTable.CanSelectAnItem);
            setFormHeight(titles.size() <= 10 ? 260 : 330);
        }
        growPanelTo(pnlType2, 100);
    }

    if (item.Icon == u"Ink_Adjust") {
        btnInkset->move(28, kButtonTop);
        btnInkset->show();
    }
    if (item.Icon == u"Ink_Adjust" || item.Icon == u"Ink_Holecheck")
        btnInkset->setText(MessageTable.btnInkPrn);

    m_updatingSelection = true;
    lst2->clearSelection();
    lst2->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    m_updatingSelection = false;
    // A picture page has just one value, so its position 0 counts as chosen from the start. On the
    // other pages a value must first be read or picked.
    m_iValueIndex = m_iShowMode == 2 ? 0 : kNoValueChosen;
    tsb3->setAccessibleName(item.Title);
    tsb3Picture->setAccessibleName(item.Title);
    // Stays at the end: the tab order follows the x positions, which the code above may have
    // changed, and the mnemonics need the final captions.
    orderTabs();
    AssignMnemonics(this);
}

// The choice first, then the link, then the buttons from left to right; radio buttons made
// for this item would otherwise come last.
void TfrmSetItem::orderTabs()
{
    QList<QWidget*> chain;
    for (QAbstractButton* radio : rg1Buttons->buttons())
        chain.append(radio);
    chain += {lst2, tsb3, lblWeb};
    QList<QPushButton*> buttons = {btnBack, btnNext, btnDefault, btnInkset, btnSet, btnClean,
                                   btnCancel};
    // Buttons at the same x keep the order of the list above. On a wizard page this gives Back and
    // Default at 20, Next at 100, OK, Set and Clean at 180, and Cancel at 260.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* button : buttons)
        chain.append(button);
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// The keyboard starts at the choice: the chosen radio button or the list; on a picture page
// at its first button.
void TfrmSetItem::focusChoice()
{
    QWidget* target = nullptr;
    if (m_iShowMode == 0) {
        target = rg1Buttons->checkedButton();
        if (!target && !rg1Buttons->buttons().isEmpty())
            target = rg1Buttons->buttons().front();
    } else if (m_iShowMode == 1) {
        target = lst2;
    } else {
        // The focus chain is a ring, so the search ends when it comes back to the form. Only a
        // push button that is both shown and enabled is taken.
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (qobject_cast<QPushButton*>(w) && w->isVisibleTo(this) && w->isEnabled()) {
                target = w;
                break;
            }
        }
    }
    if (target)
        target->setFocus(Qt::TabFocusReason);
}

void TfrmSetItem::showPicturePage(const QString& stem, const QString& icon)
{
    // The page offers an action instead of a value to choose, so the buttons that deal with values
    // go.
    btnDefault->hide();
    btnSet->hide();
    showPicture(u"Img_"_qs + stem);
    btnInkset->move(108, kButtonTop);
    btnInkset->show();
    if (icon == u"Ink_Holecheck") {
        // Print moves left so that it and Clean stand apart, as the wizard's buttons do.
        btnInkset->move(100, kButtonTop);
        btnClean->show();
    }
}

// A picture of the page, or the general one when the scheme names a picture there is none of.
void TfrmSetItem::showPicture(const QString& name)
{
    const QPixmap picture = ItemPicture(name);
    // The pixmap must be in place before setFormHeight runs, because layoutPanels takes the height
    // of the picture area from it.
    tsb3Picture->setPixmap(picture);
    tsb3->resize(kFormWidth, picture.height());
    setFormHeight(390);
}

void TfrmSetItem::showWizardButtons()
{
    // Returns the wizard to the state before its first step: only Next can be pressed, and it
    // carries the start caption until the change has begun.
    m_wizardView = WizardStart();
    m_wizardStarted = false;
    m_count = 0;
    btnNext->setText(MessageTable.btnInkset);
    btnNext->setEnabled(true);
    btnBack->move(20, kButtonTop);
    btnBack->setEnabled(false);
    btnBack->show();
    btnNext->move(100, kButtonTop);
    btnNext->show();
    btnInkset->move(180, kButtonTop);
    btnInkset->setEnabled(false);
    btnCancel->move(260, kButtonTop);
}

void TfrmSetItem::FormShow()
{
    QGuiApplication::setApplicationDisplayName(CurrentPrinter);
    const TSettingItem item = Item();
    // These pages have no present value to show, so they open without asking the printer.
    // Ink_Adjust is the one ink icon whose value is read like that of an ordinary setting.
    if (IsInkIcon(item.Icon) && item.Icon != u"Ink_Adjust") {
        BuildPage();
    } else {
        Platform::ui().showWaiting(CurrentPrinter);
        BuildPage();
        // The pause follows only a successful read; after a failure the waiting window goes at
        // once.
        if (ReadCurrentValue())
            SettlingPause();
        Platform::ui().hideWaiting();
    }
    const QString web = SchemeOptions ? SchemeOptions->GlobalInfos().WebAddress : QString();
    // A web address of "0" in the scheme means that no link is shown.
    lblWeb->setVisible(web != u"0");
    lblWeb->setText(web);
    // Laid out again because showing or hiding the link changes the height of the information
    // panel. The focus comes last, when the value read has already checked its radio button.
    layoutPanels();
    focusChoice();
}

// Returns true only if a value was read and shown. An offline printer is always reported, whereas
// a failed read is passed over in silence when the scheme sets AffirmReadDisable.
bool TfrmSetItem::ReadCurrentValue()
{
    QString port;
    if (!PrinterOnline(port)) {
        ShowHint(MessageTable.PrinterNotFound, MessageIcon::Error);
        return false;
    }
    if (SchemeOptions && SchemeOptions->GetItemValueFromPrinter(m_iPrinterItemValue)) {
        ShowValue(m_iPrinterItemValue);
        return true;
    }
    if (!SchemeOptions || !SchemeOptions->GlobalInfos().AffirmReadDisable)
        Platform::ui().messageBox(MessageTable.PrinterStatusError, MessageTable.ErrorTitle,
                                  MessageIcon::Warning);
    return false;
}

// Makes the selection match a value without sending anything. A value that is not among the item's
// rule values leaves nothing chosen.
void TfrmSetItem::ShowValue(int32_t value)
{
    const TSettingItem item = Item();
    m_iValueIndex = kNoValueChosen;
    m_updatingSelection = true;
    lst2->clearSelection();
    if (item.nParameterByte == 3) {
        // The first entry stands for the highest bit of the 24-bit mask.
        m_iValueIndex = value;
        // Bit 23 belongs to row 0 and bit 0 to row 23, so 0xC00000 selects the first two rows.
        // Bits beyond the end of the list find no entry and are skipped.
        for (int bit = 23; bit >= 0; --bit) {
            if ((uint32_t(value) >> bit) & 1u) {
                if (QListWidgetItem* entry = lst2->item(23 - bit))
                    entry->setSelected(true);
            }
        }
    } else {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // while all are cleared.
        rg1Buttons->setExclusive(false);
        for (QAbstractButton* radio : rg1Buttons->buttons())
            radio->setChecked(false);
        rg1Buttons->setExclusive(true);
        lst2->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        // If a value occurs more than once, the last position is taken; -1 means it is not in the
        // list.
        const int position = int(item.RuleValues.RuleValue.lastIndexOf(value));
        if (position >= 0) {
            m_iValueIndex = position;
            if (m_iShowMode == 1)
                lst2->setCurrentRow(position, QItemSelectionModel::ClearAndSelect);
            else if (QAbstractButton* radio = rg1Buttons->button(position))
                radio->setChecked(true);
        }
    }
    m_updatingSelection = false;
    btnSet->setEnabled(item.iSubGroup >= 1);
}

// idClicked comes from clicks and not from setChecked, so ShowValue does not end up here and no
// guard is needed.
void TfrmSetItem::rg1Click(int index)
{
    btnSet->setEnabled(true);
    m_iValueIndex = index;
}

void TfrmSetItem::lst2Click()
{
    btnSet->setEnabled(true);
    if (Item().nParameterByte == 3) {
        int32_t mask = 0;
        // The reverse of the loop in ShowValue: rows 0 and 2 give 0xA00000. Rows from 24 on have
        // no bit, and the shift would turn negative for them. No row at all gives 0, which Set
        // accepts as a mask.
        for (int i = 0; i < std::min(lst2->count(), 24); ++i) {
            if (lst2->item(i)->isSelected())
                mask |= int32_t(1) << (23 - i);
        }
        m_iValueIndex = mask;
    } else {
        m_iValueIndex = selectedListRow();
    }
}

// The row chosen in the single-choice list, whatever chose it: a click, the keyboard, or an
// assistive tool that selects through the accessibility interface and leaves the current row
// where it was.
int32_t TfrmSetItem::selectedListRow() const
{
    const QList<QListWidgetItem*> chosen = lst2->selectedItems();
    return chosen.isEmpty() ? -1 : lst2->row(chosen.front());
}

void TfrmSetItem::btnDefaultClick()
{
    m_iValueIndex = kNoValueChosen;
    ShowValue(Item().ValueDefault);
    // Comes after ShowValue, which sets the button by iSubGroup and could leave it disabled. The
    // default is only displayed until the user presses Set.
    btnSet->setEnabled(true);
}

// Gives the index into RuleValue, or -1 when no radio button or row is chosen.
int32_t TfrmSetItem::SelectedPosition() const
{
    switch (m_iShowMode) {
    case 0:
        return rg1Buttons->checkedId();
    case 2:
        return 0;
    default:
        return selectedListRow();
    }
}

void TfrmSetItem::btnSetClick()
{
    QString port;
    if (!PrinterOnline(port)) {
        ShowHint(MessageTable.PrinterNotFound, MessageIcon::Error);
        return;
    }
    const TSettingItem item = Item();
    const int32_t position = SelectedPosition();
    const bool multi = item.nParameterByte == 3;
    // The value is looked up by position, so the position has to lie inside RuleValue. A mask is
    // sent as it is and needs no position.
    const bool positionValid = position >= 0 && position < item.RuleValues.RuleValue.size();
    if (m_iValueIndex < 0 || (!multi && !positionValid)) {
        ShowHint(MessageTable.HaveToSelectAnItem, MessageIcon::Error);
        return;
    }
    const int32_t value = multi ? m_iValueIndex : item.RuleValues.RuleValue[position];

    const TTagSections& scheme = SchemeOptions->GlobalInfos();
    const Result<QByteArray> command = BuildSetItemCommand(scheme, item, value);
    if (!command) {
        // A frame that is not hex, or longer than a set frame can be, is never sent.
        ShowHint(MessageTable.SetPrinterFail, MessageIcon::Error);
        return;
    }

    // Nothing may be changed or closed while the command is sent and the value read back.
    // Disabling Cancel also blocks Escape, which asks for that button's state.
    for (QWidget* control : {static_cast<QWidget*>(pnlTop), static_cast<QWidget*>(btnSet),
                             static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(btnDefault)})
        control->setEnabled(false);
    const SetItemOutcome outcome = SetItemValueWithReadBack(CurrentPrinter, scheme, item, *command);
    if (outcome.sent())
        reportSetOutcome(item, outcome);
    else
        ShowHint(MessageTable.SetPrinterFail, MessageIcon::Error);
    // Set is left out here: ShowValue enables it after a good read-back if iSubGroup is at least
    // 1, and otherwise the next choice or Default does.
    pnlTop->setEnabled(true);
    btnCancel->setEnabled(true);
    btnDefault->setEnabled(true);
}

// After a set: the value read back, and the success message or the group's own dialog.
void TfrmSetItem::reportSetOutcome(const TSettingItem& item, const SetItemOutcome& outcome)
{
    // The choice that was sent, before the value read back moves the selection.
    const int32_t position = SelectedPosition();
    // Noted before the read-back is judged, because the command has gone out even if the answer
    // failed to come.
    m_bHasSetPrinter = true;
    if (outcome.readBack)
        m_iPrinterItemValue = *outcome.readBack;
    if (outcome.kind == SetItemOutcome::ReadBackFailed) {
        ShowHint(MessageTable.SetPrinterTimeout, MessageIcon::Error);
        return;
    }
    ShowValue(m_iPrinterItemValue);
    btnCancel->setText(MessageTable.ParametersBtnReturn);
    // The caption of Cancel has just changed, so the mnemonics are dealt out again.
    AssignMnemonics(this);
    // Without a subgroup the job is finished and the form closes. Otherwise the group's dialog
    // follows and is given the position that was sent, not the one read back.
    if (item.iSubGroup <= 0) {
        ShowHint(MessageTable.SetPrinterSuccessI, MessageIcon::Information);
        close();
        return;
    }
    ShowGroupDialog(this, item, position);
}

void TfrmSetItem::btnCancelClick()
{
    endChangeStep();
    close();
}

void TfrmSetItem::endChangeStep()
{
    // The steps run on Cancel and again at the end; what went wrong is said once.
    auto sayOnce = [this](const QString& text, MessageIcon icon) {
        if (!m_closingFailureShown)
            ShowHint(text, icon);
        m_closingFailureShown = true;
    };
    QString port;
    if (!PrinterOnline(port)) {
        sayOnce(MessageTable.PrinterNotFound, MessageIcon::Error);
        return;
    }
    uint8_t status = 0;
    // No command is sent while the printer reports status 31; the user is told to wait instead.
    if (m_USBPort && m_USBPort->GetPrinterStatusByte(port, status) && status == 31) {
        sayOnce(MessageTable.WaitingForPrinterWork, MessageIcon::Error);
        return;
    }
    // The icon decides which change is abandoned. With any other icon the command stays empty and
    // nothing is sent.
    const QString icon = Item().Icon;
    QString command;
    if (icon == u"Ink_Changehead")
        command = QLatin1String(inkjet::kAbandonHeadChangeHex);
    else if (icon == u"Ink_Changebox")
        command = QLatin1String(inkjet::kAbandonCartridgeChangeHex);
    if (!command.isEmpty() && !SendHexCommandToPrinter(CurrentPrinter, command))
        sayOnce(MessageTable.SetPrinterFail, MessageIcon::Warning);
}

void TfrmSetItem::lblWebClick()
{
    if (SchemeOptions)
        Platform::system().openWebAddress(SchemeOptions->GlobalInfos().WebAddress);
}

void TfrmSetItem::btnInksetClick()
{
    finishInkAction(int(m_inkActions->Run(Item())));
}

void TfrmSetItem::btnCleanClick()
{
    finishInkAction(int(m_inkActions->Clean()));
}

void TfrmSetItem::finishInkAction(int outcome)
{
    switch (InkOutcome(outcome)) {
    case InkOutcome::Stay:
        return;
    case InkOutcome::Terminate:
        // quit() does not leave this function, so the form is still closed below.
        QCoreApplication::quit();
        break;
    case InkOutcome::Close:
        break;
    }
    close();
}

void TfrmSetItem::btnNextClick()
{
    // The printer is asked before every step, not only the first, and the wizard stays where it is
    // if it is not ready.
    if (!m_wizard || !m_inkActions->PrinterReady(false))
        return;
    if (!m_wizardStarted) {
        // The first press starts the change on the printer. If that fails, m_wizardStarted stays
        // false and the next press tries again.
        if (!m_inkActions->StartChange(*m_wizard))
            return;
        m_wizardStarted = true;
        btnNext->setText(MessageTable.Next);
        AssignMnemonics(this);
    }
    const WizardView next = WizardNext(*m_wizard, m_wizardView);
    // The next view is only computed so far, so the last step is not shown without an acceptable
    // serial number. ChangeheadB is checked on the way from step 9 to 10, ChangeheadC with its
    // single step on the first Next. A refusal ends the form.
    if (next.step == m_wizard->stepCount() && m_wizard->checksSerialAtLastStep() &&
        !HeadSerialAcceptable(HeadSerialNumber)) {
        btnInkset->setEnabled(false);
        btnNext->setEnabled(false);
        ShowHint(MessageTable.HeadSNError, MessageIcon::Error);
        close();
        return;
    }
    showWizardStep(next);
}

void TfrmSetItem::btnBackClick()
{
    // Going back changes only the display; no command goes to the printer.
    if (m_wizard)
        showWizardStep(WizardBack(*m_wizard, m_wizardView));
}

void TfrmSetItem::ShowWizardStep(const InkWizard& wizard, int step)
{
    m_wizard = wizard;
    showWizardButtons();
    WizardView view = WizardStart();
    // Replays the walk from the start so that the buttons are as they would be after pressing Next
    // by hand, but without contacting the printer. The limit keeps a step that is too high on the
    // last one instead of wrapping to 1: step 12 of ChangeheadA gives 4. A step of 0 or less
    // leaves the start view.
    for (int i = 0; i < std::min(step, wizard.stepCount()); ++i)
        view = WizardNext(wizard, view);
    if (view.step == 0)
        return;
    m_wizardStarted = true;
    btnNext->setText(MessageTable.Next);
    AssignMnemonics(this);
    showWizardStep(view);
}

void TfrmSetItem::showWizardStep(const WizardView& view)
{
    // Kept as the starting point for the next press of Next or Back.
    m_wizardView = view;
    btnBack->setEnabled(view.backEnabled);
    btnNext->setEnabled(view.nextEnabled);
    btnInkset->setEnabled(view.okEnabled);
    showPicture(view.picture);
    lblInfo->setText(view.text);
    // showPicture has laid the form out with the old text still in place, so the information panel
    // is measured again for the new one.
    layoutPanels();
    m_count = view.step;
    // The keyboard stays on the wizard when the button it was on is disabled.
    if (QWidget* focused = focusWidget(); focused && !focused->isEnabled())
        focusChoice();
}

} // namespace ps
