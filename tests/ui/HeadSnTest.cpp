/*
 * Drives the dialog that takes a print head's serial number by calling its handlers directly or by
 * sending keys, and checks what lands in the global HeadSerialNumber. The helpers find the form's
 * widgets by object name. The length is judged at two points, by the timer tick that enables OK
 * and again by the OK click, and the tests take these apart. Refusals are read from the message
 * boxes that the test platform records. HeadSerialNumber outlives a form, so the tests also cover
 * when it is emptied.
 */
#include "AccessibleNames.h"
#include "FormChild.h"
#include "support/TestSupport.h"
#include "ui/item/uHeadsn.h"
#include "scheme/ProcessValues.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;

// The form's serial number edit, OK button and OK timer.
QLineEdit* edit(const THeadSNForm& form)
{
    return child<QLineEdit>(form, u"edtSN"_qs);
}
QPushButton* ok(const THeadSNForm& form)
{
    return child<QPushButton>(form, u"btnOK"_qs);
}
QTimer* okTimer(const THeadSNForm& form)
{
    return child<QTimer>(form, u"tmrEnBtn"_qs);
}

TEST(HeadSerialNumber, TheTimerEnablesOkAfterSevenCharacters)
{
    test::TestPlatform platform;
    THeadSNForm form;
    EXPECT_EQ(form.windowTitle(), u"Input head sn"_qs);
    EXPECT_EQ(okTimer(form)->interval(), 1000);
    EXPECT_TRUE(okTimer(form)->isActive());
    edit(form)->setText(u"1234567"_qs);
    // The handler is called directly, so the test need not wait out the 1000 ms interval. At this
    // tick 7 characters are too few and 8 are enough.
    form.tmrEnBtnTimer();
    EXPECT_FALSE(ok(form)->isEnabled());
    form.edtSNKeyPress(); // Enter does nothing while OK is disabled
    EXPECT_TRUE(HeadSerialNumber.isEmpty());

    edit(form)->setText(u"12345678"_qs);
    form.tmrEnBtnTimer();
    EXPECT_TRUE(ok(form)->isEnabled());
    form.edtSNKeyPress();
    EXPECT_EQ(HeadSerialNumber, u"12345678"_qs);
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
}

TEST(HeadSerialNumber, SeventeenCharactersAreRefusedAtTheNextTick)
{
    test::TestPlatform platform;
    THeadSNForm form;
    edit(form)->setText(u"12345678901234567"_qs);
    form.tmrEnBtnTimer();
    EXPECT_FALSE(ok(form)->isEnabled());
    EXPECT_TRUE(edit(form)->text().isEmpty());
    // An assertion that ends the test here keeps boxes[0] from being read out of an empty list.
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, u"The head sn is incorrect."_qs);
    EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Error);
}

TEST(HeadSerialNumber, OkChecksTheLengthAgain)
{
    const struct {
        const char16_t* typed;
        bool accepted;
    } cases[] = {
        {u"1234567", true}, // shortened after OK was enabled: still accepted
        {u"1234567890123456", true},
        {u"123456", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        test::TestPlatform platform;
        THeadSNForm form;
        form.show();
        // OK is enabled by hand, without a tick, so that the click's own check decides: 7 and 16
        // characters pass, 6 and 0 are refused with one box.
        ok(form)->setEnabled(true);
        edit(form)->setText(QString::fromUtf16(c.typed));
        form.btnOKClick();
        EXPECT_EQ(HeadSerialNumber, c.accepted ? QString::fromUtf16(c.typed) : QString());
        EXPECT_EQ(platform.ui().boxes.size(), c.accepted ? 0 : 1);
        EXPECT_EQ(ok(form)->isEnabled(), c.accepted);
    }
}

// The edit is heard by what the window asks for, in the program's language; Enter in the edit
// accepts a good number and Escape leaves without one.
TEST(HeadSerialNumber, TheKeyboardAndAScreenReaderCanUseIt)
{
    // With a language other than English, the expected name differs from the English literal,
    // which the inequality below confirms; a name fixed in English would fail here.
    test::TestPlatform japanese(0x0411);
    {
        THeadSNForm form;
        form.show();
        EXPECT_EQ(test::unnamedWidgets(form), "");
        EXPECT_EQ(test::accessibleName(edit(form)), MessageTable.InputHeadSN);
        EXPECT_NE(MessageTable.InputHeadSN, u"Input head sn"_qs);
        QTest::keyClicks(edit(form), u"12345678"_qs);
        form.tmrEnBtnTimer();
        QTest::keyClick(edit(form), Qt::Key_Return);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(HeadSerialNumber, u"12345678"_qs);
    }
    // The first form left 12345678 in the global, so the empty number at the end also shows that
    // this form cleared it.
    THeadSNForm form;
    form.show();
    QTest::keyClick(edit(form), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(HeadSerialNumber.isEmpty());
}

TEST(HeadSerialNumber, ShowingTheDialogAgainEmptiesTheNumber)
{
    test::TestPlatform platform;
    HeadSerialNumber = u"OLD12345"_qs;
    THeadSNForm form;
    form.show();
    EXPECT_TRUE(HeadSerialNumber.isEmpty());
}

} // namespace
} // namespace ps
