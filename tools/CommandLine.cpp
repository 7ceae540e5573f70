/*
 * Turns the arguments into a filled CommandLine, or into one whose action is UsageError with the
 * message in problem. ParseComparisonOptions walks the arguments once, puts operands in files and
 * passes the rest to ParseLongOption or ParseShortOptions, which look them up in kOptions and hand
 * the value to Apply. Apply stores it directly or through a helper that checks it first. A false
 * result travels back up and stops the walk, for help and version as well as for errors.
 * ParseCommandLine then checks the operands, which has to wait for the whole line because options
 * may follow them.
 */
#include "CommandLine.h"

#include "git/GitDiffOperands.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace
{

// A value needs a row in kOptions to be reachable and a case in Apply to take effect.
enum class OptionId
{
    IgnoreWhiteSpace,
    IgnorePrefix,
    IgnoreComments,
    IgnoreNsAttributes,
    IgnoreCData,
    IgnoreAll,
    Quiet,
    All,
    Max,
    Width,
    Format,
    Output,
    Color,
    Ignore,
    Unordered,
    Namespace,
    Trim,
    NormalizeSpace,
    Numeric,
    Placeholders,
    Update,
    Recursive,
    Include,
    Exclude,
    Jobs,
    Shard,
    Threads,
    ApplyPatch,
    Partial,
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

// Two rows may share an id, as quiet and silent do. A new long name can make an abbreviation
// ambiguous that worked before: "--up" finds update as long as no other name starts with "up".
constexpr OptionSpec kOptions[] = {
    {'w', "ignore-whitespace", OptionId::IgnoreWhiteSpace},
    {'p', "ignore-prefix", OptionId::IgnorePrefix},
    {'c', "ignore-comments", OptionId::IgnoreComments},
    {'n', "ignore-ns-attributes", OptionId::IgnoreNsAttributes},
    {'d', "ignore-cdata", OptionId::IgnoreCData},
    {'a', "ignore-all", OptionId::IgnoreAll},
    {'q', "quiet", OptionId::Quiet},
    {'s', "silent", OptionId::Quiet},
    {'\0', "all", OptionId::All},
    {'\0', "max", OptionId::Max, Argument::Required},
    {'\0', "width", OptionId::Width, Argument::Required},
    {'\0', "format", OptionId::Format, Argument::Required},
    {'o', "output", OptionId::Output, Argument::Required},
    {'\0', "color", OptionId::Color, Argument::Optional},
    {'\0', "ignore", OptionId::Ignore, Argument::Required},
    {'\0', "unordered", OptionId::Unordered, Argument::Required},
    {'\0', "namespace", OptionId::Namespace, Argument::Required},
    {'\0', "trim", OptionId::Trim},
    {'\0', "normalize-space", OptionId::NormalizeSpace},
    {'\0', "numeric", OptionId::Numeric, Argument::Optional},
    {'\0', "placeholders", OptionId::Placeholders},
    {'\0', "update", OptionId::Update},
    {'r', "recursive", OptionId::Recursive},
    {'\0', "include", OptionId::Include, Argument::Required},
    {'\0', "exclude", OptionId::Exclude, Argument::Required},
    {'j', "jobs", OptionId::Jobs, Argument::Required},
    {'\0', "shard", OptionId::Shard, Argument::Required},
    {'\0', "threads", OptionId::Threads, Argument::Required},
    {'\0', "apply", OptionId::ApplyPatch, Argument::Required},
    {'\0', "partial", OptionId::Partial},
    {'h', "help", OptionId::Help},
    {'V', "version", OptionId::Version},
};

// Ends the parse with a usage error; returns false so callers can return its result.
bool Fail(CommandLine& line, const std::string& problem)
{
    // Replaces whatever action was set before, so an error after --apply still ends as UsageError.
    line.action = CommandAction::UsageError;
    line.problem = problem;
    return false;
}

// A bad value: names the flag as given, the value, and what it should have been.
bool FailValue(CommandLine& line, const std::string& flag, const std::string& value, const std::string& why)
{
    return Fail(line, "invalid argument '" + value + "' for '" + flag + "' (" + why + ")");
}

// Reads a number of jobs: a decimal number from 1 to 1024.
bool ApplyJobs(const std::string& flag, const std::string& value, CommandLine& line)
{
    // The limit of four characters keeps std::stoul from throwing on a huge number; "0008" still
    // passes as 8.
    const bool digits =
        !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == std::string::npos;
    // Text that is not a number becomes 0 and is refused together with a real 0, which in
    // line.jobs stands for the number of processors.
    const unsigned jobs = digits ? static_cast<unsigned>(std::stoul(value)) : 0;
    if (jobs == 0 || jobs > 1024)
        return FailValue(line, flag, value, "a count of pairs from 1 to 1024");
    line.jobs = jobs;
    return true;
}

// A count given as decimal digits; false when it is not one.
bool ParseCount(const std::string& text, std::size_t& count)
{
    // Eighteen digits stay below 2^63, so std::stoull can neither overflow nor throw. Signs and
    // spaces, which it would accept, are refused here.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = static_cast<std::size_t>(std::stoull(text));
    return true;
}

// count is the member of line to set. It is assigned after the check, so a bad value leaves it as
// it was, and a given 0 stays distinct from an unset count.
bool ApplyCount(const std::string& flag, const std::string& value, const char* why, std::optional<std::size_t>& count,
                CommandLine& line)
{
    std::size_t parsed = 0;
    if (!ParseCount(value, parsed))
        return FailValue(line, flag, value, why);
    count = parsed;
    return true;
}

bool ApplyFormat(const std::string& value, CommandLine& line)
{
    if (value == "text")
        line.format = OutputFormat::Text;
    else if (value == "json")
        line.format = OutputFormat::Json;
    else if (value == "junit")
        line.format = OutputFormat::JUnit;
    else if (value == "github")
        line.format = OutputFormat::Github;
    else if (value == "html")
        line.format = OutputFormat::Html;
    else if (value == "patch")
        line.format = OutputFormat::Patch;
    else
        return FailValue(line, "--format", value, "valid: text, json, junit, github, html, patch");
    return true;
}

// An empty value comes from a plain --color, since ParseLongOption refuses "--color=". It means
// auto, whereas without the option the field stays at Never.
bool ApplyColor(const std::string& value, CommandLine& line)
{
    if (value.empty() || value == "auto")
        line.color = ColorWhen::Auto;
    else if (value == "always")
        line.color = ColorWhen::Always;
    else if (value == "never")
        line.color = ColorWhen::Never;
    else
        return FailValue(line, "--color", value, "valid: auto, always, never");
    return true;
}

// PATTERN[=KEY]: the key follows the first "=" outside the pattern's brackets, braces and quotes.
void ApplyUnordered(const std::string& value, CommandLine& line)
{
    // For "a[@b='x=y']=@id" the first two "=" stand at depth 1 or inside quotes and are passed
    // over; the one after "]" splits the value into "a[@b='x=y']" and "@id".
    std::size_t split = std::string::npos;
    int depth = 0;
    char quote = 0;
    for (std::size_t at = 0; at < value.size(); ++at)
    {
        const char c = value[at];
        // Quotes are tested first so that a bracket or the other kind of quote inside a quoted
        // text changes nothing; the quote that opened it closes it.
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}')
            --depth;
        else if (depth == 0 && c == '=' && split == std::string::npos)
            split = at;
    }
    // Without a split the key is empty, which "PATTERN=" gives as well. Later "=" signs stay in
    // the key.
    if (split == std::string::npos)
        line.unordered.emplace_back(value, std::string());
    else
        line.unordered.emplace_back(value.substr(0, split), value.substr(split + 1));
}

// PREFIX=URI, one URI per prefix; the library checks the prefix and the URI.
bool ApplyNamespace(const std::string& value, CommandLine& line)
{
    // The first "=" splits, so a URI may hold others: "x=urn:a=b" binds x to "urn:a=b".
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos)
        return Fail(line, "invalid argument '" + value + "' for '--namespace' (expected PREFIX=URI)");
    const std::string prefix = value.substr(0, equals);
    // emplace leaves an existing binding alone and returns it, so repeating the same URI is
    // accepted and a different one can be reported with the earlier URI.
    const auto [binding, added] = line.namespaces.emplace(prefix, value.substr(equals + 1));
    if (!added && binding->second != value.substr(equals + 1))
        return Fail(line, "invalid argument '" + value + "' for '--namespace': '" + prefix + "' is bound to '" +
                              binding->second + "' already");
    return true;
}

// --numeric alone is 0; --numeric=EPS a decimal number of at least 0.
bool ApplyNumeric(const std::string& value, CommandLine& line)
{
    if (value.empty())
    {
        line.numericTolerance = 0.0;
        return true;
    }
    char* end = nullptr;
    const double tolerance = std::strtod(value.c_str(), &end);
    // The end check refuses trailing text and the finite check refuses overflow such as "1e999".
    // The character set shuts out other forms that strtod reads, such as "0x10" or leading spaces;
    // "1e-3" passes as 0.001.
    if (end != value.c_str() + value.size() || !std::isfinite(tolerance) || tolerance < 0 ||
        value.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return FailValue(line, "--numeric", value, "a decimal number of at least 0");
    line.numericTolerance = tolerance;
    return true;
}

// --shard=K/N: shard K of N, 1 <= K <= N <= 1000000.
bool ApplyShard(const std::string& flag, const std::string& value, CommandLine& line)
{
    const std::size_t slash = value.find('/');
    std::size_t index = 0;
    std::size_t count = 0;
    // "3/8" gives index 3 and count 8, while "3/" and "1/2/3" fail in ParseCount. A count of 0
    // needs no test of its own: index is at least 1 and may not exceed count. The upper limit also
    // makes the casts to unsigned lossless.
    if (slash == std::string::npos || !ParseCount(value.substr(0, slash), index) ||
        !ParseCount(value.substr(slash + 1), count) || index == 0 || index > count || count > 1000000)
        return FailValue(line, flag, value, "K/N, with 1 <= K <= N");
    line.shardIndex = static_cast<unsigned>(index);
    line.shardCount = static_cast<unsigned>(count);
    return true;
}

// --threads N: 1 or 2, the only ways a comparison runs.
bool ApplyThreads(const std::string& value, CommandLine& line)
{
    // Compares the text, not the number, so "01" is refused.
    if (value != "1" && value != "2")
        return FailValue(line, "--threads", value, "1 or 2");
    line.threads = value == "1" ? 1u : 2u;
    return true;
}

// Records the option, given as flag, with its argument (empty when it has none); false when it ends
// the parse (help, version, a bad argument).
bool Apply(OptionId id, const std::string& flag, const std::string& value, CommandLine& line)
{
    // Single-valued options overwrite, so the last one given wins; patterns are appended in
    // command-line order. Cases that break let the parse go on.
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
    // Shares its field with --max, so of "--all --max 5" the later one counts and the limit is 5.
    case OptionId::All: line.maxDifferences = 0; break;
    case OptionId::Max: return ApplyCount(flag, value, "a count of differences, 0 for all", line.maxDifferences, line);
    case OptionId::Width: return ApplyCount(flag, value, "a count of characters, 0 for no cut", line.width, line);
    case OptionId::Format: return ApplyFormat(value, line);
    case OptionId::Output:
        // An empty name is refused because an empty output means standard output.
        if (value.empty())
            return FailValue(line, flag, value, "a file name");
        line.output = value;
        break;
    case OptionId::Color: return ApplyColor(value, line);
    case OptionId::Ignore: line.ignore.push_back(value); break;
    case OptionId::Unordered: ApplyUnordered(value, line); break;
    case OptionId::Namespace: return ApplyNamespace(value, line);
    case OptionId::Trim: line.trim = true; break;
    case OptionId::NormalizeSpace: line.normalizeSpace = true; break;
    case OptionId::Numeric: return ApplyNumeric(value, line);
    case OptionId::Placeholders: line.placeholders = true; break;
    case OptionId::Update: line.update = true; break;
    case OptionId::Recursive: line.recursive = true; break;
    case OptionId::Include: line.includes.push_back(value); break;
    case OptionId::Exclude: line.excludes.push_back(value); break;
    case OptionId::Jobs: return ApplyJobs(flag, value, line);
    case OptionId::Shard: return ApplyShard(flag, value, line);
    case OptionId::Threads: return ApplyThreads(value, line);
    // Does not end the parse: the file to patch, -o and --partial may still follow, and
    // CheckOperands judges the combination at the end.
    case OptionId::ApplyPatch:
        line.action = CommandAction::Apply;
        line.applyPatch = value;
        break;
    case OptionId::Partial: line.partial = true; break;
    case OptionId::Help: line.action = CommandAction::Help; return false;
    case OptionId::Version: line.action = CommandAction::Version; return false;
    }
    return true;
}

// The next argument, which an option takes as its own; next is then moved past it.
std::string TakeNext(const std::string*& next)
{
    // The caller must have checked that next is not null. Clearing it is the signal by which
    // ParseComparisonOptions knows to skip the argument.
    std::string value = *next;
    next = nullptr;
    return value;
}

// Finds the long option named exactly, or else the one option that the name abbreviates; next
// is the argument after it (null when none), cleared when the option takes it.
bool ParseLongOption(const std::string& argument, const std::string*& next, CommandLine& line)
{
    const std::size_t equals = argument.find('=');
    // For "--max=5" equals is 5, so three characters are taken from position 2: "max".
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    // "--=x" has an empty name, which would otherwise count as an abbreviation of every option.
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
            // An exact name beats the abbreviations counted so far: "--ignore" has already matched
            // "ignore-whitespace" and others above it in the table, and resetting matches to 1
            // discards them.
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
    // "--s" fits both silent and shard and is refused with both names, in table order.
    if (matches > 1)
        return Fail(line, "option '--" + name + "' is ambiguous; possibilities:" + candidates);
    if (equals != std::string::npos && found->argument == Argument::None)
        return Fail(line, "option '--" + std::string(found->longName) + "' doesn't allow an argument");
    // The full name, so that messages about an abbreviated option still name it completely.
    const std::string flag = "--" + std::string(found->longName);
    // "--numeric=" is not "--numeric": an empty value is a mistake, not the default.
    if (equals != std::string::npos && equals + 1 == argument.size() && found->argument == Argument::Optional)
        return FailValue(line, flag, std::string(), "a value after '=', or no '='");
    // An empty value for a required argument is passed on, and Apply decides: "--max=" is refused,
    // "--ignore=" is stored.
    if (equals != std::string::npos)
        return Apply(found->id, flag, argument.substr(equals + 1), line);
    // An optional argument does not come from the next argument, so in "--numeric 0.5" the
    // tolerance is 0 and "0.5" is an operand.
    if (found->argument == Argument::Required)
    {
        if (next == nullptr)
            return Fail(line, "option '" + flag + "' requires an argument");
        // Takes the next argument whatever it looks like, even one that starts with "-".
        return Apply(found->id, flag, TakeNext(next), line);
    }
    return Apply(found->id, flag, std::string(), line);
}

// Applies each letter of a group such as "-wc"; a letter that takes an argument takes the rest of
// the group (-j4) or else the next argument (-j 4), clearing next.
bool ParseShortOptions(const std::string& argument, const std::string*& next, CommandLine& line)
{
    for (std::size_t index = 1; index < argument.size(); ++index)
    {
        const OptionSpec* found = nullptr;
        // The search does not stop at a match, so a letter must stay unique in kOptions or the
        // later row would win.
        for (const OptionSpec& spec : kOptions)
            if (spec.shortName == argument[index])
                found = &spec;
        if (found == nullptr)
            return Fail(line, std::string("invalid option -- '") + argument[index] + "'");
        const std::string flag = std::string("-") + argument[index];
        if (found->argument != Argument::Required)
        {
            if (!Apply(found->id, flag, std::string(), line))
                return false;
            continue;
        }
        // In "-wj4" w is applied first, then j takes "4" and ends the group. An "=" is not
        // skipped: "-j=4" passes "=4", which ApplyJobs refuses.
        if (index + 1 < argument.size())
            return Apply(found->id, flag, argument.substr(index + 1), line);
        if (next == nullptr)
            return Fail(line, std::string("option requires an argument -- '") + argument[index] + "'");
        return Apply(found->id, flag, TakeNext(next), line);
    }
    return true;
}

// Checks that exactly two files were named, or the operands of git's external diff (one to apply a
// patch to).
void CheckOperands(CommandLine& line)
{
    // Reports through line.action and line.problem, since Fail's result is not used here.
    if (line.action == CommandAction::Apply)
    {
        if (line.recursive)
            Fail(line, "--apply patches one file, not directories");
        else if (line.files.size() != 1)
            Fail(line, line.files.empty() ? "missing operand after '--apply " + line.applyPatch + "'"
                                          : "extra operand '" + line.files[1] + "'");
        return;
    }
    if (line.partial)
    {
        Fail(line, "--partial goes with --apply");
        return;
    }
    // Must come before the counting below, which would report git's operands as extra.
    line.gitDiff = RecognizeGitDiffOperands(line.files).has_value();
    if (line.gitDiff)
        return;
    // Exactly two files match none of these cases and leave the action at Compare.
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
    CommandLine line = ParseComparisonOptions(arguments);
    // Help, Version and UsageError skip the check, so "--help" alone does not complain about a
    // missing operand and the first problem found is kept.
    if (line.action == CommandAction::Compare || line.action == CommandAction::Apply)
        CheckOperands(line);
    return line;
}

CommandLine ParseComparisonOptions(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index)
    {
        const std::string& argument = arguments[index];
        // The size test makes "-" and an empty argument operands.
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption)
        {
            line.files.push_back(argument);
            continue;
        }
        // Only the first "--" is dropped; after it optionsEnded makes a second one an operand.
        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }
        const std::string* next = index + 1 < arguments.size() ? &arguments[index + 1] : nullptr;
        // Keeps the original pointer, because at the last argument next is null from the start and
        // must not look like an argument that was taken.
        const std::string* const before = next;
        const bool going =
            argument[1] == '-' ? ParseLongOption(argument, next, line) : ParseShortOptions(argument, next, line);
        // The operands met so far stay in files; the remaining arguments are not looked at.
        if (!going)
            return line;
        if (before != nullptr && next == nullptr)
            ++index;
    }
    return line;
}
