// Whole runs of the program on site files: the command line, the refusals, and what silent
// modes 101 and 102 leave behind, checked against what the virtual printer holds and got.
#include "platform/IniFile.h"
#include "platform/system/LinuxSystemServices.h"
#include "support/TestSupport.h"
#include "vprinter/ConfigFromScheme.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace ps {
namespace {

const QByteArray kScheme = R"([GlobalSettings]
PrinterName=Veltrani Test
SleepBeforeRead=0
MenuVersion=%MENU%
[BaseItemME]
Icon=100_Settings
Title.EN=Base
[BaseSection]
ItemCount=3
[BaseItem01]
Title.EN=Quality
GetInstruction=10
SetInstruction=1B 1D 1E 05 04 10
RuleType=ENUM
Rule.EN=0=Draft\r1=Letter (NLQ)
Default=1
[BaseItem02]
Title.EN=Spacing
GetInstruction=14
ParameterCount=2
RuleType=SERIAL
Rule.EN=Min=-3\rMax=3\rStep=1\rDisplayAdd=0\rTitle= dots
Default=-2
[BaseItem03]
Title.EN=Missing
GetInstruction=3F
RuleType=ENUM
Rule.EN=0=Off
)";

struct RunResult {
    int exitCode = -1;
    QString stdOut;
    QString stdErr;
    QString dialogs;
};

class RunModesTest : public testing::Test {
protected:
    RunModesTest()
    {
        writeScheme(u"Test_Settings.Dat"_qs, "0");
        writeScheme(u"TestMenu_Settings.Dat"_qs, "1");
        writeScheme(u"TestTwo_Settings.Dat"_qs, "2");
        // The printer does not know item 3F: its menu and settings are those of the first two.
        QByteArray printerScheme = kScheme;
        printerScheme.replace("%MENU%", "0").replace("ItemCount=3", "ItemCount=2");
        printerScheme.truncate(printerScheme.indexOf("[BaseItem03]"));
        writeFile(u"printer.ini"_qs, printerScheme);
        site =
            "[Printer.P1]\nPort=USB001\nDriver=Veltrani Test\nScheme=Test_Settings.Dat\n"
            "[Printer.Office Printer 2]\nPort=USB001\nDriver=Veltrani "
            "Test\nScheme=Test_Settings.Dat\n"
            "[Printer.Menu]\nPort=USB001\nDriver=Veltrani TestMenu\nScheme=TestMenu_Settings.Dat\n"
            "[Printer.Version2]\nPort=USB001\nDriver=Veltrani "
            "TestTwo\nScheme=TestTwo_Settings.Dat\n"
            "[Printer.Queued]\nPort=USB001\nDriver=Veltrani "
            "Test\nScheme=Test_Settings.Dat\nJobs=0\n"
            "[Printer.NoScheme]\nPort=USB002\nDriver=Veltrani Nothing\n"
            "[Printer.EmptyMenu]\nPort=USB002\nDriver=Veltrani "
            "TestMenu\nScheme=TestMenu_Settings.Dat\n"
            "[Device.p]\nPort=USB001\nUsbPosition=0\nDeviceFile=dev-p\nDeviceId=MFG:V;MDL:T;\n"
            "Scheme=printer.ini\nValue.0x14=-3\n"
            "[Device.empty]\nPort=USB002\nUsbPosition=1\nDeviceFile=dev-e\nDeviceId=MFG:V;MDL:E;\n"
            "Menu=none\n";
    }
    void writeScheme(const QString& name, const char* version)
    {
        QByteArray text = kScheme;
        writeFile(name, text.replace("%MENU%", version));
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& path) const { return test::readFile(path); }
    void setMode(const QString& path, mode_t mode) const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    QString work(const QString& file) const { return dir.filePath(u"Veltrani Printer/"_qs + file); }
    QByteArray transcript() const { return read(dir.filePath(u"p.txt"_qs)); }

    // Without a display unless the test gives the windows one.
    RunResult run(const QStringList& arguments, const QStringList& displayEnv = {})
    {
        writeFile(u"site.ini"_qs, site);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_qs, dir.path());
        env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
        env.insert(u"XDG_STATE_HOME"_qs, dir.filePath(u"state"_qs));
        env.insert(u"LANG"_qs, u"C"_qs);
        env.remove(u"LC_ALL"_qs);
        env.remove(u"LC_MESSAGES"_qs);
        env.insert(u"PRINTER_SETTINGS_SITE"_qs, dir.filePath(u"site.ini"_qs));
        env.insert(u"PRINTER_SETTINGS_CLOCK"_qs, u"virtual"_qs);
        env.insert(u"PRINTER_SETTINGS_DIALOG_LOG"_qs, dir.filePath(u"dialogs.log"_qs));
        env.insert(u"PRINTER_SETTINGS_TRANSCRIPTS"_qs, dir.path());
        for (const char16_t* variable :
             {u"DISPLAY", u"WAYLAND_DISPLAY", u"QT_QPA_PLATFORM", u"XDG_SESSION_TYPE"})
            env.remove(QString::fromUtf16(variable));
        for (const QString& setting : displayEnv)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        process.setProcessEnvironment(env);
        QFile::remove(dir.filePath(u"dialogs.log"_qs));
        process.start(QStringLiteral(PS_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << arguments.join(u' ').toStdString();
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError()),
                QString::fromUtf8(read(dir.filePath(u"dialogs.log"_qs)))};
    }

    QTemporaryDir dir;
    QByteArray site;
};

TEST_F(RunModesTest, CommandLines)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char* stdErr;
    } cases[] = {
        {{u"P1"_qs}, 3, "main view"},
        {{u"P1"_qs, u"99"_qs}, 3, "main view"},
        {{u"P1"_qs, u"abc"_qs}, 3, "main view"},
        {{u"P1"_qs, u"1"_qs, u"4"_qs}, 3, "item setting dialog"},
        {{u"P1"_qs, u"257"_qs, u"4"_qs, u"ignored"_qs}, 3, "item setting dialog"},
        {{}, 3, "main view"},
        {{u"P1"_qs, u"357"_qs}, 0, ""},
        {{u"P1"_qs, u"$65"_qs}, 0, ""},
        {{u"--version"_qs}, 0, ""},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.stdErr.contains(QLatin1String(c.stdErr))) << r.stdErr.toStdString();
        EXPECT_TRUE(r.dialogs.isEmpty()) << r.dialogs.toStdString();
    }
}

// Words that start with "-" are options, never printer names.
TEST_F(RunModesTest, OptionsAreNotPrinterNames)
{
    const struct {
        QStringList arguments;
        int exitCode;
        bool usageOnStdOut;
        const char* stdErr;
    } cases[] = {
        {{u"-h"_qs}, 0, true, ""},
        {{u"--help"_qs}, 0, true, ""},
        {{u"--bogus"_qs}, 2, false, "printer-settings: unknown option --bogus\n\nUsage:"},
        {{u"-x"_qs, u"101"_qs}, 2, false, "printer-settings: unknown option -x\n\nUsage:"},
        {{u"-"_qs}, 2, false, "printer-settings: unknown option -\n\nUsage:"},
    };
    for (const auto& c : cases) {
        const std::string line = c.arguments.join(u' ').toStdString();
        const RunResult r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << line;
        EXPECT_EQ(r.stdOut.startsWith(u"Usage: printer-settings"_qs), c.usageOnStdOut) << line;
        if (*c.stdErr)
            EXPECT_TRUE(r.stdErr.startsWith(QLatin1String(c.stdErr)))
                << line << ": " << r.stdErr.toStdString();
        else
            EXPECT_TRUE(r.stdErr.isEmpty()) << line << ": " << r.stdErr.toStdString();
        EXPECT_TRUE(r.dialogs.isEmpty()) << line << ": " << r.dialogs.toStdString();
        EXPECT_FALSE(QFile::exists(work(QString()))) << line; // no printer was looked up
    }
}

// A display that is named but cannot be opened ends the run with status 3 and the reason,
// before Qt would abort the process.
TEST_F(RunModesTest, ADisplayThatCannotBeOpenedIsSaidSo)
{
    ASSERT_FALSE(QFile::exists(u"/tmp/.X11-unix/X99"_qs)) << "an X server runs on :99";
    const struct {
        QStringList display;
        const char* stdErr;
    } cases[] = {
        {{u"DISPLAY=:99"_qs},
         "printer-settings: the display cannot be opened: no X server answers on DISPLAY=\":99\" "
         "(/tmp/.X11-unix/X99).\n"},
        {{u"DISPLAY=unix:99.0"_qs}, "no X server answers on DISPLAY=\"unix:99.0\""},
        {{u"DISPLAY=nonsense"_qs}, "DISPLAY=\"nonsense\" does not name a display"},
        // Either the plugin is missing or no compositor listens on that socket.
        {{u"QT_QPA_PLATFORM=wayland"_qs, u"WAYLAND_DISPLAY=no-compositor"_qs}, "Wayland"},
        {{u"XDG_SESSION_TYPE=wayland"_qs, u"WAYLAND_DISPLAY=no-compositor"_qs, u"DISPLAY=:99"_qs},
         "Wayland"},
        // A Wayland display alone is the one tried, and named; not a missing DISPLAY.
        {{u"WAYLAND_DISPLAY=no-compositor"_qs}, "Wayland"},
        // A platform Qt does not have: Qt's list instead of an abort.
        {{u"QT_QPA_PLATFORM=bogus"_qs},
         "Qt has no platform plugin \"bogus\"; the platforms installed are: "},
    };
    for (const auto& c : cases) {
        for (const QStringList& arguments :
             {QStringList{u"P1"_qs}, QStringList{u"P1"_qs, u"1"_qs}}) {
            const std::string line = c.display.join(u' ').toStdString();
            const RunResult r = run(arguments, c.display);
            EXPECT_EQ(r.exitCode, 3) << line << ": " << r.stdErr.toStdString();
            EXPECT_TRUE(r.stdErr.contains(QLatin1String(c.stdErr)))
                << line << ": " << r.stdErr.toStdString();
            EXPECT_FALSE(r.stdErr.contains(u"DISPLAY is not set"_qs)) << line;
        }
    }
    // The silent modes need no display at all.
    EXPECT_EQ(run({u"P1"_qs, u"101"_qs}, {u"DISPLAY=:99"_qs}).exitCode, 0);
}

// A socket in an X server's place (abstract, as X servers also listen) that accepts and then
// closes, or accepts and never answers. Serves until it goes.
class FakeDisplaySocket {
public:
    FakeDisplaySocket(int display, bool closes) : m_closes(closes)
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(display);
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
        m_bound = ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                  ::listen(m_listener, 8) == 0;
        m_thread = std::thread([this] {
            for (;;) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    return;
                if (m_closes)
                    ::close(client);
                else
                    m_silent.push_back(client);
            }
        });
    }
    ~FakeDisplaySocket()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
        for (int fd : m_silent)
            ::close(fd);
    }
    bool bound() const { return m_bound; }

private:
    bool m_closes;
    int m_listener = -1;
    bool m_bound = false;
    std::vector<int> m_silent;
    std::thread m_thread;
};

// A display socket that takes the connection but is no display server is said so within
// seconds, with status 3, instead of an abort or a wait without end.
TEST_F(RunModesTest, ADisplaySocketThatDoesNotAnswerIsSaidSo)
{
    const struct {
        int display;
        bool closes;
        const char* stdErr;
    } cases[] = {
        {97, true, "closed the connection without answering"},
        {96, false, "no X server answered on DISPLAY=\":96\" (/tmp/.X11-unix/X96) within 2 s"},
    };
    for (const auto& c : cases) {
        FakeDisplaySocket socket(c.display, c.closes);
        ASSERT_TRUE(socket.bound()) << "something listens on display " << c.display;
        QElapsedTimer took;
        took.start();
        const RunResult r = run({u"P1"_qs}, {QStringLiteral("DISPLAY=:%1").arg(c.display)});
        EXPECT_EQ(r.exitCode, 3) << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdErr.contains(QLatin1String(c.stdErr))) << r.stdErr.toStdString();
        EXPECT_LT(took.elapsed(), 15000);
    }
}

TEST_F(RunModesTest, ShowSchemeOfAFileWithoutASchemeFails)
{
    writeFile(u"notes.ini"_qs, "[Notes]\nText=not a scheme\n");
    RunResult r = run({u"--show-scheme"_qs, dir.filePath(u"notes.ini"_qs)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stdOut.isEmpty()) << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdErr.contains(dir.filePath(u"notes.ini"_qs) + u" holds no settings scheme"_qs))
        << r.stdErr.toStdString();

    r = run({u"--show-scheme"_qs, dir.filePath(u"Test_Settings.Dat"_qs)});
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdOut.startsWith(u"Veltrani Test"_qs)) << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdOut.contains(u"Quality: Letter (NLQ)"_qs)) << r.stdOut.toStdString();
}

TEST_F(RunModesTest, ShowSchemeReadsASchemeWrittenInAWindowsCodePage)
{
    // "フォント" in Shift_JIS, without a byte-order mark: not UTF-8.
    writeFile(u"sjis.Dat"_qs, "[GlobalSettings]\nPrinterName=P\n[BaseSection]\nItemCount=1\n"
                               "[BaseItem01]\nTitle.EN=\x83\x74\x83\x48\x83\x93\x83\x67\n"
                               "GetInstruction=10\nRuleType=ENUM\nRule.EN=0=Off\n");
    const RunResult r = run({u"--show-scheme"_qs, dir.filePath(u"sjis.Dat"_qs)},
                            {u"PRINTER_SETTINGS_SCHEME_CODEPAGE=Shift_JIS"_qs});
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdOut.contains(u"\u30D5\u30A9\u30F3\u30C8: Off"_qs)) << r.stdOut.toStdString();
}

TEST_F(RunModesTest, WindowsOfTheRunModes)
{
    const QStringList offscreen = {u"QT_QPA_PLATFORM=offscreen"_qs,
                                   u"PRINTER_SETTINGS_QUIT_AFTER_SHOW=1"_qs};
    const struct {
        QStringList arguments;
        int exitCode;
        const char* stdErr;
        QString dialogs;
    } cases[] = {
        // The base page reads its values; the empty maintenance page has nothing to read and
        // says nothing (it once reported a read time-out without asking the printer).
        {{u"P1"_qs}, 0, "main view shown", u""_qs},
        {{u"P1"_qs, u"99"_qs}, 0, "main view shown", u""_qs},
        {{u"P1"_qs, u"1"_qs, u"0"_qs}, 0, "item setting dialog shown", u""_qs},
        // No printer named: the chooser of the machine's printers.
        {{}, 0, "printer chooser shown", u""_qs},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.arguments, offscreen);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.stdErr.contains(QLatin1String(c.stdErr))) << r.stdErr.toStdString();
        EXPECT_EQ(r.dialogs.toStdString(), c.dialogs.toStdString())
            << c.arguments.join(u' ').toStdString();
    }
}

TEST_F(RunModesTest, Mode101WritesWhatThePrinterHolds)
{
    const RunResult r = run({u"Office Printer 2"_qs, u"101"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString() << r.dialogs.toStdString();
    const QByteArray values = read(work(u"Office Printer 2"_qs));
    const QList<QByteArray> lines = values.split('\n');
    ASSERT_EQ(lines.size(), 6) << values.toStdString();
    EXPECT_EQ(lines[0], "[CurrentValues]\r");
    EXPECT_EQ(lines[1], "Time = 1 Dec 2026 09:00:00\r");
    EXPECT_EQ(lines[2], "0 = Current :Letter \r");
    EXPECT_EQ(lines[3], "1 = Current :-3 dots\r");
    EXPECT_EQ(lines[4], "2 = \r");
    EXPECT_EQ(lines[5], "");
    EXPECT_TRUE(QFile::exists(work(u"Office Printer 2.ini"_qs)));
    EXPECT_TRUE(transcript().contains("FRAME 1B 1D 1E 05 03 03 10 14 3F 1B 1D 1F"))
        << transcript().toStdString();

    // The printer state file counts the exchanges that read, run after run.
    const auto readCount = [&] {
        return IniFile::fromBytes(read(work(u"Office Printer 2.ini"_qs)))
            .readInteger(u"ReadPrinter", u"Count", -1);
    };
    const int32_t firstRun = readCount();
    EXPECT_GT(firstRun, 0);
    ASSERT_EQ(run({u"Office Printer 2"_qs, u"101"_qs}).exitCode, 0);
    EXPECT_EQ(readCount(), 2 * firstRun);
}

// The dynamic loader names every library it loads; runs without windows load no window
// library, so they work where no display server's libraries are installed.
TEST_F(RunModesTest, RunsWithoutWindowsLoadNoWindowLibraries)
{
    const QStringList loaderLog = {u"LD_DEBUG=files"_qs};
    const QString snapshot = dir.filePath(u"office.json"_qs);
    const QList<QStringList> commandLines = {{u"Office Printer 2"_qs, u"101"_qs},
                                             {u"Office Printer 2"_qs, u"102"_qs},
                                             {u"--show-scheme"_qs},
                                             {u"--help"_qs},
                                             {u"--version"_qs},
                                             {u"--list-printers"_qs},
                                             {u"--export"_qs, u"Office Printer 2"_qs, snapshot},
                                             {u"--compare"_qs, u"Office Printer 2"_qs, snapshot}};
    for (const QStringList& arguments : commandLines) {
        const RunResult r = run(arguments, loaderLog);
        EXPECT_EQ(r.exitCode, 0) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.stdErr.contains("libQt6Core.so")) << arguments.join(u' ').toStdString();
        // Nor, on the simulated site, the print client and USB libraries.
        for (const char* library :
             {"libQt6Gui.so", "libQt6Widgets.so", "libQt6DBus.so", "libcups.so", "libusb-1.0.so",
              "printer-settings-forms.so"})
            EXPECT_FALSE(r.stdErr.contains(library))
                << arguments.join(u' ').toStdString() << " loads " << library;
    }
}

// A run with windows loads the forms module into the program's own process: Qt Core once,
// the module once, whichever spelling of its mode the command line has.
TEST_F(RunModesTest, RunsWithWindowsLoadTheFormsModule)
{
    const QStringList environment = {u"QT_QPA_PLATFORM=offscreen"_qs,
                                     u"PRINTER_SETTINGS_QUIT_AFTER_SHOW=1"_qs,
                                     u"LD_DEBUG=files"_qs};
    const QList<QStringList> commandLines = {
        {u"P1"_qs}, {u"P1"_qs, u"100"_qs}, {u"P1"_qs, u"$64"_qs}};
    static const QRegularExpression qtCoreLoad(
        u"file=libQt6Core\\.so\\S*\\s+\\[\\d+\\];\\s+needed by"_qs);
    static const QRegularExpression moduleLoad(
        u"file=\\S*/printer-settings/printer-settings-forms\\.so\\s+\\[\\d+\\];\\s+dynamically loaded"_qs);
    for (const QStringList& arguments : commandLines) {
        const RunResult r = run(arguments, environment);
        const std::string line = arguments.join(u' ').toStdString();
        EXPECT_EQ(r.exitCode, 0) << line;
        EXPECT_TRUE(r.stdErr.contains(u"main view shown"_qs)) << line;
        EXPECT_EQ(r.stdErr.count(moduleLoad), 1) << line;
        EXPECT_EQ(r.stdErr.count(qtCoreLoad), 1) << line;
    }
}

// A program whose forms module is not where it belongs still runs without windows; a run with
// windows says what it looked for and ends with the status of a missing display.
TEST_F(RunModesTest, AProgramWithoutItsFormsModuleSaysSo)
{
    const QString program = dir.filePath(u"bin/printer-settings"_qs);
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"bin"_qs));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PS_PROGRAM), program));
    const auto start = [&](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        env.insert(u"PRINTER_SETTINGS_PLATFORM"_qs, u"sim"_qs);
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return std::pair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
    };
    const auto [versionStatus, versionErr] = start({u"--version"_qs});
    EXPECT_EQ(versionStatus, 0) << versionErr.toStdString();

    const auto [status, stdErr] = start({u"Demo Printer"_qs});
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(stdErr.startsWith(u"printer-settings: the windows cannot be shown: cannot load "_qs +
                                  QFileInfo(dir.path()).canonicalFilePath() +
                                  u"/lib/printer-settings/printer-settings-forms.so: "_qs))
        << stdErr.toStdString();
}

TEST_F(RunModesTest, AnEmptyPlatformSettingMeansTheDefault)
{
    const struct {
        const char* setting;
        int exitCode;
    } cases[] = {{"PRINTER_SETTINGS_PLATFORM=", 0},
                 {"PRINTER_SETTINGS_PLATFORM=sim", 0},
                 {"PRINTER_SETTINGS_PLATFORM=cups", 2}};
    for (const auto& c : cases) {
        const RunResult r =
            run({u"Office Printer 2"_qs, u"101"_qs}, {QString::fromUtf8(c.setting)});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.setting << ": " << r.stdErr.toStdString();
    }
}

TEST_F(RunModesTest, Mode102DownloadsTheMenuAgain)
{
    const QByteArray held =
        vprinter::menuTextOf(vprinter::configFromScheme(read(dir.filePath(u"printer.ini"_qs))));
    // Start-up fetches the missing menu; mode 102 does not fetch it twice.
    RunResult r = run({u"Menu"_qs, u"102"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.dialogs.toStdString();
    EXPECT_EQ(read(work(u"Menu.DAT"_qs)), held);
    EXPECT_EQ(transcript().count("FRAME 1B 1D 1E 06 03 1B 1D 1F"), 1);

    // With the menu file present, a values run does not ask for it; mode 102 does.
    r = run({u"Menu"_qs, u"101"_qs});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(transcript().count("FRAME 1B 1D 1E 06 03 1B 1D 1F"), 1);
    r = run({u"Menu"_qs, u"102"_qs});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(transcript().count("FRAME 1B 1D 1E 06 03 1B 1D 1F"), 2);
    EXPECT_EQ(read(work(u"Menu.DAT"_qs)), held);

    // A scheme with its lists inside: nothing to download.
    r = run({u"P1"_qs, u"102"_qs});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(transcript().count("FRAME 1B 1D 1E 06 03 1B 1D 1F"), 2);
}

TEST_F(RunModesTest, Refusals)
{
    const QString queue = u"[Information] error: There are some print task in driver,please "
                          "delete and tray again.\n"_qs;
    const QString noMenu = u"[Error] error: Printer communication error, please make sure the "
                           "printer supports this function and restart the printer again before "
                           "the operation!\n"_qs;
    const struct {
        QStringList arguments;
        QString dialogs;
    } cases[] = {
        {{u"Queued"_qs}, queue},
        {{u"Queued"_qs, u"101"_qs}, queue},
        {{u"Queued"_qs, u"102"_qs}, queue},
        {{u"Queued"_qs, u"1"_qs}, queue},
        {{u"NoScheme"_qs, u"101"_qs}, noMenu},
        {{u"Nobody"_qs, u"100"_qs},
         u"[Error] error: The print system knows no printer named \"Nobody\". printer-settings "
         "--list-printers lists the printers it knows.\n"_qs},
        {{u"Nobody"_qs, u"101"_qs},
         u"[Error] error: The print system knows no printer named \"Nobody\". printer-settings "
         "--list-printers lists the printers it knows.\n"_qs},
        {{u"Version2"_qs},
         u"[Error] error: The menu of the current version [2] is not implemented!\n"_qs},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 1) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(r.dialogs, c.dialogs) << c.arguments.join(u' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(work(u"Queued"_qs)));
}

TEST_F(RunModesTest, AnOpenMainViewStopsASecondStart)
{
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    LinuxSystemServices system;
    const auto lock = system.holdMainViewLock();
    ASSERT_TRUE(lock);
    // Nothing was written: the exit status says so, the screen stays silent.
    const RunResult r = run({u"P1"_qs, u"101"_qs});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(QFile::exists(work(u"P1"_qs)));
    EXPECT_TRUE(r.dialogs.isEmpty());
    EXPECT_TRUE(r.stdErr.isEmpty());
}

// A printer name is a file name in the work folder: one that leads elsewhere is refused before
// any file is touched.
TEST_F(RunModesTest, PrinterNamesThatCannotNameAFileAreRefused)
{
    writeFile(u"notes.DAT"_qs, "the user's notes");
    const QString outside = QDir(dir.path()).relativeFilePath(u"/"_qs) + dir.path() + u"/notes"_qs;
    ASSERT_TRUE(run({u"P1"_qs, u"101"_qs}).exitCode == 0); // the work folder exists
    for (const QString& name : {u"../notes"_qs, u"../../"_qs + outside.section(u'/', 2), outside,
                                u"."_qs, u".."_qs, u""_qs, u"a/b"_qs}) {
        for (const char16_t* mode : {u"101", u"102", u"100"}) {
            const RunResult r = run({name, QString::fromUtf16(mode)});
            EXPECT_EQ(r.exitCode, 1)
                << name.toStdString() << " " << QString::fromUtf16(mode).toStdString();
            EXPECT_TRUE(r.dialogs.contains(u"cannot be used"_qs)) << r.dialogs.toStdString();
            EXPECT_EQ(read(dir.filePath(u"notes.DAT"_qs)), "the user's notes")
                << name.toStdString();
        }
    }
}

// A file named like a scheme that holds none is refused as the scheme listing refuses it, not
// taken as a scheme of no items.
TEST_F(RunModesTest, AFileThatHoldsNoSchemeIsAnError)
{
    writeFile(u"Junk_Settings.Dat"_qs, "[Notes]\nText=not a scheme\n");
    site += "[Printer.Junk]\nPort=USB001\nDriver=Veltrani Junk\nScheme=Junk_Settings.Dat\n";
    for (const QStringList& arguments :
         {QStringList{u"Junk"_qs, u"101"_qs}, QStringList{u"--export"_qs, u"Junk"_qs}}) {
        const RunResult r = run(arguments);
        EXPECT_EQ(r.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.stdErr.contains(u"Junk_Settings.Dat holds no settings scheme"_qs))
            << r.stdErr.toStdString();
    }
    EXPECT_FALSE(QFile::exists(work(u"Junk"_qs)));
}

// A simulated-site folder that others could have planted is named with the reason.
TEST_F(RunModesTest, APlantedSiteFolderIsNamed)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"printer-settings-sim"_qs));
    setMode(dir.filePath(u"printer-settings-sim"_qs), 0777);
    const RunResult r = run({u"P1"_qs, u"101"_qs});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.stdErr.contains(u"the simulated site's driver folder cannot be used: The folder "_qs +
                                  dir.filePath(u"printer-settings-sim"_qs) +
                                  u" is open to other users"_qs))
        << r.stdErr.toStdString();
}

// A run records its conversation with the printer when asked: the header names the program,
// the platform, the printer and its model; each exchange is a line with its bytes.
TEST_F(RunModesTest, ARunRecordsItsConversationWhenAsked)
{
    const QString file = dir.filePath(u"run.trace"_qs);
    RunResult r = run({u"--trace"_qs, file, u"P1"_qs, u"101"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(QFile::exists(work(u"P1"_qs)));
    const QList<QByteArray> lines = read(file).split('\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 5),
              (QList<QByteArray>{"printer-settings-trace 1", "program " PS_VERSION_TEXT,
                                 "platform sim", "printer P1",
                                 "model Veltrani Test (3C10)"}));
    const QByteArray all = read(file);
    const QByteArray getValues = transcript().split('\n').first().split(' ').mid(2).join(' ');
    EXPECT_TRUE(all.contains(" vendor-usb > ok " + getValues)) << all.toStdString();
    EXPECT_TRUE(all.contains(" vendor-usb < ok 1B 1D 1E")) << all.toStdString();
    EXPECT_EQ(QFile::permissions(file) & 0x0077, 0); // the user's alone

    // The same from the environment; a link in the file's place is replaced, not followed.
    writeFile(u"theirs"_qs, "theirs");
    QFile::remove(file);
    ASSERT_TRUE(QFile::link(dir.filePath(u"theirs"_qs), file));
    r = run({u"P1"_qs, u"101"_qs}, {u"PRINTER_SETTINGS_TRACE="_qs + file});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_EQ(read(dir.filePath(u"theirs"_qs)), "theirs");
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_TRUE(read(file).startsWith("printer-settings-trace 1\n"));

    // A run with windows records too.
    r = run({u"--trace"_qs, file, u"P1"_qs},
            {u"QT_QPA_PLATFORM=offscreen"_qs, u"PRINTER_SETTINGS_QUIT_AFTER_SHOW=1"_qs});
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdErr.contains(u"main view shown"_qs)) << r.stdErr.toStdString();
    EXPECT_TRUE(read(file).contains(" vendor-usb > ok " + getValues)) << read(file).toStdString();

    // A trace that cannot be made is said once; the run goes on and does its job.
    QFile::remove(work(u"P1"_qs));
    r = run({u"--trace"_qs, dir.filePath(u"missing/run.trace"_qs), u"P1"_qs, u"101"_qs});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.stdErr.count(u"the run goes on without it"_qs), 1) << r.stdErr.toStdString();
    EXPECT_TRUE(QFile::exists(work(u"P1"_qs)));
}

// --trace-jobs goes with --trace FILE, before or after it, and the recording says at its top
// that it holds the print jobs' bytes; without --trace FILE (the variable is not enough) it is
// refused before anything is recorded or read.
TEST_F(RunModesTest, TraceJobsGoesWithTraceFile)
{
    const QString file = dir.filePath(u"run.trace"_qs);
    const struct {
        QStringList arguments;
        QByteArray sixthLine; // its start: after the model, a header line or the first record
    } recorded[] = {
        {{u"--trace"_qs, file, u"P1"_qs, u"101"_qs}, "0 "},
        {{u"--trace"_qs, file, u"--trace-jobs"_qs, u"P1"_qs, u"101"_qs}, "jobs bytes"},
        {{u"--trace-jobs"_qs, u"--trace"_qs, file, u"P1"_qs, u"101"_qs}, "jobs bytes"},
    };
    for (const auto& c : recorded) {
        const std::string line = c.arguments.join(u' ').toStdString();
        QFile::remove(file);
        QFile::remove(work(u"P1"_qs));
        const RunResult r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 0) << line << ": " << r.stdErr.toStdString();
        EXPECT_TRUE(QFile::exists(work(u"P1"_qs))) << line;
        const QList<QByteArray> lines = read(file).split('\n');
        ASSERT_GE(lines.size(), 7) << line;
        EXPECT_EQ(lines[4], "model Veltrani Test (3C10)") << line;
        EXPECT_TRUE(lines[5].startsWith(c.sixthLine)) << line << ": " << lines[5].toStdString();
        EXPECT_TRUE(lines[6].startsWith("0 ")) << line << ": " << lines[6].toStdString();
    }

    const QStringList refused[] = {
        {u"--trace-jobs"_qs, u"P1"_qs, u"101"_qs},
        {u"--trace-jobs"_qs, u"--trace"_qs},
    };
    QFile::remove(work(u"P1"_qs));
    for (const QStringList& arguments : refused) {
        const std::string line = arguments.join(u' ').toStdString();
        QFile::remove(file);
        const RunResult r = run(arguments, {u"PRINTER_SETTINGS_TRACE="_qs + file});
        EXPECT_EQ(r.exitCode, 2) << line;
        EXPECT_EQ(r.stdErr, u"printer-settings: --trace-jobs goes with --trace FILE\n"_qs) << line;
        EXPECT_FALSE(QFile::exists(file)) << line;
        EXPECT_FALSE(QFile::exists(work(u"P1"_qs))) << line;
    }
    EXPECT_TRUE(
        run({u"--help"_qs}).stdOut.contains(u"printer-settings --trace FILE [--trace-jobs]"_qs));
}

// A name that ends in a work file's suffix would take another printer's files: refused before
// any of them is touched.
TEST_F(RunModesTest, PrinterNamesThatNameAnotherPrintersFilesAreRefused)
{
    ASSERT_EQ(run({u"P1"_qs, u"101"_qs}).exitCode, 0);
    const QByteArray values = read(work(u"P1"_qs));
    ASSERT_FALSE(values.isEmpty());
    for (const char16_t* name : {u"P1.DAT", u"P1.ini", u"P1.dat", u"P1.INI"}) {
        for (const char16_t* mode : {u"101", u"102", u"100"}) {
            const std::string line = QString::fromUtf16(name).toStdString() + " " +
                                     QString::fromUtf16(mode).toStdString();
            const RunResult r = run({QString::fromUtf16(name), QString::fromUtf16(mode)});
            EXPECT_EQ(r.exitCode, 1) << line;
            EXPECT_TRUE(r.dialogs.contains(u"would share the files of the printer \"P1\""_qs))
                << line << ": " << r.dialogs.toStdString();
        }
    }
    EXPECT_EQ(read(work(u"P1"_qs)), values);
    EXPECT_EQ(run({u"P1"_qs, u"101"_qs}).exitCode, 0);
}

// The work folder must be the user's own: open to others or a link, it is refused.
TEST_F(RunModesTest, AWorkFolderOthersCanReachIsRefused)
{
    ASSERT_EQ(run({u"P1"_qs, u"101"_qs}).exitCode, 0);
    const QString folder = work(QString()).chopped(1);
    setMode(folder, 0777);
    RunResult r = run({u"P1"_qs, u"101"_qs});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.dialogs.contains(u"is open to other users"_qs)) << r.dialogs.toStdString();
    setMode(folder, 0700);

    // Someone else's folder in its place: a link to a folder with a menu of theirs.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"planted"_qs)));
    writeFile(u"planted/Menu.DAT"_qs, "[BaseSection]\r\nItemCount=0\r\n");
    ASSERT_TRUE(QFile::link(dir.filePath(u"planted"_qs), folder));
    r = run({u"Menu"_qs, u"100"_qs},
            {u"QT_QPA_PLATFORM=offscreen"_qs, u"PRINTER_SETTINGS_QUIT_AFTER_SHOW=1"_qs});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.dialogs.contains(u"is a link"_qs)) << r.dialogs.toStdString();
}

// Exit status 0 of mode 101 is this run's own write; a failure says its cause on standard
// error, after the message box.
TEST_F(RunModesTest, Mode101SucceedsOnlyWhenThisRunWroteTheFile)
{
    // An old file in a folder that cannot be written to any more (the super-user writes
    // anyway).
    ASSERT_EQ(run({u"P1"_qs, u"101"_qs}).exitCode, 0);
    RunResult r;
    if (::geteuid() != 0) {
        setMode(work(QString()).chopped(1), 0500);
        r = run({u"P1"_qs, u"101"_qs});
        setMode(work(QString()).chopped(1), 0700);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.stdErr.contains(u"printer-settings: the current-values file "_qs +
                                      work(u"P1"_qs) + u" cannot be written: "_qs))
            << r.stdErr.toStdString();
    }
    // A folder in the file's place, for any user: the system's reason comes with the path.
    ASSERT_TRUE(QFile::remove(work(u"P1"_qs)));
    ASSERT_TRUE(QDir().mkdir(work(u"P1"_qs)));
    r = run({u"P1"_qs, u"101"_qs});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stdErr.contains(u"printer-settings: the current-values file "_qs +
                                  work(u"P1"_qs) + u" cannot be written: Is a directory"_qs))
        << r.stdErr.toStdString();
    ASSERT_TRUE(QDir().rmdir(work(u"P1"_qs)));

    r = run({u"NoScheme"_qs, u"101"_qs});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stdErr.contains(u"printer-settings: no settings scheme was found for the printer "
                                  "\"NoScheme\""_qs))
        << r.stdErr.toStdString();

    r = run({u"EmptyMenu"_qs, u"102"_qs});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.dialogs.contains(u"Printer communication error"_qs)) << r.dialogs.toStdString();
    EXPECT_TRUE(QRegularExpression(u"printer-settings: stage \\d"_qs).match(r.stdErr).hasMatch())
        << r.stdErr.toStdString();
}

// Runs for the same printer at the same time: each that wrote the file says so.
TEST_F(RunModesTest, ConcurrentValueRunsAllSucceed)
{
    ASSERT_EQ(run({u"P1"_qs, u"101"_qs}).exitCode, 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_qs, dir.path());
    env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
    env.insert(u"LANG"_qs, u"C"_qs);
    env.insert(u"PRINTER_SETTINGS_SITE"_qs, dir.filePath(u"site.ini"_qs));
    env.insert(u"PRINTER_SETTINGS_CLOCK"_qs, u"virtual"_qs);
    env.insert(u"PRINTER_SETTINGS_DIALOG_LOG"_qs, dir.filePath(u"dialogs.log"_qs));
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 20; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessEnvironment(env);
        runs.back()->start(QStringLiteral(PS_PROGRAM), {u"P1"_qs, u"101"_qs});
    }
    int failed = 0;
    for (auto& process : runs) {
        EXPECT_TRUE(process->waitForFinished(60000));
        failed += process->exitCode() != 0;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(read(work(u"P1"_qs)).startsWith("[CurrentValues]\r\n"));
}

// A cached menu that does not load is fetched again by mode 102 instead of failing for ever.
TEST_F(RunModesTest, Mode102ReplacesACachedMenuThatDoesNotLoad)
{
    const QByteArray held =
        vprinter::menuTextOf(vprinter::configFromScheme(read(dir.filePath(u"printer.ini"_qs))));
    ASSERT_EQ(run({u"Menu"_qs, u"102"_qs}).exitCode, 0);
    QFile menu(work(u"Menu.DAT"_qs));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly | QIODevice::Truncate));
    menu.write("[BaseSection]\r\nItemCount=-1\r\n");
    menu.close();
    const RunResult r = run({u"Menu"_qs, u"102"_qs});
    EXPECT_EQ(r.exitCode, 0) << r.dialogs.toStdString();
    EXPECT_EQ(read(work(u"Menu.DAT"_qs)), held);
    EXPECT_EQ(run({u"Menu"_qs, u"101"_qs}).exitCode, 0);
}

// A FIFO given as a site or scheme file is refused at once instead of waited on for ever.
TEST_F(RunModesTest, AFifoIsNoSiteOrSchemeFile)
{
    const QString fifo = dir.filePath(u"fifo"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    RunResult r = run({u"--show-scheme"_qs, fifo});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stdErr.contains(u"not a regular file"_qs)) << r.stdErr.toStdString();
    r = run({u"P1"_qs, u"101"_qs}, {u"PRINTER_SETTINGS_SITE="_qs + fifo});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.stdErr.contains(u"not a regular file"_qs)) << r.stdErr.toStdString();
}

} // namespace
} // namespace ps
