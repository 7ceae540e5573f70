/*
 * Puts a report in place of a file by way of a temporary one. Open points descriptor 1 at the
 * temporary file, the run prints as usual, and Finish renames or removes it. A non-empty
 * _Temporary marks work still pending, which Finish and the destructor both rely on.
 */
#include "ReplacingOutput.h"

#include "ToolOutput.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

ReplacingOutput::~ReplacingOutput() { Discard(); }

bool ReplacingOutput::Open(const std::string& path, std::string& problem)
{
    _Given = path;
    _Replaced = ReplacedFileOf(path);
    struct stat target;
    if (stat(_Replaced.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        return RedirectOutput(path, problem);
    const int descriptor = CreateReplacement(path, _Replaced, _Temporary, problem);
    if (descriptor < 0)
    {
        _Temporary.clear();
        problem = "cannot write " + problem;
        return false;
    }
    // Text buffered earlier belongs to the old standard output and would otherwise land in the
    // report.
    std::fflush(stdout);
    const bool pointed = dup2(descriptor, STDOUT_FILENO) >= 0;
    // Saved at once, because close may change errno.
    const int error = errno;
    close(descriptor);
    if (pointed)
        return true;
    Discard();
    problem = "cannot write " + path + ": " + std::strerror(error);
    return false;
}

int ReplacingOutput::Finish(int exitCode)
{
    if (_Temporary.empty())
        return exitCode;
    // The flush must precede fstat, or buffered text would be missing from the size.
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    struct stat output;
    const bool empty = fstat(STDOUT_FILENO, &output) == 0 && output.st_size == 0;
    // A failed write has been told already; what stands in the file is not the report.
    if (!written || (exitCode == kExitTrouble && empty))
    {
        Discard();
        return written ? exitCode : kExitTrouble;
    }
    if (rename(_Temporary.c_str(), _Replaced.c_str()) != 0)
    {
        const int error = errno;
        Discard();
        return Trouble("cannot write " + _Given + ": " + std::strerror(error));
    }
    // Cleared so that the destructor has nothing to unlink.
    _Temporary.clear();
    return exitCode;
}

void ReplacingOutput::Discard()
{
    if (!_Temporary.empty())
        unlink(_Temporary.c_str());
    _Temporary.clear();
}
