#include "CommandLine.h"

#include <cstddef>

namespace
{

enum class OptionId
{
    IgnoreWhiteSpace,
    IgnorePrefix,
    IgnoreComments,
    IgnoreNsAttributes,
    IgnoreCData,
    IgnoreAll,
    Quiet,
    Help,
    Version
};

struct OptionSpec
{
    char shortName;
    const char* longName;
    OptionId id;
};

constexpr OptionSpec kOptions[] = {
    {'w', "ignore-whitespace", OptionId::IgnoreWhiteSpace},
    {'p', "ignore-prefix", OptionId::IgnorePrefix},
    {'c', "ignore-comments", OptionId::IgnoreComments},
    {'n', "ignore-ns-attributes", OptionId::IgnoreNsAttributes},
    {'d', "ignore-cdata", OptionId::IgnoreCData},
    {'a', "ignore-all", OptionId::IgnoreAll},
    {'q', "quiet", OptionId::Quiet},
    {'s', "silent", OptionId::Quiet},
    {'h', "help", OptionId::Help},
    {'V', "version", OptionId::Version},
};

// Records the option; false when it ends the parse (help, version).
bool Apply(OptionId id, CommandLine& line)
{
    switch (id)
    {
    case OptionId::IgnoreWhiteSpace: line.ignoreWhiteSpace = true; break;
    case OptionId::IgnorePrefix: line.ignorePrefix = true; break;
    case OptionId::IgnoreComments: line.ignoreComments = true; break;
    case OptionId::IgnoreNsAttributes: line.ignoreNsAttributes = true; break;
    case OptionId::IgnoreCData: line.ignoreCData = true; break;
    case OptionId::IgnoreAll:
        line.ignoreWhiteSpace = line.ignorePrefix = line.ignoreComments = true;
        line.ignoreNsAttributes = line.ignoreCData = true;
        break;
    case OptionId::Quiet: line.quiet = true; break;
    case OptionId::Help: line.action = CommandAction::Help; return false;
    case OptionId::Version: line.action = CommandAction::Version; return false;
    }
    return true;
}

// Ends the parse with a usage error; returns false so callers can return its result.
bool Fail(CommandLine& line, const std::string& problem)
{
    line.action = CommandAction::UsageError;
    line.problem = problem;
    return false;
}

// Finds the long option named exactly, or else the one option that the name abbreviates.
bool ParseLongOption(const std::string& argument, CommandLine& line)
{
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (name.empty())
        return Fail(line, "unrecognized option '" + argument + "'");
    const OptionSpec* found = nullptr;
    std::string candidates;
    int matches = 0;
    for (const OptionSpec& spec : kOptions)
    {
        const std::string longName = spec.longName;
        if (longName == name)
        {
            found = &spec;
            matches = 1;
            break;
        }
        if (longName.compare(0, name.size(), name) == 0)
        {
            found = &spec;
            ++matches;
            candidates += " '--" + longName + "'";
        }
    }
    if (matches == 0)
        return Fail(line, "unrecognized option '" + argument + "'");
    if (matches > 1)
        return Fail(line, "option '--" + name + "' is ambiguous; possibilities:" + candidates);
    if (equals != std::string::npos)
        return Fail(line, "option '--" + std::string(found->longName) + "' doesn't allow an argument");
    return Apply(found->id, line);
}

// Applies each letter of a group such as "-wc".
bool ParseShortOptions(const std::string& argument, CommandLine& line)
{
    for (std::size_t index = 1; index < argument.size(); ++index)
    {
        const OptionSpec* found = nullptr;
        for (const OptionSpec& spec : kOptions)
            if (spec.shortName == argument[index])
                found = &spec;
        if (found == nullptr)
            return Fail(line, std::string("invalid option -- '") + argument[index] + "'");
        if (!Apply(found->id, line))
            return false;
    }
    return true;
}

// Checks that exactly two files were named.
void CheckOperands(CommandLine& line)
{
    if (line.files.empty())
        Fail(line, "missing operand");
    else if (line.files.size() == 1)
        Fail(line, "missing operand after '" + line.files[0] + "'");
    else if (line.files.size() > 2)
        Fail(line, "extra operand '" + line.files[2] + "'");
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments)
    {
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption)
            line.files.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (!(argument[1] == '-' ? ParseLongOption(argument, line) : ParseShortOptions(argument, line)))
            return line;
    }
    CheckOperands(line);
    return line;
}
