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
    Threads,
    Help,
    Version
};

// Whether an option takes an argument: never, always (--max N, --max=N, -jN, -j N), or only
// when given with '=' (--numeric[=EPS]).
enum class Argument
{
    None,
    Required,
    Optional
};

struct OptionSpec
{
    char shortName;
    const char* longName;
    OptionId id;
    Argument argument = Argument::None;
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
    {'\0', "threads", OptionId::Threads, Argument::Required},
    {'h', "help", OptionId::Help},
    {'V', "version", OptionId::Version},
};

bool Fail(CommandLine& line, const std::string& problem);

// The thread count of --threads: a positive number; false for anything else.
bool ParseThreads(const std::string& value, unsigned& threads)
{
    if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    threads = static_cast<unsigned>(std::stoul(value));
    return threads > 0;
}

// Records the option with its argument (empty when it has none); false when it ends the parse
// (help, version, a bad argument).
bool Apply(OptionId id, const std::string& value, CommandLine& line)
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
    case OptionId::Threads:
        if (!ParseThreads(value, line.threads))
            return Fail(line, "invalid thread count '" + value + "' for '--threads'");
        break;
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

// The next argument, which an option takes as its own; next is then moved past it.
std::string TakeNext(const std::string*& next)
{
    std::string value = *next;
    next = nullptr;
    return value;
}

// Finds the long option named exactly, or else the one option that the name abbreviates; next
// is the argument after it (null when none), cleared when the option takes it.
bool ParseLongOption(const std::string& argument, const std::string*& next, CommandLine& line)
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
    if (equals != std::string::npos && found->argument == Argument::None)
        return Fail(line, "option '--" + std::string(found->longName) + "' doesn't allow an argument");
    if (equals != std::string::npos)
        return Apply(found->id, argument.substr(equals + 1), line);
    if (found->argument == Argument::Required)
    {
        if (next == nullptr)
            return Fail(line, "option '--" + std::string(found->longName) + "' requires an argument");
        return Apply(found->id, TakeNext(next), line);
    }
    return Apply(found->id, std::string(), line);
}

// Applies each letter of a group such as "-wc"; a letter that takes an argument takes the rest of
// the group (-j4) or else the next argument (-j 4), clearing next.
bool ParseShortOptions(const std::string& argument, const std::string*& next, CommandLine& line)
{
    for (std::size_t index = 1; index < argument.size(); ++index)
    {
        const OptionSpec* found = nullptr;
        for (const OptionSpec& spec : kOptions)
            if (spec.shortName == argument[index])
                found = &spec;
        if (found == nullptr)
            return Fail(line, std::string("invalid option -- '") + argument[index] + "'");
        if (found->argument != Argument::Required)
        {
            if (!Apply(found->id, std::string(), line))
                return false;
            continue;
        }
        if (index + 1 < argument.size())
            return Apply(found->id, argument.substr(index + 1), line);
        if (next == nullptr)
            return Fail(line, std::string("option requires an argument -- '") + argument[index] + "'");
        return Apply(found->id, TakeNext(next), line);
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
    for (std::size_t index = 0; index < arguments.size(); ++index)
    {
        const std::string& argument = arguments[index];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption)
        {
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }
        const std::string* next = index + 1 < arguments.size() ? &arguments[index + 1] : nullptr;
        const std::string* const before = next;
        const bool going = argument[1] == '-' ? ParseLongOption(argument, next, line)
                                              : ParseShortOptions(argument, next, line);
        if (!going)
            return line;
        if (before != nullptr && next == nullptr)
            ++index;
    }
    CheckOperands(line);
    return line;
}
