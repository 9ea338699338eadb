/*
 * Drives the item dialog against a small scheme and a simulated printer, and checks its layout,
 * the bytes it sends and the value the device holds afterwards. The globals CurrentPage and
 * CurrentItem decide which item a dialog presents, so tests that need a certain item set them
 * before creating it. BuildPage alone lays out the page and leaves the printer's value unmarked,
 * while show also reads that value and selects it. takeFrames hands over the bytes sent so far and
 * forgets them, which is why it is often called just before the action under test. Message boxes
 * are recorded in platform.ui().boxes instead of waiting for an answer.
 */
#include "AccessibleNames.h"
#include "FormChild.h"
#include "UiFixture.h"
#include "scheme/ItemValue.h"
#include "ui/common/Mnemonics.h"
#include "ui/common/TWebLabel.h"
#include "ui/item/uSetItem.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <functional>

namespace ps {
namespace {

using test::child;
using test::TestItem;
using test::TestScheme;

// Entries are joined by a backslash and the letter r, two characters, not by a carriage return. A
// count of 2 gives 0=Value 0\r1=Value 1.
QByteArray numberedRule(int count)
{
    QByteArrayList entries;
    for (int i = 0; i < count; ++i)
        entries.append(QByteArray::number(i) + "=Value " + QByteArray::number(i));
    return entries.join("\\r");
}

// The place of an item in its list is the number the tests pass as CurrentItem: page 100 is base,
// page 99 is maintenance. The frames expected for base items carry 0x10 plus that place, such as
// 0x13 for signedWord, so an item inserted in the middle shifts both; add new ones at the end.
TestScheme itemScheme()
{
    TestScheme scheme;
    TestItem radio;
    radio.rule = "0=Draft\\r1=Letter";
    TestItem list;
    list.rule = numberedRule(12);
    TestItem bits;
    // 24 entries in 3 bytes give one bit for each entry, which makes this a list with several
    // choices.
    bits.rule = numberedRule(24);
    bits.parameterBytes = 3;
    TestItem signedWord;
    // 300 does not fit in one byte, so these values show both the byte order and the sign.
    signedWord.rule = "-300=Minus\\r0=Zero\\r300=Plus";
    signedWord.parameterBytes = 2;
    TestItem five;
    five.rule = numberedRule(5);
    // It has the same values as radio, so a difference between the two pages comes from subGroup
    // alone.
    TestItem grouped = radio;
    grouped.subGroup = 1;
    scheme.base = {radio, list, bits, signedWord, five, grouped};
    TestItem clean;
    clean.icon = "Ink_Clean";
    clean.name = "Ink_Clean";
    clean.rule = "0=Start";
    // The maintenance items share one rule with a single value. What differs between their pages,
    // such as the wizard buttons of head, follows from icon and name.
    TestItem head = clean;
    head.icon = head.name = "Ink_Changehead";
    TestItem box = clean;
    box.icon = box.name = "Ink_Changebox";
    TestItem check = clean;
    check.icon = "Ink_Holecheck";
    check.name = "Ink_Holecheck3C10";
    scheme.maintenance = {clean, head, box, check};
    scheme.advanced = {five};
    return scheme;
}

class SetItemTest : public test::UiFixture {
protected:
    // 8388609 is 0x800001, so the printer starts with the highest and the lowest bit of the 24-bit
    // item set.
    SetItemTest() : UiFixture(itemScheme(), itemScheme(), {}, "Value.0x12=8388609\n") {}
    void select(uint8_t page, int32_t item)
    {
        CurrentPage = page;
        CurrentItem = item;
    }
};

TEST_F(SetItemTest, LayoutFollowsTheNumberOfValues)
{
    // Two or three values become radio buttons, 21 pixels for each on top of 200, so the heights
    // are 242 and 263. Five or more become a list with a height of its own.
    const struct {
        uint8_t page;
        int32_t item;
        int32_t showMode;
        int height;
        bool multi;
        bool setEnabled;
    } cases[] = {
        {100, 0, 0, 21 * 2 + 200, false, false},
        {100, 1, 1, 330, false, false},
        {100, 2, 1, 320, true, false},
        {100, 3, 0, 21 * 3 + 200, false, false},
        {100, 4, 1, 260, false, false},
        {100, 5, 0, 21 * 2 + 200, false, true}, // a sub-group needs no choice
        {99, 0, 2, 390, false, false},
    };
    for (const auto& c : cases) {
        select(c.page, c.item);
        TfrmSetItem dialog;
        dialog.BuildPage();
        SCOPED_TRACE(testing::Message() << "item " << c.item << " of page " << int(c.page));
        // The values as radio buttons (show mode 0), as a list (1) or a picture page (2).
        const QButtonGroup* radios = child<QButtonGroup>(dialog, u"rg1Buttons"_qs);
        const QListWidget* list = child<QListWidget>(dialog, u"lst2"_qs);
        // The controls of all three modes exist on each page; the ones not in use are empty, and
        // their panels have height 0.
        EXPECT_EQ(!radios->buttons().isEmpty(), c.showMode == 0);
        EXPECT_EQ(list->count() > 0, c.showMode == 1);
        EXPECT_EQ(dialog.height(), c.height);
        EXPECT_EQ(dialog.width(), 358);
        EXPECT_EQ(child<QWidget>(dialog, u"pnlType1"_qs)->height() > 0, c.showMode == 0);
        EXPECT_EQ(child<QWidget>(dialog, u"pnlType2"_qs)->height() > 0, c.showMode == 1);
        EXPECT_EQ(child<QWidget>(dialog, u"pnlType3"_qs)->height() > 0, c.showMode == 2);
        EXPECT_EQ(list->selectionMode() == QAbstractItemView::MultiSelection, c.multi);
        EXPECT_EQ(child<QPushButton>(dialog, u"btnSet"_qs)->isEnabled(), c.setEnabled);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("%1 item %2")
                                            .arg(c.page == 100 ? u"Base"_qs : u"Maintenance"_qs)
                                            .arg(c.item));

        // Nothing is chosen yet, but a picture page's one value is: a set is refused, or it
        // sends that value.
        EXPECT_EQ(radios->checkedId(), -1);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        takeFrames();
        // All cases share one record of message boxes, so each case compares with the count before
        // its own click.
        const qsizetype boxes = platform.ui().boxes.size();
        dialog.btnSetClick();
        const QByteArray frames = test::spacedHex(takeFrames());
        if (c.showMode == 2) {
            // The value byte before the closing 1B 1D 1F is 00, from the rule 0=Start.
            EXPECT_TRUE(frames.contains("1B 1D 1E 05 04 50 00 1B 1D 1F")) << frames.toStdString();
        } else {
            EXPECT_TRUE(frames.isEmpty()) << frames.toStdString();
            ASSERT_EQ(platform.ui().boxes.size(), boxes + 1);
            EXPECT_EQ(platform.ui().boxes.back().text, MessageTable.HaveToSelectAnItem);
        }
    }
}

TEST_F(SetItemTest, PicturePagesAndWizardButtons)
{
    const struct {
        int32_t item;
        bool wizard;
        bool clean;
        int insetLeft;
        QString insetText;
    } cases[] = {
        {0, false, false, 108, MessageTable.ParametersBtnOK},
        {1, true, false, 180, MessageTable.ParametersBtnOK},
        {3, false, true, 100, MessageTable.btnInkPrn},
    };
    for (const auto& c : cases) {
        select(99, c.item);
        TfrmSetItem dialog;
        dialog.BuildPage();
        SCOPED_TRACE(c.item);
        const auto button = [&dialog](const char16_t* name) {
            return child<QPushButton>(dialog, QString::fromUtf16(name));
        };
        const QLabel* picture = child<QLabel>(dialog, u"tsb3Picture"_qs);
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_EQ(child<QScrollArea>(dialog, u"tsb3"_qs)->height(), picture->pixmap().height());
        // The dialog is never shown here, so isVisible would be false for each button. isHidden
        // tells which ones the page itself has hidden.
        EXPECT_TRUE(button(u"btnSet")->isHidden());
        EXPECT_TRUE(button(u"btnDefault")->isHidden());
        EXPECT_FALSE(button(u"btnInkset")->isHidden());
        EXPECT_EQ(button(u"btnInkset")->x(), c.insetLeft);
        EXPECT_EQ(CaptionWithoutMnemonic(button(u"btnInkset")->text()), c.insetText);
        // A wizard opens with this button and Back disabled.
        EXPECT_EQ(button(u"btnInkset")->isEnabled(), !c.wizard);
        EXPECT_EQ(!button(u"btnBack")->isHidden(), c.wizard);
        EXPECT_EQ(!button(u"btnNext")->isHidden(), c.wizard);
        EXPECT_EQ(!button(u"btnClean")->isHidden(), c.clean);
        // The shown buttons of the bottom strip stand apart.
        QList<const QPushButton*> shown;
        for (const char16_t* name :
             {u"btnBack", u"btnNext", u"btnInkset", u"btnClean", u"btnCancel"})
            if (!button(name)->isHidden())
                shown.append(button(name));
        // Each pair is compared once: four shown buttons make six pairs.
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " "
                    << shown[j]->objectName().toStdString();
        EXPECT_EQ(child<QLabel>(dialog, u"lblInfo"_qs)->text(),
                  QStringLiteral("Explain %1").arg(c.item));
        if (c.wizard) {
            // The wizard's four buttons start 80 pixels apart, at 20, 100, 180 and 260; the 180 is
            // insetLeft in the table above.
            EXPECT_EQ(button(u"btnBack")->x(), 20);
            EXPECT_FALSE(button(u"btnBack")->isEnabled());
            EXPECT_EQ(button(u"btnNext")->x(), 100);
            EXPECT_EQ(button(u"btnCancel")->x(), 260);
        }
    }
}

TEST_F(SetItemTest, SetSendsTheChoiceAndReadsItBack)
{
    select(100, 0);
    auto* dialog = new TfrmSetItem;
    dialog->show();
    const QButtonGroup* radios = child<QButtonGroup>(*dialog, u"rg1Buttons"_qs);
    QPushButton* set = child<QPushButton>(*dialog, u"btnSet"_qs);
    EXPECT_EQ(radios->checkedId(), 1); // the printer holds the default, 1
    EXPECT_EQ(child<QLabel>(*dialog, u"lblInfo"_qs)->text(), u"Note 0"_qs);
    EXPECT_EQ(platform.ui().waiting, QStringList({u"show T"_qs, u"hide"_qs}));
    // Drops the frames that show sent to read the value, since the next comparison is exact.
    takeFrames();

    radios->button(0)->click();
    EXPECT_TRUE(set->isEnabled());
    set->click();
    // The whole exchange is compared, so an extra, missing or reordered frame fails. The second
    // frame sets 0x10 to 00, and the last one names 0x10 again to read it back.
    EXPECT_EQ(test::spacedHex(takeFrames()),
              "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 10 00 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F "
              "1B 1D 1E 05 03 01 10 1B 1D 1F");
    EXPECT_EQ(device(u"t"_qs).settingValue(0x10), 0);
    EXPECT_EQ(radios->checkedId(), 0);
    // After a successful set the Cancel button gets the caption for returning. The marker is
    // stripped because its place depends on the other buttons.
    EXPECT_EQ(CaptionWithoutMnemonic(child<QPushButton>(*dialog, u"btnCancel"_qs)->text()),
              MessageTable.ParametersBtnReturn);
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, u"Setup is successful."_qs);
    EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Information);
    // Closing hides the dialog without destroying it, so it can still be queried here and the test
    // has to delete it.
    EXPECT_FALSE(dialog->isVisible()); // closed after a plain item's set
    delete dialog;
}

TEST_F(SetItemTest, ValueBytesOfTheWiderItems)
{
    // A 24-bit mask with its highest and lowest bits set: the first and last entries.
    select(100, 2);
    {
        // The inner block destroys this dialog before select moves the globals on to the next
        // item.
        TfrmSetItem dialog;
        dialog.show();
        const QListWidget* list = child<QListWidget>(dialog, u"lst2"_qs);
        QList<int> selected;
        for (const QListWidgetItem* entry : list->selectedItems())
            selected.append(list->row(entry));
        EXPECT_EQ(selected.size(), 2);
        // The entries run from the highest bit down: entry 0 is bit 23 and entry 23 is bit 0, so
        // 0x800001 selects these two.
        EXPECT_TRUE(selected.contains(0) && selected.contains(23));
        takeFrames();
        dialog.btnSetClick();
        EXPECT_TRUE(test::spacedHex(takeFrames()).contains("05 04 12 80 00 01 1B 1D 1F"));
        // A click on an entry toggles it: its bit joins the mask the next set sends.
        list->item(1)->setSelected(true);
        // Entry 1 is bit 22, or 0x400000. Added to 0x800001 it gives 0xC00001, sent as C0 00 01
        // with the high byte first.
        dialog.btnSetClick();
        EXPECT_TRUE(test::spacedHex(takeFrames()).contains("05 04 12 C0 00 01 1B 1D 1F"));
    }
    // Two bytes in sign and magnitude, low byte first.
    select(100, 3);
    TfrmSetItem dialog;
    dialog.show();
    // The button id is the position in the rule, not the value: id 0 is the entry -300.
    child<QButtonGroup>(dialog, u"rg1Buttons"_qs)->button(0)->click();
    takeFrames();
    dialog.btnSetClick();
    // 300 is 0x012C, so the low byte is 2C. The high byte 01 gets the sign bit 0x80 and becomes
    // 81. In two's complement the bytes would be D4 FE.
    EXPECT_TRUE(test::spacedHex(takeFrames()).contains("05 04 13 2C 81 1B 1D 1F"));
    EXPECT_EQ(device(u"t"_qs).settingValue(0x13), -300);
}

// A row chosen without moving the current row, as a screen reader's selection does: Set sends
// the selected row's value, not the value of the row that has focus.
TEST_F(SetItemTest, SetSendsTheSelectedRowNotTheCurrentOne)
{
    const struct {
        const char* how;
        std::function<void(QListWidget*)> choose;
    } cases[] = {
        {"the selection model",
         [](QListWidget* list) {
             // Clearing the selection and selecting an item both leave the current row where it
             // was, which setCurrentRow would not.
             list->clearSelection();
             list->item(2)->setSelected(true);
         }},
        {"the accessibility interface",
         [](QListWidget* list) {
             // A failed ASSERT leaves only this lambda, not the test, so the checks after choose
             // still run.
             QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
             ASSERT_TRUE(accessible && accessible->tableInterface());
             ASSERT_TRUE(accessible->tableInterface()->selectRow(2));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        select(100, 1);
        TfrmSetItem dialog;
        dialog.show();
        QListWidget* list = child<QListWidget>(dialog, u"lst2"_qs);
        list->setCurrentRow(7); // focus rests on another row
        c.choose(list);
        // Guards the premise: had choose moved the current row to 2 as well, the test could not
        // tell the two rows apart.
        ASSERT_EQ(list->currentRow(), 7);
        takeFrames();
        child<QPushButton>(dialog, u"btnSet"_qs)->click();
        const QByteArray frames = test::spacedHex(takeFrames());
        // A dialog that used the current row would send 07 here. The frame matters most in the
        // second case, where the device already holds 2 from the first.
        EXPECT_TRUE(frames.contains("1B 1D 1E 05 04 11 02 1B 1D 1F")) << frames.toStdString();
        EXPECT_EQ(device(u"t"_qs).settingValue(0x11), 2);
    }
}

TEST_F(SetItemTest, NothingChosenSendsNothing)
{
    select(100, 4);
    TfrmSetItem dialog;
    dialog.BuildPage();
    takeFrames();
    // The handler is called directly because Set is disabled while nothing is chosen, and click()
    // on a disabled button does nothing.
    dialog.btnSetClick();
    EXPECT_TRUE(takeFrames().isEmpty());
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.HaveToSelectAnItem);
    EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Error);
}

TEST_F(SetItemTest, DefaultSelectsTheSchemeDefault)
{
    select(100, 1);
    TfrmSetItem dialog;
    // BuildPage is used instead of show because show would select the printer's value, which is
    // also 1, and hide whether the default handler did anything.
    dialog.BuildPage();
    dialog.btnDefaultClick();
    EXPECT_EQ(child<QListWidget>(dialog, u"lst2"_qs)->currentRow(), 1);
    EXPECT_TRUE(child<QPushButton>(dialog, u"btnSet"_qs)->isEnabled());
    // The default is the value a set sends.
    takeFrames();
    dialog.btnSetClick();
    const QByteArray frames = test::spacedHex(takeFrames());
    EXPECT_TRUE(frames.contains("1B 1D 1E 05 04 11 01 1B 1D 1F")) << frames.toStdString();
}

// One frame goes out on the click and the same one again when the dialog is destroyed. The inner
// block separates the two moments, and the exact comparisons allow no further frame in either.
TEST_F(SetItemTest, CancelEndsACartridgeChangeOnceOnClickAndOnceAtTheEnd)
{
    select(99, 2);
    takeFrames();
    {
        TfrmSetItem dialog;
        dialog.BuildPage();
        dialog.btnCancelClick();
        EXPECT_EQ(test::spacedHex(takeFrames()), "1B 1D 1E 10 08 1B 1D 1F");
    }
    EXPECT_EQ(test::spacedHex(takeFrames()), "1B 1D 1E 10 08 1B 1D 1F");
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
}

class OfflineSetItemTest : public test::UiFixture {
protected:
    // Offline=1 makes the simulated printer unreachable, while the schemes stay the same as in
    // SetItemTest.
    OfflineSetItemTest() : UiFixture(itemScheme(), itemScheme(), "Offline=1\n") {}
};

// The click and the destruction both end the cartridge change, but the user is told only once. The
// boxes are counted after the block so that a second message from the destructor would be seen.
TEST_F(OfflineSetItemTest, CancelSaysThePrinterIsMissingOnce)
{
    CurrentPage = 99;
    CurrentItem = 2;
    {
        TfrmSetItem dialog;
        dialog.BuildPage();
        dialog.btnCancelClick();
    }
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.PrinterNotFound);
    EXPECT_TRUE(takeFrames().isEmpty());
}

// Radio buttons, a list, a list of bits and a picture page: nothing a screen reader meets is
// without a name, and the list is heard by its caption.
TEST_F(SetItemTest, EveryControlHasAName)
{
    const struct {
        uint8_t page;
        int32_t item;
    } cases[] = {{100, 0}, {100, 1}, {100, 2}, {99, 0}, {99, 1}, {99, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " of page " << int(c.page));
        select(c.page, c.item);
        TfrmSetItem dialog;
        dialog.show();
        // The helper returns text rather than a count, so a failure prints what it found.
        EXPECT_EQ(test::unnamedWidgets(dialog), "");
        // The list also exists on the radio and picture pages, where it is empty, and must keep
        // its name there too.
        EXPECT_EQ(test::accessibleName(child<QListWidget>(dialog, u"lst2"_qs)),
                  MessageTable.ParametersTitle);
    }
}

// The keyboard starts at the choice, Tab runs from it to the link and the buttons left to
// right, Enter sets the chosen value.
TEST_F(SetItemTest, EnterSetsTheChoiceTheKeyboardMade)
{
    select(100, 4);
    TfrmSetItem dialog;
    dialog.show();
    QListWidget* list = child<QListWidget>(dialog, u"lst2"_qs);
    EXPECT_EQ(dialog.focusWidget(), list);
    // Home goes to row 0 whatever row show had selected, and two steps down end on row 2.
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(list, key);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().front()), 2);
    QStringList order;
    // The fifth Tab comes back to the list, which shows that the order is a closed ring and gives
    // the list the focus again for Enter.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        order.append(dialog.focusWidget()->objectName());
    }
    EXPECT_EQ(order.join(u' ').toStdString(), "lblWeb btnDefault btnSet btnCancel lst2");
    takeFrames();
    // Return is typed at the list, not at the Set button, so the dialog has to pass it on as a
    // set.
    QTest::keyClick(list, Qt::Key_Return);
    const QByteArray frames = test::spacedHex(takeFrames());
    EXPECT_TRUE(frames.contains("1B 1D 1E 05 04 14 02 1B 1D 1F")) << frames.toStdString();
    EXPECT_EQ(device(u"t"_qs).settingValue(0x14), 2);
}

TEST_F(SetItemTest, EscapeIsCancel)
{
    select(99, 2);
    TfrmSetItem dialog;
    dialog.show();
    takeFrames();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // There is exactly one frame, because the dialog still exists at this point; its destruction
    // is a separate step.
    EXPECT_EQ(test::spacedHex(takeFrames()), "1B 1D 1E 10 08 1B 1D 1F");
}

TEST_F(SetItemTest, TheWebLabelOpensTheSchemeAddress)
{
    select(100, 0);
    TfrmSetItem dialog;
    dialog.show();
    TWebLabel* web = child<TWebLabel>(dialog, u"lblWeb"_qs);
    EXPECT_FALSE(web->isHidden());
    // The platform records the address instead of opening a browser, and the comparison demands
    // exactly one.
    QTest::mouseClick(web, Qt::LeftButton);
    EXPECT_EQ(platform.system().webAddressesOpened,
              QStringList(u"https://www.veltrani.example/support"_qs));
}

TestScheme withoutWebAddress()
{
    TestScheme scheme = itemScheme();
    // The text "0" means that the scheme has no address, so the label stays hidden.
    scheme.webAddress = "0";
    return scheme;
}

class NoWebAddressTest : public test::UiFixture {
protected:
    NoWebAddressTest() : UiFixture(withoutWebAddress()) {}
};

TEST_F(NoWebAddressTest, TheWebLabelStaysHidden)
{
    TfrmSetItem dialog;
    dialog.show();
    EXPECT_TRUE(child<TWebLabel>(dialog, u"lblWeb"_qs)->isHidden());
}

TestScheme withLongSetInstruction()
{
    TestScheme scheme = itemScheme();
    // The head alone is one byte too long: with a capacity of 4 it would be AA AA AA AA 05, five
    // bytes, before the item and its value are added.
    scheme.setInstructionHead = QByteArray("AA ").repeated(kSetFrameCapacity) + "05";
    return scheme;
}

class LongFrameTest : public test::UiFixture {
protected:
    LongFrameTest() : UiFixture(withLongSetInstruction()) {}
};

TEST_F(LongFrameTest, AFrameLongerThanItsBufferIsNotSent)
{
    TfrmSetItem dialog;
    dialog.BuildPage();
    // A value is chosen first, so the refusal comes from the length of the frame and not from a
    // missing choice.
    child<QButtonGroup>(dialog, u"rg1Buttons"_qs)->button(0)->click();
    takeFrames();
    dialog.btnSetClick();
    EXPECT_TRUE(takeFrames().isEmpty());
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.SetPrinterFail);
    // The panel must be enabled after the failure, or the user could not go on in the dialog.
    EXPECT_TRUE(child<QWidget>(dialog, u"pnlTop"_qs)->isEnabled());
}

} // namespace
} // namespace ps
