#include "patch/PatchCommands.h"

#include "OperandDocument.h"
#include "Operands.h"
#include "PairComparison.h"
#include "ToolOutput.h"
#include "WholeFile.h"
#include "patch/PatchFile.h"

#include <QelXmlTools/Edits.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Writes bytes to path whole, through a temporary file renamed over it.
int WriteFileWhole(const std::string& path, const std::string& bytes)
{
    std::string problem;
    return WriteWholeFile(path, bytes, problem) ? kExitEqual : Trouble(problem);
}

// Reads the patch at path, or on standard input for "-".
bool ReadPatchFile(const std::string& path, PatchFile& patch, std::string& problem)
{
    // A directory opens as a stream that reads as empty.
    struct stat status;
    if (path != "-" && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        problem = path + ": " + std::strerror(EISDIR);
        return false;
    }
    std::ifstream file(path == "-" ? "/dev/stdin" : path, std::ios::binary);
    if (!file)
    {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    if (!ReadPatch(file, patch, problem))
    {
        problem = path + ":" + problem;
        return false;
    }
    return true;
}

// Edits read their documents whole. A stream (a pipe, a device) is parsed first, as far as it is
// well-formed, so that endless bytes fail where their parse does instead of being read without end.
std::optional<qelxml::Failure> StreamFailure(const Operand& operand, int number)
{
    if (operand.ReadByPath())
        return std::nullopt;
    const OperandDocument probe(operand);
    std::optional<qelxml::Failure> failure = qelxml::Check(*probe.document);
    if (failure)
        failure->document = number;
    return failure;
}

} // namespace

int WritePatch(const CommandLine& line)
{
    OperandSet documents;
    std::string problem;
    if (!documents.Prepare(line.files, problem))
        return Trouble(problem);
    const std::vector<Operand>& operands = documents.Operands();
    const qelxml::Options options = MakeOptions(line);
    for (int number = 1; number <= 2; ++number)
        if (const std::optional<qelxml::Failure> failure = StreamFailure(operands[number - 1], number))
        {
            for (const std::string& why : ProblemsOfFailure(operands[0], operands[1], *failure))
                PrintProblem(why);
            return kExitTrouble;
        }
    const qelxml::EditScript script = [&]
    {
        const OperandDocument base(operands[0]);
        const OperandDocument other(operands[1]);
        return qelxml::Diff(*base.document, *other.document, options);
    }();
    if (script.failure)
    {
        for (const std::string& why : ProblemsOfFailure(operands[0], operands[1], *script.failure))
            PrintProblem(why);
        return kExitTrouble;
    }
    std::string out = PatchHeader(options, operands[0].name, operands[1].name);
    for (const qelxml::Edit& edit : script.edits)
        out += PatchLine(edit);
    // Opened only now, so that an operand named as the output is read before it is overwritten; as for
    // a report, -q writes no patch and opens no file.
    if (line.quiet)
        return script.edits.empty() ? kExitEqual : kExitDifferent;
    if (!line.output.empty() && !RedirectOutput(line.output, problem))
        return Trouble(problem);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return FinishOutput(script.edits.empty() ? kExitEqual : kExitDifferent);
}

int ApplyPatch(const CommandLine& line)
{
    PatchFile patch;
    std::string problem;
    if (!ReadPatchFile(line.applyPatch, patch, problem))
        return Trouble(problem);
    if (const std::optional<std::string> unsound = qelxml::CheckOptions(patch.options))
        return Trouble(line.applyPatch + ":1: " + *unsound);
    OperandSet documents;
    if (!documents.Prepare(line.files, problem))
        return Trouble(problem);
    const Operand& target = documents.Operands()[0];
    if (const std::optional<qelxml::Failure> failure = StreamFailure(target, 1))
    {
        for (const std::string& why : ProblemsOfFailure(target, target, *failure))
            PrintProblem(why);
        return kExitTrouble;
    }
    const qelxml::Patched patched = [&]
    {
        const OperandDocument file(target);
        return qelxml::Apply(patch.edits, *file.document, patch.options);
    }();
    if (patched.failure)
    {
        for (const std::string& why : ProblemsOfFailure(target, target, *patched.failure))
            PrintProblem(why);
        return kExitTrouble;
    }
    for (const qelxml::Conflict& conflict : patched.conflicts)
        PrintProblem(target.name + ": conflict at " + conflict.target + ": " + conflict.reason);
    const int status = patched.conflicts.empty() ? kExitEqual : kExitDifferent;
    if (status != kExitEqual && !line.partial)
        return status;
    if (!line.output.empty())
    {
        const int written = WriteFileWhole(line.output, patched.bytes);
        return written != kExitEqual ? written : status;
    }
    std::fwrite(patched.bytes.data(), 1, patched.bytes.size(), stdout);
    return FinishOutput(status);
}
