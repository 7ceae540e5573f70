#pragma once

#include <string>

// The exit statuses of qelxmldiff.
constexpr int kExitEqual = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitTrouble = 2;

// Prints "qelxmldiff: PROBLEM" on standard error.
void PrintProblem(const std::string& problem);
// PrintProblem, then the trouble exit status.
int Trouble(const std::string& problem);
// Flushes standard output; a failed write turns any outcome into trouble.
int FinishOutput(int exitCode);
// Points standard output at the file path, created or truncated; on failure sets problem.
bool RedirectOutput(const std::string& path, std::string& problem);
