// qelxmlmerge: a three-way merge of XML documents with qelxml::Merge, usable as git's merge driver.
#include "WholeFile.h"
#include "merge/MergeCommandLine.h"
#include "merge/MergeHelpText.h"

#include <QelXmlTools/Merge.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace
{

// git takes zero from a merge driver as a clean merge and a nonzero status as an unresolved one,
// so conflicts and trouble must both stay nonzero.
constexpr int kExitClean = 0;
constexpr int kExitConflict = 1;
constexpr int kExitTrouble = 2;

void PrintProblem(const std::string& problem) { std::fprintf(stderr, "qelxmlmerge: %s\n", problem.c_str()); }

int Trouble(const std::string& problem)
{
    PrintProblem(problem);
    return kExitTrouble;
}

int UsageError(const std::string& problem)
{
    PrintProblem(problem);
    std::fputs("usage: qelxmlmerge [OPTION]... BASE OURS THEIRS [-o OUT]\n", stderr);
    std::fputs("Try 'qelxmlmerge --help' for more information.\n", stderr);
    return kExitTrouble;
}

int Print(const char* text)
{
    std::fputs(text, stdout);
    // Text may sit in the buffer until the flush, so a full disk or a closed output can show up
    // only here, while the status can still tell it.
    return std::fflush(stdout) == 0 ? kExitClean : kExitTrouble;
}

// The line that tells why the merge failed.
std::string FailureProblem(const qelxml::Failure& failure)
{
    // Document 0 means that the failure belongs to none of the inputs, so there is no name to put
    // in front.
    if (failure.document == 0)
        return "cannot merge: " + failure.message;
    if (failure.line == 0)
        return failure.name + ": " + failure.message;
    return failure.name + ":" + std::to_string(failure.line) + ":" + std::to_string(failure.column) + ": " +
           failure.message;
}

// Returns an exit status rather than a success flag, and has reported the problem itself when that
// is not kExitClean.
int Write(const MergeCommandLine& line, const std::string& bytes)
{
    std::string problem;
    if (line.output)
        return WriteWholeFile(*line.output, bytes, problem) ? kExitClean : Trouble(problem);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitClean : Trouble("standard output: write error");
}

// A document by its path; "-" is standard input.
qelxml::Document DocumentOf(const std::string& operand)
{
    return operand == "-" ? qelxml::Document::Stream(std::cin, "-") : qelxml::Document::File(operand);
}

int RunMerge(const MergeCommandLine& line)
{
    // The merged bytes are complete in memory before Write opens the output. With --git the output
    // is OURS, one of the inputs read here.
    const qelxml::Merged merged =
        qelxml::Merge(DocumentOf(line.base), DocumentOf(line.ours), DocumentOf(line.theirs), line.options);
    // Returns before anything is written, so a failed merge leaves the output file as it was.
    if (merged.failure)
        return Trouble(FailureProblem(*merged.failure));
    // A merge with conflicts is written too, and its conflicts are listed only once the write has
    // succeeded.
    if (const int written = Write(line, merged.bytes); written != kExitClean)
        return written;
    // git hands its driver temporary files, so with --git the messages use the path operand
    // instead of OURS.
    const std::string& name = line.git ? line.gitPath : line.ours;
    for (const qelxml::MergeConflict& conflict : merged.conflicts)
        PrintProblem(name + ": conflict at " + conflict.path + ": " + conflict.reason);
    return merged.conflicts.empty() ? kExitClean : kExitConflict;
}

int RunTool(const std::vector<std::string>& arguments)
{
    const MergeCommandLine line = ParseMergeCommandLine(arguments);
    switch (line.action)
    {
    case MergeAction::UsageError: return UsageError(line.problem);
    case MergeAction::Help: return Print(kMergeHelpText);
    case MergeAction::Version: return Print("qelxmlmerge " QEL_VERSION "\n");
    case MergeAction::Merge: break;
    }
    // Options that contradict each other or are out of range for the library end as a usage error
    // before a document is opened.
    if (const std::optional<std::string> problem = qelxml::CheckOptions(line.options.comparison))
        return UsageError(*problem);
    return RunMerge(line);
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        // With an argc of 0 there is no program name to skip, and the range is empty instead of
        // starting past its end.
        return RunTool(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    }
    catch (const std::exception& error)
    {
        // A standard exception that gets this far ends in status 2 with a message, not in a call
        // to std::terminate.
        PrintProblem(std::string("internal error: ") + error.what());
        return kExitTrouble;
    }
}
