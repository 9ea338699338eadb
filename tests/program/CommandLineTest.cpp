#include "program/ProgramShell.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace ps {
namespace {

CommandLine read(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "printer-settings");
    return ReadCommandLine(int(arguments.size()), arguments.data());
}

// The one reading of the command line decides whether the run opens windows as start-up runs
// the mode: every page but 101 and 102, however the mode is written; no option opens one.
TEST(CommandLine, WindowsForEveryModeButTheSilentOnes)
{
    const struct {
        std::vector<const char*> arguments;
        bool windows;
    } cases[] = {
        {{"VD-240"}, true}, // the main view
        {{"VD-240", "100"}, true},
        {{"VD-240", "1", "3"}, true}, // the item dialog
        {{"VD-240", "$64"}, true},    // 100 in hexadecimal
        {{"VD-240", "101"}, false},
        {{"VD-240", "102"}, false},
        {{"VD-240", "357"}, false}, // the page is the mode modulo 256: 101
        {{"VD-240", "$65"}, false},
        {{"VD-240", "0x66"}, false},
        {{"--help"}, false},
        {{"--export", "VD-240"}, false},
        {{"--show-scheme", "100"}, false},
        {{}, true}, // the printer chooser
    };
    for (const auto& c : cases) {
        const CommandLine line = read(c.arguments);
        EXPECT_EQ(line.showsWindows, c.windows) << line.arguments.join(u' ').toStdString();
    }
}

// "--trace FILE" first names the recording and is no part of the run's own arguments; without
// it the environment names one, and the command line wins over the environment.
TEST(CommandLine, TheRecordingComesFromTheCommandLineBeforeTheEnvironment)
{
    qunsetenv("PRINTER_SETTINGS_TRACE");
    CommandLine line = read({"--trace", "run.trace", "VD-240", "101"});
    EXPECT_EQ(line.traceFile, u"run.trace");
    EXPECT_EQ(line.arguments, QStringList({u"VD-240"_qs, u"101"_qs}));
    EXPECT_FALSE(line.showsWindows);

    line = read({"VD-240", "--trace", "run.trace"});
    EXPECT_TRUE(line.traceFile.isEmpty());
    EXPECT_EQ(line.arguments.size(), 3);

    qputenv("PRINTER_SETTINGS_TRACE", "env.trace");
    EXPECT_EQ(read({"VD-240"}).traceFile, u"env.trace");
    EXPECT_EQ(read({"--trace", "run.trace", "VD-240"}).traceFile, u"run.trace");
    qunsetenv("PRINTER_SETTINGS_TRACE");
}

// "--trace-jobs" goes with "--trace FILE", before or after it, and is no part of the run's own
// arguments either; without "--trace FILE" it stays there for the run to refuse.
TEST(CommandLine, TraceJobsGoesWithTheRecordingInEitherOrder)
{
    qunsetenv("PRINTER_SETTINGS_TRACE");
    const struct {
        std::vector<const char*> arguments;
        const char16_t* traceFile;
        bool traceJobs;
        QStringList rest;
    } cases[] = {
        {{"--trace", "run.trace", "--trace-jobs", "VD-240", "99"},
         u"run.trace",
         true,
         {u"VD-240"_qs, u"99"_qs}},
        {{"--trace-jobs", "--trace", "run.trace", "VD-240", "99"},
         u"run.trace",
         true,
         {u"VD-240"_qs, u"99"_qs}},
        {{"--trace", "run.trace", "VD-240", "99"}, u"run.trace", false, {u"VD-240"_qs, u"99"_qs}},
        {{"--trace-jobs", "VD-240", "99"},
         u"",
         false,
         {u"--trace-jobs"_qs, u"VD-240"_qs, u"99"_qs}},
        {{"--trace-jobs", "--trace"}, u"", false, {u"--trace-jobs"_qs, u"--trace"_qs}},
        {{"VD-240", "99", "--trace-jobs"},
         u"",
         false,
         {u"VD-240"_qs, u"99"_qs, u"--trace-jobs"_qs}},
    };
    for (const auto& c : cases) {
        const CommandLine line = read(c.arguments);
        const std::string given = QStringList(c.rest).join(u' ').toStdString();
        EXPECT_EQ(line.traceFile, QString::fromUtf16(c.traceFile)) << given;
        EXPECT_EQ(line.traceJobs, c.traceJobs) << given;
        EXPECT_EQ(line.arguments, c.rest) << given;
    }
    EXPECT_TRUE(read({"--trace-jobs", "--trace", "run.trace", "VD-240", "99"}).showsWindows);
}

} // namespace
} // namespace ps
