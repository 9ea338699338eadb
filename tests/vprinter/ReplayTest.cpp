#include "VPrinterTestUtil.h"
#include "vprinter/ReplayScript.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace ps::vprinter::test {
namespace {

using trace::Channel;

const QByteArray kHeader = "printer-settings-trace 1\nprogram 1.2.0\nplatform sim\n"
                           "printer Demo Printer\nmodel Veltrani VD-240 (2D40)\n";

// A printer of the demo's settings that answers from the recording text (the header is added).
struct Replaying {
    explicit Replaying(const QByteArray& records)
    {
        const auto recording = trace::parseRecording(kHeader + records);
        EXPECT_TRUE(recording) << recording.error().toStdString();
        PrinterConfig config;
        config.name = QStringLiteral("replaying");
        config.modelName = QStringLiteral("VD-240");
        config.settings.insert(0x10, {1, 5});
        config.replay = std::make_shared<const ReplayScript>(
            ReplayScript::fromRecording(recording.value_or(trace::Recording{}), u"run.trace"_qs));
        printer = std::make_unique<VirtualPrinter>(config);
    }
    QString report() const { return printer->replayReport().join(u'\n'); }
    std::unique_ptr<VirtualPrinter> printer;
};

const QByteArray kGetValues = frame("05 03 01 10");
const QByteArray kRecordedValues = frame("05 03 01 10 01 07"); // the model would answer 05

// A request is answered with the recorded reply, in its recorded pieces at their recorded
// times after the request, not with what the model would answer.
TEST(Replay, AnswersARequestWithTheRecordedPiecesAtTheirTimes)
{
    Replaying r("100 vendor-usb > ok 1B 1D 1E 05 03 01 10 1B 1D 1F\n"
                "110 vendor-usb < timeout -\n"
                "130 vendor-usb < ok 1B 1D 1E 05 03 01\n"
                "150 vendor-usb < ok 10 01 07 1B 1D 1F\n");
    EXPECT_EQ(r.printer->write(kGetValues, 1000, Channel::VendorUsb), kGetValues.size());
    EXPECT_EQ(r.printer->read(100, 1029), QByteArray());
    EXPECT_EQ(r.printer->nextReadableAtMs(), 1030);
    EXPECT_EQ(r.printer->read(100, 1030), hex("1B 1D 1E 05 03 01"));
    EXPECT_EQ(r.printer->read(100, 1049), QByteArray());
    EXPECT_EQ(r.printer->read(100, 1050), hex("10 01 07 1B 1D 1F"));
    EXPECT_EQ(r.printer->nextReadableAtMs(), -1);
    EXPECT_EQ(r.printer->transcript().back().bytes, kGetValues); // the model still took it
    EXPECT_TRUE(r.report().endsWith(u"replay of run.trace: 1 answered from the recording, no "
                                    "differences"))
        << r.report().toStdString();
}

// A request the recording does not hold gets no reply and is reported with the line the
// recording expected; the request it expected is still answered after it.
TEST(Replay, ARequestTheRecordingDoesNotHoldIsADifference)
{
    Replaying r("0 vendor-usb > ok 1B 1D 1E 05 03 01 10 1B 1D 1F\n"
                "30 vendor-usb < ok 1B 1D 1E 05 03 01 10 01 07 1B 1D 1F\n"
                "40 vendor-usb > ok 1B 1D 1E 05 01 1B 1D 1F\n");
    r.printer->write(frame("05 03 01 11"), 0, Channel::VendorUsb);
    EXPECT_EQ(r.printer->read(100, 5000), QByteArray());
    EXPECT_EQ(r.printer->nextReadableAtMs(), -1);
    r.printer->write(kGetValues, 100, Channel::VendorUsb);
    EXPECT_EQ(r.printer->read(100, 130), kRecordedValues);
    const QString report = r.report();
    EXPECT_TRUE(report.contains(u"at 0 ms the printer was sent the frame 1B 1D 1E 05 03 01 11 1B "
                                "1D 1F (vendor-usb), which the recording does not hold; it "
                                "expected line 6"))
        << report.toStdString();
    // The channel it was asked on never got the enter frame of line 8.
    EXPECT_TRUE(report.contains(u"the printer was not sent the recorded requests from line 8 on "
                                "(vendor-usb)"))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith(u"1 answered from the recording, 2 difference(s)"))
        << report.toStdString();
}

// Each channel has its requests: what was recorded on the driver channel is not an answer to
// the vendor library's request.
TEST(Replay, MatchesTheRequestsOfTheChannelTheyCameOn)
{
    Replaying r("0 driver > ok 1B 1D 1E 05 03 01 10 1B 1D 1F\n"
                "30 driver < ok 1B 1D 1E 05 03 01 10 01 07 1B 1D 1F\n");
    r.printer->write(kGetValues, 0, Channel::VendorUsb);
    EXPECT_EQ(r.printer->read(100, 1000), QByteArray());
    r.printer->write(kGetValues, 2000, Channel::Driver);
    EXPECT_EQ(r.printer->read(100, 2030), kRecordedValues);
}

// The model query carries a random challenge: any challenge matches and the model answers it,
// with the name the recorded printer gave.
TEST(Replay, TheModelQueryIsAnsweredByTheModel)
{
    Replaying r("0 vendor-usb > ok 1B 1D 1E 04 0F 08 01 02 03 04 05 06 07 08 1B 1D 1F\n"
                "30 vendor-usb < ok 1B 1D 1E 04 0F AA BB CC DD 00 00 07 56 44 2D 39 30 30 30 00 "
                "1B 1D 1F\n");
    const QByteArray query = frame("04 0F 08 11 22 33 44 55 66 77 88");
    PrinterConfig model;
    model.modelName = QStringLiteral("VD-9000");
    VirtualPrinter expected(model);
    const QByteArray answer = exchange(*r.printer, query, 0);
    EXPECT_EQ(answer, exchange(expected, query, 0));
    EXPECT_TRUE(answer.contains("VD-9000"));
    EXPECT_TRUE(r.report().contains(u"no differences")) << r.report().toStdString();
}

// A request recorded as one write may come in pieces (over TCP) or with the next in one write;
// print data is compared as a stream.
TEST(Replay, RequestsAreMatchedFrameByFrameWhateverTheWrites)
{
    Replaying r("0 vendor-usb > ok 1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 03 01 10 1B 1D 1F\n"
                "30 vendor-usb < ok 1B 1D 1E 05 03 01 10 01 07 1B 1D 1F\n"
                "40 vendor-usb > ok 0C 0C 0C 0C\n"
                "50 vendor-usb > ok 0D 0D\n"
                "60 vendor-usb < ok 06\n");
    r.printer->write(frame("05 01") + kGetValues.left(4), 0);
    EXPECT_EQ(r.printer->nextReadableAtMs(), -1);
    r.printer->write(kGetValues.mid(4), 0);
    EXPECT_EQ(r.printer->read(100, 30), kRecordedValues);
    r.printer->write(hex("0C 0C"), 100);
    r.printer->write(hex("0C 0C 0D 0D"), 100);
    EXPECT_EQ(r.printer->read(100, 110), hex("06"));
    EXPECT_TRUE(r.report().contains(u"no differences")) << r.report().toStdString();

    Replaying other("0 vendor-usb > ok 0C 0C 0C 0C\n");
    other.printer->write(hex("0C 0D"), 0);
    EXPECT_TRUE(other.report().contains(u"the printer was sent print data 0C 0D (any channel)"))
        << other.report().toStdString();
}

// A print job is recorded by its length and hash, or with its bytes too (--trace-jobs): the
// same job matches, another one is a difference; against recorded bytes the report says where
// it went another way.
TEST(Replay, PrintJobsAreMatchedByLengthAndHashOrByTheirBytes)
{
    const QByteArray job = hex("1B 40 0C");
    const QByteArray other = hex("1B 40 0D");
    const auto sha256 = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    const struct {
        const char* recorded; // after the hash
        const char* says;     // after the other job's hash in the report
    } cases[] = {
        {"", ") (raw-job)"},
        {" bytes=1b400c", ") that differs from the recorded job at offset 2 (raw-job)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        const QByteArray record = "raw-job > ok printer=Demo Printer document=Check length=3 "
                                  "sha256=" +
                                  sha256(job) + c.recorded + "\n";
        Replaying r("0 " + record + "5 " + record);
        r.printer->printJob(job, 0);
        r.printer->printJob(other, 10);
        const QString report = r.report();
        EXPECT_TRUE(
            report.contains(u"at 10 ms the printer was sent a print job of 3 bytes (sha256 "_qs +
                            QString::fromLatin1(sha256(other)) + QLatin1StringView(c.says) +
                            u", which the recording does not hold; it expected line 7"_qs))
            << report.toStdString();
        EXPECT_TRUE(report.endsWith(u"1 answered from the recording, 2 difference(s)"))
            << report.toStdString();
    }
}

} // namespace
} // namespace ps::vprinter::test
