/*
 * Flattens the alignment of two documents into an array from base node to counterpart. A stack of
 * paired parents starts with the two documents; the children of each pair are aligned, and only
 * pairs of elements are descended into, so nodes below an unpaired element keep kNone.
 */
#include "merge/NodeCorrespondence.h"

#include "alignment/ChildAligner.h"

#include <utility>

NodeCorrespondence::NodeCorrespondence(const NodeMatching& matching)
    : _Counterparts(matching.Tree1().Nodes().size(), kNone)
{
    const ChildAligner aligner(matching);
    std::vector<std::pair<std::int32_t, std::int32_t>> parents{{-1, -1}};
    while (!parents.empty())
    {
        const auto [parent1, parent2] = parents.back();
        parents.pop_back();
        for (const AlignStep& step : aligner.Align(parent1, parent2))
        {
            // A negative side marks a node that only one document has.
            if (step.first < 0 || step.second < 0)
                continue;
            _Counterparts[static_cast<std::size_t>(step.first)] = step.second;
            if (matching.Tree1().Node(step.first).Type() == SAXStartElementEventType &&
                matching.Tree2().Node(step.second).Type() == SAXStartElementEventType)
                parents.emplace_back(step.first, step.second);
        }
    }
}

std::int32_t NodeCorrespondence::Of(std::int32_t node) const
{
    if (node < 0)
        return -1;
    return static_cast<std::size_t>(node) < _Counterparts.size() ? _Counterparts[static_cast<std::size_t>(node)]
                                                                 : kNone;
}
