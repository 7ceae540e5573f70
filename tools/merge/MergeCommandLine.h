#pragma once

#include <QelXmlTools/Merge.h>

#include <optional>
#include <string>
#include <vector>

enum class MergeAction
{
    Merge,
    Help,
    Version,
    UsageError
};

// The parsed command line of qelxmlmerge.
struct MergeCommandLine
{
    MergeAction action = MergeAction::Merge;
    // The comparison's options, the conflict style and the marker size.
    qelxml::MergeOptions options;
    std::string base;
    std::string ours;
    std::string theirs;
    // Where the merge goes: -o OUT, or with --git over OURS; unset, standard output.
    std::optional<std::string> output;
    // With --git: the path git names the file by (%P), for messages.
    std::string gitPath;
    bool git = false;
    // For UsageError: what is wrong, without the program name.
    std::string problem;
};

// Parses the arguments after the program name: qelxmlmerge's own options, and qelxmldiff's options
// that shape a comparison, with the same spellings.
MergeCommandLine ParseMergeCommandLine(const std::vector<std::string>& arguments);
