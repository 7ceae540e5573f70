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
    // The operands in command-line order; exactly two when action is Compare.
    std::vector<std::string> files;
    // For UsageError: what is wrong, without the program name.
    std::string problem;
};

// Parses the arguments after the program name, GNU style: short options combine (-wc), long options may
// be abbreviated while unambiguous, operands may stand between options, "--" ends the options and "-"
// is an operand. The first --help or --version met wins over later arguments.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
