#pragma once

#include "edits/NodesByStep.h"
#include "merge/ConflictMarkers.h"
#include "merge/EditClashes.h"
#include "merge/InsertPlaces.h"
#include "merge/MergeSide.h"
#include "rules/ComparisonRules.h"
#include <QelXmlTools/Merge.h>

#include <cstdint>
#include <map>
#include <memory>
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
    // A region the result shows in both versions: the whole element, or its start tag alone when
    // only attributes clash there (in git's style); with the first reason that made it.
    struct Region
    {
        std::string reason;
        bool startTag = false;
    };
    using Regions = std::map<std::int32_t, Region>;

    // The region for a base node: the nearest element at or above it that both sides have, and no
    // other region holds.
    std::int32_t Settle(std::int32_t node);
    // Adds the region for a base node, or makes a start tag's region the whole element's.
    void Mark(Regions& regions, std::int32_t node, std::string reason, bool startTag);
    bool Inside(std::int32_t node, std::int32_t region);
    // Whether a region holds what theirs's edit changes, which then shows in theirs's version.
    bool Holds(std::int32_t region, const Region& held, const TheirsEdit& fate, qelxml::EditKind kind);
    bool HeldByAny(const TheirsEdit& fate, qelxml::EditKind kind, const Regions& regions);
    // Drops the regions that a whole element's region holds.
    void DropHeld(Regions& regions);
    // theirs's edit with ours's paths; false when a node it names has no counterpart in ours.
    bool Translate(const qelxml::Edit& edit, qelxml::Edit& translated);
    std::string OursPathOf(std::int32_t baseNode);
    // The path in ours of the child that an insert before a base child goes before ("": at the end).
    std::string OursPlaceOf(std::int32_t baseBefore);
    // One attempt: the edits carried and the regions marked; false with regions grown when an edit
    // did not apply.
    bool Attempt(const qelxml::Document& ours, Regions& regions, qelxml::Merged& merged,
                 std::optional<qelxml::Failure>& failure);
    // The name that marks a region's place in the result ("qelxmlmerge-region-3"), which ours lacks.
    std::string Mark(std::size_t index);
    // The edit that puts a region's mark into ours.
    qelxml::Edit Marking(std::int32_t region, const Region& kind, const std::string& mark);
    bool WriteRegions(const Regions& regions, qelxml::Merged& merged);
    // The whole documents' conflict in the processing instructions' style: their top-level nodes.
    bool WriteRoots(const ConflictMarkers& markers, qelxml::Merged& merged);
    // Finds the bytes a region's mark stands for in the result, from a byte on: the processing
    // instruction, or the start tag that holds the marking attribute.
    bool FindMark(const std::string& merged, const std::string& mark, bool startTag, std::size_t from, std::size_t& at,
                  std::size_t& length);

    const qelxml::MergeOptions& _Options;
    MergeSide _Ours;
    MergeSide _Theirs;
    std::unique_ptr<NodesByStep> _BaseNodes;
    std::vector<TheirsEdit> _Fates;
    std::unique_ptr<InsertPlaces> _Places;
    // The start of every mark's name, which ours lacks.
    std::string _MarkStem;
};
