// Whole runs of the snapshot commands on a site with two printers of one model that hold
// different settings: what each command prints, its exit status, and the frames the printers
// received.
#include "platform/system/LinuxSystemServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ps {
namespace {

// A template, not a finished scheme: the fixture puts a model code in place of %MODEL%. The items
// count from 0 in snapshots, so BaseItem01 is index 0 and BaseItem04 index 3. The raw string keeps
// each \r of a rule as two characters, a backslash and an r. Changing a default, a rule or the
// order of the items changes the texts and frames expected throughout the tests below.
const QByteArray kScheme = R"([GlobalSettings]
PrinterName=Veltrani Test
SettingCommand=%MODEL%
SleepBeforeRead=0
MenuVersion=0
[BaseItemME]
Icon=100_Settings
Title.EN=Base
[BaseSection]
ItemCount=5
[BaseItem01]
Name=Quality
Title.EN=Quality
GetInstruction=10
SetInstruction=1B 1D 1E 05 04 10
RuleType=ENUM
Rule.EN=0=Draft\r1=Letter\r2=Fast
Default=1
[BaseItem02]
Name=Clean
Icon=Ink_Clean
Title.EN=Cleaning
GetInstruction=11
SetInstruction=1B 1D 1E 05 04 11
RuleType=ENUM
Rule.EN=0=Off\r1=On
Default=0
[BaseItem03]
Name=Spacing
Title.EN=Spacing
GetInstruction=12
SetInstruction=1B 1D 1E 05 04 12
ParameterCount=2
RuleType=SERIAL
Rule.EN=Min=-3\rMax=3\rStep=1\rDisplayAdd=0\rTitle= dots
Default=0
[BaseItem04]
Name=Fonts
Title.EN=Fonts
GetInstruction=13
SetInstruction=1B 1D 1E 05 04 13
ParameterCount=3
RuleType=ENUM
Rule.EN=1=Draft\r2=Roman\r3=Sans
Default=0x800000
[BaseItem05]
Name=NormalSet
Title.EN=Direct
GetInstruction=14
SetInstruction=1B 1D 1E 05 04 14
RuleType=ENUM
Rule.EN=0=Off\r1=On
Default=0
)";

// The frames that stand before and after each set frame. The program is expected to wrap every
// item in its own pair, so applying three items gives nine frames, not five.
const QString kEnter = u"1B 1D 1E 05 01 1B 1D 1F"_qs;
const QString kSave = u"1B 1D 1E 05 02 1B 1D 1F"_qs;

// Everything one run leaves behind for a test to check. Dialogs come from a log file instead of an
// output stream, so a refusal shown in a dialog is checked apart from standard error.
struct RunResult {
    // QProcess reports the real status. Across these tests 0 means success or no difference, 1 a
    // run the printer or system stopped, 2 unusable arguments or snapshot, and 4 a compare that
    // found differences.
    int exitCode = -1;
    QString stdOut;
    QString stdErr;
    QString dialogs;
};

class SnapshotRunsTest : public testing::Test {
protected:
    // Members are initialised before this body runs, so dir already exists when the first file is
    // written, although it is declared at the end of the class.
    SnapshotRunsTest()
    {
        // QByteArray::replace changes the array it is called on, so each scheme below starts from
        // a fresh copy. Calling it on this array directly would use up %MODEL% and leave the
        // second scheme with the first model code.
        QByteArray scheme = kScheme;
        writeFile(u"Test_Settings.Dat"_qs, QByteArray(scheme).replace("%MODEL%", "7T01"));
        writeFile(u"Other_Settings.Dat"_qs, QByteArray(scheme).replace("%MODEL%", "7T02"));
        // A printer that does not know item 12: it neither reports nor takes it.
        QByteArray partial = QByteArray(scheme).replace("%MODEL%", "7T01");
        // Just the device gets this scheme; the [Printer.Partial] section still names
        // Test_Settings.Dat. The program therefore asks for 12 while the device knows the item
        // under 5E, which leaves Spacing without an answer.
        partial.replace("GetInstruction=12", "GetInstruction=5E");
        writeFile(u"partial.ini"_qs, partial);
        const QByteArray printer = "Driver=Veltrani Test\nScheme=Test_Settings.Dat\n";
        // Printer sections are what the program is told about, Device sections what sits at the
        // ports. Queued, Offline and Other share USB002 with Back, so anything sent for them would
        // show up in the transcript of device back. Front starts with values of its own, while
        // Back has none listed and starts from the scheme defaults: Quality 1, Spacing 0, Fonts
        // 0x800000. These two states give the three differences the tests count on.
        site = "[Printer.Front]\nPort=USB001\n" + printer + "[Printer.Back]\nPort=USB002\n" +
               printer + "[Printer.Partial]\nPort=USB003\n" + printer +
               "[Printer.Queued]\nPort=USB002\nJobs=0\n" + printer +
               "[Printer.Offline]\nPort=USB002\nOffline=1\n" + printer +
               "[Printer.Other]\nPort=USB002\nDriver=Veltrani Other\nScheme=Other_Settings.Dat\n"
               "[Device.front]\nPort=USB001\nUsbPosition=0\nDeviceFile=dev-f\n"
               "Scheme=Test_Settings.Dat\nValue.0x10=2\nValue.0x12=-3\nValue.0x13=0xC00000\n"
               "Value.0x11=1\n"
               "[Device.back]\nPort=USB002\nUsbPosition=1\nDeviceFile=dev-b\n"
               "Scheme=Test_Settings.Dat\n"
               "[Device.partial]\nPort=USB003\nUsbPosition=2\nDeviceFile=dev-p\n"
               "Scheme=partial.ini\n";
        writeFile(u"site.ini"_qs, site);
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return, which would not
    // compile in a function with a result or in the constructor itself. An existing file is cut to
    // nothing first.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a device without a transcript counts as one
    // that received no frames.
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Absolute names pass through unchanged. Tests rely on this when they hand read() the full
    // path of a backup, which the program prints or path() has already built.
    QString path(const QString& name) const
    {
        return name.startsWith(u'/') ? name : dir.filePath(name);
    }
    // The frames a device received, in order.
    QStringList frames(const QString& device) const
    {
        QStringList result;
        for (const QByteArray& line : read(device + u".txt"_qs).split('\n')) {
            // The marker with its two spaces is seven characters long, hence the 7 below.
            // Transcript lines without it are passed over.
            const qsizetype at = line.indexOf(" FRAME ");
            if (at >= 0)
                result.append(QString::fromLatin1(line.mid(at + 7)));
        }
        return result;
    }
    // The frames that change settings: enter, set and save.
    QStringList setFrames(const QString& device) const
    {
        // Queries are dropped here, so a test can demand that nothing was changed on a printer
        // that has been read. To check that a printer was not even asked, use frames() instead.
        QStringList result;
        for (const QString& frame : frames(device)) {
            if (frame.startsWith(u"1B 1D 1E 05 01") || frame.startsWith(u"1B 1D 1E 05 02") ||
                frame.startsWith(u"1B 1D 1E 05 04"))
                result.append(frame);
        }
        return result;
    }

    // Starts from the caller's environment and then points every place the program writes to, or
    // takes a lock in, at the test folder. Tests that start a QProcess themselves must use this
    // too, or they would miss the test site.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_qs, dir.path());
        env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
        // The settings of the simulated printers survive from one run to the next below this
        // folder. That is how a compare in a new process sees what an earlier apply set.
        env.insert(u"XDG_STATE_HOME"_qs, path(u"state"_qs));
        env.insert(u"LANG"_qs, u"C"_qs);
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they have to go for LANG=C to
        // decide the language of the expected texts.
        env.remove(u"LC_ALL"_qs);
        env.remove(u"LC_MESSAGES"_qs);
        env.insert(u"PRINTER_SETTINGS_SITE"_qs, path(u"site.ini"_qs));
        // The virtual clock gives runs the same start time, which is why the tests can spell out
        // the time stamp in a backup's name.
        env.insert(u"PRINTER_SETTINGS_CLOCK"_qs, u"virtual"_qs);
        env.insert(u"PRINTER_SETTINGS_DIALOG_LOG"_qs, path(u"dialogs.log"_qs));
        env.insert(u"PRINTER_SETTINGS_TRANSCRIPTS"_qs, dir.path());
        // Without these variables the program does not pick up the display of whoever runs the
        // tests.
        for (const char16_t* variable : {u"DISPLAY", u"WAYLAND_DISPLAY", u"QT_QPA_PLATFORM"})
            env.remove(QString::fromUtf16(variable));
        return env;
    }

    // Runs the program to its end and collects its results. It returns a value, so it can use
    // EXPECT but not ASSERT; a run that exceeds the limit is recorded as a failure and the test
    // goes on.
    RunResult run(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        // Must come before the start: otherwise a run that shows no dialog would hand back the
        // dialogs of the run before it.
        QFile::remove(path(u"dialogs.log"_qs));
        process.start(QStringLiteral(PS_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError()),
                QString::fromUtf8(read(u"dialogs.log"_qs))};
    }

    // Exports a printer into a file of the test folder and checks it worked.
    void exportTo(const QString& printer, const QString& file)
    {
        const RunResult r = run({u"--export"_qs, printer, path(file)});
        ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString() << r.dialogs.toStdString();
    }

    // googletest builds a new fixture for each test, so each gets its own folder and printers in
    // their first state. The folder and all in it are deleted with the fixture.
    QTemporaryDir dir;
    QByteArray site;
};

// One snapshot of Front goes the whole way: compared with Back, applied to Back, compared again,
// then undone by applying the backup. The steps build on each other, so their order matters.
TEST_F(SnapshotRunsTest, ExportCompareApplyAndUndo)
{
    // Export: the settings only, values with their titles; the ink function and the item with
    // a dialog of its own are left out.
    exportTo(u"Front"_qs, u"front.json"_qs);
    // Taken now, while Back is untouched, as the independent record the backup and the undo are
    // measured against at the end.
    exportTo(u"Back"_qs, u"back-before.json"_qs);
    const QJsonObject snapshot = QJsonDocument::fromJson(read(u"front.json"_qs)).object();
    EXPECT_EQ(snapshot[u"printer"_qs].toString(), u"Front"_qs);
    EXPECT_EQ(snapshot[u"modelCode"_qs].toString(), u"7T01"_qs);
    EXPECT_EQ(snapshot[u"scheme"_qs].toString(), u"Test_Settings.Dat"_qs);
    EXPECT_EQ(snapshot[u"formatVersion"_qs].toInt(), 1);
    const QJsonArray items = snapshot[u"items"_qs].toArray();
    // ASSERT, because the loop below reads items 0 to 2. Of the five scheme items, indexes 1 and 4
    // are missing.
    ASSERT_EQ(items.size(), 3);
    // An item keeps its scheme index when others are left out, so the indexes have gaps. The Fonts
    // value is a set of bits counted from the top of three bytes: 0x800000 is entry 1, Draft, and
    // 0x400000 entry 2, Roman, so 0xC00000 reads "Draft, Roman". The Spacing title is the number
    // followed by the rule's " dots".
    const struct {
        int index;
        const char* title;
        int value;
        const char* valueTitle;
    } expected[] = {{0, "Quality", 2, "Fast"},
                    {2, "Spacing", -3, "-3 dots"},
                    {3, "Fonts", 0xC00000, "Draft, Roman"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject item = items[i].toObject();
        EXPECT_EQ(item[u"page"_qs].toInt(), 100);
        EXPECT_EQ(item[u"index"_qs].toInt(), expected[i].index);
        EXPECT_EQ(item[u"title"_qs].toString(), QLatin1String(expected[i].title));
        EXPECT_EQ(item[u"value"_qs].toInt(), expected[i].value);
        EXPECT_EQ(item[u"valueTitle"_qs].toString(), QLatin1String(expected[i].valueTitle));
    }

    // Compare: each differing item with both values and titles.
    RunResult r = run({u"--compare"_qs, u"Back"_qs, path(u"front.json"_qs)});
    EXPECT_EQ(r.exitCode, 4) << r.stdErr.toStdString();
    EXPECT_EQ(r.stdOut.toStdString(),
              "Quality: printer 1 (Letter), snapshot 2 (Fast)\n"
              "Spacing: printer 0 (0 dots), snapshot -3 (-3 dots)\n"
              "Fonts: printer 8388608 (Draft), snapshot 12582912 (Draft, Roman)\n");
    r = run({u"--compare"_qs, u"Back"_qs, path(u"front.json"_qs), u"--json"_qs});
    EXPECT_EQ(r.exitCode, 4);
    const QJsonObject report = QJsonDocument::fromJson(r.stdOut.toUtf8()).object();
    const QJsonArray differences = report[u"differences"_qs].toArray();
    ASSERT_EQ(differences.size(), 3) << r.stdOut.toStdString();
    // Objects are compared whole, so an added or renamed key fails here too. The frames are one
    // string: enter, set and save joined by spaces.
    EXPECT_EQ(differences[0].toObject(), (QJsonObject{{u"page"_qs, 100},
                                                      {u"index"_qs, 0},
                                                      {u"title"_qs, u"Quality"_qs},
                                                      {u"printerValue"_qs, 1},
                                                      {u"printerValueTitle"_qs, u"Letter"_qs},
                                                      {u"snapshotValue"_qs, 2},
                                                      {u"snapshotValueTitle"_qs, u"Fast"_qs},
                                                      {u"frames"_qs,
                                                       u"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 "
                                                       "10 02 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"_qs}}));
    EXPECT_TRUE(setFrames(u"back"_qs).isEmpty());

    // Apply: exactly the set frames of the three differing items, each confirmed.
    r = run({u"--apply"_qs, u"Back"_qs, path(u"front.json"_qs)});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString() << r.dialogs.toStdString();
    // The parameter bytes follow the instruction. Quality 2 is the single byte 02. Spacing -3
    // takes two bytes, the amount 03 and then 80 for the minus sign. Fonts 0xC00000 takes three,
    // highest first: C0 00 00. The items go out in the snapshot's order.
    EXPECT_EQ(setFrames(u"back"_qs),
              (QStringList{kEnter, u"1B 1D 1E 05 04 10 02 1B 1D 1F"_qs, kSave, kEnter,
                           u"1B 1D 1E 05 04 12 03 80 1B 1D 1F"_qs, kSave, kEnter,
                           u"1B 1D 1E 05 04 13 C0 00 00 1B 1D 1F"_qs, kSave}));
    // The name is made of the snapshot's base name, the printer and the time, and the file lies
    // beside the snapshot.
    const QString backup = path(u"front.Back.20261201-090000.backup.json"_qs);
    EXPECT_TRUE(r.stdOut.startsWith(u"backup of the values before: "_qs + backup + u"\n"_qs))
        << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdOut.contains(u"Quality: 1 (Letter) -> 2 (Fast): set and confirmed\n"_qs))
        << r.stdOut.toStdString();
    // The printer a snapshot came from must not be touched when it is applied to another.
    EXPECT_TRUE(setFrames(u"front"_qs).isEmpty());

    // Nothing differs any more.
    r = run({u"--compare"_qs, u"Back"_qs, path(u"front.json"_qs)});
    EXPECT_EQ(r.exitCode, 0) << r.stdOut.toStdString() << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdOut.isEmpty());

    // The backup holds the first state, and applying it brings that state back.
    const QJsonObject saved = QJsonDocument::fromJson(read(backup)).object();
    const QJsonObject before = QJsonDocument::fromJson(read(u"back-before.json"_qs)).object();
    // Compares the items alone, which are what an undo needs.
    EXPECT_EQ(saved[u"items"_qs], before[u"items"_qs]);
    r = run({u"--apply"_qs, u"Back"_qs, backup});
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_EQ(run({u"--compare"_qs, u"Back"_qs, path(u"back-before.json"_qs)}).exitCode, 0);
    // A second apply does not write over the first backup.
    EXPECT_TRUE(QFile::exists(path(u"front.Back.20261201-090000.backup.json"_qs)));
    // Here the snapshot was itself a backup, so its long base name gets the printer and time added
    // once more. The new name differs from the first although the clock shows the same time.
    EXPECT_TRUE(QFile::exists(
        path(u"front.Back.20261201-090000.backup.Back.20261201-090000.backup.json"_qs)));
}

TEST_F(SnapshotRunsTest, ExportToStandardOutputAndOtherPages)
{
    RunResult r = run({u"--export"_qs, u"Front"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    const QJsonObject snapshot = QJsonDocument::fromJson(r.stdOut.toUtf8()).object();
    EXPECT_EQ(snapshot[u"items"_qs].toArray().size(), 3);
    // Page 0 has no items: nothing to read, an empty list.
    r = run({u"--export"_qs, u"Front"_qs, u"--pages"_qs, u"0"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(r.stdOut.toUtf8())[u"items"_qs].toArray().isEmpty());
}

TEST_F(SnapshotRunsTest, DryRunSendsNothing)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    const RunResult r = run({u"--apply"_qs, u"Back"_qs, path(u"front.json"_qs), u"--dry-run"_qs});
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    // The whole output is compared, so a line announcing a backup would fail the test. The frames
    // are those a real apply sends for the same three items.
    EXPECT_EQ(r.stdOut.toStdString(),
              "Quality: 1 (Letter) -> 2 (Fast): would send 1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 "
              "10 02 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F\n"
              "Spacing: 0 (0 dots) -> -3 (-3 dots): would send 1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 "
              "04 12 03 80 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F\n"
              "Fonts: 8388608 (Draft) -> 12582912 (Draft, Roman): would send 1B 1D 1E 05 01 1B 1D "
              "1F 1B 1D 1E 05 04 13 C0 00 00 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F\n");
    EXPECT_TRUE(setFrames(u"back"_qs).isEmpty());
    // Status 4 shows that Back still holds its old values, which the transcript alone does not
    // prove.
    EXPECT_EQ(run({u"--compare"_qs, u"Back"_qs, path(u"front.json"_qs)}).exitCode, 4);
    EXPECT_FALSE(QFile::exists(path(u"front.Back.20261201-090000.backup.json"_qs)));
}

// A set the printer does not confirm stops the run; what was set before it is named and the
// backup stays.
TEST_F(SnapshotRunsTest, ApplyStopsAtTheFirstUnconfirmedSet)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    const RunResult r = run({u"--apply"_qs, u"Partial"_qs, path(u"front.json"_qs)});
    EXPECT_EQ(r.exitCode, 1);
    const QString backup = path(u"front.Partial.20261201-090000.backup.json"_qs);
    // Spacing is named twice: first because its value could not be read, then because the set was
    // not confirmed. A missing first value does not stop the item from being sent. Quality came
    // before it and stays set.
    EXPECT_EQ(r.stdErr.toStdString(),
              ("printer-settings: Spacing (page 100 item 2): the printer did not report its "
               "value; left out\n"
               "printer-settings: Spacing: the read-back held no value; stopped. Set before it: "
               "Quality. The values before are in " +
               backup + "\n")
                  .toStdString());
    // The second group is the unconfirmed Spacing. Fonts also differs but comes after it, so no
    // frame for it may appear.
    EXPECT_EQ(setFrames(u"partial"_qs),
              (QStringList{kEnter, u"1B 1D 1E 05 04 10 02 1B 1D 1F"_qs, kSave, kEnter,
                           u"1B 1D 1E 05 04 12 03 80 1B 1D 1F"_qs, kSave}));
    EXPECT_TRUE(QFile::exists(backup));
}

// Every refusal comes before any set frame; a snapshot that cannot be used before the printer
// is even asked.
TEST_F(SnapshotRunsTest, Refusals)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    QByteArray edited = read(u"front.json"_qs);
    // The edit matches the text as the export writes it, with one space after the colon. If that
    // layout changed, nothing would be replaced and the snapshot would stay valid. 7 lies outside
    // the Spacing rule, which runs from -3 to 3.
    edited.replace("\"value\": -3", "\"value\": 7");
    writeFile(u"outside.json"_qs, edited);
    // The first 40 bytes end inside the object, so it is never closed.
    writeFile(u"broken.json"_qs, read(u"front.json"_qs).left(40));
    QByteArray lacking = read(u"front.json"_qs);
    lacking.replace("\"modelCode\"", "\"model\"");
    writeFile(u"lacking.json"_qs, lacking);

    const QString queue = u"[Information] error: There are some print task in driver,please "
                          "delete and tray again.\n"_qs;
    // The cases fall into two groups by status: 1 where the print queue or the connection stands
    // in the way, 2 where the arguments or the snapshot are refused. A full queue is announced in
    // a dialog.
    const struct {
        QStringList arguments;
        int exitCode;
        QString stdErr;
        QString dialogs;
        bool asked; // the printer was asked for its values
    } cases[] = {
        {{u"--apply"_qs, u"Queued"_qs, path(u"front.json"_qs)}, 1, u""_qs, queue, false},
        {{u"--export"_qs, u"Queued"_qs}, 1, u""_qs, queue, false},
        {{u"--apply"_qs, u"Offline"_qs, path(u"front.json"_qs)},
         1,
         u"the printer Offline is offline or cannot be reached"_qs,
         u"No printer is found"_qs,
         false},
        {{u"--compare"_qs, u"Other"_qs, path(u"front.json"_qs)},
         2,
         u"the snapshot was read from a printer of model 7T01 (scheme Test_Settings.Dat); this "
         "printer is model 7T02: nothing is compared or sent without --force"_qs,
         u""_qs,
         false},
        {{u"--apply"_qs, u"Other"_qs, path(u"front.json"_qs)}, 2, u"model 7T02"_qs, u""_qs, false},
        {{u"--apply"_qs, u"Back"_qs, path(u"outside.json"_qs)},
         2,
         u"items[1], Spacing (page 100 item 2): the value 7 is not one the item's rule offers"_qs,
         u""_qs,
         false},
        {{u"--apply"_qs, u"Back"_qs, path(u"broken.json"_qs)},
         2,
         u"the snapshot "_qs + path(u"broken.json"_qs) + u" cannot be used: not valid JSON"_qs,
         u""_qs,
         false},
        {{u"--apply"_qs, u"Back"_qs, path(u"lacking.json"_qs)},
         2,
         u"cannot be used: \"modelCode\" is missing"_qs,
         u""_qs,
         false},
        {{u"--apply"_qs, u"Back"_qs, path(u"nothing.json"_qs)},
         2,
         u"the snapshot "_qs + path(u"nothing.json"_qs) + u" cannot be read"_qs,
         u""_qs,
         false},
        {{u"--apply"_qs, u"Back"_qs},
         2,
         u"--apply takes PRINTER FILE (see --help)"_qs,
         u""_qs,
         false},
        {{u"--export"_qs, u"Back"_qs, u"--pages"_qs, u"7"_qs},
         2,
         u"--pages: \"7\" is not a settings page"_qs,
         u""_qs,
         false},
        {{u"--compare"_qs, u"Back"_qs, path(u"front.json"_qs), u"--dry-run"_qs},
         2,
         u"unknown or repeated option --dry-run for --compare"_qs,
         u""_qs,
         false},
    };
    for (const auto& c : cases) {
        const std::string line = c.arguments.join(u' ').toStdString();
        // Counts all frames, queries included, which is stricter than setFrames(). Looking at back
        // is enough for Queued, Offline and Other as well, since they share its port.
        const qsizetype framesBefore = frames(u"back"_qs).size();
        const RunResult r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << line << ": " << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdErr.contains(c.stdErr)) << line << ": " << r.stdErr.toStdString();
        // Where no dialog is expected there must be none at all; otherwise the expected text need
        // only occur in the log.
        EXPECT_TRUE(c.dialogs.isEmpty() ? r.dialogs.isEmpty() : r.dialogs.contains(c.dialogs))
            << line << ": " << r.dialogs.toStdString();
        EXPECT_EQ(frames(u"back"_qs).size(), framesBefore) << line;
    }
    // Forced, the other model's printer is compared item by item.
    const RunResult r = run({u"--compare"_qs, u"Other"_qs, path(u"front.json"_qs), u"--force"_qs});
    EXPECT_EQ(r.exitCode, 4) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdOut.startsWith(u"Quality: printer 1 (Letter), snapshot 2 (Fast)\n"_qs));
}

TEST_F(SnapshotRunsTest, ASecondInstanceIsRefused)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    // Has to be set before the lock is taken: the test process must look for it in the same folder
    // as the program, which gets this path from environment().
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    LinuxSystemServices system;
    // Kept in a variable so that the lock is still held while the program runs. The export above
    // is finished by then, so the apply alone meets it.
    const auto lock = system.holdMainViewLock();
    ASSERT_TRUE(lock);
    const RunResult r = run({u"--apply"_qs, u"Back"_qs, path(u"front.json"_qs)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(setFrames(u"back"_qs).isEmpty());
}

// Runs of one user share the driver's data channel and the site's state file: two applies at
// the same moment each get their own replies, and each printer keeps what was set on it.
TEST_F(SnapshotRunsTest, TwoAppliesOnTwoPrintersAtOnceBothSucceed)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    exportTo(u"Back"_qs, u"back.json"_qs);
    QString last;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Even rounds apply back.json, odd rounds front.json. After round 0 both printers hold
        // Back's values, so from round 1 on both runs have three items to set each time instead of
        // finding nothing to do. Round 7 is the last, which leaves front.json as the state to
        // check.
        last = path(round % 2 ? u"front.json"_qs : u"back.json"_qs);
        QProcess front;
        QProcess back;
        for (auto [process, printer] : {std::pair{&front, u"Front"_qs}, {&back, u"Back"_qs}}) {
            process->setProcessEnvironment(environment());
            process->start(QStringLiteral(PS_PROGRAM), {u"--apply"_qs, printer, last});
        }
        // A loop of its own: both processes are started before either is waited for, or they would
        // run one after the other.
        for (QProcess* process : {&front, &back}) {
            ASSERT_TRUE(process->waitForFinished(30000));
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        }
    }
    for (const QString& printer : {u"Front"_qs, u"Back"_qs}) {
        const RunResult r = run({u"--compare"_qs, printer, last});
        EXPECT_EQ(r.exitCode, 0) << printer.toStdString() << ": " << r.stdOut.toStdString();
    }
}

// Applies at the same moment (on the virtual clock, all in the same second) each keep their
// own backup; an earlier backup, or a link in a backup's place, is never written over.
TEST_F(SnapshotRunsTest, ConcurrentAppliesEachKeepTheirOwnBackup)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    // Takes the plain backup name in advance, and the link below takes the next one, ending in
    // "-2". New backups have to find other names.
    writeFile(u"front.Back.20261201-090000.backup.json"_qs, "earlier");
    writeFile(u"elsewhere"_qs, "theirs");
    ASSERT_TRUE(QFile::link(path(u"elsewhere"_qs), path(u"front.Back.20261201-090000-2.backup.json"_qs)));
    // Held by pointer because a QProcess can be neither copied nor moved, which a vector of the
    // objects would need when it grows.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 8; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessEnvironment(environment());
        runs.back()->start(QStringLiteral(PS_PROGRAM),
                           {u"--apply"_qs, u"Back"_qs, path(u"front.json"_qs)});
    }
    QStringList backups;
    for (const auto& run : runs) {
        ASSERT_TRUE(run->waitForFinished(30000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        // The path is everything after the first ": " of the line. Runs that find the printer
        // already changed may print no such line, so the number of backups can be lower than
        // eight.
        for (const QString& line : QString::fromUtf8(run->readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(u"backup of the values before: "_qs))
                backups.append(line.section(u": "_qs, 1));
    }
    // The runs that found the printer still unchanged made a backup (at least the first).
    ASSERT_GE(backups.size(), 1);
    // Counted before duplicates are removed: if two runs had announced the same file, the list
    // would shrink and the comparison below would fail.
    const qsizetype made = backups.size();
    backups.removeDuplicates();
    EXPECT_EQ(backups.size(), made);
    // The two extra entries are the earlier file and the link, whose names match the pattern too.
    // With three announced backups the folder must list five.
    EXPECT_EQ(QDir(dir.path()).entryList({u"front.Back.*.backup.json"_qs}).size(), made + 2);
    for (const QString& backup : backups)
        EXPECT_EQ(QJsonDocument::fromJson(read(backup))[u"printer"_qs].toString(), u"Back"_qs);
    EXPECT_EQ(read(u"front.Back.20261201-090000.backup.json"_qs), "earlier");
    // Had a run written through the link, its target would have changed.
    EXPECT_EQ(read(u"elsewhere"_qs), "theirs");
}

// An export to a device, or to "-", writes into it; nothing replaces the device.
TEST_F(SnapshotRunsTest, ExportWritesIntoADeviceAndDashIsStandardOutput)
{
    RunResult r = run({u"--export"_qs, u"Front"_qs, u"-"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.stdOut.toUtf8())[u"printer"_qs].toString(), u"Front"_qs);
    r = run({u"--export"_qs, u"Front"_qs, u"/dev/null"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    // An export that put a finished file in the place of its target would have turned the device
    // into a regular file.
    EXPECT_FALSE(QFileInfo(u"/dev/null"_qs).isFile());
}

// A state folder that others can open is not used: the run fails and says why, instead of
// reporting settings as set that the printers then forget.
TEST_F(SnapshotRunsTest, AStateFolderOpenToOthersFailsTheRun)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    // Lies below the XDG_STATE_HOME of environment(). The export has to come first, since setting
    // permissions fails on a folder that does not exist yet.
    const QString folder = path(u"state/printer-settings"_qs);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
    const RunResult r = run({u"--apply"_qs, u"Back"_qs, path(u"front.json"_qs)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stdErr.contains(u"cannot keep their settings"_qs) &&
                r.stdErr.contains(u"open to other users"_qs))
        << r.stdErr.toStdString();
    EXPECT_TRUE(setFrames(u"back"_qs).isEmpty());
}

// Items the printer's scheme does not have are named and skipped; the others are set.
TEST_F(SnapshotRunsTest, UnknownItemsAreSkipped)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    QByteArray edited = read(u"front.json"_qs);
    // Index 3 is Fonts; the scheme ends at index 4, so 9 belongs to no item. The title stays in
    // the snapshot and is what the message uses.
    edited.replace("\"index\": 3", "\"index\": 9");
    writeFile(u"unknown.json"_qs, edited);
    const RunResult r = run({u"--apply"_qs, u"Back"_qs, path(u"unknown.json"_qs)});
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdErr.contains(u"printer-settings: Fonts (page 100 item 9): the printer's "
                                  "scheme has no such setting; skipped\n"_qs))
        << r.stdErr.toStdString();
    // The text "05 04" occurs in set frames but not in enter or save, so two frames remain, for
    // Quality and Spacing.
    EXPECT_EQ(
        setFrames(u"back"_qs).filter(u"05 04"_qs),
        (QStringList{u"1B 1D 1E 05 04 10 02 1B 1D 1F"_qs, u"1B 1D 1E 05 04 12 03 80 1B 1D 1F"_qs}));
}

// A setting the printer does not report is listed as such beside those that differ, in the
// snapshot's order, and the run ends with status 1 rather than 4, whichever comes first.
TEST_F(SnapshotRunsTest, ASettingNotReportedBesideOneThatDiffersEndsWithStatusOne)
{
    exportTo(u"Front"_qs, u"front.json"_qs);
    // The quality as the partial printer holds it: left differ only the spacing, which that
    // printer does not report, and the fonts.
    QJsonObject snapshot = QJsonDocument::fromJson(read(u"front.json"_qs)).object();
    QJsonArray items = snapshot[u"items"_qs].toArray();
    ASSERT_EQ(items.size(), 3);
    QJsonObject quality = items[0].toObject();
    ASSERT_EQ(quality[u"title"_qs].toString(), u"Quality"_qs);
    // Changes the number and leaves the title "Fast" as it was. Quality is still not listed,
    // because items are compared by value.
    quality[u"value"_qs] = 1;
    // toObject() and toArray() return copies, so the changed item goes back into the array and the
    // array into the snapshot.
    items[0] = quality;
    snapshot[u"items"_qs] = items;
    writeFile(u"unreported-first.json"_qs, QJsonDocument(snapshot).toJson());
    // The same three items in reverse: Fonts now comes before Spacing, while the matching Quality
    // moves to the end.
    snapshot[u"items"_qs] = QJsonArray{items[2], items[1], items[0]};
    writeFile(u"differing-first.json"_qs, QJsonDocument(snapshot).toJson());

    const QString unreported = u"Spacing: printer not reported, snapshot -3 (-3 dots)\n"_qs;
    const QString differing =
        u"Fonts: printer 8388608 (Draft), snapshot 12582912 (Draft, Roman)\n"_qs;
    const struct {
        const char16_t* file;
        QString listing;
    } cases[] = {
        {u"unreported-first.json", unreported + differing},
        {u"differing-first.json", differing + unreported},
    };
    for (const auto& c : cases) {
        const QString file = path(QString::fromUtf16(c.file));
        SCOPED_TRACE(file.toStdString());
        RunResult r = run({u"--compare"_qs, u"Partial"_qs, file});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.stdOut, c.listing);
        EXPECT_EQ(r.stdErr.toStdString(),
                  "printer-settings: the printer did not report every value the snapshot "
                  "holds\n");

        r = run({u"--compare"_qs, u"Partial"_qs, file, u"--json"_qs});
        EXPECT_EQ(r.exitCode, 1);
        const QJsonObject report = QJsonDocument::fromJson(r.stdOut.toUtf8()).object();
        const QJsonArray differences = report[u"differences"_qs].toArray();
        ASSERT_EQ(differences.size(), 2) << r.stdOut.toStdString();
        // Both cases share the checks below, so the position of each item is taken from the
        // expected listing.
        const bool unreportedFirst = c.listing.startsWith(unreported);
        const QJsonObject spacing = differences[unreportedFirst ? 0 : 1].toObject();
        // An unreported value is null, not 0, which would be a valid Spacing. The frames are still
        // given, as they depend on the snapshot's value alone.
        EXPECT_EQ(spacing, (QJsonObject{{u"page"_qs, 100},
                                        {u"index"_qs, 2},
                                        {u"title"_qs, u"Spacing"_qs},
                                        {u"printerValue"_qs, QJsonValue::Null},
                                        {u"printerValueTitle"_qs, u""_qs},
                                        {u"snapshotValue"_qs, -3},
                                        {u"snapshotValueTitle"_qs, u"-3 dots"_qs},
                                        {u"frames"_qs,
                                         u"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 12 03 80 1B 1D "
                                         "1F 1B 1D 1E 05 02 1B 1D 1F"_qs}}));
        const QJsonObject fonts = differences[unreportedFirst ? 1 : 0].toObject();
        EXPECT_EQ(fonts[u"title"_qs].toString(), u"Fonts"_qs);
        EXPECT_EQ(fonts[u"printerValue"_qs].toInt(), 0x800000);
        EXPECT_EQ(fonts[u"snapshotValue"_qs].toInt(), 0xC00000);
        // The unreported Spacing counts as a difference and not as skipped.
        EXPECT_EQ(report[u"skipped"_qs].toArray(), QJsonArray());
        // The message goes to standard error in this form too, which leaves standard output to the
        // JSON.
        EXPECT_TRUE(r.stdErr.contains(u"did not report every value"_qs)) << r.stdErr.toStdString();
    }
    // A compare changes nothing.
    EXPECT_TRUE(setFrames(u"partial"_qs).isEmpty());
}

} // namespace
} // namespace ps
