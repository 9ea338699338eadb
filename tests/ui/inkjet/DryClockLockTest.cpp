/*
 * Runs the drying time, clock and lock dialogs against a virtual printer by calling their handlers
 * directly. After an action the tests compare the frames sent, the message box raised and often
 * the printer's own state. Fixtures select the ink item before a test creates its dialog.
 * takeFrames and expectBox both use up what they report, so each check covers only what happened
 * since the one before, and their order matters.
 */
#include "InkDialogFixture.h"
#include "ui/AccessibleNames.h"
#include "ui/FormChild.h"
#include "ui/inkjet/settings/uInkDry.h"
#include "ui/inkjet/settings/uLock.h"
#include "ui/inkjet/settings/uTime.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace ps {
namespace {

using test::child;
using test::InkDialogFixture;

constexpr char kDryRead[] = "1B 1D 1E 12 09 1B 1D 1F";

// One run of the drying test. The model decides the scale: on 3C10 a track bar step is 50 printer
// units, so 200 shows as 4, while on 3C12 position and value are the same.
struct DryCase {
    const char* model;
    const char* dryTime; // the printer's value at power-on
    int shown;           // the track bar after the read
    int setTo;
    const char* setFrames;
    uint16_t saved;      // the printer's value after the set
};

class InkDryTest : public InkDialogFixture, public testing::WithParamInterface<DryCase> {
protected:
    InkDryTest()
        : InkDialogFixture(QString::fromLatin1(GetParam().model), {},
                           QByteArray("DryTime=") + GetParam().dryTime + "\n")
    {
        // Selected in the body, after the base fixture has been set up with the model and the
        // printer's starting DryTime.
        selectItem(u"Ink_Dry"_qs);
    }
};

TEST_P(InkDryTest, ShowReadsThePositionAndSetSendsThePrinterValueWithoutReadBack)
{
    const DryCase& c = GetParam();
    TInkDry dialog;
    dialog.FormShow();
    // Also empties the frame log, so the later comparison sees only what the set button sends.
    EXPECT_EQ(takeFrames(), kDryRead);
    auto* slider = child<QSlider>(dialog, u"trckbrTime"_qs);
    EXPECT_EQ(slider->value(), c.shown);
    EXPECT_EQ(dialog.windowTitle(), u"Ink drying time"_qs);
    EXPECT_EQ(child<QLabel>(dialog, u"lblTitle"_qs)->text(), u"Wait before the page is ejected:"_qs);
    EXPECT_EQ(platform.ui().waiting, (QStringList{u"show P"_qs, u"hide"_qs}));
    EXPECT_TRUE(boxes().isEmpty());

    slider->setValue(c.setTo);
    dialog.btnSetClick();
    // The exact match is what proves that no read follows: a further kDryRead would make the text
    // longer.
    EXPECT_EQ(takeFrames(), c.setFrames);
    expectBox(MessageTable.InkFinish, MessageIcon::Information);
    EXPECT_EQ(printer().inkjet().dryTime, c.saved);
}

// The value travels low byte first. For the first case position 3 times 50 is 150, or 0x96, sent
// as "96 00"; the same closing frame follows in all three cases. Position 0 is sent as a plain
// value too, as "00 00".
INSTANTIATE_TEST_SUITE_P(
    Models, InkDryTest,
    testing::Values(
        DryCase{"3C10", "200", 4, 3, "1B 1D 1E 11 1D 96 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
                150},
        DryCase{"3C10", "100", 2, 0, "1B 1D 1E 11 1D 00 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
                0},
        DryCase{"3C12", "4", 4, 1, "1B 1D 1E 11 1D 01 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
                1}));

// Common base for the failure tests on 3C10; the offline variant adds its line to the printer's
// settings, the busy one to the device's.
class InkDryFaultsTest : public InkDialogFixture {
protected:
    explicit InkDryFaultsTest(const QByteArray& printerExtra = {},
                              const QByteArray& deviceExtra = {})
        : InkDialogFixture(u"3C10"_qs, printerExtra, deviceExtra)
    {
        selectItem(u"Ink_Dry"_qs);
    }
};

TEST_F(InkDryFaultsTest, AFailedReadSaysSoAndLeavesTheTrackBar)
{
    // Only one reply is lost, so the second read in this test succeeds.
    printer().dropNextReplies(1);
    TInkDry dialog;
    auto* slider = child<QSlider>(dialog, u"trckbrTime"_qs);
    // Differs from the 2 that the printer's value would give, so a track bar changed by the failed
    // read would be noticed.
    slider->setValue(1);
    dialog.btnReadClick();
    EXPECT_EQ(takeFrames(), kDryRead);
    expectBox(MessageTable.PrinterStatusError, MessageIcon::Warning, MessageTable.ErrorTitle);
    EXPECT_EQ(slider->value(), 1);
    // The next read answers: the printer's 1 s.
    dialog.btnReadClick();
    EXPECT_EQ(slider->value(), 2);
    // The first box was used up by expectBox, so an empty list means the good read raised none.
    EXPECT_TRUE(boxes().isEmpty());
}

class OfflineInkDryTest : public InkDryFaultsTest {
protected:
    OfflineInkDryTest() : InkDryFaultsTest("Offline=1\n") {}
};

TEST_F(OfflineInkDryTest, NothingIsSentAndTheMissingPrinterIsAnError)
{
    TInkDry dialog;
    dialog.FormShow();
    expectBox(MessageTable.PrinterNotFound, MessageIcon::Error);
    // The reading wrapper says it the same way here.
    dialog.btnReadClick();
    expectBox(MessageTable.PrinterNotFound, MessageIcon::Error);
    dialog.btnSetClick();
    expectBox(MessageTable.PrinterNotFound, MessageIcon::Error);
    // Checked once at the end, so it covers show, read and set together.
    EXPECT_EQ(takeFrames(), "");
    EXPECT_EQ(CurrentPort, u"USB001"_qs); // the check on show records the port
}

class BusyInkDryTest : public InkDryFaultsTest {
protected:
    BusyInkDryTest() : InkDryFaultsTest({}, "Busy=0-60000\n") {}
};

// The set is tried without FormShow, so the box and the empty frame log come from the set button
// alone.
TEST_F(BusyInkDryTest, ABusyPrinterGetsNoSet)
{
    TInkDry dialog;
    dialog.btnSetClick();
    expectBox(MessageTable.WaitingForPrinterWork, MessageIcon::Error);
    EXPECT_EQ(takeFrames(), "");
}

// ---- clock ----

constexpr char kClockRead[] = "1B 1D 1E 10 35 03 1B 1D 1F";

class TimeTest : public InkDialogFixture {
protected:
    explicit TimeTest(const QByteArray& deviceExtra = "Clock=2025-08-01 09:05:03\n")
        : InkDialogFixture(u"3C12"_qs, {}, deviceExtra)
    {
        selectItem(u"Ink_Timer"_qs);
    }
    // The panel text is how the tests see the printer's clock, both after a read and after a
    // failed one.
    QString panel(const TTime& dialog) { return child<QLabel>(dialog, u"pnlDate"_qs)->text(); }
};

TEST_F(TimeTest, ShowReadsThePrinterClock)
{
    TTime dialog;
    EXPECT_EQ(dialog.windowTitle(), MessageTable.ParametersCaption);
    dialog.FormShow();
    EXPECT_EQ(takeFrames(), kClockRead);
    // Month, day, hour, minute and second are padded with a blank to two places, not with a zero,
    // and a blank ends the text: 09:05:03 shows as " 9: 5: 3 ".
    EXPECT_EQ(panel(dialog), u"2025/ 8/ 1  9: 5: 3 "_qs);
    // A screen reader hears the time with its label.
    EXPECT_EQ(test::accessibleName(child<QLabel>(dialog, u"pnlDate"_qs)),
              MessageTable.btnInkTimerInfo + u" 2025/ 8/ 1  9: 5: 3 "_qs);
    EXPECT_TRUE(boxes().isEmpty());
    // A reply that does not come leaves the panel as it was, without a message.
    printer().dropNextReplies(1);
    clock->sleepMs(7000);
    dialog.btnGetDateClick();
    EXPECT_EQ(panel(dialog), u"2025/ 8/ 1  9: 5: 3 "_qs);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(TimeTest, SettingPutsTheComputersLocalTimeIntoThePrinter)
{
    // The four bytes after "35 04" are seconds since 1970, low byte first, with local wall time
    // counted as if it were UTC. 40 2E 75 67 is 0x67752E40, or 1735732800, which reads as 12:00 on
    // 1 January 2025: 06:30 UTC plus 5:30.
    const struct {
        const char* zone;
        QDateTime utc;
        const char* frames;
        const char16_t* printerClock;
    } cases[] = {
        // UTC+5:30 at 12:00 local, not half an hour behind.
        {"Asia/Kolkata", QDateTime(QDate(2025, 1, 1), QTime(6, 30), Qt::UTC),
         "1B 1D 1E 10 35 04 40 2E 75 67 1B 1D 1F 1B 1D 1E 11 01 1B 1D 1F",
         u"2025/ 1/ 1  12: 0: 0 "},
        // Summer time in Central Europe: UTC+2, not the hour behind of standard time.
        {"Europe/Berlin", QDateTime(QDate(2025, 7, 1), QTime(12, 0), Qt::UTC),
         "1B 1D 1E 10 35 04 E0 E9 63 68 1B 1D 1F 1B 1D 1E 11 01 1B 1D 1F",
         u"2025/ 7/ 1  14: 0: 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // Puts a clock with the case's time and zone in place for this pass only; it has to exist
        // before the dialog asks for the time.
        ScopedClock zone(std::make_unique<VirtualClock>(c.utc, QTimeZone(c.zone)));
        TTime dialog;
        dialog.btnSetDateClick();
        EXPECT_EQ(takeFrames(), c.frames);
        expectBox(MessageTable.mSetTime, MessageIcon::Information);
        // Reads the time back from the printer, which shows that it understood the bytes and not
        // just that they were sent.
        dialog.btnGetDateClick();
        EXPECT_EQ(takeFrames(), kClockRead);
        EXPECT_EQ(panel(dialog), QString::fromUtf16(c.printerClock));
    }
}

// ---- locks ----

class LockTest : public InkDialogFixture {
protected:
    LockTest() : InkDialogFixture(u"3C12"_qs) { selectItem(u"Ink_Lock"_qs); }
};

// The three clicks share one dialog and one printer, so the expected states build on each other:
// the screen starts locked, the second click unlocks it and it is still unlocked after the third.
// Reordering the rows would change the expected values.
TEST_F(LockTest, EachButtonSendsItsFrameAndThePrinterFollows)
{
    TLock dialog;
    EXPECT_EQ(dialog.windowTitle(), DesignCaptions.LockCaption);
    EXPECT_TRUE(printer().inkjet().screenLocked);
    const struct {
        void (TLock::*click)();
        const char* button;
        const char* frame;
        bool screenLocked, paperBoxLocked;
    } cases[] = {
        {&TLock::btnPaperLockClick, "btnPaperLock", "1B 1D 1E 10 38 01 04 1B 1D 1F", true, false},
        {&TLock::btnMonitorLockClick, "btnMonitorLock", "1B 1D 1E 10 38 02 5A A5 1B 1D 1F", false,
         false},
        {&TLock::btnPaperBoxOpenClick, "btnPaperBoxOpen", "1B 1D 1E 10 38 01 03 1B 1D 1F", false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_FALSE(child<QPushButton>(dialog, QLatin1String(c.button))->text().isEmpty());
        (dialog.*c.click)();
        EXPECT_EQ(takeFrames(), c.frame);
        expectBox(MessageTable.InkFinish, MessageIcon::Information);
        EXPECT_EQ(printer().inkjet().screenLocked, c.screenLocked);
        EXPECT_EQ(printer().inkjet().paperBoxLocked, c.paperBoxLocked);
    }
    // The printer keeps the two bytes that came with the unlock frame, here 5A A5 from the second
    // row.
    EXPECT_EQ(printer().inkjet().screenUnlockCode, QByteArray("\x5A\xA5"));
}

// A two-byte ScreenUnlockCode replaces the default 5A A5 in the frame. A longer value, here one
// that contains a frame tail and another command, and a lone digit are refused: nothing is sent
// and the set failure is reported.
TEST_F(LockTest, TheScreenUnlockParameterIsTheSchemes)
{
    const struct {
        const char* line;
        const char* frame; // nothing: refused
    } cases[] = {
        {"ScreenUnlockCode=01 FE\n", "1B 1D 1E 10 38 02 01 FE 1B 1D 1F"},
        {"ScreenUnlockCode=01 FE 1B 1D 1F 1B 1D 1E 10 38 01 04\n", ""},
        {"ScreenUnlockCode=1\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts from the plain scheme text on each pass, so an earlier case's line does not
        // remain.
        QString scheme = schemeText(u"3C12"_qs);
        // Putting the line directly before PrinterName places it in the same section as that key.
        scheme.replace(u"\nPrinterName="_qs, u"\n"_qs + QLatin1String(c.line) + u"PrinterName="_qs);
        useSchemeText(scheme);
        TLock dialog;
        dialog.btnMonitorLockClick();
        EXPECT_EQ(takeFrames(), c.frame);
        // An empty expected frame marks a refused case and so also selects which box must appear.
        if (*c.frame)
            expectBox(MessageTable.InkFinish, MessageIcon::Information);
        else
            expectBox(MessageTable.SetPrinterFail, MessageIcon::Error);
    }
}

} // namespace
} // namespace ps
