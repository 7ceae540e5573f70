// What the README files and the manual page show of the tool holds: every "$ command" of their text
// blocks prints what the block shows, and every long option they spell, abbreviated or not, names
// one option.
#include "CommandLine.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"
#include "support/TextOfFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The documents whose "$ command" blocks are run, relative to the repository's root.
const char* const kDocuments[] = {"README.md", "examples/README.md"};

// No command of a README takes long; one that waits for something absent is stopped.
constexpr const char* kCommandSeconds = "60";

// One fenced block that starts with "$ ": its commands (a line ending in '\' continues onto the next)
// and the whole text between its fences, as the commands and what they print, standard error included.
struct CommandBlock
{
    std::string document;
    std::size_t line = 0;
    std::vector<std::string> commands;
    std::string text;
};

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

CommandBlock ReadBlock(const std::vector<std::string>& lines, std::size_t from, std::size_t to)
{
    CommandBlock block;
    for (std::size_t at = from; at < to; ++at)
        block.text += lines[at] + "\n";
    for (std::size_t at = from; at < to; ++at)
    {
        if (!StartsWith(lines[at], "$ "))
            continue;
        std::string command = lines[at].substr(2);
        while (!command.empty() && command.back() == '\\' && at + 1 < to)
            command += "\n" + lines[++at];
        block.commands.push_back(command);
    }
    return block;
}

std::vector<CommandBlock> CommandBlocks(const std::string& document)
{
    const std::vector<std::string> lines = LinesOf(ReadFile(std::string(QEL_SOURCE_DIR) + "/" + document));
    std::vector<CommandBlock> blocks;
    for (std::size_t at = 0; at < lines.size(); ++at)
    {
        if (!StartsWith(lines[at], "```"))
            continue;
        std::size_t end = at + 1;
        while (end < lines.size() && !StartsWith(lines[end], "```"))
            ++end;
        if (at + 1 < end && StartsWith(lines[at + 1], "$ "))
        {
            blocks.push_back(ReadBlock(lines, at + 1, end));
            blocks.back().document = document;
            blocks.back().line = at + 2;
        }
        at = end;
    }
    return blocks;
}

// A shell script that runs the commands one after the other, each command's status kept for the next
// one ("echo $?"), and a separator line after each so that a failure can name its command.
std::string ScriptOf(const CommandBlock& block)
{
    std::string script = "exec 2>&1\n";
    for (const std::string& command : block.commands)
        script += command + "\nqel_status=$?; echo '\x1e'; (exit $qel_status)\n";
    return script;
}

// What each command of a script printed: the pieces of output between separator lines.
std::vector<std::string> OutputsOf(const std::string& out)
{
    std::vector<std::string> pieces(1);
    for (const std::string& line : LinesOf(out))
    {
        if (line.empty() || line.back() != '\x1e')
        {
            pieces.back() += line + "\n";
            continue;
        }
        // Output that does not end its last line shows as such.
        pieces.back() += line.substr(0, line.size() - 1);
        pieces.emplace_back();
    }
    return pieces;
}

// The repository's root as the README sees it, with the tool under test as build/bin/qelxmldiff:
// every entry of the root but build/ is linked.
class RepositoryView
{
public:
    RepositoryView()
    {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(QEL_SOURCE_DIR, error))
            if (entry.path().filename() != "build")
                fs::create_symlink(entry.path(), fs::path(_Root.Path()) / entry.path().filename(), error);
        fs::create_directories(fs::path(_Root.Path()) / "build" / "bin", error);
        fs::create_symlink(QELXMLDIFF_PATH, fs::path(_Root.Path()) / "build" / "bin" / "qelxmldiff", error);
        fs::create_symlink(QELXMLMERGE_PATH, fs::path(_Root.Path()) / "build" / "bin" / "qelxmlmerge", error);
    }

    const std::string& Path() const { return _Root.Path(); }

private:
    ScratchDirectory _Root{"qelxmldiff-readme"};
};

TEST(ReadmeCommands, PrintWhatTheirBlocksShow)
{
    const RepositoryView root;
    std::size_t commands = 0;
    for (const char* document : kDocuments)
        for (const CommandBlock& block : CommandBlocks(document))
        {
            ProcessSpec spec;
            spec.program = "/usr/bin/timeout";
            spec.arguments = {kCommandSeconds, "/bin/sh", "-c", ScriptOf(block)};
            spec.workingDirectory = root.Path();
            spec.environment["TMPDIR"] = root.Path();
            const ProcessResult result = RunProcess(spec);
            const std::string where = block.document + ":" + std::to_string(block.line);
            ASSERT_NE(result.exitCode, 124) << where << ": a command did not finish in " << kCommandSeconds << " s";
            const std::vector<std::string> printed = OutputsOf(result.out);
            std::string ran;
            for (std::size_t at = 0; at < block.commands.size(); ++at)
                ran += "$ " + block.commands[at] + "\n" + (at < printed.size() ? printed[at] : std::string());
            EXPECT_EQ(ran, block.text) << where;
            commands += block.commands.size();
        }
    EXPECT_GT(commands, 0u) << "no \"$ command\" block found";
}

// The long options a text spells: "--name", up to an '=' or anything not part of a name.
std::vector<std::string> LongOptionsIn(const std::string& text)
{
    static const std::regex option("(^|[^-\\w])--([a-z][a-z0-9-]*)");
    std::vector<std::string> names;
    for (std::sregex_iterator at(text.begin(), text.end(), option), end; at != end; ++at)
        names.push_back((*at)[2]);
    return names;
}

// Other tools' options (cmake --build, xmllint --c14n) may stand beside the tool's; none of the names
// may stand for two options of the tool.
TEST(DocumentedOptions, AbbreviationsStayUnambiguous)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const char* document : kDocuments)
        texts.emplace_back(document, ReadFile(std::string(QEL_SOURCE_DIR) + "/" + document));
    // The page's roff writes a dash as "\-".
    texts.emplace_back("the manual page", std::regex_replace(ReadFile(QEL_MAN_PAGE), std::regex("\\\\-"), "-"));
    for (const auto& [document, text] : texts)
    {
        ASSERT_FALSE(text.empty()) << document << " is missing";
        for (const std::string& name : LongOptionsIn(text))
        {
            const CommandLine line = ParseCommandLine({"--" + name, "a.xml", "b.xml"});
            EXPECT_EQ(line.problem.find("is ambiguous"), std::string::npos) << document << ": " << line.problem;
        }
    }
}

} // namespace
