// libprinter-settings-run: the runs of printer-settings without windows (the silent modes and
// the command-line tools). The program loads it once it knows that no window opens, so that a
// run with windows is handed to the windows program before Qt Core is loaded at all.
#include "LaunchChoice.h"
#include "ProgramShell.h"

#include <QCoreApplication>

extern "C" __attribute__((visibility("default"))) int printer_settings_run(int argc, char** argv)
{
    // The program's quick look at the command line left the run here: read it as start-up
    // reads it.
    if (ps::RunShowsWindows(argc, argv) && ps::DisplayAvailable())
        return ps::kHandOverToWindows;
    QCoreApplication application(argc, argv);
    return ps::RunProgram(nullptr);
}
