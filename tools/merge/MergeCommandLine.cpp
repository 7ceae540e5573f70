/*
 * Turns the arguments of a merge into a MergeCommandLine in two passes: the merge's own options
 * are taken out first, and what is left goes through ParseComparisonOptions, whose result is
 * checked and copied over. The helpers store what is wrong in the line through Fail and return
 * false, so a caller only has to stop. Operands are read last, because how many are wanted depends
 * on whether --git stood anywhere among the arguments.
 */
#include "merge/MergeCommandLine.h"

#include "CommandLine.h"
#include "PairComparison.h"

namespace
{

// Returns false whatever it stores, so that a helper can record the problem and give up in one
// return statement.
bool Fail(MergeCommandLine& line, std::string problem)
{
    line.action = MergeAction::UsageError;
    line.problem = std::move(problem);
    return false;
}

// A marker size: a decimal number from 1 to 1000.
bool ReadMarkerSize(const std::string& flag, const std::string& value, MergeCommandLine& line)
{
    // At most four digits reach std::stoul, which therefore cannot throw. "0016" gives 16; "",
    // "12a" and "12345" become 0 and are refused below along with a plain "0", while "1001" passes
    // here and fails the range check.
    const bool digits =
        !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == std::string::npos;
    const std::size_t size = digits ? std::stoul(value) : 0;
    if (size == 0 || size > 1000)
        return Fail(line, "invalid argument '" + value + "' for '" + flag + "' (a marker size from 1 to 1000)");
    line.options.markerSize = size;
    return true;
}

bool ReadStyle(const std::string& value, MergeCommandLine& line)
{
    if (value == "git" || value == "xml")
    {
        line.options.style = value == "git" ? qelxml::ConflictStyle::Git : qelxml::ConflictStyle::Xml;
        return true;
    }
    return Fail(line, "invalid argument '" + value + "' for '--conflict' (git or xml)");
}

// The value of an option written --name=VALUE or --name VALUE (taking the next argument).
bool ValueOf(const std::vector<std::string>& arguments, std::size_t& index, const std::string& name, std::string& value,
             MergeCommandLine& line)
{
    const std::string& argument = arguments[index];
    // For "--conflict=xml" the '=' is at index 10, the length of the name, and the value starts at
    // 11. "--conflict=" gives an empty value rather than taking the next argument.
    if (argument.size() > name.size() && argument[name.size()] == '=')
    {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (index + 1 == arguments.size())
        return Fail(line, "option '" + name + "' requires an argument");
    // Moves the caller's index on to the value, so that the parsing loop does not meet it again as
    // an operand. A value that begins with a dash is taken as it is.
    value = arguments[++index];
    return true;
}

bool Named(const std::string& argument, const std::string& name)
{
    // The name must be the whole argument or end at a '=': "--conflict=git" matches "--conflict",
    // but "--conflicts" does not. An argument shorter than the name already fails the comparison,
    // so the index after it stays in range.
    return argument.compare(0, name.size(), name) == 0 &&
           (argument.size() == name.size() || argument[name.size()] == '=');
}

// Takes qelxmlmerge's own option at index; false when the argument is none of them (or is wrong).
bool TakeOwnOption(const std::vector<std::string>& arguments, std::size_t& index, MergeCommandLine& line, bool& taken)
{
    const std::string& argument = arguments[index];
    std::string value;
    // Set ahead for all the branches below. An argument that is none of them returns true with
    // taken false and is passed on; false is returned only for an own option that is wrong, with
    // the problem already in line.
    taken = true;
    if (argument == "--git")
        return line.git = true;
    if (Named(argument, "--marker-size"))
        return ValueOf(arguments, index, "--marker-size", value, line) && ReadMarkerSize("--marker-size", value, line);
    if (Named(argument, "--conflict"))
        return ValueOf(arguments, index, "--conflict", value, line) && ReadStyle(value, line);
    if (Named(argument, "--output") || argument == "-o")
    {
        if (!ValueOf(arguments, index, argument == "-o" ? "-o" : "--output", value, line))
            return false;
        line.output = value;
        return true;
    }
    // The value attached to the short option: "-oout.xml" gives "out.xml". A bare "-o" was dealt
    // with above, so there is at least one character left here.
    if (argument.size() > 2 && argument.compare(0, 2, "-o") == 0)
    {
        line.output = argument.substr(2);
        return true;
    }
    taken = false;
    return true;
}

// The name of a qelxmldiff option that was given and does not shape a comparison, or empty.
std::string OutputOption(const CommandLine& parsed)
{
    // Options are tried in this order and only the first one found is named. The caller's switch
    // lets --apply through so that it is refused here in the same words as the others.
    if (parsed.action == CommandAction::Apply)
        return "--apply";
    if (parsed.recursive)
        return "--recursive";
    // The caller puts quotes around the returned name, so the inner quotes complete the pair:
    // '--all' or '--max' does not apply to a merge.
    if (parsed.maxDifferences)
        return "--all' or '--max";
    if (parsed.width)
        return "--width";
    if (parsed.format != OutputFormat::Text)
        return "--format";
    if (parsed.color != ColorWhen::Never)
        return "--color";
    if (parsed.quiet)
        return "--quiet";
    if (!parsed.includes.empty() || !parsed.excludes.empty())
        return "--include' or '--exclude";
    if (parsed.jobs != 0)
        return "--jobs";
    if (parsed.shardCount > 1)
        return "--shard";
    if (parsed.placeholders)
        return "--placeholders";
    if (parsed.update)
        return "--update";
    if (parsed.partial)
        return "--partial";
    return std::string();
}

bool TakeOperands(const std::vector<std::string>& files, MergeCommandLine& line)
{
    // With --git two more operands follow the three documents: the marker size, then the path used
    // in messages.
    const std::size_t wanted = line.git ? 5 : 3;
    if (files.size() < wanted)
        return Fail(line, files.empty() ? "missing operand" : "missing operand after '" + files.back() + "'");
    if (files.size() > wanted)
        return Fail(line, "extra operand '" + files[wanted] + "'");
    // Each comparison adds 0 or 1, so two or three "-" operands are refused: standard input can be
    // consumed only once.
    if ((files[0] == "-") + (files[1] == "-") + (files[2] == "-") > 1)
        return Fail(line, "standard input can be one operand only");
    line.base = files[0];
    line.ours = files[1];
    line.theirs = files[2];
    if (!line.git)
        return true;
    // Must come before the assignment below, while output can still only have been set by -o or
    // --output.
    if (line.output)
        return Fail(line, "-o does not go with --git, which writes over OURS");
    line.output = line.ours;
    line.gitPath = files[4];
    // Runs after the options have been read, so the size operand replaces one given with
    // --marker-size. The first argument only names the operand in the error message.
    return ReadMarkerSize("--git SIZE", files[3], line);
}

} // namespace

MergeCommandLine ParseMergeCommandLine(const std::vector<std::string>& arguments)
{
    MergeCommandLine line;
    std::vector<std::string> forwarded;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index)
    {
        bool taken = false;
        // A lone "-" is an operand, not an option, and so is an empty argument; the length test
        // also keeps the look at the first character in range. Operands are forwarded in their
        // order and come back in parsed.files.
        if (optionsEnded || arguments[index].size() < 2 || arguments[index][0] != '-')
            forwarded.push_back(arguments[index]);
        else if (!TakeOwnOption(arguments, index, line, taken))
            return line;
        else if (!taken)
            forwarded.push_back(arguments[index]);
        // The "--" has been forwarded by now, so the second parser sees it too. Arguments after it
        // are forwarded unread, even one spelled like --git.
        optionsEnded = optionsEnded || arguments[index] == "--";
    }
    const CommandLine parsed = ParseComparisonOptions(forwarded);
    switch (parsed.action)
    {
    // A wrong own option has already returned from the loop, so its error wins over --help
    // wherever that stands.
    case CommandAction::Help: line.action = MergeAction::Help; return line;
    case CommandAction::Version: line.action = MergeAction::Version; return line;
    case CommandAction::UsageError: Fail(line, parsed.problem); return line;
    case CommandAction::Compare:
    case CommandAction::Apply: break;
    }
    if (const std::string option = OutputOption(parsed); !option.empty())
    {
        Fail(line, "'" + option + "' does not apply to a merge");
        return line;
    }
    // Sets the comparison part alone; the conflict style and the marker size from the first pass
    // stay in options.
    line.options.comparison = MakeOptions(parsed);
    // The result is not needed: a failure has changed the action to UsageError, and otherwise it
    // is still the default, Merge.
    TakeOperands(parsed.files, line);
    return line;
}
