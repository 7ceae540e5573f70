/*
 * Turns the outcomes of a tree comparison into files below one directory. Add is called for each
 * entry: it writes the pair's page if there is one to write, keeps a row for the index and prints
 * the pair's problems. Finish comes last, because the index needs all rows and the final tally.
 * Both write through WriteBelow, whose failures are remembered until Finish chooses the exit
 * status.
 */
#include "output/HtmlTreeReport.h"

#include "ToolOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace
{

// The kind of the entry decides first; the verdict of the pair is read only when both sides were
// there to compare.
const char* VerdictName(const EntryOutcome& outcome)
{
    switch (outcome.entry.kind)
    {
    case TreeEntry::Kind::OnlyInFirst: return "only-in-first";
    case TreeEntry::Kind::OnlyInSecond: return "only-in-second";
    case TreeEntry::Kind::Unreadable: return "failed";
    case TreeEntry::Kind::Pair: break;
    }
    switch (outcome.pair.verdict)
    {
    case qelxml::Verdict::Equivalent: return "equivalent";
    case qelxml::Verdict::Different: return "different";
    case qelxml::Verdict::Failed: break;
    }
    return "failed";
}

// Makes each folder of path that is missing; false with errno when one cannot be made.
bool MakeFolders(const std::string& path)
{
    // The search starts at 1 so that the leading slash of an absolute path does not yield an empty
    // folder name. "out/pages/a" makes "out", then "out/pages", then the whole path, when no slash
    // is left.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string folder = path.substr(0, slash);
        // A folder that already exists is no failure, so pages can share folders and a directory
        // can be used again.
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

HtmlTreeReport::HtmlTreeReport(std::string firstRoot, std::string secondRoot, std::string directory)
    : _FirstRoot(std::move(firstRoot)), _SecondRoot(std::move(secondRoot)), _Directory(std::move(directory))
{
}

void HtmlTreeReport::Add(const EntryOutcome& outcome)
{
    IndexRow row;
    row.relativePath = outcome.entry.relativePath;
    row.verdict = VerdictName(outcome);
    row.differences = outcome.pair.differences;
    // The row has room for one problem, so a pair shows its first; the loop at the end prints them
    // all.
    if (outcome.entry.kind == TreeEntry::Kind::Unreadable)
        row.problem = outcome.entry.problem;
    else if (!outcome.pair.problems.empty())
        row.problem = outcome.pair.problems.front();
    const std::string page = PagePath(outcome.entry.relativePath);
    // Under -q a pair has no page, as it has no report: its row stands alone, with no link.
    if (row.verdict == std::string("different") && !outcome.pair.out.empty() && WriteBelow(page, outcome.pair.out))
        row.link = RelativeLink(page);
    _Rows.push_back(std::move(row));
    for (const std::string& problem : outcome.pair.problems)
        PrintProblem(problem);
}

bool HtmlTreeReport::WriteBelow(const std::string& relativePath, const std::string& text)
{
    const std::string path = _Directory + "/" + relativePath;
    std::FILE* file = MakeFolders(Parent(path)) ? std::fopen(path.c_str(), "w") : nullptr;
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands before the && so that the file is closed even after a short write. Its result
    // counts because buffered text may reach the disk only here.
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (!written)
    {
        PrintProblem("cannot write " + path + ": " + std::strerror(errno));
        // Stays set for the rest of the run: one lost page is enough to make Finish return
        // kExitTrouble, even if the index is written.
        _WriteFailed = true;
    }
    return written;
}

int HtmlTreeReport::Finish(const TreeTally& tally, double)
{
    const bool written = WriteBelow("index.html", HtmlIndexPage(_FirstRoot, _SecondRoot, _Rows, tally.Summary()));
    return written && !_WriteFailed ? tally.ExitStatus() : kExitTrouble;
}
