// Alt+letter on the buttons of the dialogs: which letter each caption gets, that the letter
// presses the button, and that a screen reader hears the caption without the marker.
#include "ui/common/Mnemonics.h"
#include "AccessibleNames.h"
#include "FormChild.h"
#include "UiFixture.h"
#include "support/TestSupport.h"
#include "ui/item/uHeadsn.h"
#include "ui/item/uSetItem.h"
#include "scheme/ProcessValues.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;

QStringList texts(const QList<QPushButton*>& buttons)
{
    QStringList shown;
    for (const QPushButton* button : buttons)
        shown.append(button->text());
    return shown;
}

// Alt+key typed at `target`; whether `button` was clicked by it. A button pressed by its
// letter clicks a moment later, as it does when the mouse presses it.
bool clickedByAlt(QWidget* target, Qt::Key key, QAbstractButton* button)
{
    bool clicked = false;
    const auto connection =
        QObject::connect(button, &QAbstractButton::clicked, [&clicked] { clicked = true; });
    QTest::keyClick(target, key, Qt::AltModifier);
    const bool done = QTest::qWaitFor([&clicked] { return clicked; }, 5000);
    QObject::disconnect(connection);
    return done;
}

// Each caption takes its first letter or digit that no button before it took; a hidden button
// takes none.
TEST(Mnemonics, EachButtonTakesItsFirstFreeLetter)
{
    const struct {
        QStringList captions;
        int hidden; // index of a hidden button, or -1
        QStringList shown;
    } cases[] = {
        {{u"Set"_qs, u"Cancel"_qs, u"Default"_qs}, -1, {u"&Set"_qs, u"&Cancel"_qs, u"&Default"_qs}},
        {{u"Set"_qs, u"Save"_qs, u"sAve"_qs}, -1, {u"&Set"_qs, u"S&ave"_qs, u"sA&ve"_qs}},
        {{u"Set time"_qs, u"Set"_qs}, -1, {u"&Set time"_qs, u"S&et"_qs}},
        {{u"1/2 inch"_qs, u"12"_qs}, -1, {u"&1/2 inch"_qs, u"1&2"_qs}},
        // Captions without a Latin letter or digit stay as they are.
        {{u"设置"_qs, u"キャンセル"_qs, u"OK"_qs}, -1, {u"设置"_qs, u"キャンセル"_qs, u"&OK"_qs}},
        // A "&" in a caption is shown, not taken for a marker.
        {{u"Save & exit"_qs, u"&"_qs}, -1, {u"&Save && exit"_qs, u"&&"_qs}},
        {{u"Back"_qs, u"Start"_qs, u"Set"_qs}, 0, {u"Back"_qs, u"&Start"_qs, u"S&et"_qs}},
        {{u"Set"_qs, u"Set"_qs, u"Set"_qs, u"Set"_qs},
         -1,
         {u"&Set"_qs, u"S&et"_qs, u"Se&t"_qs, u"Set"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captions.join(u'|').toStdString());
        QWidget window;
        QList<QPushButton*> buttons;
        for (const QString& caption : c.captions)
            buttons.append(new QPushButton(caption, &window));
        if (c.hidden >= 0)
            buttons[c.hidden]->hide();
        AssignMnemonics(&window);
        EXPECT_EQ(texts(buttons), c.shown);
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(CaptionWithoutMnemonic(buttons[i]->text()), c.captions[i]);
            EXPECT_EQ(test::accessibleName(buttons[i]), c.captions[i]);
        }
        // A second run starts from the captions, not from the marked texts.
        AssignMnemonics(&window);
        EXPECT_EQ(texts(buttons), c.shown);
    }
}

// A caption set after a run is marked anew, and a button shown since takes a letter.
TEST(Mnemonics, ANewCaptionOrAShownButtonIsMarkedAtTheNextRun)
{
    QWidget window;
    auto* first = new QPushButton(u"Cancel"_qs, &window);
    auto* second = new QPushButton(u"Start"_qs, &window);
    second->hide();
    AssignMnemonics(&window);
    EXPECT_EQ(texts({first, second}), QStringList({u"&Cancel"_qs, u"Start"_qs}));
    first->setText(u"Return"_qs);
    second->show();
    AssignMnemonics(&window);
    EXPECT_EQ(texts({first, second}), QStringList({u"&Return"_qs, u"&Start"_qs}));
}

class ItemDialogMnemonicsTest : public test::UiFixture {
protected:
    ItemDialogMnemonicsTest() : UiFixture(scheme()) {}
    static test::TestScheme scheme()
    {
        test::TestScheme s;
        test::TestItem list;
        list.rule = "0=Value 0\\r1=Value 1\\r2=Value 2\\r3=Value 3\\r4=Value 4";
        s.base = {list};
        return s;
    }
    void open(TfrmSetItem& dialog)
    {
        CurrentPage = 100;
        CurrentItem = 0;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

// In the item dialog Alt+S sets the chosen value, Alt+D shows the default and Alt+C leaves.
TEST_F(ItemDialogMnemonicsTest, AltLetterPressesTheButton)
{
    TfrmSetItem dialog;
    open(dialog);
    const struct {
        const char16_t* name;
        const char16_t* shown;
        const char16_t* heard;
    } buttons[] = {
        {u"btnDefault", u"&Default", u"Default"},
        {u"btnSet", u"&Set", u"Set"},
        {u"btnCancel", u"&Cancel", u"Cancel"},
    };
    for (const auto& b : buttons) {
        QPushButton* button = child<QPushButton>(dialog, QString::fromUtf16(b.name));
        EXPECT_EQ(button->text(), QString::fromUtf16(b.shown));
        EXPECT_EQ(test::accessibleName(button), QString::fromUtf16(b.heard));
    }

    QListWidget* list = child<QListWidget>(dialog, u"lst2"_qs);
    list->setCurrentRow(3);
    ASSERT_TRUE(clickedByAlt(list, Qt::Key_D, child<QPushButton>(dialog, u"btnDefault"_qs)));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().front()), 1); // the default is 1

    list->setCurrentRow(3);
    takeFrames();
    ASSERT_TRUE(clickedByAlt(list, Qt::Key_S, child<QPushButton>(dialog, u"btnSet"_qs)));
    const QByteArray frames = test::spacedHex(takeFrames());
    EXPECT_TRUE(frames.contains("1B 1D 1E 05 04 10 03 1B 1D 1F")) << frames.toStdString();
    EXPECT_EQ(device(u"t"_qs).settingValue(0x10), 3);
    EXPECT_FALSE(dialog.isVisible()); // closed after the success message
}

TEST_F(ItemDialogMnemonicsTest, AltCLeavesWithoutSetting)
{
    TfrmSetItem dialog;
    open(dialog);
    child<QListWidget>(dialog, u"lst2"_qs)->setCurrentRow(4);
    takeFrames();
    ASSERT_TRUE(clickedByAlt(&dialog, Qt::Key_C, child<QPushButton>(dialog, u"btnCancel"_qs)));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(test::spacedHex(takeFrames()), "");
    EXPECT_EQ(device(u"t"_qs).settingValue(0x10), 1);
}

// Alt+O is OK once OK is enabled.
TEST(HeadSerialNumberMnemonics, AltOIsOk)
{
    test::TestPlatform platform;
    THeadSNForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QPushButton* ok = child<QPushButton>(form, u"btnOK"_qs);
    QLineEdit* edit = child<QLineEdit>(form, u"edtSN"_qs);
    EXPECT_EQ(ok->text(), u"&OK"_qs);
    EXPECT_EQ(test::accessibleName(ok), u"OK"_qs);
    QTest::keyClicks(edit, u"12345678"_qs);
    form.tmrEnBtnTimer();
    ASSERT_TRUE(clickedByAlt(edit, Qt::Key_O, ok));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(HeadSerialNumber, u"12345678"_qs);
}

} // namespace
} // namespace ps
