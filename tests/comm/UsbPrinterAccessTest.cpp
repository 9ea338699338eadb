/*
 * Runs the two USB printer classes, and the free functions that take a queue name, against fakes
 * of the vendor library, the device files, the spooler and the clock. A test first scripts the
 * fakes (attached printers, bytes accepted per write, queued replies), then calls the code and
 * reads the fakes' logs back to see which device got how many bytes. Changes to the printer list
 * come before the printer object is made. Both classes list the printers in the same order, so
 * index 0 is kFile0 and index 1 is kFile1. They differ in where serial numbers come from, in the
 * pause between chunks and in how they treat a short write.
 */
#include "FakeSpooler.h"
#include "FakeUsb.h"
#include "comm/Lib_USBPrinter.h"
#include "comm/PrinterErrors.h"
#include "comm/USBPrinterPort.h"
#include "comm/UsbPrinterListing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

// The part VD240A0001 differs from the library's serial SN-A on purpose of the checks: the serial
// in a listing shows whether it came from the file name or from the library.
const QString kFile0 = QStringLiteral(
    "\\\\?\\usb#vid_2e1a&pid_0240#VD240A0001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
const QString kFile1 = QStringLiteral("\\\\?\\usb#vid_2e1a&pid_0312#VJ312C0004#{guid}");

// Two printers on the vendor library, their device files, a spooler that knows them.
class UsbFixture : public testing::Test {
protected:
    // The raw pointers are set first and then handed to the scoped members as owners. Members are
    // initialised in the order of their declaration, so the pointers must stay declared above the
    // scoped members that read them.
    UsbFixture()
        : clock(new VirtualClock),
          vendor(new test::FakeVendorUsb(
              {{kFile0.toLatin1(), "SN-A", "USB001", "MFG:Veltrani;MDL:VD-240;DES:Dot matrix;"},
               {kFile1.toLatin1(), "SN-B", "USB004", "MFG:Veltrani ;CLS:PRINTER;MDL: VJ-312"}})),
          devices(new test::FakeUsbDevices), spooler(new test::FakeSpooler),
          scopedClock(std::unique_ptr<Clock>(clock)),
          scopedVendor(std::unique_ptr<VendorUsb>(vendor)),
          scopedDevices(std::unique_ptr<UsbPrintDevices>(devices)),
          scopedSpooler(std::unique_ptr<Spooler>(spooler))
    {
        // Indexing alone inserts an empty log for the device file.
        devices->logs[kFile0];
        devices->logs[kFile1];
        // Three queues for three routes: a USB port in capitals, the same port in lower case, and
        // a port that is not USB at all.
        spooler->printers.insert(u"Dot"_qs, PrinterInfo{u"USB001"_qs, u"Veltrani VD-240"_qs, 0});
        spooler->printers.insert(u"Lower"_qs, PrinterInfo{u"usb001"_qs, u"x"_qs, 0});
        spooler->printers.insert(u"Net"_qs, PrinterInfo{u"ZIZED_1"_qs, u"x"_qs, 0});
    }
    test::TestPlatform platform;
    // These pointers do not own the fakes; they are there for scripting and checking, and are
    // valid as long as the scoped members below live.
    VirtualClock* clock;
    test::FakeVendorUsb* vendor;
    test::FakeUsbDevices* devices;
    test::FakeSpooler* spooler;
    // Destruction runs from the bottom up, so the spooler goes first and the test platform last.
    ScopedClock scopedClock;
    ScopedVendorUsb scopedVendor;
    ScopedUsbDevices scopedDevices;
    ScopedSpooler scopedSpooler;
};

TEST_F(UsbFixture, EnumeratesWithTheDeviceIdFields)
{
    TUSBPrinter usb(true);
    ASSERT_EQ(usb.Count(), 2);
    std::vector<TUSBPrinterInfo> infos;
    usb.GetActiveUSBPrinters(infos, false);
    EXPECT_EQ(infos[0].DES, u"Dot matrix"_qs);
    EXPECT_EQ(infos[0].SN, u"SN-A"_qs);
    // The model is the last field, without ";": taken whole. No DES: maker and model.
    EXPECT_EQ(infos[1].MDL, u" VJ-312"_qs);
    // The blanks around maker and model shrink to one in the fallback description, while the MDL
    // field itself keeps its leading blank.
    EXPECT_EQ(infos[1].DES, u"Veltrani VJ-312"_qs);
    QStringList lines;
    usb.GetActiveUSBPrinters(lines, false);
    // The list text joins maker and model as they are, with nothing between: "Veltrani" and
    // "VD-240" touch, while "Veltrani " and " VJ-312" show two blanks.
    EXPECT_EQ(lines, QStringList({u"USB001:  VeltraniVD-240   <SN-A>"_qs,
                                  u"USB004:  Veltrani  VJ-312   <SN-B>"_qs}));
}

TEST_F(UsbFixture, ThePortClassTakesSerialNumbersFromTheDeviceFiles)
{
    TUSBPrinterPort port(true);
    QStringList lines;
    port.GetActiveUSBPrinters(lines, false);
    EXPECT_EQ(lines.value(0), u"USB001:  VeltraniVD-240   <VD240A0001>"_qs);
    EXPECT_EQ(vendor->serialCalls, 0);
    // The cases fix where the search for hashes begins. Hashes at index 5 or 7 are passed over,
    // one at index 10 opens the serial. The closing hash counts from three places after the
    // opening one: "ab" closes at 13, but after "a" the hash at 12 is too near, so the text runs
    // on to the hash at 16 and gives "a#bcd".
    const struct {
        const char16_t* file;
        const char16_t* serial;
    } cases[] = {{u"\\\\?\\usb#vid_1&pid_2#SER#{g}", u"SER"},
                 {u"short#a#b", u""},
                 {u"0123456789#ab#cd#", u"ab"}, {u"0123456789#a#bcd#", u"a#bcd"},
                 {u"no hashes at all", u""}};
    for (const auto& c : cases)
        EXPECT_EQ(SerialFromFileName(QString::fromUtf16(c.file)), QString::fromUtf16(c.serial));
}

TEST_F(UsbFixture, NoPrinterAttached)
{
    vendor->printers.clear();
    TUSBPrinter usb(true);
    EXPECT_EQ(usb.Count(), 0);
    // The old line must be gone afterwards: the call replaces the caller's list and does not
    // append to it.
    QStringList lines{u"stale"_qs};
    usb.GetActiveUSBPrinters(lines, false);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(usb.OpenUSBPort(0));
    // Index -1 is not an error: the call succeeds with 0 bytes written. Index 0 with no printer
    // attached does fail, as checked below.
    const Result<int32_t> nothing = usb.WriteData(-1, "x", 1);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(*nothing, 0);

    // The self-contained operations fail before anything is sent or read.
    const Result<int32_t> written = usb.WriteData(0, "x", 1);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), printerNotFoundText());
    char buffer[8] = "abc";
    int32_t n = 3;
    TUSBPrinterPort port(true);
    // The braced list makes the four calls before the first check, so the checks of n and buffer
    // after the loop cover them together.
    for (const Status& done :
         {usb.ReadData(0, buffer, n), usb.WriteAndRead(0, buffer, n, 8),
          usb.WriteAndRead(0, "x", 1, buffer, n), port.WriteAndRead(0, buffer, n, 8)}) {
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error(), printerNotFoundText());
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(QByteArray(buffer), QByteArray("abc"));
}

TEST_F(UsbFixture, WithoutAnOpenDeviceWritesAndReadsFail)
{
    // This reply must still be queued at the end, which shows that the failed reads did not reach
    // the device.
    devices->logs[kFile0].reads.push_back({"reply", 0});
    TUSBPrinter usb(true);
    TUSBPrinterPort port(true);
    const struct {
        UsbPrinterAccess* access;
        const char16_t* text;
    } cases[] = {
        {&usb, u"Assertion failed: the USB device is not open (COMM\\Lib_USBPrinter)"},
        {&port, u"Assertion failed: the USB device is not open (COMM\\USBPrinterPort)"},
    };
    for (const auto& c : cases) {
        const Result<int32_t> written = c.access->Write("abc", 3);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), QString::fromUtf16(c.text));
        char buffer[8] = {};
        int32_t n = 8;
        const Status read = c.access->Read(buffer, n);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), QString::fromUtf16(c.text));
        // A failed read leaves the caller's length alone, so 8 is still the buffer size and not a
        // count of bytes read.
        EXPECT_EQ(n, 8);
    }
    EXPECT_TRUE(devices->logs[kFile0].chunks.isEmpty());
    EXPECT_EQ(devices->logs[kFile0].reads.size(), 1u);
}

TEST_F(UsbFixture, PortNamesMustSayUSBInCapitals)
{
    devices->status.insert(kFile0, 31);
    TUSBPrinter usb(true);
    uint8_t status = 0;
    // No port was opened before this call: the status query finds the device by the port name
    // itself.
    EXPECT_TRUE(usb.GetPrinterStatusByte(u"USB001"_qs, status));
    EXPECT_EQ(status, 31);
    EXPECT_FALSE(usb.OpenUSBPort(u"usb001"_qs));
    EXPECT_FALSE(usb.GetPrinterStatusByte(u"usb001"_qs, status));
    EXPECT_TRUE(usb.OpenUSBPort(u"USB001"_qs));

    // An object made without enumeration knows no port at all.
    TUSBPrinterPort bare(false);
    EXPECT_FALSE(bare.GetPrinterStatusByte(u"USB001"_qs, status));

    // The sender's own check reads the port name in capitals, but the device does not open by
    // the lower-case name: the bytes go through the driver instead.
    int32_t replyLength = 0;
    EXPECT_EQ(SendPrinterData(u"Lower"_qs, "abc", 3, replyLength, nullptr), 0);
    EXPECT_TRUE(devices->logs[kFile0].chunks.isEmpty());
    // The channel name holds the session number, so the expected text is built from the test
    // platform's own. One entry means the driver was asked once.
    EXPECT_EQ(spooler->requests, QStringList{QStringLiteral("Session\\%1\\VTPRW_APP1")
                                             .arg(Platform::system().sessionId())});
    // The same device does open by "USB001": the three bytes arrive as one chunk, and the result
    // is 1 because no reply was read.
    EXPECT_EQ(SendPrinterData(u"Dot"_qs, "abc", 3, replyLength, nullptr), 1);
    EXPECT_EQ(devices->logs[kFile0].chunks, QList<int32_t>({3}));
}

TEST_F(UsbFixture, PrintersOpenBySerialNumberInAnyCase)
{
    TUSBPrinter usb(true);
    EXPECT_FALSE(usb.OpenUSBPrinter(u"SN-C"_qs));
    // An empty serial number must not match the first printer found.
    EXPECT_FALSE(usb.OpenUSBPrinter(u""_qs));
    ASSERT_TRUE(usb.OpenUSBPrinter(u"sn-b"_qs));
    EXPECT_EQ(usb.Write("abc", 3).value_or(-1), 3);
    EXPECT_TRUE(devices->logs[kFile0].chunks.isEmpty());
    EXPECT_EQ(devices->logs[kFile1].chunks, QList<int32_t>({3}));
    usb.CloseUSBPort();

    // The self-contained write finds the printer the same way; an unknown number gives -1.
    EXPECT_EQ(usb.WriteData(u"SN-A"_qs, "abcd", 4).value_or(-2), 4);
    EXPECT_EQ(devices->logs[kFile0].chunks, QList<int32_t>({4}));
    // The -1 is the value of a successful result. An error would show as -2 here, which is why the
    // fallback differs from the expected number.
    EXPECT_EQ(usb.WriteData(u"SN-C"_qs, "abcd", 4).value_or(-2), -1);
    // Two chunks in total, the 3 bytes for SN-B and the 4 for SN-A: nothing was sent for the
    // unknown number.
    EXPECT_EQ(devices->logs[kFile0].chunks.size() + devices->logs[kFile1].chunks.size(), 2);
}

// -1 the write fell short, 1 written with no reply, 2 written and a reply read.
TEST_F(UsbFixture, SendPrinterDataSaysWhatHappened)
{
    char reply[16] = {};
    int32_t replyLength = sizeof reply;
    // The device takes 2 of the 4 bytes. The log holds the length offered, so a single 4 also
    // shows that the remaining 2 bytes were not tried again.
    devices->logs[kFile0].acceptPerWrite = 2;
    EXPECT_EQ(SendPrinterData(u"Dot"_qs, "abcd", 4, replyLength, reply), -1);
    EXPECT_EQ(devices->logs[kFile0].chunks, QList<int32_t>({4}));

    devices->logs[kFile0].acceptPerWrite = INT32_MAX;
    devices->logs[kFile0].reads.push_back({"reply", 0});
    // The length goes in as the buffer's size and comes back as the reply's length, so it has to
    // be set again before another call.
    replyLength = sizeof reply;
    EXPECT_EQ(SendPrinterData(u"Dot"_qs, "abcd", 4, replyLength, reply), 2);
    EXPECT_EQ(QByteArray(reply, replyLength), QByteArray("reply"));

    // The one queued reply has been used up, so the same call now ends with 1 and a length of 0.
    replyLength = sizeof reply;
    EXPECT_EQ(SendPrinterData(u"Dot"_qs, "abcd", 4, replyLength, reply), 1);
    EXPECT_EQ(replyLength, 0);
    EXPECT_TRUE(spooler->requests.isEmpty()) << "the driver channel was used";
}

TEST_F(UsbFixture, WritesGoOutInChunksOf4096)
{
    const QByteArray data(10000, 'x');
    TUSBPrinter usb(true);
    ASSERT_TRUE(usb.OpenUSBPort(0));
    EXPECT_EQ(usb.Write(data.constData(), int32_t(data.size())).value_or(-1), 10000);
    // 10000 bytes split into 4096 + 4096 + 1808.
    EXPECT_EQ(devices->logs[kFile0].chunks, QList<int32_t>({4096, 4096, 1808}));
    EXPECT_EQ(devices->logs[kFile0].chunkTimes.back() - devices->logs[kFile0].chunkTimes.front(), 0);

    TUSBPrinterPort port(true);
    ASSERT_TRUE(port.OpenUSBPort(1));
    EXPECT_EQ(port.Write(data.constData(), 5000).value_or(-1), 5000);
    EXPECT_EQ(devices->logs[kFile1].chunks, QList<int32_t>({4096, 904}));
    // The port class lets 10 pass on the virtual clock between its chunks, where TUSBPrinter above
    // sends them without a pause.
    EXPECT_EQ(devices->logs[kFile1].chunkTimes[1] - devices->logs[kFile1].chunkTimes[0], 10);
}

TEST_F(UsbFixture, TimeOutsLeaveTheCountSoFar)
{
    devices->logs[kFile0].reads.push_back({"abc", kErrorTimeout});
    devices->logs[kFile0].acceptPerWrite = 100;
    TUSBPrinter usb(true);
    ASSERT_TRUE(usb.OpenUSBPort(0));
    char buffer[64];
    int32_t n = sizeof buffer;
    // A timeout counts as success with the bytes that did arrive. The last error is what tells a
    // caller that the read was cut short.
    ASSERT_TRUE(usb.Read(buffer, n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(GetLastError(), kErrorTimeout);
    const QByteArray data(5000, 'x');
    // 100 bytes of the first 4096 are taken and the write stops there: the remaining 904 are not
    // offered, hence one chunk in the log.
    EXPECT_EQ(usb.Write(data.constData(), 5000).value_or(-1), 100);
    EXPECT_EQ(GetLastError(), kErrorTimeout);
    EXPECT_EQ(devices->logs[kFile0].chunks.size(), 1);
}

TEST_F(UsbFixture, WriteAndReadRefusesAShortWrite)
{
    devices->logs[kFile0].acceptPerWrite = 2;
    devices->logs[kFile0].reads.push_back({"unread", 0});
    TUSBPrinter usb(true);
    char buffer[16] = "abcd";
    int32_t n = 4;
    // One buffer serves both directions: n is the number of bytes to send and 16 is the room for
    // the reply.
    const Status done = usb.WriteAndRead(0, buffer, n, 16);
    ASSERT_FALSE(done);
    // The number in the message is the count that did go out, 2 of 4.
    EXPECT_EQ(done.error(), u"Writing the data failed: 2"_qs); // the tests run in English
    // Nothing is read and the counts are left as they were.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(QByteArray(buffer), QByteArray("abcd"));
    EXPECT_EQ(devices->logs[kFile0].reads.size(), 1u);
    // The port class does not check the count: it reads on.
    devices->logs[kFile1].acceptPerWrite = 2;
    devices->logs[kFile1].reads.push_back({"reply", 0});
    TUSBPrinterPort port(true);
    n = 4;
    ASSERT_TRUE(port.WriteAndRead(1, buffer, n, 16));
    EXPECT_EQ(QByteArray(buffer, n), QByteArray("reply"));
}

TEST_F(UsbFixture, CurrentStatusCopiesWhatFits)
{
    devices->vendor[kFile0] = {QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8)};
    TUSBPrinter usb(true);
    char buffer[4] = {9, 9, 9, 9};
    int32_t size = 4;
    ASSERT_TRUE(usb.GetPrinterCurrentStatus(0, buffer, size));
    // The size comes back as the full length of the answer, 8, although 4 bytes were copied. A
    // caller must not take it as the number of valid bytes in a smaller buffer.
    EXPECT_EQ(size, 8);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("\x01\x02\x03\x04"));
    EXPECT_FALSE(usb.GetPrinterCurrentStatus(1, buffer, size));
}

TEST_F(UsbFixture, WaitPrinterReadyPollsEveryThreeSeconds)
{
    // The length is given because the text contains NULs and would otherwise end at its first
    // byte. The 04 in the third byte is what makes this status a busy one.
    const QByteArray busy("\0\0\x04\0\0\0\0\0", 8);
    const QByteArray ready(8, '\0');
    devices->vendor[kFile0] = {busy, busy, busy, ready};
    EXPECT_EQ(WaitPrinterReady(u"Dot"_qs, 0), 1);
    // Three busy answers with 3000 ms after each make 9000 ms; the fourth answer is ready. A limit
    // of 0 therefore does not mean giving up at once.
    EXPECT_EQ(clock->monotonicMs(), 9000);

    devices->vendor[kFile0] = {busy};
    const int64_t start = clock->monotonicMs();
    EXPECT_EQ(WaitPrinterReady(u"Dot"_qs, 90), 0);
    EXPECT_GT(clock->monotonicMs() - start, 90000);
    // The limit is checked between polls, so the wait may overrun 90 s; two poll intervals of 3 s
    // are allowed for.
    EXPECT_LE(clock->monotonicMs() - start, 96000);

    devices->vendor.remove(kFile0);
    // Without an answer from the device, or with a port that is not USB, the wait must end with 0
    // even though no limit is set.
    EXPECT_EQ(WaitPrinterReady(u"Dot"_qs, 0), 0);
    EXPECT_EQ(WaitPrinterReady(u"Net"_qs, 0), 0);
}

// A device id that names a field twice: the printer's maker, model and description come from
// the first entry of each.
TEST_F(UsbFixture, AFieldNamedTwiceIsTakenFromItsFirstEntry)
{
    // The second printer names its model before its maker and has no description, so the built
    // description must not depend on the order of the fields.
    vendor->printers = {
        {kFile0.toLatin1(), "SN-A", "USB001",
         "MFG:Veltrani;MDL:VD-240;MFG:Other;MDL:VX-9;DES:Dot matrix;DES:Other printer;"},
        {kFile1.toLatin1(), "SN-B", "USB004", "MDL:VJ-312;MFG:Veltrani;MFG:Other;"}};
    TUSBPrinter usb(true);
    std::vector<TUSBPrinterInfo> infos;
    usb.GetActiveUSBPrinters(infos, false);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].MFG, u"Veltrani"_qs);
    EXPECT_EQ(infos[0].MDL, u"VD-240"_qs);
    EXPECT_EQ(infos[0].DES, u"Dot matrix"_qs);
    EXPECT_EQ(infos[1].MFG, u"Veltrani"_qs);
    EXPECT_EQ(infos[1].DES, u"Veltrani VJ-312"_qs);
    QStringList lines;
    usb.GetActiveUSBPrinters(lines, false);
    EXPECT_EQ(lines, QStringList({u"USB001:  VeltraniVD-240   <SN-A>"_qs,
                                  u"USB004:  VeltraniVJ-312   <SN-B>"_qs}));
}

} // namespace
} // namespace ps
