#pragma once

#include "ExitStatus.h"
#include "platform/Result.h"

#include <QStringList>
#include <cstdint>

namespace ps {

// What start-up leaves for the run mode.
struct PreparedRun {
    // The printer cannot be opened: a mode with windows ends once they are up.
    bool terminationRequested = false;
    // The menu download of this start-up, when there was one.
    Status download;
};

// Start-up without the run mode: the single-instance check, the printer name, the work folder,
// the scheme and its item lists, the print queue. kExitOk when the mode may run, else the exit
// status (the user was told why).
int PrepareRun(const QStringList& arguments, PreparedRun& prepared);

// Start-up and the run mode, from the printer name, page (run mode) and item index. The
// message table and the platform are set up before. Returns the process's exit status.
int RunStartup(const QStringList& arguments);

// The page of a command line, which doubles as the run mode: only its low 8 bits count;
// 100 without one.
uint8_t RunModeOf(const QStringList& arguments);
// Whether that run shows windows: every mode but the silent 101 and 102.
bool RunModeShowsWindows(const QStringList& arguments);

} // namespace ps
