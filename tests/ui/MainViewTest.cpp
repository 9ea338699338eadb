/*
 * Drives the main window against a simulated platform and printer: a fixture supplies the scheme
 * and the printer's values, building TfrmMainView2 reads the current page, and the tests then
 * inspect widgets, recorded message boxes and the frames sent. Pages, items and the port are
 * shared through the globals CurrentPage, StartPage, CurrentItem and CurrentPort, so a test that
 * needs a certain page sets it before building the view. Covered are slot layout, value labels,
 * page order, clicks during a read, keyboard and accessibility, stored time data, ports and
 * diagnostics. The last test checks the choice of item dialog on its own, without a window.
 */
#include "AccessibleNames.h"
#include "FormChild.h"
#include "UiFixture.h"
#include "comm/DriverChannel.h"
#include "platform/TextCodec.h"
#include "ui/item/ItemDialogChoice.h"
#include "ui/common/Mnemonics.h"
#include "ui/common/QtUiServices.h"
#include "ui/main/uMain2.h"

#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTextLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace ps {
namespace {

using test::child;
using test::TestItem;
using test::TestScheme;

// A slot's picture button, title and value label (slots 1 .. 15).
QToolButton* slotButton(const TfrmMainView2& view, int slot)
{
    // The precision pads to two digits: slot 3 is btn03 and slot 12 is btn12.
    return child<QToolButton>(view, QString::asprintf("btn%.2d", slot));
}
QLabel* slotTitle(const TfrmMainView2& view, int slot)
{
    return child<QLabel>(view, QString::asprintf("lbl%.2d", slot));
}
QLabel* slotValue(const TfrmMainView2& view, int slot)
{
    // The trailing 2 is a literal part of the name, so the value label of slot 1 is lbl012, next
    // to its title lbl01.
    return child<QLabel>(view, QString::asprintf("lbl%.2d2", slot));
}

// Fills each page with the given number of default items; tests that care about particular items
// replace the list afterwards.
TestScheme schemeWith(int base, int maintenance, int advanced)
{
    TestScheme scheme;
    scheme.base = QList<TestItem>(base);
    scheme.maintenance = QList<TestItem>(maintenance);
    scheme.advanced = QList<TestItem>(advanced);
    return scheme;
}

struct SlotGeometry {
    uint8_t page;
    // Items in the scheme, which can exceed the slots shown: 16 items still give 15 buttons.
    int count;
    QList<QPoint> buttons; // the button of each visible slot
    int height;
};

class MainViewGeometry : public test::UiFixture, public testing::WithParamInterface<SlotGeometry> {
protected:
    // The scheme is computed before the fixture base exists, which works because both schemeFor
    // and GetParam are static.
    MainViewGeometry() : UiFixture(schemeFor(GetParam())) {}
    static TestScheme schemeFor(const SlotGeometry& c)
    {
        // Page 100 is the base page, 99 maintenance and 0 advanced. The two pages not under test
        // get one item each, so they are never empty.
        return schemeWith(c.page == 100 ? c.count : 1, c.page == 99 ? c.count : 1,
                          c.page == 0 ? c.count : 1);
    }
};

TEST_P(MainViewGeometry, SlotsFollowThePage)
{
    const SlotGeometry& c = GetParam();
    // Must precede the view, whose constructor already lays out the current page.
    CurrentPage = StartPage = c.page;
    TfrmMainView2 view;
    int visible = 0;
    for (int slot = 1; slot <= TfrmMainView2::kSlots; ++slot) {
        const QToolButton* button = slotButton(view, slot);
        // The window is never shown, so isVisible() would be false for every button; isHidden()
        // tells only whether the slot itself was hidden.
        if (button->isHidden())
            continue;
        // Stops before an extra visible button would index past the expected list; the count after
        // the loop catches missing ones.
        ASSERT_LT(visible, c.buttons.size());
        EXPECT_EQ(button->pos(), c.buttons[visible]) << "slot " << slot;
        EXPECT_EQ(button->size(), QSize(52, 44));
        EXPECT_EQ(slotTitle(view, slot)->x(), button->x() + 52 + 10);
        EXPECT_EQ(slotTitle(view, slot)->y(), button->y() + 3);
        ++visible;
    }
    EXPECT_EQ(visible, c.buttons.size());
    EXPECT_EQ(view.size(), QSize(440, c.height));
}

// Columns start at x 12 and 210, and rows are 57 pixels apart from y 15, so the fifteenth slot,
// alone in the eighth row, is at 15 + 7 * 57 = 414. The base page is 539 high with 7 items as with
// 16, while the other pages follow their rows: three rows give 57 * 3 + 110 = 281.
INSTANTIATE_TEST_SUITE_P(
    Pages, MainViewGeometry,
    testing::Values(
        SlotGeometry{100, 7,
                     {{12, 15}, {210, 15}, {12, 72}, {210, 72}, {12, 129}, {210, 129}, {12, 186}},
                     539},
        // The last maintenance item starts a row of its own, clear of the page button.
        SlotGeometry{99, 4, {{12, 15}, {210, 15}, {12, 72}, {12, 129}}, 57 * 3 + 110},
        SlotGeometry{0, 5, {{12, 15}, {210, 15}, {12, 72}, {210, 72}, {12, 129}}, 57 * 3 + 110},
        // Only fifteen slots.
        SlotGeometry{100, 16,
                     {{12, 15}, {210, 15}, {12, 72}, {210, 72}, {12, 129}, {210, 129}, {12, 186},
                      {210, 186}, {12, 243}, {210, 243}, {12, 300}, {210, 300}, {12, 357},
                      {210, 357}, {12, 414}},
                     539}));

// Four base items, one for each way a value label can turn out: a title with a parenthesis, a
// plain title, a value that was not read, and a function without a value. In a rule, a backslash
// and the letter r separate the choices; the doubled backslash in the source yields that pair, not
// a carriage return.
TestScheme valueScheme()
{
    TestScheme scheme = schemeWith(0, 1, 1);
    TestItem quality;
    quality.rule = "0=Draft\\r1=Letter (NLQ)";
    TestItem plain;
    plain.rule = "0=Off\\r1=On";
    TestItem unknown; // the printer does not report it
    TestItem ink;
    ink.icon = "Ink_Clean";
    scheme.base = {quality, plain, unknown, ink};
    return scheme;
}

// The printer knows only the first two base items.
TestScheme printerOf(TestScheme scheme)
{
    // The scheme is a copy, so the window's own scheme keeps all four items and the two lists
    // differ on purpose.
    scheme.base = scheme.base.mid(0, 2);
    return scheme;
}

class MainViewTest : public test::UiFixture {
protected:
    // The first two items are read as 0x10 and 0x11. Both hold 1, which selects "Letter (NLQ)" for
    // the first and "On" for the second.
    MainViewTest() : UiFixture(valueScheme(), printerOf(valueScheme()), "Data.TimeData=\n",
                               "Value.0x10=1\nValue.0x11=1\n") {}
};

TEST_F(MainViewTest, ValueLabelsShowTheTitleUpToItsParenthesis)
{
    // Set before the view is built, so that the check below proves the constructor cleared it.
    QGuiApplication::setApplicationDisplayName(u"T"_qs);
    TfrmMainView2 view;
    // The title names the printer once: no display name for the window system to add.
    EXPECT_EQ(view.windowTitle(), u"T "_qs + MessageTable.MainCaption);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString());
    // The text is cut at the opening parenthesis and the space before it stays, hence the trailing
    // blank.
    EXPECT_EQ(slotValue(view, 1)->text(), u"Current :Letter "_qs);
    EXPECT_EQ(slotValue(view, 2)->text(), u"Current :On"_qs);
    EXPECT_EQ(slotValue(view, 3)->text(), u""_qs); // not read
    EXPECT_EQ(slotValue(view, 4)->text(), u""_qs); // maintenance functions show no value
    EXPECT_EQ(slotTitle(view, 1)->text(), u"Base item 0"_qs);
    EXPECT_EQ(slotButton(view, 1)->toolTip(), u"Note 0"_qs);
    EXPECT_EQ(view.windowTitle(), u"T Setup of parameter"_qs);
    EXPECT_EQ(child<QLabel>(view, u"lblVersion"_qs)->text(), u"Version:9.8.7.6"_qs);
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
    // One show and one hide: the waiting notice is raised once for the page read and is gone when
    // construction ends.
    EXPECT_EQ(platform.ui().waiting, QStringList({u"show T"_qs, u"hide"_qs}));
}

TEST_F(MainViewTest, PagesGoFromBaseToMaintenanceToAdvanced)
{
    TfrmMainView2 view;
    const QLabel* pageTitle = child<QLabel>(view, u"lblMode"_qs);
    QToolButton* pageButton = child<QToolButton>(view, u"btnMode"_qs);
    const QGroupBox* pageGroup = child<QGroupBox>(view, u"grp2"_qs);
    // The label names the page the button leads to, not the current one, so the base page already
    // says "Maintenance page".
    EXPECT_EQ(pageTitle->text(), u"Maintenance page"_qs);
    EXPECT_EQ(pageButton->toolTip(), u"To maintenance"_qs);
    pageButton->click();
    EXPECT_EQ(CurrentPage, 99);
    EXPECT_EQ(pageTitle->text(), u"Advanced page"_qs);
    EXPECT_FALSE(pageGroup->isHidden());
    // Calls the handler directly; it is the same step as the click above. From page 99 it reaches
    // 0, the last page, where the button and its group disappear.
    view.btnModeClick();
    EXPECT_EQ(CurrentPage, 0);
    EXPECT_TRUE(pageGroup->isHidden());
    EXPECT_TRUE(pageButton->isHidden());
    // The single advanced item takes one row, so the window is 57 + 110 = 167 high.
    EXPECT_EQ(view.height(), 57 * 1 + 110);
}

// Real window messages during the waits, with a click on the page button posted at the first
// wait, as a user's impatient second click would arrive; message boxes are recorded.
class ImpatientUserUi : public QtUiServices {
public:
    explicit ImpatientUserUi(QWidget* target) : m_target(target) {}
    // Answers at once with the default button. A real modal box would wait for a user and hang the
    // test.
    MessageAnswer messageBox(const QString& text, const QString&, MessageIcon,
                             MessageButtons buttons) override
    {
        boxes.append(text);
        return defaultAnswer(buttons);
    }
    void processMessages() override
    {
        // The flag is set before anything is posted, so the many waits of one page read still
        // produce a single click.
        if (m_target && !m_clicked) {
            m_clicked = true;
            const QPointF at(m_target->width() / 2.0, m_target->height() / 2.0);
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    m_target, new QMouseEvent(type, at, m_target->mapToGlobal(at), Qt::LeftButton,
                                              type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                               : Qt::NoButton,
                                              Qt::NoModifier));
        }
        // Runs after the posting, so the click is delivered within this same wait, while the page
        // read is still going on.
        QtUiServices::processMessages();
    }
    QStringList boxes;

private:
    // Not owned; the button belongs to the view, which has to outlive this object.
    QWidget* m_target;
    bool m_clicked = false;
};

TEST_F(MainViewTest, AClickDuringAPageReadStartsNothing)
{
    TfrmMainView2 view;
    view.show();
    QToolButton* pageButton = child<QToolButton>(view, u"btnMode"_qs);
    // Throws away the frames of the first page read, so that the count at the end covers the page
    // change alone.
    takeFrames();
    {
        // ScopedUi takes over the object, so the raw pointer is kept to read the recorded boxes
        // and may be used only while scoped lives.
        auto ui = std::make_unique<ImpatientUserUi>(pageButton);
        ImpatientUserUi* impatient = ui.get();
        const ScopedUi scoped(std::move(ui));
        view.btnModeClick();
        // A click that had merely been delayed would take effect here and move on to page 0 with a
        // second read.
        QCoreApplication::processEvents(); // nothing was left queued either
        EXPECT_TRUE(impatient->boxes.isEmpty()) << impatient->boxes.join(u'|').toStdString();
    }
    // One page read, of the maintenance page; the second click went nowhere.
    EXPECT_EQ(CurrentPage, 99);
    const QByteArray frames = test::spacedHex(takeFrames());
    // These bytes begin each page read, so a count of 1 means the second click sent nothing.
    EXPECT_EQ(frames.count("1B 1D 1E 05 03"), 1) << frames.toStdString();
}

TEST_F(MainViewTest, InputIsBlockedOnlyWhileThePrinterIsBusy)
{
    TfrmMainView2 view;
    // The page read and its settling pause each block input, and let it go again.
    EXPECT_EQ(platform.ui().inputBlocks, QList<bool>({true, false, true, false}));
}

TEST_F(MainViewTest, ASlotClickOpensTheItemDialogForThatItem)
{
    TfrmMainView2 view;
    view.show();
    takeFrames();
    // Has to be arranged before the click, because btnClick does not return until the modal dialog
    // is closed.
    test::closeNextModalDialog();
    view.btnClick(2);
    // Slots count from 1 and items from 0, so slot 2 opens item 1.
    EXPECT_EQ(CurrentItem, 1);
    EXPECT_TRUE(view.isVisible());
    // The dialog read its item, and the page was read again afterwards.
    const QByteArray frames = test::spacedHex(takeFrames());
    // The byte after 03 is the number of values asked for: 01 and then 11 is the dialog reading
    // its one item, while 04 with 10 to 13 is the whole base page.
    EXPECT_TRUE(frames.contains("1B 1D 1E 05 03 01 11 1B 1D 1F")) << frames.toStdString();
    EXPECT_TRUE(frames.contains("1B 1D 1E 05 03 04 10 11 12 13 1B 1D 1F")) << frames.toStdString();
}

// A screen reader hears each picture button as its setting's title with the value shown below
// it, the page button as the page it leads to, and every other control by a name.
TEST_F(MainViewTest, EveryControlHasAName)
{
    TfrmMainView2 view;
    view.show();
    // The helper returns the offending widgets as text, so a failure prints which ones lack a
    // name.
    EXPECT_EQ(test::unnamedWidgets(view), "");
    const struct {
        int slot;
        QString name, description;
    } expected[] = {
        {1, u"Base item 0"_qs, u"Current :Letter "_qs},
        {2, u"Base item 1"_qs, u"Current :On"_qs},
        {3, u"Base item 2"_qs, u"Note 2"_qs}, // not read: the note instead
    };
    for (const auto& c : expected) {
        EXPECT_EQ(test::accessibleName(slotButton(view, c.slot)), c.name);
        EXPECT_EQ(test::accessibleDescription(slotButton(view, c.slot)), c.description);
    }
    QToolButton* pageButton = child<QToolButton>(view, u"btnMode"_qs);
    EXPECT_EQ(test::accessibleName(pageButton), u"Maintenance page"_qs);
    EXPECT_EQ(test::accessibleDescription(child<QComboBox>(view, u"cbbPrinterPort"_qs)),
              MessageTable.PrinterPort);
    // The names follow the page shown.
    pageButton->click();
    // Changing the page reuses the same buttons, so a name set only at construction would still
    // say "Base item 0" here.
    EXPECT_EQ(test::accessibleName(slotButton(view, 1)), u"Maintenance item 0"_qs);
    EXPECT_EQ(test::accessibleName(pageButton), u"Advanced page"_qs);
    EXPECT_EQ(test::unnamedWidgets(view), "");
}

// The arrow keys walk the grid of setting buttons and reach the page button below it; Enter
// opens the focused setting; Escape closes the window.
TEST_F(MainViewTest, TheKeyboardWalksTheSettings)
{
    TfrmMainView2 view;
    view.show();
    QToolButton* pageButton = child<QToolButton>(view, u"btnMode"_qs);
    // The four base slots form two columns, 1 and 2 above 3 and 4, so Right moves by one and Down
    // by two. Below the last row, Down leaves the grid for the page button, and Up returns to slot
    // 4.
    const struct {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    } moves[] = {
        {slotButton(view, 1), Qt::Key_Right, slotButton(view, 2)},
        {slotButton(view, 2), Qt::Key_Down, slotButton(view, 4)},
        {slotButton(view, 4), Qt::Key_Left, slotButton(view, 3)},
        {slotButton(view, 3), Qt::Key_Up, slotButton(view, 1)},
        {slotButton(view, 1), Qt::Key_Left, slotButton(view, 1)}, // the grid's edge
        {slotButton(view, 1), Qt::Key_Up, slotButton(view, 1)},
        {slotButton(view, 4), Qt::Key_Down, pageButton},
        {pageButton, Qt::Key_Up, slotButton(view, 4)},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.from->objectName().toStdString() << " key "
                                        << m.key);
        // Focus is set anew for each row, so the moves do not depend on one another.
        m.from->setFocus();
        QTest::keyClick(m.from, m.key);
        // Asks the window for its own focus child, which holds even when the window is not the
        // active one.
        EXPECT_EQ(view.focusWidget(), m.to) << view.focusWidget()->objectName().toStdString();
    }
    // Tab runs through the settings in order, then the bottom strip.
    slotButton(view, 3)->setFocus();
    QTest::keyClick(slotButton(view, 3), Qt::Key_Tab);
    EXPECT_EQ(view.focusWidget(), slotButton(view, 4));

    // Return opens a modal dialog, so its closing is arranged first, as for a mouse click.
    test::closeNextModalDialog();
    QTest::keyClick(slotButton(view, 2), Qt::Key_Return);
    EXPECT_EQ(CurrentItem, 1);
    EXPECT_TRUE(view.isVisible());

    // The dialog was the active window a moment ago; Escape is sent only once the main window is
    // active again.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(view.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(MainViewTest, TimeDataGetsItsFirstRecordOnlyWhenShort)
{
    // The record is 21 characters long: 19 for date and time, a space and at least one digit.
    // Anything shorter is replaced, so 20 characters are overwritten while 21 and 22 are kept.
    const QString initial = u"2017/08/09 10:10:33 0"_qs;
    const struct {
        QString stored;
        QString after;
    } cases[] = {
        {u""_qs, initial},
        {u"2020/01/02 03:04:05 "_qs, initial}, // 20 characters
        {u"2020/01/02 03:04:05 7"_qs, u"2020/01/02 03:04:05 7"_qs},
        {u"2020/01/02 03:04:05 12"_qs, u"2020/01/02 03:04:05 12"_qs},
    };
    TfrmMainView2 view;
    for (const auto& c : cases) {
        // The length is passed in bytes, two for each UTF-16 unit, so 21 characters give 42.
        ASSERT_TRUE(SetPrinterTimeData(u"T"_qs, c.stored, uint32_t(c.stored.size() * 2)));
        // Called again for each case on the same view, because the check of the stored record
        // happens on showing the form.
        view.FormShow();
        QByteArray stored;
        ASSERT_TRUE(GetPrinterTimeData(u"T"_qs, stored, 100));
        EXPECT_EQ(fromUtf16LEUntilNul(stored), c.after) << c.stored.toStdString();
    }
}

TEST_F(MainViewTest, PortListKeepsTheChosenPortAndFallsBackToLpt1)
{
    // The options file beside the test program, the program's own, offers "LPT1  COM1  _USB".
    TfrmMainView2 view;
    const QComboBox* ports = child<QComboBox>(view, u"cbbPrinterPort"_qs);
    // Changed behind the view's back; RefreshPortList then has to select this port rather than the
    // first in the list.
    CurrentPort = u"COM1"_qs;
    view.RefreshPortList();
    ASSERT_EQ(ports->count(), 3);
    EXPECT_EQ(ports->itemText(2), u"USB001"_qs); // shortened to the port name
    EXPECT_EQ(ports->currentText(), u"COM1"_qs);
    EXPECT_EQ(CurrentPort, u"COM1"_qs);

    CurrentPort = u"gone"_qs; // a USB printer that was unplugged
    // Calls the timer's handler directly instead of waiting for it to fire. The fallback must
    // change both the box and the global CurrentPort, or later traffic would still go to the
    // missing port.
    view.tmrFreshPortTimer();
    EXPECT_EQ(ports->currentText(), u"LPT1"_qs);
    EXPECT_EQ(CurrentPort, u"LPT1"_qs);
}

TEST_F(MainViewTest, DiagnosticsAndMonitor)
{
    {
        // The block ends this view before the debug marker is set, so the second view is built
        // with the marker already present.
        TfrmMainView2 view;
        EXPECT_TRUE(child<QLabel>(view, u"lblPort"_qs)->isHidden());
        QPushButton* monitor = child<QPushButton>(view, u"btnMonitor"_qs);
        // The caption may carry an ampersand for its shortcut key, which is removed before
        // comparing.
        EXPECT_EQ(CaptionWithoutMnemonic(monitor->text()), u"Start monitor"_qs); // the design caption in English
        monitor->click();
    }
    EXPECT_EQ(platform.system().programsRun, QStringList(u"/drivers/T/Monitor/InkStatusWatch"_qs));
    platform.system().debugMarker = true;
    TfrmMainView2 view;
    const QLabel* port = child<QLabel>(view, u"lblPort"_qs);
    EXPECT_FALSE(port->isHidden());
    EXPECT_EQ(port->text(), u"USB001"_qs);

    // The diagnostics have a row of their own: the version is whole and no control of the
    // strip lies over another.
    view.show();
    const QLabel* version = child<QLabel>(view, u"lblVersion"_qs);
    // A label narrower than its size hint would cut off its text.
    EXPECT_GE(version->width(), version->sizeHint().width());
    EXPECT_GE(port->width(), port->sizeHint().width());
    QList<QRect> placed;
    for (const char16_t* name : {u"lblVersion", u"lblPrinter", u"lblPort", u"cbbPrinterPort",
                                 u"btnMonitor", u"btnClose"}) {
        const QWidget* w = child<QWidget>(view, QString::fromUtf16(name));
        if (w->isHidden())
            continue;
        // Positions are converted to the window's coordinates, since rectangles relative to
        // different parents cannot be compared.
        const QRect r(w->mapTo(&view, QPoint(0, 0)), w->size());
        // Comparing with the controls placed so far covers each pair once.
        for (const QRect& other : placed)
            EXPECT_FALSE(r.intersects(other)) << QString::fromUtf16(name).toStdString();
        placed.append(r);
    }
}

TestScheme longValueScheme()
{
    TestScheme scheme = schemeWith(0, 1, 1);
    TestItem wordy;
    wordy.rule = "0=Off\\r1=A value whose title is far too long for the room under its button";
    // Four items make two rows, so slots 3 and 4 lie under the long value and show whether the
    // lower row moves.
    scheme.base = {wordy, TestItem(), TestItem(), TestItem()};
    return scheme;
}

class LongValueTest : public test::UiFixture {
protected:
    LongValueTest() : UiFixture(longValueScheme(), longValueScheme(), {}, "Value.0x10=1\n") {}
};

// A long value is shown whole: its row grows, the rows below move down with it and the window
// grows by as much; every line of it fits its label.
TEST_F(LongValueTest, AValueIsShownWholeAndItsRowGrows)
{
    TfrmMainView2 view;
    const QLabel* value = slotValue(view, 1);
    EXPECT_EQ(value->text(),
              u"Current :A value whose title is far too long for the room under its button"_qs);
    // The whole text is on the label, so no tooltip has to repeat it.
    EXPECT_TRUE(value->toolTip().isEmpty());
    // heightForWidth gives the height the wrapped text needs at the label's actual width.
    EXPECT_GE(value->height(), value->heightForWidth(value->width()));
    const QLabel* nextTitle = slotTitle(view, 3);
    // In Qt, bottom() is the last pixel row inside the rectangle: with the next title at y 100 the
    // value may end at 98, leaving row 99 free.
    EXPECT_LE(value->geometry().bottom(), nextTitle->y() - 2);
    // The usual pitch is a 44-pixel button and 13 pixels between rows.
    EXPECT_GT(slotButton(view, 3)->y() - slotButton(view, 1)->y(), 57);
    // Button and title must move down by the same amount, keeping the usual offset of 3.
    EXPECT_EQ(slotTitle(view, 3)->y() - slotButton(view, 3)->y(), 3);
    EXPECT_LE(slotValue(view, 3)->geometry().bottom(), view.height());
}

// The same arrangement as the long value above, but with Japanese text, which has no spaces and
// can otherwise break between almost any two characters.
TestScheme katakanaValueScheme()
{
    TestScheme scheme = schemeWith(0, 1, 1);
    TestItem wordy;
    wordy.rule = "0=Off\\r1=" + QString::fromUtf16(u"画面と用紙ボックスのロックとインクカートリッジの交換")
                                    .toUtf8();
    scheme.base = {wordy, TestItem(), TestItem(), TestItem()};
    return scheme;
}

class KatakanaValueTest : public test::UiFixture {
protected:
    KatakanaValueTest()
        : UiFixture(katakanaValueScheme(), katakanaValueScheme(), {}, "Value.0x10=1\n")
    {
    }
};

// A value that wraps never breaks a word written in katakana ("ロッ|ク").
TEST_F(KatakanaValueTest, AWrappedValueKeepsKatakanaWordsWhole)
{
    TfrmMainView2 view;
    const QLabel* value = slotValue(view, 1);
    const QString text = value->text();
    // The label text carries U+2060, the word joiner, between katakana letters. It has no width
    // and forbids a line break at its place.
    EXPECT_TRUE(text.contains(QString::fromUtf16(u"ロ\u2060ッ\u2060ク"))) << text.toStdString();
    // QLabel does not tell where it breaks lines, so the same text is laid out again with the same
    // font, width and wrap mode to find the start of each line.
    QTextLayout layout(text, value->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<int> starts;
    // createLine returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(value->width());
        starts.append(line.textStart());
    }
    layout.endLayout();
    // With a single line there would be no break to check and the loop below would pass without
    // proving anything.
    ASSERT_GT(starts.size(), 1) << "the value should wrap";
    // The Unicode katakana block, including the long-vowel mark. Hiragana such as の lies outside
    // it, so a break next to it is allowed.
    const auto kana = [](QChar c) { return c.unicode() >= 0x30A0 && c.unicode() <= 0x30FF; };
    // The first line starts at position 0 and has no character before it, so it is left out.
    for (int start : starts.mid(1)) {
        // A joiner just before the break is skipped: if a line started at ク in ロック, the character
        // compared would be ッ and the check would fail.
        const QChar before = text[start - 1] == QChar(0x2060) ? text[start - 2] : text[start - 1];
        EXPECT_FALSE(kana(before) && kana(text[start])) << "a break inside a katakana word";
    }
    // The label must be tall enough for all the lines found, not just for the first.
    EXPECT_GE(value->height(), starts.size() * QFontMetrics(value->font()).lineSpacing());
}

class OfflineMainViewTest : public test::UiFixture {
protected:
    OfflineMainViewTest() : UiFixture(valueScheme(), valueScheme(), "Offline=1\n") {}
};

TEST_F(OfflineMainViewTest, AnUnreadUsbPageWarnsOnceUnlessTheSchemeSaysNotTo)
{
    TfrmMainView2 view;
    // Building the view already attempts the read, so the warning is there before any click.
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.ReadTimeout);
    EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(slotValue(view, 1)->text(), u""_qs);
    view.btnModeClick();
    // The new page cannot be read either, yet no second box appears.
    EXPECT_EQ(platform.ui().boxes.size(), 1); // first build only

    // Must be set before the second view is built, as each new view would otherwise warn on its
    // own first read. The count stays at the one box of the first view.
    SchemeOptions->SetAffirmReadDisableStatus(true);
    TfrmMainView2 quiet;
    EXPECT_EQ(platform.ui().boxes.size(), 1);
}

TEST(ItemDialogChoice, FirstMatchingRuleWins)
{
    // The first row would fit two rules, by icon and by name, and the icon wins. "x" stands where
    // a field should match nothing. The model matters too: Ink_Deepclean gets its own dialog on
    // 3C15 but falls through to ItemSettingOrWizard on 3C10.
    const struct {
        const char16_t* icon;
        const char16_t* name;
        const char16_t* model;
        ItemDialog dialog;
    } cases[] = {
        {u"Ink_Adjust", u"Ink_Inquiry", u"3C10", ItemDialog::Alignment},
        {u"x", u"Ink_Inquiry", u"3C10", ItemDialog::PageCounter},
        {u"x", u"Ink_Inquiry2", u"3C10", ItemDialog::PageCounterNewerModels},
        {u"x", u"Ink_Dry", u"3C10", ItemDialog::DryTime},
        {u"x", u"NormalSet", u"3C10", ItemDialog::DirectSetting},
        {u"x", u"Ink_Timer", u"3C10", ItemDialog::PrinterClock},
        {u"x", u"Ink_Lock", u"3C10", ItemDialog::Locks},
        {u"Ink_Horizontal", u"x", u"3C10", ItemDialog::VerticalAdjustment},
        {u"x", u"InkJet_FeedPrecision", u"3C10", ItemDialog::FeedPrecision},
        {u"x", u"Ink_FirewareVersion", u"3C10", ItemDialog::FirmwareVersion},
        {u"x", u"Ink_Deepclean_3C12_BG", u"3C12", ItemDialog::DeepCleaning},
        {u"x", u"Ink_Deepclean", u"3C15", ItemDialog::DeepCleaning},
        {u"x", u"Ink_Deepclean", u"3C10", ItemDialog::ItemSettingOrWizard},
        {u"ink_adjust", u"ink_dry", u"3C12", ItemDialog::ItemSettingOrWizard}, // letter case counts
        {u"01_PRINT_QUALITY", u"PrintQuality", u"2D40", ItemDialog::ItemSettingOrWizard},
    };
    for (const auto& c : cases) {
        TSettingItem item;
        item.Icon = QString::fromUtf16(c.icon);
        item.Name = QString::fromUtf16(c.name);
        EXPECT_EQ(ItemDialogFor(item, QString::fromUtf16(c.model)), c.dialog)
            << item.Icon.toStdString() << " " << item.Name.toStdString();
    }
}

} // namespace
} // namespace ps
