/*
 * Checks the waiting window on its own, then QtUiServices, which shows and hides it, pauses with
 * it and supplies message boxes. The window tests call the timer handlers directly, so the dots
 * can be stepped without waiting for real time. Each test sets up its TestPlatform first, and
 * expected wording mostly comes from MessageTable instead of literals, so it follows the language
 * in use.
 */
#include "AccessibleNames.h"
#include "FormChild.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "ui/common/QtUiServices.h"
#include "ui/common/uWaiting.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;

// The printer name picks both label and caption: the IP printer gets the working text under the
// hint title, while an ordinary name and an empty one both get the reading texts.
TEST(WaitingWindow, WordingFollowsThePrinterName)
{
    test::TestPlatform platform;
    // The table must come after the platform, because the texts are copied out of MessageTable
    // when it is initialised.
    const struct {
        const char16_t* printer;
        QString label;
        QString caption;
    } cases[] = {
        {u"Demo Printer", MessageTable.WaitingForPrinterRW, MessageTable.ReadingPrinter},
        {u"Veltrani IP Printer", MessageTable.WaitingForPrinterWork, MessageTable.HintTitle},
        {u"", MessageTable.WaitingForPrinterRW, MessageTable.ReadingPrinter},
    };
    for (const auto& c : cases) {
        TfrmWaiting window(QString::fromUtf16(c.printer));
        EXPECT_EQ(child<QLabel>(window, u"lblWaiting"_qs)->text(), c.label);
        EXPECT_EQ(window.windowTitle(), c.caption);
        EXPECT_EQ(window.size(), QSize(354, 135)); // English: 20 pixels wider
    }
    // A second platform with language 0x0411 takes over here; the window is then 334 pixels wide
    // instead of 354.
    test::TestPlatform japanese(0x0411);
    EXPECT_EQ(TfrmWaiting(u"x"_qs).size(), QSize(334, 135));
}

// Eight ticks cover the full cycle and its restart: ticks one to six show one to six dots, the
// seventh clears the label and the eighth shows one dot again.
TEST(WaitingWindow, DotsCycleThroughSixPairs)
{
    test::TestPlatform platform;
    TfrmWaiting window(u"Demo Printer"_qs);
    QStringList shown;
    for (int i = 0; i < 8; ++i) {
        window.tmrWaitingTimer();
        shown.append(child<QLabel>(window, u"lblDot"_qs)->text());
    }
    EXPECT_EQ(shown, QStringList({u". "_qs, u". . "_qs, u". . . "_qs, u". . . . "_qs,
                                  u". . . . . "_qs, u". . . . . . "_qs, u""_qs, u". "_qs}));
    EXPECT_EQ(child<QTimer>(window, u"tmrWaiting"_qs)->interval(), 500);
    // The timer belongs to the visible window: it is idle before show, runs while the window is up
    // and stops when tmrCloseTimer hides it.
    EXPECT_FALSE(child<QTimer>(window, u"tmrWaiting"_qs)->isActive());
    window.show();
    EXPECT_TRUE(child<QTimer>(window, u"tmrWaiting"_qs)->isActive());
    window.tmrCloseTimer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(child<QTimer>(window, u"tmrWaiting"_qs)->isActive());
}

TEST(QtUiServices, ShowsAndHidesTheWaitingWindow)
{
    test::TestPlatform platform;
    QtUiServices ui;
    ui.showWaiting(u"Demo Printer"_qs);
    ASSERT_TRUE(ui.waitingWindow());
    EXPECT_TRUE(ui.waitingWindow()->isVisible());
    ui.setWaitingText(u"Step 2"_qs);
    EXPECT_EQ(child<QLabel>(*ui.waitingWindow(), u"lblWaiting"_qs)->text(), u"Step 2"_qs);
    ui.hideWaiting();
    EXPECT_EQ(ui.waitingWindow(), nullptr);
    // With no window left, the call has to be harmless, so callers need not check whether waiting
    // is still shown.
    ui.setWaitingText(u"ignored"_qs);
    // A timed pause shows the waiting window modally, and the window closes itself.
    QString modalDuringPause;
    // timedPause blocks until the pause is over, so the probe is queued beforehand and runs inside
    // the pause. It keeps the object name, not the pointer, because the window is no longer modal
    // afterwards.
    QTimer::singleShot(0, [&] {
        if (const QWidget* modal = QApplication::activeModalWidget())
            modalDuringPause = modal->objectName();
    });
    ui.timedPause(1);
    EXPECT_EQ(modalDuringPause, u"frmWaiting"_qs);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtUiServices, ATimedPausePassesOnThePlatformClock)
{
    test::TestPlatform platform;
    // ScopedClock takes ownership through the unique_ptr; the raw pointer is kept for reading the
    // time and is valid only while `scoped` lives.
    auto* clock = new VirtualClock;
    const ScopedClock scoped{std::unique_ptr<Clock>(clock)};
    QtUiServices ui;
    const int64_t start = clock->monotonicMs();
    ui.timedPause(8000);
    // Only the difference counts, so the clock may start at any value. The eight seconds pass in
    // virtual time.
    EXPECT_EQ(clock->monotonicMs() - start, 8000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtUiServices, MessageBoxesSpeakTheUsersLanguage)
{
    test::TestPlatform japanese(0x0411);
    const auto box = MakeMessageBox(u"one\r\ntwo"_qs, MessageTable.HintTitle,
                                    MessageIcon::Question, MessageButtons::OkCancel, nullptr);
    // The carriage return is dropped: "\r\n" in the message becomes a single "\n" in the box.
    EXPECT_EQ(box->text(), u"one\ntwo"_qs);
    EXPECT_EQ(box->windowTitle(), MessageTable.HintTitle);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), MessageTable.ParametersBtnOK);
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), MessageTable.ParametersBtnCancel);
    // Makes sure the table's label differs from the English one, without which the button check
    // above could pass untranslated.
    EXPECT_NE(MessageTable.ParametersBtnCancel, u"Cancel"_qs);
}

TEST(WaitingWindow, AScreenReaderHearsWhatItWaitsFor)
{
    test::TestPlatform platform;
    TfrmWaiting window(u"Demo Printer"_qs);
    window.show();
    // One tick puts a dot into lblDot, so the check below shows that the caption is announced for
    // it and not the dots.
    window.tmrWaitingTimer();
    EXPECT_EQ(test::unnamedWidgets(window), "");
    EXPECT_EQ(test::accessibleName(&window), MessageTable.ReadingPrinter);
    EXPECT_EQ(test::accessibleDescription(&window), MessageTable.WaitingForPrinterRW);
    EXPECT_EQ(test::accessibleName(child<QLabel>(window, u"lblDot"_qs)),
              MessageTable.ReadingPrinter);
    window.SetWaitingText(u"Step 2"_qs);
    EXPECT_EQ(test::accessibleDescription(&window), u"Step 2"_qs);
}

// A message box is heard by its caption and text in the program's language; Enter is its
// first button, Escape its cautious one.
TEST(QtUiServices, MessageBoxesAreHeardAndAnswerTheKeyboard)
{
    // A box with only an OK button has no cautious choice, so Escape answers OK there as well.
    test::TestPlatform japanese(0x0411);
    const struct {
        MessageButtons buttons;
        Qt::Key key;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {MessageButtons::Ok, Qt::Key_Return, QMessageBox::Ok},
        {MessageButtons::Ok, Qt::Key_Escape, QMessageBox::Ok},
        {MessageButtons::OkCancel, Qt::Key_Return, QMessageBox::Ok},
        {MessageButtons::OkCancel, Qt::Key_Escape, QMessageBox::Cancel},
        {MessageButtons::YesNo, Qt::Key_Return, QMessageBox::Yes},
        {MessageButtons::YesNo, Qt::Key_Escape, QMessageBox::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.buttons) << " key " << c.key);
        const auto box = MakeMessageBox(MessageTable.PrinterNotFound, MessageTable.HintTitle,
                                        MessageIcon::Error, c.buttons, nullptr);
        // Shown with show, which returns at once, so that the test can send the key itself; the
        // key must both hide the box and leave the clicked button recorded.
        box->show();
        EXPECT_EQ(test::unnamedWidgets(*box), "");
        EXPECT_EQ(test::accessibleName(box.get()), MessageTable.HintTitle);
        EXPECT_EQ(test::accessibleDescription(box.get()), box->text());
        EXPECT_FALSE(box->text().isEmpty());
        QTest::keyClick(box.get(), c.key);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->standardButton(box->clickedButton()), c.answer);
    }
}

} // namespace
} // namespace ps
