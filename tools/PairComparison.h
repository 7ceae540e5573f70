#pragma once

#include "CommandLine.h"
#include "Operands.h"
#include "ToolOutput.h"

#include <QelXmlTools/Compare.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What one comparison shows, ready for the caller to print: the text for standard output, the problem
// lines for standard error (without the program name) and the exit status.
struct PairOutcome
{
    qelxml::Verdict verdict = qelxml::Verdict::Failed;
    std::string out;
    std::vector<std::string> problems;
    int exitCode = kExitTrouble;
    // How many differences the comparison found.
    std::size_t differences = 0;
};

// How standard output shows one comparison. Every output format is one of these.
struct PairFormat
{
    // The text for a comparison of any verdict, each line ending in a newline; empty for none.
    std::function<std::string(const qelxml::Comparison&)> report;
    // Whether directory mode heads a differing pair's text with a line naming the two files.
    bool headed = true;
    // Whether text output is coloured for a terminal.
    bool color = false;
    // When set, the text is made of the comparison and the documents' bytes instead (the page).
    std::function<std::string(const qelxml::Comparison&, const Operand&, const Operand&)> sourced;
};

// The comparison's options as the command line sets them.
qelxml::Options MakeOptions(const CommandLine& line);

// The format the command line asks for each pair (nothing at all under -q).
PairFormat SelectPairFormat(const CommandLine& line);

// Why a comparison of first and second failed: one line per document with a problem (the second
// document is read on its own when the first one stopped the comparison), or one line for the pair.
std::vector<std::string> ProblemsOfFailure(const Operand& first, const Operand& second, const qelxml::Failure& failure);

// The names a report gives two documents when they are not their paths (git's a/PATH and b/PATH for
// temporary files).
struct ShownNames
{
    std::string first;
    std::string second;
};

// Compares two documents and formats the outcome; prints nothing. Safe on many threads at once for
// documents read by path.
PairOutcome CompareDocuments(const Operand& first, const Operand& second, const qelxml::Options& options,
                             const PairFormat& format, const std::optional<ShownNames>& shownNames = std::nullopt);

// The line that tells what is wrong with the document named name, or empty when its failure is not
// the document's own (memory, set-up).
std::string DocumentProblem(const qelxml::Failure& failure, const std::string& name);

// Prints an outcome's text and problems; returns its exit status, or trouble when a write failed.
int PrintOutcome(const PairOutcome& outcome);

// Writes an outcome's text to the file path whole (none when a failure made no text) and prints its
// problems; returns its exit status, or trouble when the write failed.
int WriteOutcome(const PairOutcome& outcome, const std::string& path);

// Compares the two operands of line and prints the outcome; returns the exit status.
int ComparePair(const CommandLine& line);
