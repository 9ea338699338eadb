/*
 * Checks the routes by which raw bytes reach a printer: frames written to an instruction stream,
 * spooler jobs, port or file writes, and USB writes by index. The frame tests need only a memory
 * stream, and the document-name test puts in a fake spooler that logs jobs. The others run on a
 * simulated site built from configuration text: they send data through the function under test and
 * compare it with what the device's transcript holds. Transcripts grow during a test, so repeated
 * sends are told apart by marking the length beforehand.
 */
#include "comm/RawJobs.h"
#include "comm/FakeSpooler.h"
#include "comm/PrintInst.h"
#include "platform/Resources.h"
#include "sim/SimFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace ps {
namespace {

// Wraps an instruction in the three-byte start and end marks, so a frame is 6 bytes longer than
// its content and an empty instruction still gives 6 bytes.
QByteArray frameOf(const QByteArray& instruction)
{
    return QByteArray("\x1B\x1D\x1E", 3) + instruction + QByteArray("\x1B\x1D\x1F", 3);
}

// ---- Frames in the instruction stream ----------------------------------------------------

TEST(PrintInstTest, FramesAreWrittenAtTheStreamPosition)
{
    // With cleanBuf the old contents and position are discarded: 3 instruction bytes make a 9-byte
    // stream. Without it the frame overwrites from the current position: "10 02" at position 2
    // makes 8 bytes that replace C to J, leaving AB before and KLMNOP after, and the position ends
    // at 10. A lone last digit is dropped, as in "12 14 0".
    const struct {
        const char* instruction;
        bool cleanBuf;
        QByteArray before;
        qsizetype position;
        QByteArray after;
        qsizetype positionAfter;
    } cases[] = {
        {"12 14 00", true, "old contents", 5, frameOf(QByteArray("\x12\x14\x00", 3)), 9},
        {" 1214  00 ", true, {}, 0, frameOf(QByteArray("\x12\x14\x00", 3)), 9},
        {"12 14 0", true, {}, 0, frameOf("\x12\x14"), 8},
        {"ab cD", true, {}, 0, frameOf("\xAB\xCD"), 8},
        {"", true, "x", 1, frameOf({}), 6},
        {"10 02", false, "ABCDEFGHIJKLMNOP", 2, "AB" + frameOf("\x10\x02") + "KLMNOP", 10},
        {"10 02", false, "ABC", 3, "ABC" + frameOf("\x10\x02"), 11},
        {"10 25 00 03", false, "ABCDEF", 4, "ABCD" + frameOf(QByteArray("\x10\x25\x00\x03", 4)),
         14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        MemoryStream stream;
        stream.write(c.before);
        // Needed after the write, which leaves the position behind the last byte.
        stream.seek(c.position);
        ASSERT_TRUE(
            TPrintInstInk::VTManagerInst(stream, QString::fromLatin1(c.instruction), c.cleanBuf));
        // Compared as spaced hex so that a mismatch among control bytes can be read in the failure
        // message.
        EXPECT_EQ(stream.bytes().toHex(' '), c.after.toHex(' '));
        EXPECT_EQ(stream.position(), c.positionAfter);
    }
}

TEST(PrintInstTest, APairThatIsNotHexFailsAndLeavesTheStream)
{
    // Only blanks are skipped before the text is cut into pairs. A tab therefore counts as a
    // character: "12\t14" splits into "12", "\t1" and "4", and the second pair is the one
    // reported.
    const struct {
        const char* instruction;
        const char* pair;
    } cases[] = {
        {"12 G4", "G4"}, {"12\t14", "\t1"}, {"0x12", "0x"}, {"zz", "zz"}, {"12 14 0-", "0-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        MemoryStream stream;
        stream.write("kept");
        // Clearing is requested here, yet the old bytes must survive: the whole text has to be
        // checked before the stream is touched, even when the bad pair comes last, as in "12 14
        // 0-".
        const Status done =
            TPrintInstInk::VTManagerInst(stream, QString::fromLatin1(c.instruction), true);
        ASSERT_FALSE(done);
        EXPECT_EQ(
            done.error(),
            QStringLiteral("'%1' is not a valid hexadecimal byte").arg(QLatin1String(c.pair)));
        EXPECT_EQ(stream.bytes(), QByteArray("kept"));
        EXPECT_EQ(stream.position(), 4);
    }
}

TEST(PrintInstTest, TheSharedStreamIsOneStream)
{
    MemoryStream& shared = SharedInstructionStream();
    EXPECT_EQ(&shared, &SharedInstructionStream());
    ASSERT_TRUE(TPrintInstInk::VTManagerInst(shared, u"12 16 00 02"_qs, true));
    // Reached through a second call, this frame replaces the first one, which shows that both
    // names refer to the same buffer.
    ASSERT_TRUE(TPrintInstInk::VTManagerInst(SharedInstructionStream(), u"12 14 00"_qs, true));
    EXPECT_EQ(shared.bytes(), frameOf(QByteArray("\x12\x14\x00", 3)));
    // Seeking is clamped to the contents: -5 goes to 0, and 100 goes to 9, the end of the 9-byte
    // frame.
    shared.seek(-5);
    EXPECT_EQ(shared.position(), 0);
    shared.seek(100);
    EXPECT_EQ(shared.position(), 9);
}

// ---- Document names ------------------------------------------------------------------------

// The spooler's queue shows a job by its document name: the caller's, or "Print test" for a
// print test. A job the spooler takes only in part is a failed job for SpoolRawData alone.
TEST(RawJobNames, JobsCarryTheirDocumentNames)
{
    test::TestPlatform platform;
    // Kept as a plain pointer to set up printers and read the jobs; the scoped object on the next
    // line takes ownership.
    auto* spooler = new test::FakeSpooler;
    const ScopedSpooler scoped{std::unique_ptr<Spooler>(spooler)};
    spooler->printers.insert(u"Ink"_qs, PrinterInfo{u"USB001"_qs, {}, 0});

    EXPECT_TRUE(SpoolRawData(u"Ink"_qs, "abc", u"Printer setting job"_qs));
    EXPECT_TRUE(PrintRawJob(u"Ink"_qs, "defg", 4));
    EXPECT_FALSE(SpoolRawData(u"Nobody"_qs, "abc", u"Printer setting job"_qs));
    // The job for the unknown printer failed before being logged, so two remain. This is an
    // assertion because the entries are indexed next.
    ASSERT_EQ(spooler->jobs.size(), 2);
    EXPECT_EQ(spooler->jobs[0].documentName, u"Printer setting job"_qs);
    EXPECT_EQ(spooler->jobs[0].data, QByteArray("abc"));
    EXPECT_EQ(spooler->jobs[1].documentName, u"Print test"_qs);
    EXPECT_EQ(spooler->jobs[1].data, QByteArray("defg"));

    // From here on the spooler reports 2 bytes for every job, fewer than the 3 sent below. Both
    // jobs are still logged, which brings the total to 4.
    spooler->rawTaken = 2;
    EXPECT_FALSE(SpoolRawData(u"Ink"_qs, "abc", u"Printer setting job"_qs));
    EXPECT_TRUE(PrintRawJob(u"Ink"_qs, "abc", 3));
    EXPECT_EQ(spooler->jobs.size(), 4);
}

// ---- Raw jobs on the simulated site -------------------------------------------------------

class RawJobsTest : public test::SimFixture {
protected:
    // Printers and devices are tied together by port: Ink prints to the device ink through USB001,
    // Unplugged leads to a device that is not there, and Queue Only has no device at all.
    // UsbPosition is the index used by the USB test. Devices with ShortWrite=4 take 4 bytes of a
    // longer write.
    RawJobsTest()
        : SimFixture("[Printer.Ink]\nPort=USB001\n"
                     "[Printer.Unplugged]\nPort=USB003\n"
                     "[Printer.Queue Only]\nPort=FILE:\n"
                     "[Device.ink]\nPort=USB001\nUsbPosition=0\nDeviceFile=ink\nModelCode=3C10\n"
                     "[Device.short]\nPort=USB002\nUsbPosition=1\nDeviceFile=short\nShortWrite=4\n"
                     "[Device.unplugged]\nPort=USB003\nUsbPosition=2\nDeviceFile=gone\n"
                     "Unplugged=1\n"
                     "[Device.parallel]\nBus=Network\nPort=LPT1\n"
                     "[Device.narrow]\nBus=Network\nPort=LPT2\nShortWrite=4\n")
    {
    }
    // The bytes of one kind the printer received, from transcript entry `from` on.
    QByteArray received(const QString& id, size_t from = 0,
                        vprinter::TranscriptEntry::Kind kind = vprinter::TranscriptEntry::RawData)
    {
        // Entries of other kinds are passed over, so by default frames are missing from the
        // result.
        QByteArray all;
        const auto& entries = device(id).transcript();
        for (size_t i = from; i < entries.size(); ++i)
            if (entries[i].kind == kind)
                all += entries[i].bytes;
        return all;
    }
    // The present transcript length, to be passed as `from` once more data has been sent.
    size_t mark(const QString& id) { return device(id).transcript().size(); }

    // The explicit length 8 keeps the zero byte inside the first literal, where a plain C string
    // would end. The whole job is 17 bytes and holds no frame marks.
    const QByteArray job = QByteArray("\x1B@\x1B(U\x01\x00\x0A", 8) + "page\r\n\x0C\x1B@";
};

TEST_F(RawJobsTest, SpooledJobsReachThePrinter)
{
    const struct {
        const char* name;
        bool viaPrintRawJob;
        const char16_t* printer;
        QByteArray data;
        bool ok;
        QByteArray reached;
    } cases[] = {
        {"spooled", false, u"Ink", job, true, job},
        {"print test", true, u"Ink", job, true, job},
        {"print test, no bytes", true, u"Ink", {}, true, {}},
        {"spooled, no bytes", false, u"Ink", {}, true, {}},
        {"spooled, unknown printer", false, u"Nobody", job, false, {}},
        {"print test, unknown printer", true, u"Nobody", job, false, {}},
        {"spooled, queue without a device", false, u"Queue Only", job, true, {}},
        // The write fails behind an open printer: only PrintRawJob ignores it.
        {"spooled, unplugged", false, u"Unplugged", job, false, {}},
        {"print test, unplugged", true, u"Unplugged", job, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Marked anew in each round, since all rows share one device and its transcript.
        const size_t from = mark(u"ink"_qs);
        const QString printer = QString::fromUtf16(c.printer);
        const bool ok = c.viaPrintRawJob
                            ? PrintRawJob(printer, c.data.constData(), c.data.size())
                            : SpoolRawData(printer, c.data, u"Printer setting job"_qs);
        EXPECT_EQ(ok, c.ok);
        // The device ink is examined even for jobs sent to other printers, so bytes going astray
        // would be noticed.
        EXPECT_EQ(received(u"ink"_qs, from), c.reached);
        // A job with data arrives as one transcript entry; an empty one leaves no entry.
        EXPECT_EQ(mark(u"ink"_qs) - from, c.reached.isEmpty() ? 0u : 1u);
    }
    // Missing data or a negative length is an empty job.
    const size_t from = mark(u"ink"_qs);
    EXPECT_TRUE(PrintRawJob(u"Ink"_qs, nullptr, 10));
    EXPECT_TRUE(PrintRawJob(u"Ink"_qs, job.constData(), -1));
    EXPECT_EQ(mark(u"ink"_qs), from);
}

TEST_F(RawJobsTest, FramesInsideABuiltInJobReachThePrinterAsFrames)
{
    const QByteArray shortCheck = Resources::find(u"HoleCheck3C18"_qs).value_or(QByteArray());
    // A resource that cannot be found becomes an empty array and stops the test here, before
    // anything is printed.
    ASSERT_EQ(shortCheck.size(), 106);
    ASSERT_TRUE(PrintRawJob(u"Ink"_qs, shortCheck.constData(), shortCheck.size()));

    const auto& entries = device(u"ink"_qs).transcript();
    // The job is split at its frame marks, giving frame, raw data, frame, raw data in the order
    // sent.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, vprinter::TranscriptEntry::Frame);
    EXPECT_EQ(entries[0].bytes, frameOf(QByteArray("\x10\x09\x81", 3)));
    EXPECT_EQ(entries[1].bytes, QByteArray("\r\x1BJ\xD0", 4));
    EXPECT_EQ(entries[2].kind, vprinter::TranscriptEntry::Frame);
    EXPECT_TRUE(entries[2].bytes.startsWith(QByteArray("\x1B\x1D\x1E\x10\x15\x4C\x00", 7)));
    EXPECT_EQ(entries[3].kind, vprinter::TranscriptEntry::RawData);
    EXPECT_EQ(entries[3].bytes, QByteArray("\r\x1BJ\x10\x0C\x1B@", 7));
}

TEST_F(RawJobsTest, PortFileWritesReachFilesAndPorts)
{
    QTemporaryDir dir;
    // The 500 old bytes are longer than the job, so any left over after the write would show.
    const QString existing = test::writeFile(dir, u"old.prn"_qs, QByteArray(500, 'x'));
    const QString fresh = dir.path() + u"/new.prn"_qs;

    // The order of the rows matters: the existing file is first filled with the job and then
    // emptied, while the fresh file keeps its job for the checks at the end.
    const struct {
        QString port;
        QByteArray data;
        bool ok;
    } cases[] = {
        {existing, job, true},        // truncated to the new bytes
        {fresh, job, true},           // created
        {existing, {}, true},         // an empty write leaves an empty file
        {u"LPT1"_qs, job, true},      // the virtual printer behind the port
        {u"LPT2"_qs, job, false},     // it takes only 4 bytes
        {u"LPT9"_qs, job, false},     // no such port
        {u"\\\\.\\LPT9"_qs, job, false},
        {dir.path() + u"/no/such/folder/x.prn"_qs, job, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        EXPECT_EQ(WritePortFile(c.data.constData(), c.data.size(), c.port), c.ok);
        // Only file paths contain a slash; ports are checked through their devices after the loop.
        if (c.ok && c.port.contains(u'/')) {
            EXPECT_EQ(readFile(c.port), c.data);
        }
    }
    EXPECT_EQ(received(u"parallel"_qs), job);
    // The write counts as failed, yet the first 4 bytes have already reached the device.
    EXPECT_EQ(received(u"narrow"_qs), job.left(4));
    // A negative length or missing data is refused before the file is opened for writing, so the
    // job written earlier is still there. PrintRawJob, by contrast, takes both as an empty job.
    EXPECT_FALSE(WritePortFile(job.constData(), -1, fresh));
    EXPECT_FALSE(WritePortFile(nullptr, 3, fresh));
    EXPECT_EQ(readFile(fresh), job);
}

TEST_F(RawJobsTest, UsbDataCountsOnlyWhenWhole)
{
    // Indexes 0 to 2 follow UsbPosition, and 3 lies past the last device. A partial write is a
    // failure even though its bytes arrived, as the 4 bytes of "short" show.
    const struct {
        int32_t index;
        bool ok;
        const char16_t* device;
        int reached;
    } cases[] = {
        {0, true, u"ink", int(job.size())},
        {1, false, u"short", 4},
        {2, false, u"unplugged", 0},
        {3, false, nullptr, 0},
        {-1, false, nullptr, 0},
        {-2, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(SendUSBPortData(job, c.index), c.ok);
        if (c.device) {
            // No mark is needed, because each device is written to by one row only.
            EXPECT_EQ(received(QString::fromUtf16(c.device)), job.left(c.reached));
        }
    }
    // Nothing to send to a printer that is present counts as success.
    EXPECT_TRUE(SendUSBPortData(QByteArray(), 0));
}

} // namespace
} // namespace ps
