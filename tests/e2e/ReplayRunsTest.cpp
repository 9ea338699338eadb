// Whole runs of the program against a printer that answers from a recording of another run
// (a site device's Replay key): the same conversation gives the same result, another one is
// reported where it went another way, and a damaged recording is refused before the run.
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ps {
namespace {

struct RunResult {
    int exitCode = -1;
    QString stdOut;
    QString stdErr;
};

// The demo printer, and the same printer with other values whose answers come from run.trace.
const QByteArray kReplaySite = "[Printer.Demo Printer]\nPort=USB001\nDriver=Veltrani VD-240\n"
                               "Scheme=VD-240_Settings.Dat\n"
                               "[Device.vd240]\nPort=USB001\nScheme=VD-240_Settings.Dat\n"
                               "Value.0x10=2\nValue.0x12=5\n";

class ReplayRunsTest : public testing::Test {
protected:
    QString valuesFile() const { return dir.filePath(u"Veltrani Printer/Demo Printer"_qs); }
    QString trace() const { return dir.filePath(u"run.trace"_qs); }

    // Without a site file: the built-in demo site. With one: site.ini holding it.
    RunResult run(const QStringList& arguments, const QByteArray& site = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_qs, dir.path());
        env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
        env.insert(u"XDG_STATE_HOME"_qs, dir.filePath(u"state"_qs));
        env.insert(u"LANG"_qs, u"C"_qs);
        env.insert(u"PRINTER_SETTINGS_PLATFORM"_qs, u"sim"_qs);
        env.insert(u"PRINTER_SETTINGS_CLOCK"_qs, u"virtual"_qs);
        env.insert(u"PRINTER_SETTINGS_DIALOG_LOG"_qs, dir.filePath(u"dialogs.log"_qs));
        env.insert(u"PRINTER_SETTINGS_FRESH_SITE"_qs, u"1"_qs);
        env.remove(u"PRINTER_SETTINGS_SITE"_qs);
        env.remove(u"PRINTER_SETTINGS_TRACE"_qs);
        if (!site.isEmpty()) {
            test::writeFile(dir, u"site.ini"_qs, site);
            env.insert(u"PRINTER_SETTINGS_SITE"_qs, dir.filePath(u"site.ini"_qs));
        }
        for (const char16_t* variable : {u"DISPLAY", u"WAYLAND_DISPLAY", u"QT_QPA_PLATFORM"})
            env.remove(QString::fromUtf16(variable));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(PS_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // Records a mode-101 run on the demo site; the current-values file it wrote.
    QByteArray recordDemoRun()
    {
        const RunResult r = run({u"--trace"_qs, trace(), u"Demo Printer"_qs, u"101"_qs});
        EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
        const QByteArray values = test::readFile(valuesFile());
        QFile::remove(valuesFile());
        return values;
    }

    QTemporaryDir dir;
};

TEST_F(ReplayRunsTest, AReplayedRunWritesTheSameValuesFile)
{
    const QByteArray values = recordDemoRun();
    ASSERT_FALSE(values.isEmpty());
    const QByteArray recording = test::readFile(trace());
    EXPECT_TRUE(recording.contains(" vendor-usb > ok 1B 1D 1E 05 03 ")) << recording.toStdString();
    EXPECT_TRUE(recording.contains(" vendor-usb < ok 1B 1D 1E 05 03 ")) << recording.toStdString();

    // The device's own values would give another file: what the run reads is the recording's.
    RunResult r = run({u"Demo Printer"_qs, u"101"_qs}, kReplaySite);
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_NE(test::readFile(valuesFile()), values);

    r = run({u"Demo Printer"_qs, u"101"_qs}, kReplaySite + "Replay=run.trace\n");
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_EQ(test::readFile(valuesFile()), values);
    EXPECT_TRUE(r.stdErr.contains(u"printer-settings: replay of run.trace: 1 answered from the "
                                  "recording, no differences"))
        << r.stdErr.toStdString();
}

// A run that sends what the recording does not hold gets no reply, and the end of the run
// says what was sent and which line of the recording was expected instead.
TEST_F(ReplayRunsTest, WhereTheRunWentAnotherWayIsReported)
{
    recordDemoRun();
    QByteArray recording = test::readFile(trace());
    const qsizetype at = recording.indexOf(" vendor-usb > ok 1B 1D 1E 05 03 07 10 ");
    ASSERT_GE(at, 0) << recording.toStdString();
    const int line = int(recording.left(at).count('\n')) + 1;
    recording.replace(" vendor-usb > ok 1B 1D 1E 05 03 07 10 ",
                      " vendor-usb > ok 1B 1D 1E 05 03 07 20 ");
    test::writeFile(dir, u"run.trace"_qs, recording);

    const RunResult r = run({u"Demo Printer"_qs, u"101"_qs}, kReplaySite + "Replay=run.trace\n");
    EXPECT_EQ(r.exitCode, 1) << r.stdErr.toStdString();
    EXPECT_FALSE(QFile::exists(valuesFile()));
    EXPECT_TRUE(r.stdErr.contains(
        QStringLiteral(
            "the printer was sent the frame 1B 1D 1E 05 03 07 10 11 12 13 14 15 16 1B 1D "
            "1F (vendor-usb), which the recording does not hold; it expected line %1")
            .arg(line)))
        << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdErr.contains(u"0 answered from the recording, 2 difference(s)"))
        << r.stdErr.toStdString();
}

// A recording that is cut, or is no recording, is refused before the run starts, naming the
// line; nothing is read from the printer.
TEST_F(ReplayRunsTest, ADamagedRecordingIsRefusedWithItsLine)
{
    recordDemoRun();
    const QByteArray recording = test::readFile(trace());
    // Cut inside its last line, the get-values reply.
    const qsizetype lastLine = recording.lastIndexOf('\n', recording.size() - 2) + 1;
    const qsizetype lines = recording.count('\n');
    ASSERT_TRUE(recording.mid(lastLine).contains(" vendor-usb < ok 1B 1D 1E 05 03 "));
    const struct {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {recording.left(lastLine + 30),
         QStringLiteral("line %1: the line is cut short (the file ends inside it)").arg(lines)},
        {"[Site]\nDriverDirectory=drivers\n", u"line 1: not a recording of printer-settings"_qs},
    };
    for (const auto& c : cases) {
        test::writeFile(dir, u"run.trace"_qs, c.bytes);
        const RunResult r =
            run({u"Demo Printer"_qs, u"101"_qs}, kReplaySite + "Replay=run.trace\n");
        EXPECT_EQ(r.exitCode, 2) << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdErr.contains(u"[Device.vd240] Replay=run.trace: the recording cannot be "
                                      "replayed: "_qs +
                                      c.message))
            << r.stdErr.toStdString();
        EXPECT_FALSE(QFile::exists(valuesFile()));
    }
}

// The recordings of the demo printers' main paths kept in tests/replay (made by its
// record.sh): the program, run again against them, must send what it sent then. A change in
// what it sends shows here as a difference; when the change is meant, record.sh makes them anew.
TEST_F(ReplayRunsTest, TheDemoPrintersMainPathsSendWhatTheirRecordingsHold)
{
    const QString kept = QStringLiteral(PS_SOURCE_DIR "/tests/replay/");
    QFile demo(QStringLiteral(PS_SOURCE_DIR "/resources/sites/demo-site.ini"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray demoSite = demo.readAll();
    ASSERT_TRUE(QFile::copy(kept + u"demo-apply.json"_qs, dir.filePath(u"demo-apply.json"_qs)));
    const struct {
        const char* recording;
        const char* device;
        QStringList arguments;
        const char* says; // on standard output
    } cases[] = {
        {"demo-101.trace", "vd240", {u"Demo Printer"_qs, u"101"_qs}, ""},
        {"demo-102.trace", "vd240m", {u"Demo Menu Printer"_qs, u"102"_qs}, ""},
        {"demo-apply.trace",
         "vd240",
         {u"--apply"_qs, u"Demo Printer"_qs, u"demo-apply.json"_qs},
         "Line spacing: 30 (30/180 inch) -> 24 (24/180 inch): set and confirmed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recording);
        const QByteArray section = "[Device." + QByteArray(c.device) + "]\n";
        QByteArray site = demoSite;
        ASSERT_TRUE(site.contains(section));
        site.replace(section,
                     section + "Replay=" + (kept + QLatin1StringView(c.recording)).toUtf8() + "\n");
        const RunResult r = run(c.arguments, site);
        EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdOut.contains(QLatin1StringView(c.says))) << r.stdOut.toStdString();
        EXPECT_TRUE(r.stdErr.contains(u"answered from the recording, no differences"_qs))
            << r.stdErr.toStdString();
        EXPECT_FALSE(r.stdErr.contains(u"does not hold"_qs)) << r.stdErr.toStdString();
    }
}

} // namespace
} // namespace ps
