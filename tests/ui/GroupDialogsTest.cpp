// The group margin dialogs: the sub-group's item lists and the card and certificate-book
// dialog, on a virtual printer, and the item dialog that opens them.
#include "ui/groups/GroupDialogs.h"
#include "FormChild.h"
#include "UiFixture.h"
#include "ui/common/Mnemonics.h"
#include "ui/main/UiWindowFactory.h"
#include "ui/groups/uInvoiceTypeSetGroup.h"
#include "ui/groups/uSetGroupItem.h"
#include "ui/item/uSetItem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

namespace ps {
namespace {

using test::child;
using test::TestItem;
using test::TestScheme;

// A rule is a row of value=label entries joined by a literal backslash and r, not by a carriage
// return. parameterBytes decides how a value is written into a set frame.
TestItem groupItem(const QByteArray& rule, int parameterBytes, const QByteArray& code = {},
                   const QByteArray& setInstruction = {})
{
    TestItem item;
    item.rule = rule;
    item.parameterBytes = parameterBytes;
    item.code = code;
    // Left alone when none is given, so that the item keeps the default instruction of TestItem.
    if (!setInstruction.isEmpty())
        item.setInstruction = setInstruction;
    return item;
}

// Sub-group 1: a two-byte and a one-byte item that can be -5, an item whose value two
// entries share, and an item the printer does not have. Sub-group 64: the printer's form
// codes with their fixed set frames.
TestScheme groupScheme(bool printerSide = false)
{
    TestScheme scheme;
    // The base items stand at index 0, 1 and 2, and the item dialog tests pick them by that index
    // through CurrentItem. Their sub-groups decide which group dialog follows a set.
    TestItem paperPath;
    paperPath.rule = "0=Draft\\r1=Letter";
    paperPath.subGroup = 1;
    TestItem formType;
    formType.rule = "0=Continuous\\r1=Cut sheet\\r2=Invoice\\r3=Card\\r4=Book\\r5=Bank book";
    formType.subGroup = 64;
    // Sub-group 65 has no page, so choosing this item leads to the error message instead of a
    // dialog.
    TestItem outside = paperPath;
    outside.subGroup = 65;
    scheme.base = {paperPath, formType, outside};

    TestItem first = groupItem("-5=Minus five\\r0=Zero\\r5=Five", 2);
    // A format string: %s takes the caption and %% becomes one percent sign, giving Margins of
    // "Letter" at 100%.
    first.note = "Margins of \"%s\" at 100%%.";
    scheme.group1 = {first, groupItem("-5=Minus five\\r0=Zero\\r7=Seven", 1),
                     groupItem("1=One\\r1=Uno\\r2=Two", 1)};
    // The program's scheme has this fourth item and the printer's does not, so the program asks
    // for code 63 and gets no value for it.
    if (!printerSide)
        scheme.group1.append(groupItem("0=Off\\r1=On", 1));
    // These items carry codes and set frames of their own, where those of sub-group 1 are numbered
    // in order from 60.
    scheme.group64 = {groupItem("-5=-5/60\\r0=0\\r19=19/60", 2, "4B", "1B 1D 1E 04 13"),
                      groupItem("0=0\\r3=3/10", 1, "0A", "1B 1D 1E 00 0B"),
                      groupItem("7=Auto\\r0=1-ply\\r1=2-ply", 1, "0F", "1B 1D 1E 00 10"),
                      groupItem("300=300\\r660=660", 2, "4D", "1B 1D 1E 00 1A")};
    return scheme;
}

// What the printer holds at the start. Code 62 holds 1, the value two entries share, and 63 is
// absent on purpose.
const QByteArray kPrinterValues =
    "Value.0x60=0\nValue.0x61=-5\nValue.0x62=1\nValue.0x4B=-5\nValue.0x0A=3\nValue.0x0F=7\n"
    "Value.0x4D=300\n";

class GroupDialogTest : public test::UiFixture {
protected:
    // The program and the printer get different schemes. Derived fixtures pass further settings;
    // one that replaces deviceExtra must add kPrinterValues again to keep the starting values.
    explicit GroupDialogTest(const QByteArray& printerExtra = {},
                             const QByteArray& deviceExtra = kPrinterValues)
        : UiFixture(groupScheme(), groupScheme(true), printerExtra, deviceExtra)
    {
    }
    static QListWidget* list(const QWidget& dialog, int number)
    {
        return child<QListWidget>(dialog, u"lst"_qs + QString::number(number));
    }
    // Goes by the selection and not by currentRow(), because clearSelection() leaves the current
    // row where it was.
    static int selectedRow(const QListWidget* list)
    {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.front());
    }
    // Taking the frames also empties the record, so tests call takeFrames() first to drop what
    // earlier steps sent.
    QByteArray frames() { return test::spacedHex(takeFrames()); }
};

// ---- The sub-group's item lists ----

TEST_F(GroupDialogTest, ShowReadsTheGroupAndSelectsTheCurrentValues)
{
    TFormSetGroupItem dialog;
    ASSERT_TRUE(dialog.SetParameters(u"Letter"_qs, 1));
    // The page is the sub-group plus 127, so 1 gives 128.
    EXPECT_EQ(dialog.Page(), 128);
    takeFrames();
    dialog.show();
    // One request covers the four items: a count of 04, then the codes 60 to 63.
    EXPECT_EQ(frames(), "1B 1D 1E 05 03 04 60 61 62 63 1B 1D 1F");
    EXPECT_EQ(dialog.windowTitle(), u"Letter");
    EXPECT_EQ(child<QLabel>(dialog, u"lblInfo"_qs)->text(), u"Margins of \"Letter\" at 100%.");
    EXPECT_EQ(child<QGroupBox>(dialog, u"grp1"_qs)->title(), MessageTable.ParametersNoteTitle);
    // The button's text carries a mnemonic mark that the message table's text lacks, so it is
    // taken off before comparing.
    EXPECT_EQ(CaptionWithoutMnemonic(child<QPushButton>(dialog, u"btnSet"_qs)->text()),
              MessageTable.ParametersBtnSet);
    EXPECT_EQ(CaptionWithoutMnemonic(child<QPushButton>(dialog, u"btnCancel"_qs)->text()),
              MessageTable.ParametersBtnCancel);
    // Labels count from 1 and item names from 0, so the second label shows item 1.
    EXPECT_EQ(child<QLabel>(dialog, u"lblName2"_qs)->text(), u"SubGroup01 item 1");
    EXPECT_EQ(list(dialog, 2)->count(), 3);
    EXPECT_EQ(list(dialog, 2)->item(0)->text(), u"Minus five");
    // 0; -5 in one byte; 1, which the second entry has too; a code the printer left out.
    EXPECT_EQ(selectedRow(list(dialog, 1)), 1);
    EXPECT_EQ(selectedRow(list(dialog, 2)), 0);
    // Rows 0 and 1 both stand for 1; the later one ends up selected.
    EXPECT_EQ(selectedRow(list(dialog, 3)), 1);
    EXPECT_EQ(selectedRow(list(dialog, 4)), -1);
    // The waiting notice is shown for the read and is gone again by the time show() returns.
    EXPECT_EQ(platform.ui().waiting, QStringList({u"show T"_qs, u"hide"_qs}));
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
}

// Each write opens with a 05 01 frame, has one 05 04 frame with code and value per chosen item,
// and closes with 05 02. With nothing chosen the opening and closing frames still go out.
TEST_F(GroupDialogTest, SetSendsTheChosenValuesInOneWrite)
{
    const struct {
        const char* what;
        std::function<void(const QWidget&)> choose;
        QByteArray sent;
    } cases[] = {
        {"-5 in two bytes and in one, the third item unchosen",
         [](const QWidget& dialog) {
             // The same -5 is written in two ways. In two bytes it is the magnitude, low byte
             // first, with the top bit of the high byte as the sign: 05 80. In one byte it is
             // two's complement, 256 - 5 = 251: FB.
             list(dialog, 1)->setCurrentRow(0);
             list(dialog, 2)->setCurrentRow(0);
             // An item without a selection gets no frame, so code 62 is missing from what is sent.
             list(dialog, 3)->clearSelection();
             // Item 4 was not selected on opening, but a choice made by hand is sent like the
             // others.
             list(dialog, 4)->setCurrentRow(1);
         },
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 60 05 80 1B 1D 1F 1B 1D 1E 05 04 61 FB 1B 1D "
         "1F 1B 1D 1E 05 04 63 01 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
        {"nothing chosen",
         [](const QWidget& dialog) {
             for (int i = 1; i <= 4; ++i)
                 list(dialog, i)->clearSelection();
         },
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.ui().boxes.clear();
        TFormSetGroupItem dialog;
        ASSERT_TRUE(dialog.SetParameters(u"Letter"_qs, 1));
        dialog.show();
        c.choose(dialog);
        // Drops the read request that show() sent, leaving the set alone to be compared.
        takeFrames();
        child<QPushButton>(dialog, u"btnSet"_qs)->click();
        EXPECT_EQ(frames(), c.sent);
        ASSERT_EQ(platform.ui().boxes.size(), 1);
        EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.SetPrinterSuccess);
        EXPECT_EQ(platform.ui().boxes[0].caption, MessageTable.HintTitle);
        EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Information);
        // After a set the button no longer offers to cancel, since the values are already in the
        // printer.
        EXPECT_EQ(CaptionWithoutMnemonic(child<QPushButton>(dialog, u"btnCancel"_qs)->text()),
                  MessageTable.ParametersBtnReturn);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The second case sent no values, so these are from the first: the printer reads both
    // encodings back as -5.
    EXPECT_EQ(device(u"t"_qs).settingValue(0x60), -5);
    EXPECT_EQ(device(u"t"_qs).settingValue(0x61), -5);
}

TEST_F(GroupDialogTest, CancelAndEscapeCloseWithoutSending)
{
    TFormSetGroupItem dialog;
    ASSERT_TRUE(dialog.SetParameters(u"Letter"_qs, 1));
    dialog.show();
    takeFrames();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    // Showing the dialog again reads the values again, and that request must not count as sent by
    // Cancel.
    takeFrames();
    child<QPushButton>(dialog, u"btnCancel"_qs)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(takeFrames().isEmpty());
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
}

// Sub-groups 1 to 64 map to pages 128 to 191. The refused numbers 129 and 385 are 128 + 1 and 3 *
// 128 + 1, so they would pass as 1 if just their low seven bits were looked at.
TEST_F(GroupDialogTest, SubGroupsWithoutAPageAreOutOfIndex)
{
    const struct {
        int32_t subGroup;
        int page; // 0: refused
    } cases[] = {{1, 128}, {2, 129}, {64, 191}, {65, 0}, {129, 0}, {385, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        TFormSetGroupItem dialog;
        const Status ready = dialog.SetParameters(u"Letter"_qs, c.subGroup);
        EXPECT_EQ(bool(ready), c.page != 0) << c.subGroup;
        if (ready) {
            EXPECT_EQ(dialog.Page(), c.page);
        } else {
            // The message names the number as it was passed in, negative ones included.
            EXPECT_EQ(ready.error(),
                      QStringLiteral("SubGroup out of index: %1").arg(c.subGroup));
        }
    }
}

class OfflineGroupDialogTest : public GroupDialogTest {
protected:
    // The starting values stay in place, so the empty lists in the test come from the printer
    // being offline and not from missing values.
    OfflineGroupDialogTest() : GroupDialogTest("Offline=1\n") {}
};

TEST_F(OfflineGroupDialogTest, NothingIsReadAndSetSaysThePrinterIsMissing)
{
    TFormSetGroupItem dialog;
    ASSERT_TRUE(dialog.SetParameters(u"Letter"_qs, 1));
    takeFrames();
    dialog.show();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(selectedRow(list(dialog, i)), -1);
    // Something is chosen, so that there would be a value to send.
    list(dialog, 1)->setCurrentRow(0);
    child<QPushButton>(dialog, u"btnSet"_qs)->click();
    EXPECT_TRUE(takeFrames().isEmpty());
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.PrinterNotFound);
    EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Error);
    // Unlike after a successful set, the dialog stays open and the choice is not lost.
    EXPECT_TRUE(dialog.isVisible());
}

// A sub-group of n items: its columns, its rows, and never more than eight lists.
TestScheme schemeWithGroupOf(int items)
{
    TestScheme scheme;
    for (int i = 0; i < items; ++i)
        scheme.group1.append(TestItem());
    return scheme;
}

struct LayoutCase {
    int items;
    int width;
    int height;
};

class GroupLayoutTest : public test::UiFixture, public testing::WithParamInterface<LayoutCase> {
protected:
    // GetParam() is static, so it can be called while the first base class is still being built.
    GroupLayoutTest() : UiFixture(schemeWithGroupOf(GetParam().items)) {}
};

TEST_P(GroupLayoutTest, ColumnsRowsAndAtMostEightLists)
{
    const LayoutCase& c = GetParam();
    TFormSetGroupItem dialog;
    ASSERT_TRUE(dialog.SetParameters(u"On"_qs, 1));
    dialog.show();
    // The count is of the items in the sub-group, 9 in the last case, although eight lists are the
    // most that are shown.
    EXPECT_EQ(dialog.ItemCount(), c.items);
    EXPECT_EQ(dialog.width(), c.width);
    EXPECT_EQ(dialog.height(), c.height);
    const int shown = std::min(c.items, 8);
    for (int i = 1; i <= 8; ++i) {
        const QWidget* panel = child<QWidget>(dialog, u"pnlItem"_qs + QString::number(i));
        EXPECT_EQ(!panel->isHidden(), i <= shown) << i;
        EXPECT_EQ(panel->size(), QSize(170, 143));
        // Four panels to a row at a step of 171: panel 4 starts at 8 + 3 * 171 = 521, and panel 5
        // is back at 8 in the second row. Hidden panels keep their size and place too.
        EXPECT_EQ(panel->x(), 8 + (i - 1) % 4 * 171);
        if (i <= shown) {
            EXPECT_LE(panel->geometry().right(), dialog.width()) << i;
        }
    }
    // The printer holds each item at 1 ("On"): every shown list sends it, the ninth never.
    takeFrames();
    child<QPushButton>(dialog, u"btnSet"_qs)->click();
    QByteArray expected = "1B 1D 1E 05 01 1B 1D 1F ";
    // Eight lists give the codes 60 to 67; a ninth item would be 68 and must not appear.
    for (int i = 0; i < shown; ++i)
        expected +=
            "1B 1D 1E 05 04 " + QByteArray::number(0x60 + i, 16).toUpper() + " 01 1B 1D 1F ";
    EXPECT_EQ(test::spacedHex(takeFrames()), expected + "1B 1D 1E 05 02 1B 1D 1F");
}

// The width is 8 on the left, 171 for each column before the last, 170 for the last and 10 on the
// right: one item gives 188, three give 530 and four give 701. Five items start a second row,
// which adds 168 to the height but nothing to the width, and nine look like five.
INSTANTIATE_TEST_SUITE_P(Items, GroupLayoutTest,
                         testing::Values(LayoutCase{1, 188, 300}, LayoutCase{3, 530, 300},
                                         LayoutCase{4, 701, 300}, LayoutCase{5, 701, 468},
                                         LayoutCase{9, 701, 468}));

TestScheme schemeWithWideEntries()
{
    TestScheme scheme;
    // The first item's entries are too wide for a panel of 170 while the second's are short, so
    // the second panel shows whether the width is shared.
    scheme.group1 = {groupItem("0=-6/60 inch      ( -2.54mm)\\r1=660/60 inch  ( 279.40mm)", 2),
                     groupItem("0=Off\\r1=On", 1)};
    return scheme;
}

class WideEntryTest : public test::UiFixture {
protected:
    WideEntryTest() : UiFixture(schemeWithWideEntries()) {}
};

// Entries wider than a list of the given size widen every panel alike, so that they can be
// read whole in the screen's font.
TEST_F(WideEntryTest, PanelsWidenToTheirWidestEntry)
{
    TFormSetGroupItem dialog;
    ASSERT_TRUE(dialog.SetParameters(u"On"_qs, 1));
    dialog.show();
    const QWidget* panel1 = child<QWidget>(dialog, u"pnlItem1"_qs);
    const QWidget* panel2 = child<QWidget>(dialog, u"pnlItem2"_qs);
    const QListWidget* wide = child<QListWidget>(dialog, u"lst1"_qs);
    // Measured in the list's own font, because the pixel width differs between systems; the test
    // therefore checks bounds and relations instead of one fixed width.
    const int text = wide->fontMetrics().horizontalAdvance(wide->item(0)->text());
    EXPECT_GT(panel1->width(), 170);
    EXPECT_LE(panel1->width(), 320);
    // The text must fit even with a vertical scroll bar's width taken off the view.
    EXPECT_LE(text, wide->viewport()->width() - wide->verticalScrollBar()->sizeHint().width());
    EXPECT_EQ(panel2->width(), panel1->width());
    // right() is the last pixel inside the panel, so adding 2 leaves a gap of one pixel, the same
    // as a step of 171 for panels 170 wide.
    EXPECT_EQ(panel2->x(), panel1->geometry().right() + 2);
    // The margin of 10 on the right is kept, so the dialog grows along with its panels.
    EXPECT_EQ(dialog.width(), panel2->geometry().right() + 1 + 10);
    EXPECT_EQ(dialog.height(), 300);
}

// ---- The card and certificate-book dialog ----

TEST_F(GroupDialogTest, TheFormDialogReadsItsValuesInEitherLayout)
{
    // Index 3 is the layout without the height field and 4 the one with it; just the latter asks
    // for code 4D. Indexes 5 and 7 keep the layout used before them, so the order of the cases
    // matters.
    const struct {
        int32_t index;
        int width;
        bool height;
        QByteArray request;
    } cases[] = {
        {3, 560, false, "1B 1D 1E 05 03 03 4B 0A 0F 1B 1D 1F"},
        {4, 710, true, "1B 1D 1E 05 03 04 4B 0A 0F 4D 1B 1D 1F"},
        {5, 710, true, "1B 1D 1E 05 03 04 4B 0A 0F 4D 1B 1D 1F"}, // as the last opening
        {3, 560, false, "1B 1D 1E 05 03 03 4B 0A 0F 1B 1D 1F"},
        {7, 560, false, "1B 1D 1E 05 03 03 4B 0A 0F 1B 1D 1F"},
    };
    // One dialog serves all the cases, since the layout has to carry over from one opening to the
    // next.
    TfrmInvoiceType_SetGruop dialog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        dialog.ArrangePanels(c.index);
        takeFrames();
        dialog.show();
        EXPECT_EQ(frames(), c.request);
        EXPECT_EQ(dialog.width(), c.width);
        const QWidget* panel1 = child<QWidget>(dialog, u"pnlItem1"_qs);
        const QWidget* panel2 = child<QWidget>(dialog, u"pnlItem2"_qs);
        const QWidget* panel3 = child<QWidget>(dialog, u"pnlItem3"_qs);
        const QWidget* panel4 = child<QWidget>(dialog, u"pnlItem4"_qs);
        EXPECT_EQ(!panel2->isHidden(), c.height);
        // Without the height, panel 3 moves up against panel 1 and leaves no hole where panel 2
        // was.
        const QWidget* before3 = c.height ? panel2 : panel1;
        EXPECT_EQ(panel3->x(), before3->geometry().right() + 1 + 5);
        EXPECT_EQ(panel4->x(), panel3->geometry().right() + 1 + 5);
        EXPECT_LE(panel4->geometry().right(), dialog.width());

        const QListWidget* top = list(dialog, 1);
        // From -19 to 70 sixtieths of an inch is 19 + 1 + 70 = 90 rows, so a row is the value plus
        // 19: -5 stands in row 14. The millimetres are value * 25.4 / 60, for example 70 * 25.4 /
        // 60 = 29.63.
        ASSERT_EQ(top->count(), 90);
        EXPECT_EQ(top->item(0)->text(), u"-19/60 inch (-8.04mm)");
        EXPECT_EQ(top->item(89)->text(), u"70/60 inch (29.63mm)");
        // Rows 0 to 5 are tenths of an inch. The scheme's rule for this item has just two entries,
        // so the list does not come from the rule.
        EXPECT_EQ(list(dialog, 3)->count(), 6);
        EXPECT_EQ(list(dialog, 3)->item(5)->text(), u"5/10 inch (12.70mm)");
        QStringList copies;
        for (int i = 0; i < list(dialog, 4)->count(); ++i)
            copies.append(list(dialog, 4)->item(i)->text());
        // Auto comes first but has the value 7; the others stand one row below their value, so
        // 1-ply in row 1 is 0.
        EXPECT_EQ(copies.join(u','), u"Auto,1-ply,2-ply,3-ply,4-ply,5-ply,6-ply,7-ply");
        // The printer holds -5/60 inch, 3/10 inch, Auto and 300/60 inch.
        EXPECT_EQ(selectedRow(top), 14);
        EXPECT_EQ(selectedRow(list(dialog, 3)), 3);
        EXPECT_EQ(selectedRow(list(dialog, 4)), 0);
        if (c.height) {
            // 300 sixtieths of an inch are 5 inches, 127.0 mm.
            EXPECT_EQ(child<QLineEdit>(dialog, u"medt1"_qs)->text(), u"127.0");
        }
        dialog.hide();
    }
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
}

TEST_F(GroupDialogTest, TheFormDialogSetsWithItsFixedFrames)
{
    // The rows turn into values as follows. Top row 38 is 38 - 19 = 19, sent as 13 00; 127.0 mm is
    // 300, hex 12C, sent as 2C 01; copy row 3 is value 2. The frames go out in the order top,
    // height, left, copies, and a row of -1 sends none. 0.5 mm is about one sixtieth of an inch
    // and is left out.
    const struct {
        const char* what;
        int32_t index;
        QString height;
        int topRow, leftRow, copyRow;
        QByteArray sent;
    } cases[] = {
        {"a certificate book of 127.0 mm", 4, u"127.0"_qs, 38, 5, 3,
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 13 13 00 1B 1D 1F 1B 1D 1E 00 1A 2C 01 1B 1D 1F "
         "1B 1D 1E 00 0B 05 1B 1D 1F 1B 1D 1E 00 10 02 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
        {"0.5 mm sends no height", 4, u"0.5"_qs, 14, -1, 0,
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 13 05 80 1B 1D 1F 1B 1D 1E 00 10 07 1B 1D 1F "
         "1B 1D 1E 05 02 1B 1D 1F"},
        {"a card has no height", 3, u"127.0"_qs, -1, 0, -1,
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 00 0B 00 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmInvoiceType_SetGruop dialog;
        dialog.ArrangePanels(c.index);
        dialog.show();
        // Filled in for the card too, to show that a height in the hidden field is not sent.
        child<QLineEdit>(dialog, u"medt1"_qs)->setText(c.height);
        // There is no list 2, because the second place is taken by the height field. The first
        // pair is written out with its type so that the type of the whole list can be deduced.
        for (const auto& [number, row] : {std::pair{1, c.topRow}, {3, c.leftRow}, {4, c.copyRow}}) {
            // Showing the dialog selected the printer's values, so they are cleared first;
            // otherwise a row of -1 would still send one.
            list(dialog, number)->clearSelection();
            if (row >= 0)
                list(dialog, number)->setCurrentRow(row);
        }
        takeFrames();
        child<QPushButton>(dialog, u"btnSet"_qs)->click();
        EXPECT_EQ(frames(), c.sent);
        EXPECT_FALSE(dialog.isVisible());
    }
    // Top and copies are from the second case, which overwrote 19 and 2; the height is the 300 of
    // the first, as neither later case sent one.
    EXPECT_EQ(device(u"t"_qs).settingValue(0x4B), -5);
    EXPECT_EQ(device(u"t"_qs).settingValue(0x4D), 300);
    EXPECT_EQ(device(u"t"_qs).settingValue(0x0F), 7);
    // This dialog closes after a set without a success message, unlike the one with the item
    // lists.
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
}

TEST_F(GroupDialogTest, AHeightThatIsNoNumberIsRefused)
{
    TfrmInvoiceType_SetGruop dialog;
    dialog.ArrangePanels(4);
    dialog.show();
    QLineEdit* height = child<QLineEdit>(dialog, u"medt1"_qs);
    // Only digits and the point can be typed.
    height->clear();
    QTest::keyClicks(height, u"12,7a-b.5"_qs);
    EXPECT_EQ(height->text(), u"127.5");
    // setText() gets round the filter on typed keys, so the check at Set has to catch these. 99999
    // mm would be about 236,218 sixtieths of an inch, more than the two bytes of the frame can
    // hold.
    for (const QString& text : {QString(), u"."_qs, u"1.2.3"_qs, u"99999"_qs}) {
        SCOPED_TRACE(text.toStdString());
        platform.ui().boxes.clear();
        height->setText(text);
        takeFrames();
        child<QPushButton>(dialog, u"btnSet"_qs)->click();
        // The height is checked before the opening frame, so a refused one leaves the printer
        // untouched, the other choices included.
        EXPECT_TRUE(takeFrames().isEmpty());
        ASSERT_EQ(platform.ui().boxes.size(), 1);
        EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.PaperLengthInvalid);
        EXPECT_EQ(platform.ui().boxes[0].caption, MessageTable.ErrorTitle);
        EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(GroupDialogTest, DetectionMeasuresDuringThePauseAndShowsTheLength)
{
    TfrmInvoiceType_SetGruop dialog;
    dialog.ArrangePanels(4);
    dialog.show();
    QPushButton* detect = child<QPushButton>(dialog, u"btnDetect"_qs);
    QLineEdit* height = child<QLineEdit>(dialog, u"medt1"_qs);
    // Filled beforehand, so that the empty tooltip after Cancel shows that the click cleared it.
    detect->setToolTip(u"old"_qs);

    // Cancel asks and sends nothing.
    platform.ui().nextAnswers = {MessageAnswer::Cancel};
    takeFrames();
    detect->click();
    EXPECT_TRUE(takeFrames().isEmpty());
    EXPECT_EQ(detect->toolTip(), QString());
    // Cancelling keeps the height read when the dialog opened.
    EXPECT_EQ(height->text(), u"127.0");

    platform.ui().waiting.clear();
    const int64_t before = clock->monotonicMs();
    detect->click();
    // Two requests: the first starts the measuring and the second, after the pause, reads the one
    // code 4E.
    EXPECT_EQ(frames(), "1B 1D 1E 00 1B 00 00 1B 1D 1F 1B 1D 1E 05 03 01 4E 1B 1D 1F");
    // The test's clock is moved on by the pause, so the eight seconds can be checked against it.
    EXPECT_GE(clock->monotonicMs() - before, 8000);
    EXPECT_EQ(platform.ui().waiting, QStringList(u"pause 8000"_qs));
    // The tooltip shows the raw reading in hex: 12C is 300 sixtieths of an inch, the 127.0 mm in
    // the field.
    EXPECT_EQ(detect->toolTip(), u"12C");
    EXPECT_EQ(height->text(), u"127.0");
    // One prompt from the cancelled click and one from the click that measured.
    ASSERT_EQ(platform.ui().boxes.size(), 2);
    for (const auto& box : platform.ui().boxes) {
        EXPECT_EQ(box.text, MessageTable.PutTheCard);
        EXPECT_EQ(box.caption, MessageTable.HintTitle);
        EXPECT_EQ(box.icon, MessageIcon::Information);
        EXPECT_EQ(box.buttons, MessageButtons::OkCancel);
    }
}

class MeasuredLengthTest : public GroupDialogTest {
protected:
    MeasuredLengthTest() : GroupDialogTest({}, kPrinterValues + "DetectedPageLength=0x1F4\n") {}
};

TEST_F(MeasuredLengthTest, TheSiteFileSetsTheLengthThePrinterMeasures)
{
    TfrmInvoiceType_SetGruop dialog;
    dialog.ArrangePanels(4);
    dialog.show();
    child<QPushButton>(dialog, u"btnDetect"_qs)->click();
    EXPECT_EQ(child<QPushButton>(dialog, u"btnDetect"_qs)->toolTip(), u"1F4");
    // 1F4 is 500, and 500 * 25.4 / 60 = 211.67. The field shows whole millimetres followed by .0,
    // not 211.7.
    EXPECT_EQ(child<QLineEdit>(dialog, u"medt1"_qs)->text(), u"212.0"); // 211.67 mm
}

// Replies that cannot be read: nothing is selected or filled in, and nothing hangs.
class BadReplyTest : public GroupDialogTest, public testing::WithParamInterface<const char*> {
protected:
    // The starting values are kept and the fault is added to them, so empty controls mean that the
    // reply was not accepted.
    BadReplyTest() : GroupDialogTest({}, kPrinterValues + GetParam()) {}
};

TEST_P(BadReplyTest, TheControlsStayEmpty)
{
    TfrmInvoiceType_SetGruop form;
    form.ArrangePanels(4);
    form.show();
    for (int number : {1, 3, 4})
        EXPECT_EQ(selectedRow(list(form, number)), -1) << number;
    // The field stays empty instead of showing some default length that could be sent by mistake.
    EXPECT_EQ(child<QLineEdit>(form, u"medt1"_qs)->text(), QString());
    child<QPushButton>(form, u"btnDetect"_qs)->click();
    EXPECT_EQ(child<QLineEdit>(form, u"medt1"_qs)->text(), QString());
    EXPECT_EQ(child<QPushButton>(form, u"btnDetect"_qs)->toolTip(), QString());

    // The other dialog must open under the same faults, too.
    TFormSetGroupItem group;
    ASSERT_TRUE(group.SetParameters(u"Letter"_qs, 1));
    group.show();
    EXPECT_TRUE(group.isVisible());
    // The prompt of the detection is the one message allowed; a failed read is not reported in a
    // box.
    for (const auto& box : platform.ui().boxes)
        EXPECT_EQ(box.text, MessageTable.PutTheCard);
}

INSTANTIATE_TEST_SUITE_P(Faults, BadReplyTest,
                         testing::Values("DropReplies=3\n", "Garbage=00 FF 1B\n",
                                         "ChunkBytes=9\nChunkInterval=60000\n", "Unplugged=1\n"));

// ---- Opened by the item dialog ----

// What the modal dialog that opens next looks like, before it is closed.
struct OpenedDialog {
    // Stays empty when no dialog opened, which is how a test sees that none did.
    QString name;
    QString caption;
    int width = 0;
};

// Must be called before the click that opens the dialog, because that click does not return until
// the dialog closes. The timer fires inside the dialog's own event loop. The noted struct is held
// by reference and has to outlive the timer.
void closeNextModalDialogNoting(OpenedDialog& opened)
{
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = {dialog->objectName(), dialog->windowTitle(), dialog->width()};
            // Ends the modal loop; without it the click would never return.
            dialog->reject();
        }
    });
}

TEST_F(GroupDialogTest, TheItemDialogOpensTheGroupDialogOfTheChoiceAfterASet)
{
    // Item 0 leads to sub-group 1 and item 1 to sub-group 64, where the chosen row decides the
    // dialog: Card, Book and Bank book open the form dialog, Invoice the item lists. Bank book
    // appears twice because it takes the width of the opening before it, 560 after Card and 710
    // after Book.
    const struct {
        int32_t item;
        int row;
        QString dialog;
        QString caption;
        int width;
    } cases[] = {
        {0, 0, u"FormSetGroupItem"_qs, u"Draft"_qs, 701},
        {1, 2, u"FormSetGroupItem"_qs, u"Invoice"_qs, 701},
        {1, 3, u"frmInvoiceType_SetGruop"_qs, u"Card"_qs, 560},
        {1, 5, u"frmInvoiceType_SetGruop"_qs, u"Bank book"_qs, 560},
        {1, 4, u"frmInvoiceType_SetGruop"_qs, u"Book"_qs, 710},
        {1, 5, u"frmInvoiceType_SetGruop"_qs, u"Bank book"_qs, 710},
    };
    // One item dialog, as in run mode 1: its group dialogs are made once and kept.
    TfrmSetItem dialog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // Read when the dialog is shown, so it is set before the hide and show that load the item.
        CurrentItem = c.item;
        dialog.hide();
        dialog.show();
        platform.ui().boxes.clear();
        OpenedDialog opened;
        closeNextModalDialogNoting(opened);
        // button() gives null when no radio button has that number; the item's choices are then in
        // the list instead.
        if (auto* radio = child<QButtonGroup>(dialog, u"rg1Buttons"_qs)->button(c.row))
            radio->click();
        else
            child<QListWidget>(dialog, u"lst2"_qs)->setCurrentRow(c.row);
        child<QPushButton>(dialog, u"btnSet"_qs)->click();
        EXPECT_EQ(opened.name, c.dialog);
        EXPECT_EQ(opened.caption, c.caption);
        EXPECT_EQ(opened.width, c.width);
        // The entries are numbered from 0, so the stored value equals the row. The item's own
        // value reached the printer although the group dialog was then rejected.
        EXPECT_EQ(device(u"t"_qs).settingValue(uint8_t(0x10 + c.item)), c.row);
        EXPECT_TRUE(platform.ui().boxes.isEmpty()); // no "Setup is successful."
        EXPECT_EQ(CaptionWithoutMnemonic(child<QPushButton>(dialog, u"btnCancel"_qs)->text()),
                  MessageTable.ParametersBtnReturn);
    }
}

// Run mode 1 makes both group dialogs with its item dialog, hidden until a set opens one.
TEST_F(GroupDialogTest, RunModeOneMakesBothGroupDialogsAtStart)
{
    {
        // In a block of its own, so that the factory and its windows are gone before the checks
        // below it.
        UiWindowFactory factory;
        ASSERT_TRUE(factory.createItemModeWindows());
        ASSERT_TRUE(FormSetGroupItem());
        ASSERT_TRUE(frmInvoiceType_SetGruop());
        // Being children of the item dialog, both are deleted along with it.
        EXPECT_EQ(FormSetGroupItem()->parent(), factory.itemDialog());
        EXPECT_EQ(frmInvoiceType_SetGruop()->parent(), factory.itemDialog());
        EXPECT_FALSE(FormSetGroupItem()->isVisible());
        EXPECT_FALSE(frmInvoiceType_SetGruop()->isVisible());
        EXPECT_TRUE(factory.itemDialog()->isVisible());
    }
    // They go with the item dialog.
    EXPECT_FALSE(FormSetGroupItem());
    // The accessors give null afterwards and not a pointer to a deleted dialog.
    EXPECT_FALSE(frmInvoiceType_SetGruop());
}

TEST_F(GroupDialogTest, ASubGroupWithoutAPageIsSaidInsteadOfShown)
{
    // The item with sub-group 65.
    CurrentItem = 2;
    TfrmSetItem dialog;
    dialog.show();
    OpenedDialog opened;
    closeNextModalDialogNoting(opened);
    child<QButtonGroup>(dialog, u"rg1Buttons"_qs)->button(0)->click();
    child<QPushButton>(dialog, u"btnSet"_qs)->click();
    // No modal loop ran during the click, so the timer may still be waiting; it has to fire here,
    // while opened still exists.
    QApplication::processEvents();
    EXPECT_EQ(opened.name, QString());
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    // The text is the error from SetParameters, passed on unchanged.
    EXPECT_EQ(platform.ui().boxes[0].text, u"SubGroup out of index: 65");
    EXPECT_EQ(platform.ui().boxes[0].caption, MessageTable.ErrorTitle);
    EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Error);
}

} // namespace
} // namespace ps
