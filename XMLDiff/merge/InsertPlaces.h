#pragma once

#include "alignment/DocumentTree.h"
#include "edits/EditPaths.h"
#include "merge/NodeCorrespondence.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Where in ours an insertion of theirs goes that stood before a child of the base which ours deleted:
// right after the last earlier child that ours kept, so that it comes before ours's own insertions in
// that gap, which stood before a later child of the base. Either side's merge then orders the two by
// where they stood in the base. The children of the last parent asked about are indexed once, as
// theirs's edits come in document order.
class InsertPlaces
{
public:
    InsertPlaces(const DocumentTree& base, const DocumentTree& ours, const NodeCorrespondence& counterparts,
                 EditPaths& oursPaths)
        : _Base(base), _Ours(ours), _Counterparts(counterparts), _OursPaths(oursPaths)
    {
    }

    // The path in ours of the child the insertion goes before ("": at the end).
    std::string Before(std::int32_t deletedChild);

private:
    void Index(std::int32_t parent);

    const DocumentTree& _Base;
    const DocumentTree& _Ours;
    const NodeCorrespondence& _Counterparts;
    EditPaths& _OursPaths;
    std::int32_t _Parent = NodeCorrespondence::kNone;
    // Per child of the base parent, the counterpart of the last earlier child that ours kept.
    std::unordered_map<std::int32_t, std::int32_t> _KeptBefore;
    std::vector<std::int32_t> _OursChildren;
    std::unordered_map<std::int32_t, std::size_t> _OursIndex;
};
