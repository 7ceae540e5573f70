#pragma once

#include <map>
#include <string>
#include <vector>

// What a finished child process left behind.
struct ProcessResult
{
    // The exit status, or -1 when the process was killed by a signal.
    int exitCode = -1;
    // The signal that killed the process, or 0.
    int signal = 0;
    // Everything the process wrote to standard output.
    std::string out;
    // Everything the process wrote to standard error.
    std::string err;
};

// How to start a child process; only program is required.
struct ProcessSpec
{
    // Path of the executable (not searched in PATH).
    std::string program;
    // The arguments after argv[0], which is program itself.
    std::vector<std::string> arguments;
    // The bytes written to the child's standard input, which is then closed.
    std::string input;
    // The child's working directory; empty keeps the caller's.
    std::string workingDirectory;
    // Variables set on top of the caller's environment, replacing those of the same name.
    std::map<std::string, std::string> environment;
};

// Starts the process with posix_spawn, feeds its input, collects both outputs without risk of a full
// pipe blocking either side, and waits for it. Throws std::runtime_error when it cannot be started.
ProcessResult RunProcess(const ProcessSpec& spec);
