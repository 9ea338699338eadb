/*
 * Checks how the virtual ink-jet printer answers maintenance, adjustment, counter, clock and lock
 * commands. Time is a number of milliseconds passed to each call, so hours pass without waiting
 * and the edges of a busy period can be tested exactly. Commands are written as frames; the effect
 * is read from the status byte, from a reply or from the printer's state. Many cases run on both
 * the 3C10 and the 3C12, whose commands and value formats differ.
 */
#include "VPrinterTestUtil.h"

#include <gtest/gtest.h>

namespace ps::vprinter {
namespace {

using test::exchange;
using test::frame;
using test::hex;
using test::inkjetConfig;

// Each duration is different, so a command that used the wrong one would miss the expected end
// time.
PrinterConfig quickInkjet(const char* model)
{
    PrinterConfig config = inkjetConfig(model);
    config.durations.cleaningMs = 1000;
    config.durations.deepCleaningMs = 2000;
    config.durations.bearingCleaningMs = 3000;
    config.durations.headChangeMs = 4000;
    config.durations.cartridgeChangeMs = 5000;
    config.durations.checkPageMs = 600;
    return config;
}

struct WorkCase {
    const char* name;
    const char* model;
    QByteArray command;  // sent at 0
    uint8_t status;      // while the printer works
    int64_t durationMs;
};

class MaintenanceTest : public testing::TestWithParam<WorkCase> {};

// The busy period includes its start and excludes its end: a cleaning of 1000 ms still shows 42 at
// 999 and shows idle, 0x18, at 1000. Bit 0x04 in the third vendor status byte must change at the
// same moment.
TEST_P(MaintenanceTest, StatusHoldsForTheDurationThenIdle)
{
    const WorkCase& c = GetParam();
    VirtualPrinter printer(quickInkjet(c.model));
    printer.write(c.command, 0);
    EXPECT_EQ(printer.lptStatus(0), c.status);
    EXPECT_EQ(printer.lptStatus(c.durationMs - 1), c.status);
    EXPECT_EQ(uint8_t(printer.vendorStatus(c.durationMs - 1)[2]) & 0x04, 0x04);
    EXPECT_EQ(printer.lptStatus(c.durationMs), 0x18);
    EXPECT_EQ(uint8_t(printer.vendorStatus(c.durationMs)[2]) & 0x04, 0);
}

// On the 3C10 a cartridge change runs out by itself after 10 05, while on the 3C12 the test also
// sends 10 07 to finish it. The head change needs its start, the serial number and the finish; all
// go out at 0, so the 4000 ms count from there.
INSTANTIATE_TEST_SUITE_P(
    Commands, MaintenanceTest,
    testing::Values(WorkCase{"Cleaning", "3C10", frame("10 01"), 42, 1000},
                    WorkCase{"DeepCleaning", "3C12", frame("10 02"), 42, 2000},
                    WorkCase{"BearingCleaning", "3C10", frame("10 06"), 42, 3000},
                    WorkCase{"CartridgeChange3C10", "3C10", frame("10 05"), 46, 5000},
                    WorkCase{"CartridgeChange3C12", "3C12", frame("10 05") + frame("10 07"), 46, 5000},
                    WorkCase{"NozzleCheck", "3C12", frame("10 09 00"), 31, 600},
                    WorkCase{"CheckPage", "3C10", frame("10 10 01 01"), 31, 600},
                    WorkCase{"HeadChange", "3C10",
                             frame("11 13 00") + frame("10 03")
                                 + frame("11 33 04 53 4E 31 32 33 34 35 36 37 20 20 20 20 20 20 20 "
                                         "00 00 00 00 00 00 00 00")
                                 + frame("10 07"),
                             44, 4000}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ChangeWizardTest, HeadChangeWaitsForTheUserThenFinishes)
{
    VirtualPrinter printer(quickInkjet("3C10"));
    printer.write(frame("11 13 00") + frame("10 03"), 0);
    // This looks an hour ahead, yet the next write is at 10 seconds, so asking for the status must
    // not change the printer's state.
    EXPECT_EQ(printer.lptStatus(3'600'000), 44) << "until the program finishes or abandons";
    printer.write(frame("11 33 04 53 4E 31 32 33 34 35 36 37 20 20 20 20 20 20 20 00 00 00 00 00 00 00 00")
                      + frame("10 07"),
                  10000);
    // The serial number is kept at its full 16 bytes: nine characters and seven trailing spaces.
    // The eight zero bytes after it are not part of it.
    EXPECT_EQ(printer.inkjet().headSerial, QByteArray("SN1234567       "));
    // The duration runs from the finish command, not from the start: 10000 + 4000 = 14000.
    EXPECT_EQ(printer.lptStatus(13999), 44);
    EXPECT_EQ(printer.lptStatus(14000), 0x18);
}

TEST(ChangeWizardTest, AbandonEndsAnOpenChangeAtOnce)
{
    for (const char* model : {"3C10", "3C12"}) {
        VirtualPrinter printer(quickInkjet(model));
        // Each model gets a change that stays open. On the 3C12 that is 10 05 without its finish,
        // since on the 3C10 the same command would end by itself.
        const QByteArray start = QByteArray(model) == "3C10" ? frame("11 13 00") + frame("10 03") : frame("10 05");
        printer.write(start, 0);
        EXPECT_NE(printer.lptStatus(100), 0x18) << model;
        printer.write(frame("10 08") + frame("11 13 01"), 100);
        // The status is asked at the very millisecond of the abandon, so no part of the change
        // duration may still run.
        EXPECT_EQ(printer.lptStatus(100), 0x18) << model;
        // A finish with nothing open does nothing.
        printer.write(frame("10 07"), 200);
        EXPECT_EQ(printer.lptStatus(200), 0x18) << model;
    }
}

// Status 57 takes the place of idle only. A running cleaning still reports 42 and the missing
// cartridge shows again once it ends.
TEST(ChangeWizardTest, MissingCartridgeReportsStatus57WhenIdle)
{
    PrinterConfig config = quickInkjet("3C10");
    config.noInkCartridge = true;
    VirtualPrinter printer(config);
    EXPECT_EQ(printer.lptStatus(0), 57);
    printer.write(frame("10 01"), 0);
    EXPECT_EQ(printer.lptStatus(999), 42);
    EXPECT_EQ(printer.lptStatus(1000), 57);
}

struct ValueCase {
    const char* name;
    const char* model;
    QByteArray set;       // written first (may be empty)
    QByteArray request;   // then read
    QByteArray expected;  // the reply
};

class InkjetValueTest : public testing::TestWithParam<ValueCase> {};

// An empty set leaves the configured default to be read, and an empty expectation means that the
// printer gives no reply. Both sides are compared as hex so that a failure can be read.
TEST_P(InkjetValueTest, ReadsBackWhatWasSet)
{
    const ValueCase& c = GetParam();
    VirtualPrinter printer(inkjetConfig(c.model));
    if (!c.set.isEmpty())
        printer.write(c.set, 0);
    EXPECT_EQ(exchange(printer, c.request, 1).toHex(' ').toUpper(), c.expected.toHex(' ').toUpper());
}

// Closes an adjustment. Without it the new value is not yet visible: the waiting case sends FD and
// still reads 00.
const QByteArray kSave = frame("10 00 01");

// Values are little-endian, and negative ones are in two's complement. 6A FF is -150, and a single
// FD sent to the 3C10 comes back widened to FD FF, both -3. On the 3C12 feed precision is kept per
// mode, so setting mode 3 to 7 leaves mode 0 at 6. Among the counters D2 04 is 1234, E1 10 is 4321
// and 2F 16 is 5679.
INSTANTIATE_TEST_SUITE_P(
    Frames, InkjetValueTest,
    testing::Values(
        // Alignment: 12 02 01 c, the value at offset 7.
        ValueCase{"Alignment3C10Default", "3C10", {}, frame("12 02 01 01"), frame("12 02 01 01 00")},
        ValueCase{"Alignment3C12Default", "3C12", {}, frame("12 02 01 05"), frame("12 02 01 05 06")},
        ValueCase{"AlignmentSet", "3C10", frame("10 00 00") + frame("11 02 01 02 FD") + kSave,
                  frame("12 02 01 02"), frame("12 02 01 02 FD")},
        ValueCase{"AdjustmentWaitsForTheClosingFrame", "3C10", frame("11 02 01 02 FD"),
                  frame("12 02 01 02"), frame("12 02 01 02 00")},
        // The 3C10 vertical adjustment and feed precision are one value.
        ValueCase{"Vertical3C10", "3C10", frame("11 31 00 6A FF") + kSave, frame("12 14 00"),
                  frame("12 14 00 6A FF")},
        ValueCase{"FeedPrecision3C10", "3C10", frame("11 31 00 FD") + kSave, frame("12 14 00"),
                  frame("12 14 00 FD FF")},
        ValueCase{"Vertical3C12", "3C12", frame("11 31 00 FB") + kSave, frame("12 16 00"),
                  frame("12 16 00 FB")},
        ValueCase{"FeedPrecision3C12Mode3", "3C12", frame("11 31 00 03 07") + kSave,
                  frame("12 16 00 03"), frame("12 16 00 03 07")},
        ValueCase{"FeedPrecision3C12OtherModeKept", "3C12", frame("11 31 00 03 07") + kSave,
                  frame("12 16 00 00"), frame("12 16 00 00 06")},
        // Drying wait at offset 5: 1/100 s, or 0.5 s steps on 3C12.
        ValueCase{"DryTime3C10", "3C10", frame("11 1D 96 00") + kSave, frame("12 09"), frame("12 09 96 00")},
        ValueCase{"DryTime3C12Default", "3C12", {}, frame("12 09"), frame("12 09 02 00")},
        // Counters: 32-bit at offset 6; the 3C12 has no black-cartridge counter.
        ValueCase{"BlackCounter3C10", "3C10", {}, frame("12 07 02"), frame("12 07 02 D2 04 00 00")},
        ValueCase{"TotalCounter3C12", "3C12", {}, frame("12 07 05"), frame("12 07 05 E1 10 00 00")},
        ValueCase{"NoBlackCounter3C12", "3C12", {}, frame("12 07 02"), {}},
        ValueCase{"CheckPageCounts", "3C10", frame("10 25 00"), frame("12 07 05"),
                  frame("12 07 05 2F 16 00 00")},
        // A print job counts a page on every counter; 5678 + 1.
        ValueCase{"PrintJobCounts", "3C10", QByteArray("page of text\f"), frame("12 07 05"),
                  frame("12 07 05 2F 16 00 00")},
        // Firmware version: eight bytes without a frame.
        ValueCase{"Firmware3C10", "3C10", {}, frame("12 01"), hex("03 00 01 02 15 11 24 20")},
        ValueCase{"Firmware3C12", "3C12", {}, frame("12 01"), hex("12 00 05 03 20 03 25 20")},
        ValueCase{"NotAnInkjet", "2D40", {}, frame("12 01"), {}}),
    [](const auto& p) { return std::string(p.param.name); });

QByteArray le32(uint32_t v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
    return out;
}

// Takes the value at the given index from a run of little-endian 32-bit numbers, highest byte
// first. The cast to an unsigned byte keeps bytes from 80 up from being sign-extended into the
// result.
uint32_t field(const QByteArray& reply, int index)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(reply[4 * index + i]);
    return v;
}

TEST(ClockTest, SetTakesEffectAtTheRestartAndRuns)
{
    VirtualPrinter printer(inkjetConfig("3C10"));
    const QByteArray set = hex("1B 1D 1E 10 35 04") + le32(1754039103) + hex("1B 1D 1F");  // 2025-08-01 09:05:03
    printer.write(set, 1000);
    // This is the start of 2025 in UTC, the clock's value before the new time is taken over.
    EXPECT_EQ(printer.clockSecs(1000), 1735689600) << "not before the restart";
    printer.write(frame("11 01"), 2000);

    // The restart was at 2000 and the read is at 4500, so 2.5 seconds have run. Only whole seconds
    // count, which turns 09:05:03 into 09:05:05.
    const QByteArray reply = exchange(printer, frame("10 35 03"), 4500);
    // Eight numbers of four bytes, without a frame around them. The length must hold before the
    // loop indexes into the reply.
    ASSERT_EQ(reply.size(), 32);
    // second, minute, hour, day, weekday, day of year, month, year
    const uint32_t expected[] = {5, 5, 9, 1, 5, 212, 8, 2025};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(field(reply, i), expected[i]) << i;
}

TEST(LockTest, UnlockAndLockAreKept)
{
    VirtualPrinter printer(inkjetConfig("3C12"));
    ASSERT_TRUE(printer.inkjet().screenLocked);
    // The screen is unlocked with a code of two bytes, which is kept. For the paper box the last
    // byte decides: 04 unlocks it and 03, sent below, locks it.
    printer.write(frame("10 38 02 12 34") + frame("10 38 01 04"), 0);
    EXPECT_FALSE(printer.inkjet().screenLocked);
    EXPECT_EQ(printer.inkjet().screenUnlockCode, hex("12 34"));
    EXPECT_FALSE(printer.inkjet().paperBoxLocked);
    printer.write(frame("10 38 01 03"), 1);
    EXPECT_TRUE(printer.inkjet().paperBoxLocked);
}

} // namespace
} // namespace ps::vprinter
