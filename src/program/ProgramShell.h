#pragma once

#include "app/FormsModule.h"

#include <QString>
#include <QStringList>

namespace ps {

// The command line, read once before any application object exists.
struct CommandLine {
    // The arguments after the program's name, without the recording's.
    QStringList arguments;
    // "--trace FILE" before the rest, else PRINTER_SETTINGS_TRACE: the run's recording.
    QString traceFile;
    // "--trace-jobs" with "--trace FILE", in either order: print jobs are recorded with their
    // bytes.
    bool traceJobs = false;
    // A run mode with windows (every mode but 101 and 102; no option opens one).
    bool showsWindows = false;
};

CommandLine ReadCommandLine(int argc, const char* const* argv);

// The run once the application object exists: the message table, the program's own options
// (--help, --version, --show-scheme and the other command-line tools), the platform and
// start-up; `windows` are the forms' hooks of a run with windows. Returns the exit status.
int RunProgram(const CommandLine& commandLine, const WindowHooks* windows);

} // namespace ps
