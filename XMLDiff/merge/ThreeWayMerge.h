#pragma once

#include "merge/EditClashes.h"
#include "merge/MergeSide.h"
#include "rules/ComparisonRules.h"
#include <QelXmlTools/Merge.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Carries theirs's edits of a base onto ours: the edits that clash with none of ours's are translated
// to ours's paths and spliced in; each clash becomes a region, a base element that both sides have,
// which the result shows in both versions. An edit that does not apply to ours becomes a region too.
class ThreeWayMerge
{
public:
    ThreeWayMerge(const qelxml::MergeOptions& options, const Relaxations& relaxations, const ComparisonRules& rules)
        : _Options(options), _Ours(relaxations, rules), _Theirs(relaxations, rules)
    {
    }

    // Documents that can be read again (held as bytes).
    std::optional<qelxml::Failure> Run(const qelxml::Document& base, const qelxml::Document& ours,
                                       const qelxml::Document& theirs, qelxml::Merged& merged);

private:
    // A region the result shows in both versions, with the first reason that made it.
    using Regions = std::map<std::int32_t, std::string>;

    void IndexBasePaths();
    // The region for a base node: the nearest element at or above it that both sides have, and no
    // other region holds.
    std::int32_t Settle(std::int32_t node);
    bool Inside(std::int32_t node, std::int32_t region);
    bool InsideAny(std::int32_t node, const Regions& regions);
    // theirs's edit with ours's paths; false when a node it names has no counterpart in ours.
    bool Translate(const qelxml::Edit& edit, qelxml::Edit& translated);
    std::string OursPathOf(std::int32_t baseNode);
    // One attempt: the edits carried and the regions marked; false with regions grown when an edit
    // did not apply.
    bool Attempt(const qelxml::Document& ours, Regions& regions, qelxml::Merged& merged,
                 std::optional<qelxml::Failure>& failure);
    std::string Placeholder(std::size_t index);
    bool WriteRegions(const Regions& regions, const std::vector<std::string>& placeholders, qelxml::Merged& merged);

    const qelxml::MergeOptions& _Options;
    MergeSide _Ours;
    MergeSide _Theirs;
    std::unordered_map<std::string, std::int32_t> _BaseNodes;
    std::vector<TheirsEdit> _Fates;
};
