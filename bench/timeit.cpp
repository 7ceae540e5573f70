// Runs a command and records its wall time, peak RSS and exit status, so
// bench/run does not depend on GNU time being installed and gets
// sub-centisecond wall times.
//
// usage: qel_bench_time RESULT_FILE COMMAND [ARGS...]
// RESULT_FILE receives one line: "<wall seconds> <peak RSS KiB> <exit code>"
// (exit code 128+N when killed by signal N). The command's own exit code is
// passed through; 127 if it could not be started.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: qel_bench_time RESULT_FILE COMMAND [ARGS...]\n");
        return 2;
    }
    timespec t0{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid = fork();
    if (pid < 0)
    {
        std::perror("qel_bench_time: fork");
        return 2;
    }
    if (pid == 0)
    {
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "qel_bench_time: %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    while (wait4(pid, &status, 0, &ru) < 0)
    {
        if (errno != EINTR)
        {
            std::perror("qel_bench_time: wait4");
            return 2;
        }
    }
    timespec t1{};
    clock_gettime(CLOCK_MONOTONIC, &t1);
    double wall = static_cast<double>(t1.tv_sec - t0.tv_sec) + static_cast<double>(t1.tv_nsec - t0.tv_nsec) / 1e9;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
    {
        std::fprintf(stderr, "qel_bench_time: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    // ru_maxrss covers the command and the descendants it waited for.
    std::fprintf(out, "%.4f %ld %d\n", wall, ru.ru_maxrss, code);
    if (std::fclose(out) != 0)
        return 2;
    return code;
}
