/*
 * Runs the shared inkjet helpers for sending, readiness checks, reading and confirming against a
 * test printer built from configuration text. The base fixture passes global, printer and device
 * settings to UiFixture, and derived fixtures vary that text to get an offline, busy,
 * parallel-port or unconfirmed setup. A test then calls a helper directly and compares its result
 * with what the fixture recorded: frames sent, message boxes shown, waiting-window steps and
 * process calls. Boxes and waiting steps pile up within a test, so a test with several phases
 * clears them before the next one.
 */
#include "comm/USBPrinterPort.h"
#include "messages/MessageTable.h"
#include "scheme/ProcessValues.h"
#include "ui/UiFixture.h"
#include "ui/inkjet/InkjetConventions.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

using test::TestScheme;
using Box = RecordingUiServices::Box;

// The scheme holds one default item. The fixture gives the global extra to just the first of its
// two schemes; the second is built with none.
TestScheme conventionsScheme(const QByteArray& globalExtra = {})
{
    TestScheme scheme;
    scheme.base = {test::TestItem{}};
    scheme.globalExtra = globalExtra;
    return scheme;
}

// Expects exactly one box, so an extra message fails as surely as a missing one. The size check is
// an ASSERT because boxes[0] must not be touched on an empty list; it leaves this helper only, and
// the calling test goes on. The list is not cleared here.
void expectBox(const QList<Box>& boxes, const QString& text, const QString& caption,
               MessageIcon icon)
{
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].icon, icon);
}

class InkjetConventionsTest : public test::UiFixture {
protected:
    // A derived fixture that passes its own device text replaces the ModelCode default as a whole,
    // so it must repeat that entry if it still needs model 3C10.
    explicit InkjetConventionsTest(const QByteArray& printerExtra = {},
                                   const QByteArray& deviceExtra = "ModelCode=3C10\n",
                                   const QByteArray& globalExtra = {})
        : UiFixture(conventionsScheme(globalExtra), conventionsScheme(), printerExtra,
                    deviceExtra)
    {
    }
    QList<Box>& boxes() { return platform.ui().boxes; }

    // The dry-time read: its reply is a whole frame with the time low byte first.
    const QByteArray dryTimeRead = QByteArray::fromHex("1B1D1E12091B1D1F");
};

TEST_F(InkjetConventionsTest, AnExchangeGivesTheReplyFromItsFirstByte)
{
    // Nine is the number of reply bytes asked for. The value sits at indexes 5 and 6, 64 00 = 100,
    // and the result stops after 1B 1D, one byte before the end of the closing sequence.
    const Result<QByteArray> reply = inkjet::Exchange(dryTimeRead, 9);
    ASSERT_TRUE(reply) << qPrintable(reply.error());
    EXPECT_EQ(test::spacedHex(*reply), "1B 1D 1E 12 09 64 00 1B 1D");
    EXPECT_EQ(takeFrames(), dryTimeRead);
}

TEST_F(InkjetConventionsTest, HexTextIsReadAtFixedStridesAndAdjustmentsEndWithTheClosingFrame)
{
    EXPECT_EQ(inkjet::HexTextBytes(u"1B 1D 1E 11 02 01 02 05 1B 1D 1F"),
              QByteArray::fromHex("1B1D1E11020102051B1D1F"));
    // 1G is not a hex byte, and one bad pair makes the whole text fail rather than giving the
    // bytes before it.
    EXPECT_FALSE(inkjet::HexTextBytes(u"1B 1D 1E 1G"));
    // WithClosingFrame keeps the adjustment frame unchanged and appends the nine bytes 1B 1D 1E 10
    // 00 01 1B 1D 1F.
    ASSERT_TRUE(inkjet::Send(inkjet::WithClosingFrame(QByteArray::fromHex("1B1D1E1102010205"
                                                                          "1B1D1F"))));
    EXPECT_EQ(test::spacedHex(takeFrames()),
              "1B 1D 1E 11 02 01 02 05 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F");
    // The text is converted before anything goes out, so a bad pair sends no partial frame. The
    // preceding takeFrames call has emptied the record, which makes the empty check below
    // meaningful.
    EXPECT_FALSE(inkjet::SendHexText(u"1B 1D 1E 1G 1B 1D 1F"));
    EXPECT_TRUE(takeFrames().isEmpty());
}

TEST_F(InkjetConventionsTest, TheOnlineCheckWritesTheCurrentPortOnlyWhenAsked)
{
    // A marker value that is no real port shows whether the check wrote the global. The plain call
    // returns USB001 and leaves the marker; only the call with PortRecord::CurrentPort replaces
    // it.
    CurrentPort = u"before"_qs;
    EXPECT_EQ(inkjet::CheckOnline(), u"USB001"_qs);
    EXPECT_EQ(CurrentPort, u"before"_qs);
    EXPECT_EQ(inkjet::CheckOnline(inkjet::PortRecord::CurrentPort), u"USB001"_qs);
    EXPECT_EQ(CurrentPort, u"USB001"_qs);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(InkjetConventionsTest, TheReadingWrapperShowsTheValueAndConfirmsASet)
{
    int32_t shown = -1;
    int32_t value = 0;
    // The same reader serves both helpers: the wrapper passes its 7 to the display callback, and
    // ConfirmSet returns it as the read-back value.
    auto read = [](int32_t& v) {
        v = 7;
        return true;
    };
    EXPECT_TRUE(inkjet::GetCurrentItemValueFromPrinterI(read, value,
                                                        [&](int32_t v) { shown = v; }));
    EXPECT_EQ(shown, 7);

    // ConfirmSet shows the success box itself. As it is the only box in the list, the successful
    // wrapper call before it showed none.
    const inkjet::SetConfirmation confirmation = inkjet::ConfirmSet(read);
    EXPECT_TRUE(confirmation.confirmed);
    EXPECT_TRUE(confirmation.readBack);
    EXPECT_EQ(confirmation.value, 7);
    expectBox(boxes(), MessageTable.SetPrinterSuccessI, MessageTable.HintTitle,
              MessageIcon::Information);
}

// The two helpers report failure differently. The wrapper shows a warning itself, while ConfirmSet
// just returns an unconfirmed result, so its caller learns of the failure from that result and not
// from a box.
TEST_F(InkjetConventionsTest, AFailedReadSaysTheParameterWasNotReadAndASetIsNotConfirmed)
{
    int32_t value = 0;
    auto failing = [](int32_t&) { return false; };
    EXPECT_FALSE(inkjet::GetCurrentItemValueFromPrinterI(failing, value, {}));
    expectBox(boxes(), MessageTable.PrinterStatusError, MessageTable.ErrorTitle,
              MessageIcon::Warning);
    boxes().clear();
    EXPECT_FALSE(inkjet::ConfirmSet(failing).confirmed);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(InkjetConventionsTest, ReadingOnShowPausesOnlyAfterASuccessfulRead)
{
    EXPECT_TRUE(inkjet::ReadOnShow([] { return true; }));
    EXPECT_EQ(platform.ui().waiting, (QStringList{u"show T"_qs, u"hide"_qs}));
    // The 51 process calls come from the successful read. The count is not reset before the
    // failing one, so finding 51 again proves that a failed read adds no calls, although the
    // waiting window is still shown and hidden.
    EXPECT_EQ(platform.ui().processCalls, 51);
    platform.ui().waiting.clear();
    EXPECT_FALSE(inkjet::ReadOnShow([] { return false; }));
    EXPECT_EQ(platform.ui().waiting, (QStringList{u"show T"_qs, u"hide"_qs}));
    EXPECT_EQ(platform.ui().processCalls, 51);
}

// AffirmReadDisable goes into the global settings. The empty device text also drops the ModelCode
// default of the base fixture.
class UnconfirmedReadsTest : public InkjetConventionsTest {
protected:
    UnconfirmedReadsTest() : InkjetConventionsTest({}, {}, "AffirmReadDisable=1\n") {}
};

TEST_F(UnconfirmedReadsTest, AFailedReadIsSilentAndASetIsConfirmedWithoutIt)
{
    int32_t value = 0;
    auto failing = [](int32_t&) { return false; };
    EXPECT_FALSE(inkjet::GetCurrentItemValueFromPrinterI(failing, value, {}));
    EXPECT_TRUE(boxes().isEmpty());
    // With read-back disabled, confirmed and readBack part ways: the set counts as confirmed and
    // shows success although no value was read. A caller must test readBack before using the
    // value.
    const inkjet::SetConfirmation confirmation = inkjet::ConfirmSet(failing);
    EXPECT_TRUE(confirmation.confirmed);
    EXPECT_FALSE(confirmation.readBack);
    expectBox(boxes(), MessageTable.SetPrinterSuccessI, MessageTable.HintTitle,
              MessageIcon::Information);
}

class OfflineInkjetTest : public InkjetConventionsTest {
protected:
    OfflineInkjetTest() : InkjetConventionsTest("Offline=1\n") {}
};

// The reader would succeed if it were called, since the assignment in its return also yields true.
// A false result with asked still false therefore shows that the wrapper gave up before reading.
TEST_F(OfflineInkjetTest, AnOfflinePrinterIsNotFoundAndNothingIsRead)
{
    EXPECT_FALSE(inkjet::CheckOnline());
    expectBox(boxes(), MessageTable.PrinterNotFound, MessageTable.HintTitle, MessageIcon::Error);
    boxes().clear();

    // The reading wrapper names the printer in the caption and only warns.
    bool asked = false;
    int32_t value = 0;
    EXPECT_FALSE(inkjet::GetCurrentItemValueFromPrinterI(
        [&](int32_t&) { return asked = true; }, value, {}));
    EXPECT_FALSE(asked);
    expectBox(boxes(), MessageTable.PrinterNotFound, u"T"_qs, MessageIcon::Warning);
    boxes().clear();

    // Or as the online check says it, for the dialogs that ask for that.
    EXPECT_FALSE(inkjet::GetCurrentItemValueFromPrinterI(
        [&](int32_t&) { return asked = true; }, value, {}, inkjet::NotFoundBox::HintError));
    EXPECT_FALSE(asked);
    expectBox(boxes(), MessageTable.PrinterNotFound, MessageTable.HintTitle, MessageIcon::Error);
}

class ParallelPortInkjetTest : public InkjetConventionsTest {
protected:
    // A second queue for the same printer, on the parallel port.
    ParallelPortInkjetTest() : InkjetConventionsTest("[Printer.P]\nPort=LPT1\nDriver=Veltrani T\n")
    {
        // Runs after the base constructor has set up the queues, and points the global at the
        // added one, so the helpers look up LPT1 instead of the default USB port.
        CurrentPrinter = u"P"_qs;
    }
};

TEST_F(ParallelPortInkjetTest, TheReadingWrapperTakesOnlyUsbAndNetworkPorts)
{
    bool asked = false;
    int32_t value = 0;
    EXPECT_FALSE(inkjet::GetCurrentItemValueFromPrinterI(
        [&](int32_t&) { return asked = true; }, value, {}));
    EXPECT_FALSE(asked);
    expectBox(boxes(), MessageTable.PortNotSupport, MessageTable.HintTitle, MessageIcon::Error);
}

class BusyInkjetTest : public InkjetConventionsTest {
protected:
    BusyInkjetTest() : InkjetConventionsTest({}, "ModelCode=3C10\nBusy=0-4000\n") {}
};

TEST_F(BusyInkjetTest, ABusyPrinterIsReportedUntilItIsDone)
{
    const TUSBPrinterPort usbPort(true);
    EXPECT_FALSE(inkjet::CheckReady(usbPort));
    expectBox(boxes(), MessageTable.WaitingForPrinterWork, MessageTable.HintTitle,
              MessageIcon::Error);
    boxes().clear();
    // The device is busy from 0 to 4000 on the fixture's clock. Moving 5000 ahead passes the end
    // of that range, so the same port object is then reported ready.
    clock->sleepMs(5000);
    EXPECT_EQ(inkjet::CheckReady(usbPort), u"USB001"_qs);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
} // namespace ps
