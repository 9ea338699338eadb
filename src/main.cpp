// printer-settings: reads and sets the settings of the maker's dot-matrix and ink-jet printers.
//
// This executable needs Qt Core only. A run that opens windows is handed to the windows
// executable beside it, so the silent modes and the command-line tools never load the window
// libraries (and run where no display server's libraries are installed).
#include "ProgramShell.h"
#include "app/Startup.h"
#include "platform/ProgramPath.h"

#include <QCoreApplication>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The windows executable: the running program's own path with the windows suffix.
std::string WindowsProgramPath()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    return std::string(self, size_t(length)) + ps::kWindowsProgramSuffix;
}

// Replaces this process by the windows executable with the same arguments; returns only
// when that cannot be done.
int RunWindowsProgram(char** argv)
{
    const std::string program = WindowsProgramPath();
    if (!program.empty())
        execv(program.c_str(), argv);
    std::fprintf(stderr, "printer-settings: cannot start the windows program %s: %s\n",
                 program.empty() ? "(unknown path)" : program.c_str(), std::strerror(errno));
    return ps::kExitNoWindow;
}

} // namespace

int main(int argc, char** argv)
{
    if (ps::RunShowsWindows(argc, argv) && ps::DisplayAvailable())
        return RunWindowsProgram(argv);
#ifdef __GLIBC__
    // A run without windows is short: memory it frees stays with it for the next allocation
    // rather than going back to the system, so a large scheme read several times (by the run
    // and by a simulated printer) does not fault in fresh pages each time.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
    QCoreApplication application(argc, argv);
    return ps::RunProgram(nullptr);
}
