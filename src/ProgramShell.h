#pragma once

#include <functional>

namespace ps {

// Whether the command line asks for a run mode with windows (every mode but 101 and 102 and
// the program's own options).
bool RunShowsWindows(int argc, char** argv);

// What a run with windows does around start-up: registers the forms and the message boxes,
// and takes them down again after.
struct WindowHooks {
    std::function<void()> setUp;
    std::function<void()> tearDown;
};

// The run once the application object exists: the message table, the program's own options
// (--help, --version, --show-scheme), the platform and start-up. Returns the exit status.
int RunProgram(const WindowHooks* windows);

} // namespace ps
