// qelxmldiff: compares two XML documents with qelxml::Compare and prints the classic report, diff style.
#include "CommandLine.h"
#include "HelpText.h"
#include "PairComparison.h"
#include "ToolOutput.h"
#include "directory/TreeComparison.h"
#include "git/GitDiff.h"
#include "golden/GoldenCommand.h"
#include "patch/PatchCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace
{

constexpr const char* kUsage = "usage: qelxmldiff [OPTION]... FILE1 FILE2\n";

int UsageError(const std::string& problem)
{
    PrintProblem(problem);
    std::fputs(kUsage, stderr);
    std::fputs("Try 'qelxmldiff --help' for more information.\n", stderr);
    return kExitTrouble;
}

// Points closed standard descriptors at /dev/null, so that no file the tool opens takes their place.
void KeepStandardDescriptorsOpen()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
}

int RunTool(const std::vector<std::string>& arguments)
{
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action)
    {
    case CommandAction::UsageError: return UsageError(line.problem);
    case CommandAction::Help: std::fputs(kHelpText, stdout); return FinishOutput(kExitEqual);
    case CommandAction::Version: std::fputs("qelxmldiff " QEL_VERSION "\n", stdout); return FinishOutput(kExitEqual);
    case CommandAction::Apply: return ApplyPatch(line);
    case CommandAction::Compare: break;
    }
    // A malformed pattern is a usage error, told before any document is read.
    if (const std::optional<std::string> problem = qelxml::CheckOptions(MakeOptions(line)))
        return UsageError(*problem);
    if (line.gitDiff)
        return CompareGitVersions(line, *RecognizeGitDiffOperands(line.files));
    if (line.update)
        return UpdateGolden(line);
    return CompareOperands(line);
}

} // namespace

int main(int argc, char** argv)
{
    KeepStandardDescriptorsOpen();
    // Each document's parse frees the buffers the next one takes again: handing the top of the
    // heap back to the system in between, or mapping a parse's buffers of a hundred kilobytes
    // afresh for each (setting one threshold stops glibc from raising the other as it goes),
    // costs a small pair more than its comparison. Blocks of a megabyte and more are still
    // mapped on their own, so that a large document's memory goes back when it is freed.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    try
    {
        return RunTool(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    }
    catch (const std::bad_alloc&)
    {
        PrintProblem("out of memory");
        return kExitTrouble;
    }
    catch (const std::exception& error)
    {
        PrintProblem(std::string("internal error: ") + error.what());
        return kExitTrouble;
    }
}
