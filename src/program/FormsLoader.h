#pragma once

#include "ProgramShell.h"

namespace ps {

// The run of a command line with windows: the display is probed, then the forms module is
// loaded and runs the program with its hooks. A display that cannot be opened, or a module that
// is missing or cannot be loaded, is said with its reason and ends with kExitNoWindow.
int RunWithWindows(int& argc, char** argv, const CommandLine& commandLine);

// Whether the session names a display (or a Qt platform) that windows could open on; without
// one, a run with windows ends in start-up, which says that its window cannot be shown.
bool DisplayNamed();

} // namespace ps
