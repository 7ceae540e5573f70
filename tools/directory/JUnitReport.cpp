/*
 * Builds a JUnit report whose opening tag holds totals that are known last. Add turns each outcome
 * into a testcase and appends it to a memory buffer, which spills into a temporary file when it is
 * large enough. Finish flushes that buffer, prints the header from the tally, copies the file
 * after it and closes the testsuite. The first spool failure stays in _Problem, stops further
 * spooling and makes Finish return trouble.
 */
#include "directory/JUnitReport.h"

#include "ToolOutput.h"
#include "directory/XmlEscape.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <unistd.h>

namespace
{

// Size at which waiting testcases are written out, and also the size of the copy buffer.
constexpr std::size_t kSpoolBytes = 64 * 1024;

// Rounds to milliseconds: 0.0126 becomes "0.013".
std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// An element with a message attribute and, when there is some, text.
std::string Element(const char* name, const std::string& type, const std::string& message, const std::string& text)
{
    // Name and type go in unescaped, so callers must pass fixed words that need no escaping;
    // message and text may hold anything from paths or documents.
    std::string element =
        std::string("<") + name + " type=\"" + type + "\" message=\"" + EscapeXmlAttribute(message) + "\"";
    if (text.empty())
        return element + "/>";
    return element + ">" + EscapeXmlText(text) + "</" + name + ">";
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    return joined;
}

// The last name of a root ("expected" for "ci/expected/"), the directory's own name for "." or "..",
// so that a classname is never ".".
std::string RootName(const std::string& root)
{
    std::string name = root;
    // With a null buffer realpath allocates the result, which must be freed here. When the path
    // cannot be resolved, the name as given is used.
    if (char* real = realpath(root.c_str(), nullptr))
    {
        if (name == "." || name == ".." || name.empty())
            name = real;
        std::free(real);
    }
    // Trailing slashes go first, or the search for the last slash would find an empty name. A root
    // of "/" keeps its one character.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash + 1 < name.size())
        name = name.substr(slash + 1);
    return name.empty() || name == "." || name == ".." ? std::string("/") : name;
}

// The directory part of a relative path (topName at the top) and its last name.
std::pair<std::string, std::string> SplitPath(const std::string& relativePath, const std::string& topName,
                                              const std::string& root)
{
    // An empty relative path stands for the root itself, which is then named by its path as given.
    if (relativePath.empty())
        return {topName, root};
    const std::size_t slash = relativePath.rfind('/');
    if (slash == std::string::npos)
        return {topName, relativePath};
    // "a/b/c.xml" gives "a/b" and "c.xml".
    return {relativePath.substr(0, slash), relativePath.substr(slash + 1)};
}

// The local time as the report's timestamp: 2027-01-03T21:30:00.
std::string Timestamp(std::time_t when)
{
    std::tm local{};
    // This text stays if the time cannot be converted.
    char text[32] = "1970-01-01T00:00:00";
    if (localtime_r(&when, &local) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string HostName()
{
    char name[256] = {};
    // Passing one byte less than the zeroed array leaves a terminator even when the name is cut
    // short.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

} // namespace

// _TopName must be made from the member, since the parameter has been moved from by then; this
// relies on _FirstRoot being declared before it.
JUnitReport::JUnitReport(std::string firstRoot, std::string secondRoot)
    : _FirstRoot(std::move(firstRoot)), _SecondRoot(std::move(secondRoot)), _TopName(RootName(_FirstRoot)),
      _Started(std::time(nullptr))
{
    // A failure is not reported here: it stays in _Problem, keeps FlushSpool from writing, and
    // comes out in Finish.
    _Spool.CreateUnlinked(_Problem);
}

void JUnitReport::Add(const EntryOutcome& outcome)
{
    Spool(Testcase(outcome));
    // The problems of a pair go to standard error too, for the log of the job that runs the tool.
    for (const std::string& problem : outcome.pair.problems)
        PrintProblem(problem);
}

// Chooses the child element from the entry's kind and, for a pair, from its verdict. An equivalent
// pair gets no child, which is how JUnit marks a passed case.
std::string JUnitReport::Testcase(const EntryOutcome& outcome) const
{
    const TreeEntry& entry = outcome.entry;
    const auto [directory, name] = SplitPath(entry.relativePath, _TopName, _FirstRoot);
    const std::string first = JoinPath(_FirstRoot, entry.relativePath);
    const std::string second = JoinPath(_SecondRoot, entry.relativePath);
    // The file a viewer links the case to: the first document, or the second where there is no first.
    const std::string& file = entry.kind == TreeEntry::Kind::OnlyInSecond ? second : first;
    std::string testcase = "  <testcase classname=\"" + EscapeXmlAttribute(directory) + "\" name=\"" +
                           EscapeXmlAttribute(name) + "\" file=\"" + EscapeXmlAttribute(file) + "\" time=\"" +
                           Seconds(outcome.seconds) + "\"";
    std::string inner;
    switch (entry.kind)
    {
    case TreeEntry::Kind::OnlyInFirst:
        inner = Element("failure", "only-on-one-side", "Only in " + _FirstRoot + ": " + entry.relativePath, "");
        break;
    case TreeEntry::Kind::OnlyInSecond:
        inner = Element("failure", "only-on-one-side", "Only in " + _SecondRoot + ": " + entry.relativePath, "");
        break;
    case TreeEntry::Kind::Unreadable:
        // The message attribute takes the first problem, or is empty when there is none.
        inner = Element("error", "unreadable", outcome.pair.problems.empty() ? std::string() : outcome.pair.problems[0],
                        "");
        break;
    case TreeEntry::Kind::Pair:
        // The formatted differences become the element's text, escaped by Element.
        if (outcome.pair.verdict == qelxml::Verdict::Different)
            inner = Element("failure", "different", first + " and " + second + " differ", outcome.pair.out);
        else if (outcome.pair.verdict == qelxml::Verdict::Failed)
            inner = Element("error", "failed", outcome.pair.problems.empty() ? std::string() : outcome.pair.problems[0],
                            Lines(outcome.pair.problems));
        break;
    }
    if (inner.empty())
        return testcase + "/>\n";
    return testcase + ">\n    " + inner + "\n  </testcase>\n";
}

// The buffer is checked after appending, so it can exceed the limit by as much as one testcase
// before it is written out.
void JUnitReport::Spool(const std::string& text)
{
    _Pending += text;
    if (_Pending.size() >= kSpoolBytes)
        FlushSpool();
}

// Writes the buffer, continuing after partial writes and signals. Once _Problem is set the loop is
// skipped and later calls return false.
bool JUnitReport::FlushSpool()
{
    const char* data = _Pending.data();
    std::size_t left = _Pending.size();
    while (left > 0 && _Problem.empty())
    {
        const ssize_t written = write(_Spool.Descriptor(), data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            _Problem = std::string("cannot write the report's temporary file: ") + std::strerror(errno);
        else
        {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    // Cleared after a failure as well, so that memory does not grow for the rest of the run.
    _Pending.clear();
    return _Problem.empty();
}

bool JUnitReport::CopySpoolToOutput()
{
    // Reading and writing share the descriptor's offset, so the buffer must be written before the
    // rewind to the start.
    if (!FlushSpool() || lseek(_Spool.Descriptor(), 0, SEEK_SET) != 0)
        return false;
    char buffer[kSpoolBytes];
    for (;;)
    {
        const ssize_t got = read(_Spool.Descriptor(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            _Problem = std::string("cannot read the report's temporary file: ") + std::strerror(errno);
        // Zero bytes mean the end of the file and success; a negative count means a read error,
        // with _Problem just set.
        if (got <= 0)
            return got == 0;
        std::fwrite(buffer, 1, static_cast<std::size_t>(got), stdout);
    }
}

int JUnitReport::Finish(const TreeTally& tally, double seconds)
{
    // Checked before anything is printed, so that a spool failure known by now leaves no half
    // report on standard output.
    if (!FlushSpool())
        return Trouble(_Problem);
    // Files on one side count as failures along with differing pairs: 3 different and 2 one-sided
    // give failures="5". The timestamp is that of the constructor, not of this call.
    std::printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<testsuite name=\"%s\" tests=\"%zu\" failures=\"%zu\" errors=\"%zu\" skipped=\"0\" time=\"%s\" "
                "timestamp=\"%s\" hostname=\"%s\">\n",
                EscapeXmlAttribute(_FirstRoot + " " + _SecondRoot).c_str(), tally.Total(),
                tally.different + tally.onlyOnOneSide, tally.failed, Seconds(seconds).c_str(),
                Timestamp(_Started).c_str(), EscapeXmlAttribute(HostName()).c_str());
    if (!CopySpoolToOutput())
        return Trouble(_Problem);
    std::fputs("</testsuite>\n", stdout);
    // Write errors on standard output from the copy above surface in this check.
    return FinishOutput(tally.ExitStatus());
}
