// printer-settings: reads and sets the settings of the maker's dot-matrix and ink-jet printers.
//
// This executable needs the C library only. A run that opens windows is handed to
// the windows executable beside it before any Qt library is loaded; the other runs (the silent
// modes and the command-line tools) load the run library, which needs Qt Core only, so they
// never load the window libraries and run where no display server's libraries are installed.
#include "LaunchChoice.h"
#include "app/ExitStatus.h"
#include "platform/ProgramNames.h"
#include "platform/RunAllocator.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The running program's path, links resolved, in `path` (PATH_MAX bytes); false when unknown.
bool ProgramPath(char* path)
{
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return true;
}

// Replaces this process by the windows executable (the program's path with the windows
// suffix) with the same arguments; returns only when that cannot be done.
int RunWindowsProgram(char** argv)
{
    char program[PATH_MAX + sizeof ps::kWindowsProgramSuffix];
    const bool known = ProgramPath(program);
    if (known) {
        std::strcat(program, ps::kWindowsProgramSuffix);
        execv(program, argv);
    }
    std::fprintf(stderr, "printer-settings: cannot start the windows program %s: %s\n",
                 known ? program : "(unknown path)", std::strerror(errno));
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
    // The whole heap, with what was allocated before main.
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (end - mallinfo2().arena + page - 1) & ~(page - 1);
    // A kernel without the call leaves the pages to be touched one by one, as before.
    if (block && start < end)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}
#endif

// Loads the run library from where the build and the installation put it, relative to the
// program, and runs it.
int RunWithoutWindows(int argc, char** argv)
{
    char library[2 * PATH_MAX];
    if (!ProgramPath(library)) {
        std::fprintf(stderr, "printer-settings: cannot tell where the program is: %s\n",
                     std::strerror(errno));
        return ps::kExitUsage;
    }
    // The program's folder, then the library's place relative to it.
    std::snprintf(std::strrchr(library, '/') + 1, PATH_MAX, "%s/%s", PS_RUN_LIBRARY_FOLDER,
                  ps::kRunLibraryName);
    void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "printer-settings: cannot load %s: %s\n", library, dlerror());
        return ps::kExitUsage;
    }
    using Entry = int (*)(int, char**);
    const auto run = reinterpret_cast<Entry>(dlsym(handle, ps::kRunEntryName));
    if (!run) {
        std::fprintf(stderr, "printer-settings: %s has no entry %s\n", library, ps::kRunEntryName);
        return ps::kExitUsage;
    }
    const int status = run(argc, argv);
    return status == ps::kHandOverToWindows ? RunWindowsProgram(argv) : status;
}

} // namespace

int main(int argc, char** argv)
{
    if (ps::SurelyShowsWindows(argc, argv) && ps::DisplayAvailable())
        return RunWindowsProgram(argv);
    ps::UseShortRunAllocator();
#ifdef __GLIBC__
    // The heap of a mode-102 run with the largest menu grows by about two thirds of a
    // megabyte, Qt's own allocations included.
    PrefaultHeap(640 * 1024);
#endif
    return RunWithoutWindows(argc, argv);
}
