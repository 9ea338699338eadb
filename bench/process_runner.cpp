// Starts a program many times and prints, for each run, its exit status, wall time, processor
// time and peak resident memory. Small on purpose: a started process's peak memory counts the
// memory of the process that forked it, so the starter must weigh less than what it measures.
//   process_runner RUNS PROGRAM [ARGUMENTS...]
// Output, one line a run: <exit status> <wall µs> <user + system µs> <peak resident KB>
// The program's own output goes to /dev/null.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long nowUs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

long long microseconds(const timeval& t)
{
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: process_runner RUNS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    for (int run = 0; run < runs; ++run) {
        const long long start = nowUs();
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("process_runner: fork");
            return 1;
        }
        if (pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execv(argv[2], argv + 2);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid) {
            std::perror("process_runner: wait4");
            return 1;
        }
        const long long wall = nowUs() - start;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::printf("%d %lld %lld %ld\n", code, wall,
                    microseconds(usage.ru_utime) + microseconds(usage.ru_stime), usage.ru_maxrss);
    }
    return 0;
}
