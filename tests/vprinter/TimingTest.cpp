/*
 * Checks when a VirtualPrinter's answers become readable and how configured faults change them.
 * Times are plain millisecond arguments to write, read and the status calls, so the tests step
 * through them without sleeping. Most cases write kRequest to a printer holding one setting and
 * compare what read returns with kReply; the last group samples the status at the edges of busy
 * periods instead.
 */
#include "VPrinterTestUtil.h"

#include <gtest/gtest.h>

namespace ps::vprinter {
namespace {

using test::frame;
using test::hex;

const QByteArray kRequest = frame("05 03 01 10");
const QByteArray kReply = frame("05 03 01 10 01 07");  // 12 bytes

// Key 0x10 is the last body byte of kRequest, and the values 1 and 7 are the 01 07 that kReply
// adds to the echoed request.
PrinterConfig withSetting()
{
    PrinterConfig config;
    config.settings.insert(0x10, {1, 7});
    return config;
}

TEST(TimingTest, NothingIsReadableBeforeTheLatencyHasPassed)
{
    PrinterConfig config = withSetting();
    config.latencyMs = 40;
    VirtualPrinter printer(config);
    EXPECT_EQ(printer.nextReadableAtMs(), -1);
    printer.write(kRequest, 100);
    // Written at 100 with a latency of 40, the reply is due at 140, and that millisecond already
    // counts as readable; -1 means nothing is waiting.
    EXPECT_EQ(printer.nextReadableAtMs(), 140);
    EXPECT_TRUE(printer.read(100, 139).isEmpty());
    EXPECT_EQ(printer.read(100, 140), kReply);
    EXPECT_EQ(printer.nextReadableAtMs(), -1);
}

TEST(TimingTest, ChunkedReplyArrivesPieceByPiece)
{
    PrinterConfig config = withSetting();
    // The 12 bytes are split into 5, 5 and 2, due at 0, 50 and 100.
    config.replyChunkBytes = 5;
    config.chunkIntervalMs = 50;
    VirtualPrinter printer(config);
    printer.write(kRequest, 0);
    QByteArray got = printer.read(100, 0);
    EXPECT_EQ(got.size(), 5);
    EXPECT_TRUE(printer.read(100, 49).isEmpty());
    EXPECT_EQ(printer.nextReadableAtMs(), 50);
    got += printer.read(100, 50);
    EXPECT_EQ(got.size(), 10);
    got += printer.read(100, 1000);  // the rest, at once when read late
    EXPECT_EQ(got, kReply);
}

TEST(TimingTest, ReadTakesAtMostMaxBytesAndKeepsTheRest)
{
    VirtualPrinter printer(withSetting());
    printer.write(kRequest, 0);
    EXPECT_EQ(printer.read(3, 0), kReply.left(3));
    EXPECT_EQ(printer.read(100, 0), kReply.mid(3));
}

TEST(TimingTest, GarbageGoesAheadOfEveryReply)
{
    PrinterConfig config = withSetting();
    config.garbageBeforeReply = hex("00 FF 1B");
    VirtualPrinter printer(config);
    // Two frames in one write get two replies, each with its own garbage in front: 3 + 12 + 3 + 12
    // bytes.
    printer.write(kRequest + kRequest, 0);
    EXPECT_EQ(printer.read(100, 0), hex("00 FF 1B") + kReply + hex("00 FF 1B") + kReply);
}

TEST(TimingTest, DroppedRepliesAreNeverSent)
{
    PrinterConfig config = withSetting();
    config.dropReplies = 1;
    VirtualPrinter printer(config);
    printer.write(kRequest, 0);
    EXPECT_EQ(printer.nextReadableAtMs(), -1);
    printer.write(kRequest, 10);
    EXPECT_EQ(printer.read(100, 10), kReply);
    // The configured single drop was used up by the first request, so this call arms a new one.
    printer.dropNextReplies(1);
    printer.write(kRequest, 20);
    EXPECT_TRUE(printer.read(100, 1000).isEmpty());
}

TEST(TimingTest, ShortWriteAcceptsOnlyPartOfTheBytes)
{
    PrinterConfig config = withSetting();
    config.shortWriteBytes = 5;
    VirtualPrinter printer(config);
    EXPECT_EQ(printer.write(kRequest, 0), 5);
    EXPECT_TRUE(printer.read(100, 0).isEmpty());
    // The rest written later completes the frame.
    EXPECT_EQ(printer.write(kRequest.mid(5) + kRequest, 1), 5);
    EXPECT_EQ(printer.read(100, 1), kReply);
}

TEST(TimingTest, UnpluggedPrinterTakesAndGivesNothing)
{
    PrinterConfig config = withSetting();
    config.unplugged = true;
    VirtualPrinter printer(config);
    EXPECT_EQ(printer.write(kRequest, 0), -1);
    EXPECT_TRUE(printer.vendorStatus(0).isEmpty());
    EXPECT_TRUE(printer.transcript().empty());
    printer.setUnplugged(false);
    EXPECT_EQ(printer.write(kRequest, 1), kRequest.size());
    printer.setUnplugged(true);
    // The reply to the write at 1 would be due by now, but unplugging hides it.
    EXPECT_TRUE(printer.read(100, 1).isEmpty());
}

TEST(TimingTest, ClearOutputDrainsThePort)
{
    VirtualPrinter printer(withSetting());
    printer.write(kRequest, 0);
    printer.clearOutput();
    EXPECT_EQ(printer.nextReadableAtMs(), -1);
    EXPECT_TRUE(printer.read(100, 0).isEmpty());
}

struct BusyCase {
    int64_t atMs;
    uint8_t status;
    bool vendorBusy;
};

class BusyPeriodTest : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyPeriodTest, StatusAndVendorBitFollowThePeriods)
{
    PrinterConfig config;
    config.busy = {{100, 200}};
    VirtualPrinter printer(config);
    // Periods added at run time join the configured ones. The end is exclusive, so 500 to 501 is
    // busy for one millisecond.
    printer.addBusyPeriod(500, 501);
    const BusyCase& c = GetParam();
    EXPECT_EQ(printer.lptStatus(c.atMs), c.status);
    const QByteArray vendor = printer.vendorStatus(c.atMs);
    // Stops the test before byte 2 is indexed if the answer is short or empty.
    ASSERT_EQ(vendor.size(), 8);
    EXPECT_EQ((uint8_t(vendor[2]) & 0x04) != 0, c.vendorBusy);
}

INSTANTIATE_TEST_SUITE_P(Times, BusyPeriodTest,
                         testing::Values(BusyCase{99, 0x18, false}, BusyCase{100, 31, true},
                                         BusyCase{199, 31, true}, BusyCase{200, 0x18, false},
                                         BusyCase{500, 31, true}, BusyCase{501, 0x18, false}));

} // namespace
} // namespace ps::vprinter
