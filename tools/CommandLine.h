#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a command line asks the tool to do.
enum class CommandAction
{
    Compare,
    // --apply PATCH FILE: a patch applied to one document.
    Apply,
    Help,
    Version,
    UsageError
};

// How standard output shows the comparisons: the classic report or one line per difference (text),
// JSON Lines (json), or, for two trees, a JUnit XML report (junit); or one GitHub workflow command per
// difference (github); or a page to look at (html).
enum class OutputFormat
{
    Text,
    Json,
    JUnit,
    Github,
    Html,
    // The edits that turn the first document into the second (--format=patch).
    Patch
};

// When the text form is coloured.
enum class ColorWhen
{
    Never,
    Auto,
    Always
};

// The parsed command line of qelxmldiff.
struct CommandLine
{
    CommandAction action = CommandAction::Compare;
    bool ignoreWhiteSpace = false;
    bool ignorePrefix = false;
    bool ignoreComments = false;
    bool ignoreNsAttributes = false;
    bool ignoreCData = false;
    bool quiet = false;
    // Threads for one comparison (--threads N): 2 parses each document on its own thread, 1 parses
    // both in alternation on one.
    unsigned threads = 2;
    // How many differences to list: --all (0, every one) or --max N; unset, the classic report.
    std::optional<std::size_t> maxDifferences;
    // Where the text form cuts a long node (--width N, 0: never); unset, the list cuts at 200
    // characters and the classic report not at all.
    std::optional<std::size_t> width;
    OutputFormat format = OutputFormat::Text;
    // -o PATH: the file the output goes to instead of standard output; under -r --format=html, the
    // directory for the index and the pages.
    std::string output;
    ColorWhen color = ColorWhen::Never;
    // Rules for generated documents: --ignore PATTERN, --unordered PATTERN[=KEY] (pattern and key),
    // --trim, --normalize-space, --numeric[=EPS].
    std::vector<std::string> ignore;
    std::vector<std::pair<std::string, std::string>> unordered;
    // --namespace PREFIX=URI: what a prefix of patterns and keys stands for under -p.
    std::map<std::string, std::string> namespaces;
    bool trim = false;
    bool normalizeSpace = false;
    std::optional<double> numericTolerance;
    // --placeholders: values of FILE1 may be placeholders (${qel.ignore}, ...).
    bool placeholders = false;
    // --update: FILE1 is a golden file, rewritten with FILE2 when they differ.
    bool update = false;
    // -r: two directories are compared file by file, through their subdirectories.
    bool recursive = false;
    // The patterns a file's name or relative path must match (none: *.xml), and those that leave a
    // file or a directory out, in command-line order.
    std::vector<std::string> includes;
    std::vector<std::string> excludes;
    // How many pairs are compared at once; 0 for the number of processors.
    unsigned jobs = 0;
    // -r --shard=K/N: only the K-th of N shards of the entries (1/1: all of them).
    unsigned shardIndex = 1;
    unsigned shardCount = 1;
    // --apply PATCH: the patch to apply to the one operand (-o then names where the result goes);
    // --partial: the edits that apply are written even when some conflict.
    std::string applyPatch;
    bool partial = false;
    // The operands in command-line order; exactly two when action is Compare, unless gitDiff; one for
    // Apply.
    std::vector<std::string> files;
    // The operands are the seven (or nine) that git gives an external diff.
    bool gitDiff = false;
    // For UsageError: what is wrong, without the program name.
    std::string problem;
};

// Parses the arguments after the program name, GNU style: short options combine (-wc), long options may
// be abbreviated while unambiguous, operands may stand between options, "--" ends the options and "-"
// is an operand. The first --help or --version met wins over later arguments.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// ParseCommandLine without the check of the operands, which are left in files however many they are:
// for a tool that takes the comparison's options and operands of its own.
CommandLine ParseComparisonOptions(const std::vector<std::string>& arguments);
