#include "platform/TraceReader.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/TraceRecorder.h"
#include "platform/TracingBackends.h"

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
    auto* clock = new VirtualClock;
    Platform::setClock(std::unique_ptr<Clock>(clock));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("run.trace"));
    ASSERT_TRUE(start(file, QStringLiteral("sim"), QStringLiteral("Front 100% desk")));
    setModel(QStringLiteral("Veltrani VD-240 (2D40)"));
    const QByteArray request = QByteArray::fromHex("1B1D1E05030110 1B1D1F");
    note("spooler", Direction::Answer, QStringLiteral("ok"),
         QStringLiteral("printer=Front port=USB001 line\nbreak 50%"));
    record("vendor-usb", Direction::ToPrinter, QStringLiteral("ok"), request);
    clock->advanceMs(30);
    record("vendor-usb", Direction::FromPrinter, QStringLiteral("timeout"), {});
    record("driver", Direction::FromPrinter, QStringLiteral("error=31"), QByteArray("\x00\xFF", 2));
    note("raw-job", Direction::ToPrinter, QStringLiteral("short=3/4"),
         QStringLiteral("length=4 sha256=ab"));
    stop();
    Platform::setClock(nullptr);

    const auto read = readRecording(file);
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
    EXPECT_EQ(sent.ms, 0);
    EXPECT_EQ(read->records[2].ms, 30);
    EXPECT_EQ(read->records[2].outcome, u"timeout");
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
    std::optional<uint8_t> lptStatus(const QString&) override { return 31; }
    std::optional<QByteArray> vendorStatus(const QString&, int) override
    {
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
    WrapBackendsForTrace();
    EXPECT_EQ(Platform::usbDevices().lptStatus(u"lp0"_qs), 31);
    EXPECT_EQ(Platform::usbDevices().vendorStatus(u"lp0"_qs, 8)->toHex(), "0000040000000000");
    stop();
    Platform::endRun();
    Platform::setClock(nullptr);

    const auto read = readRecording(file);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->records.size(), 2u);
    for (const Record& r : read->records) {
        EXPECT_EQ(r.channel, Channel::UsbDevice);
        EXPECT_EQ(r.direction, Direction::Answer);
        EXPECT_FALSE(r.carriesBytes());
    }
    EXPECT_EQ(read->records[0].text, u"lpt-status=1f");
    EXPECT_EQ(read->records[1].text, u"vendor-status=0000040000000000");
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

struct Damaged {
    const char* what;
    QByteArray bytes;
    const char* message; // the start of the refusal
};

class DamagedRecording : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedRecording, IsRefusedNamingTheLine)
{
    const auto read = parseRecording(GetParam().bytes);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().startsWith(QLatin1StringView(GetParam().message)))
        << read.error().toStdString();
}

const QByteArray kRecord = "0 vendor-usb > ok 1B 1D 1E 05 03 01 10 1B 1D 1F\n";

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
        Damaged{"text after the records", kHeader + kRecord + "model again\n",
                "line 7: not a record"}),
    [](const testing::TestParamInfo<Damaged>& p) {
        return QString::fromLatin1(p.param.what).replace(u' ', u'_').toStdString();
    });

} // namespace
} // namespace ps::trace
