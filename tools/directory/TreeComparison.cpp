#include "directory/TreeComparison.h"

#include "PairComparison.h"
#include "ReplacingOutput.h"
#include "directory/GithubTreeReport.h"
#include "directory/JUnitReport.h"
#include "directory/JsonTreeReport.h"
#include "directory/OrderedWindow.h"
#include "directory/TextTreeReport.h"
#include "directory/TreeReport.h"
#include "directory/TreeWalk.h"
#include "directory/WorkerPool.h"
#include "output/HtmlTreeReport.h"
#include "patch/PatchCommands.h"

#include "ToolOutput.h"

#include <chrono>
#include <memory>

#include <sys/stat.h>

namespace
{

// Results that may wait per thread: enough to keep every thread busy while the oldest pair is slow.
// With 8, threads ran dry behind a slow pair often enough to cost a fifth of the time on many
// small pairs; a waiting result is a pair's outcome, small beside its comparison.
constexpr std::size_t kWaitingPerThread = 32;
// A result that holds a page holds a copy of both documents: fewer of them wait.
constexpr std::size_t kWaitingPagesPerThread = 8;
// How many differences a JUnit failure lists when neither --all nor --max says.
constexpr std::size_t kJUnitDifferences = 50;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::unique_ptr<TreeReport> MakeReport(const CommandLine& line, const PairFormat& format, const std::string& firstRoot,
                                       const std::string& secondRoot)
{
    if (line.format == OutputFormat::JUnit)
        return std::make_unique<JUnitReport>(firstRoot, secondRoot);
    if (line.format == OutputFormat::Json)
        return std::make_unique<JsonTreeReport>(firstRoot, secondRoot);
    if (line.format == OutputFormat::Html)
        return std::make_unique<HtmlTreeReport>(firstRoot, secondRoot, line.output);
    if (line.format == OutputFormat::Github)
        return std::make_unique<GithubTreeReport>(firstRoot, secondRoot);
    return std::make_unique<TextTreeReport>(firstRoot, secondRoot, format.headed, format.color);
}

// Compares the file at an entry's relative path below each root.
struct PairJob
{
    // The members are references, so copying a job into a task copies no strings or options. What
    // they refer to must outlive every task.
    const std::string& firstRoot;
    const std::string& secondRoot;
    const qelxml::Options& options;
    const PairFormat& format;

    EntryOutcome operator()(TreeEntry entry) const
    {
        const Clock::time_point start = Clock::now();
        EntryOutcome outcome;
        Operand first{JoinPath(firstRoot, entry.relativePath), nullptr};
        Operand second{JoinPath(secondRoot, entry.relativePath), nullptr};
        outcome.pair = CompareDocuments(first, second, options, format);
        outcome.entry = std::move(entry);
        outcome.seconds = SecondsSince(start);
        return outcome;
    }
};

EntryOutcome Unpaired(TreeEntry entry)
{
    EntryOutcome outcome;
    // A file on one side keeps the default pair outcome, because TreeTally::Count goes by the
    // entry's kind and never reads its verdict.
    if (entry.kind == TreeEntry::Kind::Unreadable)
    {
        outcome.pair.verdict = qelxml::Verdict::Failed;
        outcome.pair.problems.push_back(entry.problem);
    }
    outcome.entry = std::move(entry);
    return outcome;
}

bool IsDirectory(const std::string& operand)
{
    struct stat status;
    // "-" is never taken for a directory, even if one has that name. stat follows links, so a link
    // to a directory counts as one.
    return operand != "-" && stat(operand.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The last name of a path, trailing slashes aside.
std::string BaseName(const std::string& path)
{
    // For "a/b//", end is 2 (the 'b') and slash is 1, which gives "b". A path of slashes alone is
    // returned as it is.
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path;
    const std::size_t slash = path.rfind('/', end);
    return path.substr(slash == std::string::npos ? 0 : slash + 1,
                       end - (slash == std::string::npos ? 0 : slash + 1) + 1);
}

} // namespace

int CompareTrees(const CommandLine& given, const std::string& firstRoot, const std::string& secondRoot)
{
    const Clock::time_point start = Clock::now();
    CommandLine line = given;
    // A CI viewer shows a failure's text: there, the list of differences says more than the first;
    // colour has no place in an XML file.
    if (line.format == OutputFormat::JUnit)
    {
        line.maxDifferences = line.maxDifferences.value_or(kJUnitDifferences);
        line.color = ColorWhen::Never;
    }
    qelxml::Options options = MakeOptions(line);
    // The pairs run side by side on the pool's threads: each comparison keeps to its own.
    options.threads = 1;
    PairFormat format = SelectPairFormat(line);
    // Only a differing pair has a page of its own.
    if (format.sourced)
        format.sourced =
            [page = format.sourced](const qelxml::Comparison& comparison, const Operand& first, const Operand& second)
        { return comparison.verdict == qelxml::Verdict::Different ? page(comparison, first, second) : std::string(); };
    const std::unique_ptr<TreeReport> report = MakeReport(line, format, firstRoot, secondRoot);
    TreeTally tally;
    const unsigned threads = line.jobs > 0 ? line.jobs : WorkerPool::ProcessorCount();
    const PairJob job{firstRoot, secondRoot, options, format};
    {
        // One pair at a time runs on this thread: handing each to a single worker only adds the
        // wake-ups of both threads per pair.
        WorkerPool pool(threads == 1 ? 0 : threads);
        const std::size_t waiting = (format.sourced ? kWaitingPagesPerThread : kWaitingPerThread) * threads;
        OrderedWindow<EntryOutcome> window(pool, waiting,
                                           [&](EntryOutcome outcome)
                                           {
                                               tally.Count(outcome);
                                               report->Add(outcome);
                                           });
        TreeWalk walk(firstRoot, secondRoot, FileFilter(line.includes, line.excludes),
                      Shard(line.shardIndex, line.shardCount));
        TreeEntry entry;
        while (walk.Next(entry))
        {
            if (entry.kind == TreeEntry::Kind::Pair)
                window.Add([job, entry] { return job(entry); });
            else
                window.AddReady(Unpaired(entry));
        }
        window.Drain();
        tally.leftOut = walk.LeftOut();
        tally.inOtherShards = walk.InOtherShards();
    }
    const int exitCode = report->Finish(tally, SecondsSince(start));
    // A job that compares nothing must not pass: its filters or its trees are wrong.
    if (tally.NothingCompared() && line.shardCount > 1)
        PrintProblem("nothing compared: --include/--exclude left out every file below " + firstRoot + " and " +
                     secondRoot + " (" + std::to_string(tally.leftOut) + " in shard " +
                     std::to_string(line.shardIndex) + "/" + std::to_string(line.shardCount) + ")");
    else if (tally.NothingCompared())
        PrintProblem("nothing compared: --include/--exclude left out all " + std::to_string(tally.leftOut) +
                     " files below " + firstRoot + " and " + secondRoot);
    return exitCode;
}

int CompareOperands(const CommandLine& line)
{
    const bool directory[2] = {IsDirectory(line.files[0]), IsDirectory(line.files[1])};
    if (line.format == OutputFormat::Patch && (directory[0] || directory[1]))
        return Trouble("--format=patch compares two files, not directories");
    if (directory[0] && directory[1] && line.recursive)
    {
        if (line.format == OutputFormat::Html && line.output.empty())
            return Trouble("--format=html with -r needs -o DIR, the directory for the pages");
        if (line.format == OutputFormat::Html || line.output.empty())
            return CompareTrees(line, line.files[0], line.files[1]);
        // The report streams as pairs finish, into a file that replaces -o's only once it is whole.
        ReplacingOutput output;
        std::string problem;
        if (!output.Open(line.output, problem))
            return Trouble(problem);
        return output.Finish(CompareTrees(line, line.files[0], line.files[1]));
    }
    if (line.format == OutputFormat::JUnit)
        return Trouble("--format=junit needs -r and two directories");
    if (line.format == OutputFormat::Patch)
        return WritePatch(line);
    if (line.shardCount > 1)
        return Trouble("--shard needs -r and two directories");
    if (!line.recursive || directory[0] == directory[1])
        return ComparePair(line);
    const int inDirectory = directory[0] ? 0 : 1;
    const std::string& file = line.files[1 - inDirectory];
    if (file == "-")
        return Trouble("cannot compare '-' to a directory");
    CommandLine pair = line;
    pair.files[inDirectory] = JoinPath(line.files[inDirectory], BaseName(file));
    return ComparePair(pair);
}
