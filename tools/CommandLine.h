#pragma once

#include <string>
#include <vector>

// What a command line asks the tool to do.
enum class CommandAction
{
    Compare,
    Help,
    Version,
    UsageError
};

// How standard output shows the comparisons.
enum class OutputFormat
{
    Text,
    JUnit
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
    // -r: two directories are compared file by file, through their subdirectories.
    bool recursive = false;
    // The patterns a file's name or relative path must match (none: *.xml), and those that leave a
    // file or a directory out, in command-line order.
    std::vector<std::string> includes;
    std::vector<std::string> excludes;
    // How many pairs are compared at once; 0 for the number of processors.
    unsigned jobs = 0;
    OutputFormat format = OutputFormat::Text;
    // The operands in command-line order; exactly two when action is Compare.
    std::vector<std::string> files;
    // For UsageError: what is wrong, without the program name.
    std::string problem;
};

// Parses the arguments after the program name, GNU style: short options combine (-wc), long options may
// be abbreviated while unambiguous, operands may stand between options, "--" ends the options and "-"
// is an operand. The first --help or --version met wins over later arguments.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
