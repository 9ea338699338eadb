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
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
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

#ifdef __GLIBC__
// Makes the pages a short run allocates present in one call. Where the program runs in a
// virtual machine, each first touch of a page can cost a trap to the host (about 15 us on the
// machines its figures come from) while making pages present in bulk costs about 1 us a page.
void PrefaultHeap(size_t bytes)
{
    // Volatile: the pair would otherwise be optimised away. The block freed stays the top of
    // the heap (see the trim threshold), where the run's next allocations are carved.
    void* volatile block = std::malloc(bytes);
    std::free(block);
#ifdef MADV_POPULATE_WRITE
    // The whole heap, with what the libraries allocated before main.
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (end - mallinfo2().arena + page - 1) & ~(page - 1);
    // A kernel without the call leaves the pages to be touched one by one, as before.
    if (block && start < end)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}
#endif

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
    // The exchange thread allocates from the same heap: an arena of its own would be 64 MB of
    // address space whose pages are touched one by one.
    mallopt(M_ARENA_MAX, 1);
    // The heap of a mode-102 run with the largest menu grows by about half a megabyte.
    PrefaultHeap(512 * 1024);
#endif
    QCoreApplication application(argc, argv);
    return ps::RunProgram(nullptr);
}
