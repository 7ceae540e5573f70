/*
 * Sends problems to standard error and results to standard output, whose write errors turn into
 * the exit status at the final flush.
 */
#include "ToolOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void PrintProblem(const std::string& problem) { std::fprintf(stderr, "qelxmldiff: %s\n", problem.c_str()); }

int Trouble(const std::string& problem)
{
    PrintProblem(problem);
    return kExitTrouble;
}

int FinishOutput(int exitCode)
{
    // ferror also catches an earlier failed write that a flush succeeding now would hide.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
    {
        PrintProblem(std::string("write error: ") + std::strerror(errno));
        return kExitTrouble;
    }
    return exitCode;
}

bool RedirectOutput(const std::string& path, std::string& problem)
{
    if (std::freopen(path.c_str(), "w", stdout) != nullptr)
        return true;
    problem = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}
