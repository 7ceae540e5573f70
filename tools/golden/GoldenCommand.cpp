#include "golden/GoldenCommand.h"

#include "PairComparison.h"
#include "ToolOutput.h"
#include "WholeFile.h"

#include <QelXmlTools/Golden.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Reads a whole operand, standard input for "-"; false with the reason.
bool ReadOperand(const std::string& name, std::string& bytes, std::string& problem)
{
    const int descriptor = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        problem = name + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            problem = name + ": " + std::strerror(errno);
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (descriptor != STDIN_FILENO)
        ::close(descriptor);
    return problem.empty();
}

// The actual document is read whole; a device is parsed first, as far as it is well-formed, so that
// endless bytes fail where their parse does instead of being read without end (a pipe cannot be
// read twice).
std::optional<qelxml::Failure> DeviceFailure(const std::string& name)
{
    struct stat status;
    if (name == "-" || ::stat(name.c_str(), &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)))
        return std::nullopt;
    return qelxml::Check(qelxml::Document::File(name));
}

std::string FailureLine(const qelxml::Failure& failure)
{
    std::string line = failure.name.empty() ? std::string("cannot compare") : failure.name;
    if (failure.line != 0)
        line += ":" + std::to_string(failure.line) + ":" + std::to_string(failure.column);
    return line + ": " + failure.message;
}

// The report, on standard output or written whole to -o's file once the update is done (so that
// the output may name either operand); a failure that made no report leaves that file as it was,
// and -q writes none.
bool WriteReport(const CommandLine& line, const std::string& report, bool failed, std::string& problem)
{
    if (line.output.empty())
    {
        std::fwrite(report.data(), 1, report.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    return line.quiet || (report.empty() && failed) || WriteWholeFile(line.output, report, problem);
}

} // namespace

int UpdateGolden(const CommandLine& line)
{
    if (line.recursive)
        return Trouble("--update compares two files, not directories");
    if (line.format == OutputFormat::JUnit)
        return Trouble("--format=junit needs -r and two directories");
    // The page reads both files again, after the golden one has been replaced; a patch of the
    // update is the update itself.
    if (line.format == OutputFormat::Html || line.format == OutputFormat::Patch)
        return Trouble(std::string("--format=") + (line.format == OutputFormat::Html ? "html" : "patch") +
                       " does not go with --update");
    const std::string& golden = line.files[0];
    if (golden == "-")
        return Trouble("--update needs FILE1 to be a file, not standard input");
    std::string actual;
    std::string problem;
    if (const std::optional<qelxml::Failure> failure = DeviceFailure(line.files[1]))
        return Trouble(FailureLine(*failure));
    if (!ReadOperand(line.files[1], actual, problem))
        return Trouble(problem);
    const qelxml::GoldenUpdate update = qelxml::UpdateGoldenFile(golden, actual, line.files[1], MakeOptions(line));
    const std::string report = SelectPairFormat(line).report(update.comparison);
    if (!WriteReport(line, report, !update.problem.empty() || update.comparison.failure.has_value(), problem))
        return Trouble("cannot write " + problem);
    if (!update.problem.empty())
        return Trouble("cannot update " + golden + ": " + update.problem);
    if (update.written)
    {
        PrintProblem("updated " + golden);
        return FinishOutput(kExitEqual);
    }
    if (update.comparison.failure)
        return Trouble(FailureLine(*update.comparison.failure));
    return FinishOutput(kExitEqual);
}
