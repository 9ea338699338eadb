/*
 * Checks trace recordings from both sides: some tests record a run and read the file back with
 * readRecording(), the others hand parseRecording() bytes spelled out here. A recording test
 * installs a VirtualClock and any fake backends, calls start(), wraps the backends if it has them,
 * makes its calls, and calls stop() before the file is read. The clock and the backends belong to
 * the whole process through Platform, so these tests take the clock out again at their end. The
 * refusals share one table, in which each expected message begins with the number of the line
 * where reading gives up.
 */
#include "platform/TraceReader.h"
#include "platform/Clock.h"
#include "platform/NoPrinters.h"
#include "platform/Platform.h"
#include "platform/TraceRecorder.h"
#include "platform/TracingBackends.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ps::trace {
namespace {

const QByteArray kHeader = "printer-settings-trace 1\nprogram 1.2.0\nplatform sim\n"
                           "printer Demo Printer\nmodel Veltrani VD-240 (2D40)\n";

// What the writer writes, the reader reads back: times, channels, bytes and text that holds
// the characters the format encodes.
TEST(TraceReader, ReadsBackWhatTheRecorderWrote)
{
    // The raw pointer is kept so that the test can move time by hand; the object itself goes to
    // Platform on the next line, so the pointer must not be used once the clock is replaced.
    auto* clock = new VirtualClock;
    Platform::setClock(std::unique_ptr<Clock>(clock));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("run.trace"));
    ASSERT_TRUE(start(file, QStringLiteral("sim"), QStringLiteral("Front 100% desk")));
    setModel(QStringLiteral("Veltrani VD-240 (2D40)"));
    // fromHex() skips the blank, which leaves ten bytes.
    const QByteArray request = QByteArray::fromHex("1B1D1E05030110 1B1D1F");
    // The blank separates fields, the line break ends a record and the percent sign begins an
    // encoded character, so this one text fails if any of the three is written as it stands.
    note("spooler", Direction::Answer, QStringLiteral("ok"),
         QStringLiteral("printer=Front port=USB001 line\nbreak 50%"));
    record("vendor-usb", Direction::ToPrinter, QStringLiteral("ok"), request);
    clock->advanceMs(30);
    record("vendor-usb", Direction::FromPrinter, QStringLiteral("timeout"), {});
    // The length is given because the first byte is zero: taken as a C string the data would be
    // empty.
    record("driver", Direction::FromPrinter, QStringLiteral("error=31"), QByteArray("\x00\xFF", 2));
    note("raw-job", Direction::ToPrinter, QStringLiteral("short=3/4"),
         QStringLiteral("length=4 sha256=ab"));
    stop();
    Platform::setClock(nullptr);

    // Read only after stop(), when the recording is complete.
    const auto read = readRecording(file);
    // An ASSERT, since every check below dereferences the result; the reader's own message shows
    // why it failed.
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read->program, QStringLiteral(PS_VERSION_TEXT));
    EXPECT_EQ(read->platform, u"sim");
    EXPECT_EQ(read->printer, u"Front 100% desk");
    EXPECT_EQ(read->model, u"Veltrani VD-240 (2D40)");
    ASSERT_EQ(read->records.size(), 5u);
    const Record& spooler = read->records[0];
    EXPECT_EQ(spooler.line, 6);
    EXPECT_EQ(spooler.channel, Channel::Spooler);
    EXPECT_EQ(spooler.direction, Direction::Answer);
    EXPECT_EQ(spooler.text, u"printer=Front port=USB001 line\nbreak 50%");
    const Record& sent = read->records[1];
    EXPECT_EQ(sent.channel, Channel::VendorUsb);
    EXPECT_EQ(sent.direction, Direction::ToPrinter);
    EXPECT_EQ(sent.bytes, request);
    // The clock moves by 30 ms only after this record, so the first two records stand at 0 and the
    // third at 30.
    EXPECT_EQ(sent.ms, 0);
    EXPECT_EQ(read->records[2].ms, 30);
    EXPECT_EQ(read->records[2].outcome, u"timeout");
    // A timeout with no data is still a record of its own, with an empty payload rather than none
    // of its fields.
    EXPECT_TRUE(read->records[2].bytes.isEmpty());
    EXPECT_EQ(read->records[3].outcome, u"error=31");
    EXPECT_EQ(read->records[3].bytes, QByteArray("\x00\xFF", 2));
    EXPECT_EQ(read->records[4].channel, Channel::RawJob);
    EXPECT_EQ(read->records[4].text, u"length=4 sha256=ab");
}

// A device whose status requests answer as a busy printer does.
class BusyDevices : public UsbPrintDevices {
public:
    std::unique_ptr<UsbDeviceFile> open(const QString&) override { return nullptr; }
    // 31 is 0x1F, which the recording must show as "1f": lower case, two digits and no prefix.
    std::optional<uint8_t> lptStatus(const QString&) override { return 31; }
    std::optional<QByteArray> vendorStatus(const QString&, int) override
    {
        // Eight bytes, the length the test asks for, returned whatever length is passed in.
        return QByteArray::fromHex("0000040000000000");
    }
};

// The status requests are answers of the device, never bytes read from it: a replay must not
// send them back as a reply.
TEST(TraceReader, StatusRequestsAreAnswersNotReplyBytes)
{
    Platform::setClock(std::make_unique<VirtualClock>());
    Platform::setUsbDevices(std::make_unique<BusyDevices>());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("run.trace"));
    ASSERT_TRUE(start(file, QStringLiteral("system"), QStringLiteral("P")));
    // Wrapping follows both the fake and start(): the calls below then reach BusyDevices and leave
    // a record each, while their return values come through unchanged.
    WrapBackendsForTrace();
    EXPECT_EQ(Platform::usbDevices().lptStatus(u"lp0"_qs), 31);
    EXPECT_EQ(Platform::usbDevices().vendorStatus(u"lp0"_qs, 8)->toHex(), "0000040000000000");
    stop();
    Platform::endRun();
    Platform::setClock(nullptr);

    const auto read = readRecording(file);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->records.size(), 2u);
    // Direction::Answer and carriesBytes() have to agree, because the status bytes are kept as
    // text and the byte field stays unused.
    for (const Record& r : read->records) {
        EXPECT_EQ(r.channel, Channel::UsbDevice);
        EXPECT_EQ(r.direction, Direction::Answer);
        EXPECT_FALSE(r.carriesBytes());
    }
    EXPECT_EQ(read->records[0].text, u"lpt-status=1f");
    EXPECT_EQ(read->records[1].text, u"vendor-status=0000040000000000");
}

// A spooler that takes every job whole.
class TakingSpooler : public NoSpooler {
public:
    // Returning the full length reports a complete job, which the recording has to show as "ok".
    std::optional<int64_t> printRaw(const QString&, const QString&, const QByteArray& data) override
    {
        return data.size();
    }
    bool writePort(const QString&, QByteArrayView) override { return true; }
};

// Print jobs through the spooler and to a port are recorded by their length and hash; with
// --trace-jobs with their bytes too, which the recording says at its top. The reader gives the
// bytes apart from the text.
TEST(TraceReader, PrintJobsAreRecordedByHashOrWithTheirBytes)
{
    // The explicit length keeps the zero byte and the line feed after it; as a C string the job
    // would end after eight bytes.
    const QByteArray job("\x1B@%page\x0C\0\n", 10); // bytes the text would have to encode
    // Worked out from the job itself, so changing the job's content needs no new hash here; the
    // length 10 is spelled out and must be changed with it.
    const QByteArray hashed =
        "length=10 sha256=" + QCryptographicHash::hash(job, QCryptographicHash::Sha256).toHex();
    // Both rounds make the same two calls. They may differ only in the header line after the model
    // and in the field after the hash, which the empty strings of the first round leave out.
    const struct {
        Jobs jobs;
        QByteArray header; // after the model
        QByteArray bytes;  // after the hash
    } cases[] = {
        {Jobs::Hashed, "", ""},
        {Jobs::WithBytes, "jobs bytes\n", " bytes=1b4025706167650c000a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        Platform::setClock(std::make_unique<VirtualClock>());
        Platform::setSpooler(std::make_unique<TakingSpooler>());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("run.trace"));
        // The job mode is fixed when the recording starts; the other tests leave this argument
        // out.
        ASSERT_TRUE(start(file, QStringLiteral("sim"), QStringLiteral("P"), c.jobs));
        WrapBackendsForTrace();
        // A name may hold what the bytes' field begins with.
        EXPECT_EQ(Platform::spooler().printRaw(u"P"_qs, u"Check bytes=1b"_qs, job), job.size());
        EXPECT_TRUE(Platform::spooler().writePort(u"LPT1"_qs, job));
        stop();
        Platform::endRun();
        Platform::setClock(nullptr);

        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The whole file is compared, not just what the reader makes of it, so the written format
        // is pinned byte by byte. No model was set in this run, hence "model -", and the clock
        // stands still, hence the time 0 on both records.
        const QByteArray expected = "printer-settings-trace 1\nprogram " PS_VERSION_TEXT
                                    "\nplatform sim\nprinter P\nmodel -\n" +
                                    c.header + "0 raw-job > ok printer=P document=Check bytes=1b " +
                                    hashed + c.bytes + "\n0 raw-job > ok port=LPT1 " + hashed +
                                    c.bytes + "\n";
        EXPECT_EQ(written.readAll().toStdString(), expected.toStdString());
        // The same file now goes through the reader, which must split off the trailing bytes field
        // and give the same text in both rounds.
        const auto read = readRecording(file);
        ASSERT_TRUE(read) << read.error().toStdString();
        ASSERT_EQ(read->records.size(), 2u);
        // The document's name keeps its "bytes=1b": only the field after the hash counts as the
        // job's bytes, so a search for the first "bytes=" would cut the text too early.
        EXPECT_EQ(read->records[0].text,
                  QString::fromLatin1("printer=P document=Check bytes=1b " + hashed));
        EXPECT_EQ(read->records[1].text, QString::fromLatin1("port=LPT1 " + hashed));
        // Without the bytes field the record holds an empty array, not the hash or a part of the
        // text.
        for (const Record& r : read->records)
            EXPECT_EQ(r.bytes, c.bytes.isEmpty() ? QByteArray() : job);
    }
}

// Lines a later version may add, header lines at its end and records of new channels, are
// passed over.
TEST(TraceReader, PassesOverWhatALaterVersionAdds)
{
    const auto read = parseRecording(kHeader + "host example\n0 vendor-usb > ok 1B 1D 1E\n"
                                               "5 camera > ok whatever it holds\n"
                                               "7 vendor-usb < ok -\n");
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->records.size(), 2u);
    EXPECT_EQ(read->records[1].line, 9);
    EXPECT_EQ(read->records[1].ms, 7);
}

// One damaged recording. The name becomes part of the test's name, so it must be unique in the
// table and made of letters, digits and blanks.
struct Damaged {
    const char* what;
    QByteArray bytes;
    const char* message; // the start of the refusal
};

// Adds nothing to the base; it only ties the table to the test body.
class DamagedRecording : public testing::TestWithParam<Damaged> {};

// The message is compared from its start, so the line number and the reason are fixed while its
// end may change freely.
TEST_P(DamagedRecording, IsRefusedNamingTheLine)
{
    const auto read = parseRecording(GetParam().bytes);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().startsWith(QLatin1StringView(GetParam().message)))
        << read.error().toStdString();
}

const QByteArray kRecord = "0 vendor-usb > ok 1B 1D 1E 05 03 01 10 1B 1D 1F\n";
// The SHA-256 of the one byte "a".
const QByteArray kHashOfA = "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecording,
    testing::Values(
        Damaged{"empty", "", "line 1: the file is empty"},
        Damaged{"foreign", "PK\x03\x04 a zip file\n", "line 1: not a recording"},
        Damaged{"later version", "printer-settings-trace 2\n", "line 1: a recording of another"},
        Damaged{"cut inside a record", kHeader + kRecord + "30 vendor-usb < ok 1B 1D 1E 05",
                "line 7: the line is cut short"},
        Damaged{"cut inside the header", kHeader.left(40), "line 3: the line is cut short"},
        Damaged{"header cut at a line end", "printer-settings-trace 1\nprogram 1\n",
                "line 3: the header ends early"},
        Damaged{"header out of order",
                "printer-settings-trace 1\nplatform sim\nprogram 1\nprinter P\nmodel -\n",
                "line 2: the header wants \"program ...\""},
        Damaged{"odd hex", kHeader + "0 vendor-usb > ok 1B 1D 1\n", "line 6: the bytes are"},
        Damaged{"unspaced hex", kHeader + "0 driver < ok 1B1D1E\n", "line 6: the bytes are"},
        Damaged{"not hex", kHeader + "0 usb-device > ok 1B ZZ\n", "line 6: the bytes are"},
        Damaged{"time goes back", kHeader + "50 spooler = ok a\n3 spooler = ok b\n",
                "line 7: the time goes back"},
        Damaged{"time too large", kHeader + "9999999999999999999 spooler = ok a\n",
                "line 6: the time is not"},
        Damaged{"direction", kHeader + "0 vendor-usb ? ok 1B\n", "line 6: the direction"},
        Damaged{"outcome", kHeader + "0 vendor-usb > maybe 1B\n", "line 6: the outcome"},
        Damaged{"stray percent", kHeader + "0 spooler = ok printer=50%G\n",
                "line 6: the text holds"},
        Damaged{"control character", kHeader + "0 spooler = ok a\rb\n", "line 6: the text holds"},
        Damaged{"four fields", kHeader + "0 vendor-usb > ok\n", "line 6: a record wants five"},
        Damaged{"empty line", kHeader + kRecord + "\n" + kRecord, "line 7: an empty line"},
        Damaged{"print job bytes not hex",
                kHeader + "0 raw-job > ok length=1 sha256=" + kHashOfA + " bytes=6\n",
                "line 6: the print job's bytes are not hex digits in pairs"},
        Damaged{"print job bytes of another job",
                kHeader + "0 raw-job > ok length=1 sha256=" + kHashOfA + " bytes=62\n",
                "line 6: the print job's bytes are not those of its length and sha256"},
        Damaged{"print job bytes without a hash", kHeader + "0 raw-job > ok length=1 bytes=61\n",
                "line 6: the print job's bytes are not those of its length and sha256"},
        Damaged{"text after the records", kHeader + kRecord + "model again\n",
                "line 7: not a record"}),
    [](const testing::TestParamInfo<Damaged>& p) {
        // Test names take no blanks, so "odd hex" becomes "odd_hex".
        return QString::fromLatin1(p.param.what).replace(u' ', u'_').toStdString();
    });

} // namespace
} // namespace ps::trace
