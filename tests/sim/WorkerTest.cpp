/*
 * Drives TRWPrinter against a scripted USB vendor layer and a virtual clock, so timeouts cost no
 * real time. A test queues the reads, sets the parameters, executes the worker on its own thread
 * and then looks at the requests the script recorded. The record ties each worker to the fixture's
 * count, last outcome and state file, so these carry over from one worker to the next within a
 * test. An exchange that finds the script empty ends as a timeout.
 */
#include "ScriptedVendorUsb.h"
#include "comm/PrinterStateRecord.h"
#include "comm/ThreadRWPrinter.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace ps {
namespace {

class WorkerTest : public testing::Test {
protected:
    // scopedClock and scopedVendor install the test's clock and USB layer and own them; vendor
    // stays as a plain pointer for scripting. It must be declared before scopedVendor, which is
    // initialised from it.
    WorkerTest()
        : vendor(new test::ScriptedVendorUsb), scopedClock(std::make_unique<VirtualClock>()),
          scopedVendor(std::unique_ptr<VendorUsb>(vendor))
    {
        stateFile = dir.filePath(u"Demo Printer.ini"_qs);
    }
    // Ends the run even when a test stops early, so that a switch to AtRunEnd does not reach the
    // next test.
    ~WorkerTest() override { PrinterStateRecord::endRun(); }
    QByteArray fileBytes() const
    {
        QFile file(stateFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The record points into the fixture, so workers must not outlive it. readOnLastFail is
    // copied, so a test has to change it before calling this.
    RWPrinterRecord record()
    {
        RWPrinterRecord r;
        r.stateFile = stateFile;
        r.readCount = &count;
        r.lastOutcome = &last;
        r.readOnLastFail = readOnLastFail;
        r.disableReadConfirmation = [this] { confirmationOff = true; };
        return r;
    }
    // Runs one exchange on the test's thread, as a run without windows does.
    bool run(TRWPrinter& worker)
    {
        worker.Execute();
        return worker.Result();
    }

    test::TestPlatform platform;
    QTemporaryDir dir;
    QString stateFile;
    test::ScriptedVendorUsb* vendor;
    ScopedClock scopedClock;
    ScopedVendorUsb scopedVendor;
    int32_t count = 0;
    bool last = false;
    int32_t readOnLastFail = 1;
    bool confirmationOff = false;
};

TEST_F(WorkerTest, IgnoresBlanksAndTabsBetweenPairs)
{
    TRWPrinter worker(record());
    // The third argument is false: the bytes are written and no reply is read.
    worker.SetParameters(0, u" 1B\t1D 1E  05\t\t03 "_qs, false, 100, 0, false, 0, 64);
    EXPECT_TRUE(run(worker));
    ASSERT_EQ(vendor->written.size(), 1);
    EXPECT_EQ(vendor->written[0], QByteArray("\x1B\x1D\x1E\x05\x03"));
    // Printer index 0 is opened as number 1; the vendor layer counts from one.
    EXPECT_EQ(vendor->opened, QList<int32_t>{1});
    EXPECT_EQ(vendor->closes, 1);
}

TEST_F(WorkerTest, ContinuationReadsJoinTheParts)
{
    for (int i = 0; i < 6; ++i) // nothing stale to drain
        vendor->reads.push_back({QByteArray(), kErrorTimeout});
    vendor->reads.push_back({QByteArray(60, 'a'), 0});
    // After the six empty drain reads, the main read gets 60 bytes and the continuation 40.
    // Received() gives the total of 100, LastRead() only the last part.
    vendor->reads.push_back({QByteArray(40, 'b'), 0});
    TRWPrinter worker(record());
    worker.SetParameters(0, u"10"_qs, true, 3500, 0, true, 30, 4096);
    EXPECT_TRUE(run(worker));
    EXPECT_EQ(worker.Received(), 100);
    EXPECT_EQ(worker.LastRead(), 40);
    EXPECT_EQ(vendor->cancels, 1);
    // Draining: five reads of 10 ms and one of 20 ms, then the main read and the parts.
    ASSERT_GE(vendor->readRequests.size(), 9);
    EXPECT_EQ(vendor->readRequests[0].second, 10);
    EXPECT_EQ(vendor->readRequests[5].second, 20);
    EXPECT_EQ(vendor->readRequests[6].second, 3500);
    EXPECT_EQ(vendor->readRequests[7].second, 100);
    QByteArray data(100, '\0');
    int32_t n = 0;
    // The room is given as the last usable index, not as a size, so 99 is enough for 100 bytes.
    ASSERT_TRUE(worker.GetData(data.data(), 99, false, n));
    EXPECT_EQ(data, QByteArray(60, 'a') + QByteArray(40, 'b'));
}

TEST_F(WorkerTest, APrinterThatNeverFallsSilentIsCutOff)
{
    // A stream that never ends (the first six pieces are drained as stale input).
    for (int i = 0; i < 100000; ++i)
        vendor->reads.push_back({QByteArray(1, 'x'), 0, 50});
    TRWPrinter worker(record());
    worker.SetParameters(0, u"10"_qs, true, 3500, 0, true, 0, 4096);
    // Being cut off is not a failure: the exchange succeeds and keeps what had arrived.
    EXPECT_TRUE(run(worker));
    // The clock is new for this test, so its reading is the time the exchange took. The bound
    // allows 1000 ms beyond the continuation limit.
    EXPECT_LE(Platform::clock().monotonicMs(), TRWPrinter::kContinuationLimitMs + 1000);
    EXPECT_GT(worker.Received(), 100);
}

TEST_F(WorkerTest, GetDataChecksTheRoom)
{
    // No drain reads are scripted here, because with the sixth argument false the first read is
    // already the reply.
    vendor->reads.push_back({QByteArray(64, 'a'), 0});
    TRWPrinter fits(record());
    fits.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 4096);
    ASSERT_TRUE(run(fits));
    char buffer[65];
    int32_t n = 0;
    // 64 bytes fill indexes 0 to 63 and just fit; the 65 bytes below do not.
    EXPECT_TRUE(fits.GetData(buffer, 63, false, n));
    EXPECT_EQ(n, 64);

    vendor->reads.push_back({QByteArray(65, 'a'), 0});
    TRWPrinter tooMuch(record());
    tooMuch.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 4096);
    ASSERT_TRUE(run(tooMuch));
    // A value the call must overwrite: a reply that is too long sets the length to 0.
    n = 7;
    EXPECT_FALSE(tooMuch.GetData(buffer, 63, false, n));
    EXPECT_EQ(n, 0);

    // With the third argument of GetData true, bytes before the head 1B 1D 1E are dropped: 9
    // received less 2 nulls leaves 7. The length is explicit because the data begins with nulls.
    vendor->reads.push_back({QByteArray("\0\0\x1B\x1D\x1E\x01\x1B\x1D\x1F", 9), 0});
    TRWPrinter head(record());
    head.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 4096);
    ASSERT_TRUE(run(head));
    EXPECT_TRUE(head.GetData(buffer, 63, true, n));
    EXPECT_EQ(n, 7);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("\x1B\x1D\x1E"));

    vendor->reads.push_back({QByteArray("\0\0\0", 3), 0});
    TRWPrinter noHead(record());
    noHead.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 4096);
    ASSERT_TRUE(run(noHead));
    // Unlike the reply that is too long, a missing head leaves the length as it was, so callers
    // must go by the result and not by n.
    n = 5;
    EXPECT_FALSE(noHead.GetData(buffer, 63, true, n));
    EXPECT_EQ(n, 5);
}

TEST_F(WorkerTest, RecordsCountAndOutcome)
{
    // The only reply in the script; the second worker finds none and times out.
    vendor->reads.push_back({QByteArray("reply"), 0});
    TRWPrinter ok(record());
    ok.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 64);
    EXPECT_TRUE(run(ok));
    TRWPrinter timesOut(record());
    timesOut.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 64);
    EXPECT_FALSE(run(timesOut));
    TRWPrinter writeOnly(record());
    writeOnly.SetParameters(0, u"10"_qs, false, 100, 0, false, 0, 64);
    EXPECT_TRUE(run(writeOnly));

    const auto state = IniFile::fromFile(stateFile);
    ASSERT_TRUE(state);
    // The count covers the two exchanges that read, including the one that failed. The write-only
    // one adds nothing.
    EXPECT_EQ(state->readInteger(u"ReadPrinter", u"Count", -1), 2);
    // The file holds success as -1. It comes from the write-only exchange, which replaced the
    // failure before it.
    EXPECT_EQ(state->readString(u"ReadPrinter", u"Last", {}), u"-1"_qs);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(last);
    EXPECT_FALSE(confirmationOff); // ReadOnLastFail is 1
}

// A run without windows counts on in memory and writes its record once, when it ends; the
// file's other sections stay.
TEST_F(WorkerTest, ARunWithoutWindowsWritesItsRecordWhenItEnds)
{
    const QByteArray before =
        "[PrinterInfo]\r\nPrinterName=VD-240\r\n[ReadPrinter]\r\nCount=40\r\nLast=0\r\n";
    test::writeFile(dir, u"Demo Printer.ini"_qs, before);
    // Must come before the first exchange, which would otherwise write the file at once.
    PrinterStateRecord::setWrites(PrinterStateRecord::Writes::AtRunEnd);
    vendor->reads.push_back({QByteArray("reply"), 0});
    TRWPrinter ok(record());
    ok.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 64);
    EXPECT_TRUE(run(ok));
    vendor->reads.push_back({QByteArray("reply"), 0});
    TRWPrinter again(record());
    again.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 64);
    EXPECT_TRUE(run(again));
    // The fixture's count began at 0, so 42 shows that the 40 in the file was taken up before the
    // two exchanges were added.
    EXPECT_EQ(count, 42);
    EXPECT_EQ(fileBytes(), before);

    PrinterStateRecord::endRun();
    EXPECT_EQ(fileBytes(),
              "[PrinterInfo]\r\nPrinterName=VD-240\r\n[ReadPrinter]\r\nCount=42\r\nLast=-1\r\n");

    // The next run writes after each exchange again, as a run with windows does.
    TRWPrinter timesOut(record());
    timesOut.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 64);
    EXPECT_FALSE(run(timesOut));
    // The file already shows the failure, without another endRun(): count 43 and Last=0.
    EXPECT_EQ(fileBytes(),
              "[PrinterInfo]\r\nPrinterName=VD-240\r\n[ReadPrinter]\r\nCount=43\r\nLast=0\r\n");
}

TEST_F(WorkerTest, AFailureAfterEarlierReadsCanSwitchConfirmationOff)
{
    // Has to be set before record() copies it; with the default of 1, a failure leaves
    // confirmation on.
    readOnLastFail = 0;
    TRWPrinter first(record());
    first.SetParameters(0, u"10"_qs, true, 100, 0, false, 0, 64);
    EXPECT_FALSE(run(first)); // count 1 after this read: the switch goes on
    EXPECT_TRUE(confirmationOff);
    EXPECT_FALSE(last);
}

TEST_F(WorkerTest, ShortWritesAndUnopenablePrintersFail)
{
    // The vendor layer reports 3 of the 4 bytes written, so the exchange fails and no read is
    // tried.
    vendor->writeResult = 3;
    TRWPrinter shortWrite(record());
    shortWrite.SetParameters(0, u"10 11 12 13"_qs, true, 100, 0, false, 0, 64);
    EXPECT_FALSE(run(shortWrite));
    EXPECT_TRUE(vendor->readRequests.isEmpty());

    TRWPrinter nobody(record());
    // The scripted layer does not open this printer, so the exchange must end before anything is
    // written.
    nobody.SetParameters(4, u"10"_qs, true, 100, 0, false, 0, 64);
    const qsizetype writes = vendor->written.size();
    EXPECT_FALSE(run(nobody));
    EXPECT_EQ(vendor->written.size(), writes);
    EXPECT_FALSE(last);
}

} // namespace
} // namespace ps
