#include "alignment/AlignedDifferences.h"

#include "alignment/DifferenceEmitter.h"
#include "alignment/DocumentTree.h"
#include "alignment/MovedPairing.h"
#include "alignment/NodeMatching.h"
#include "alignment/NodePlaces.h"
#include "alignment/SubtreeHashes.h"
#include "placeholders/PlaceholderCheck.h"

HRESULT FindAlignedDifferences(const SAXEventList& list1, const AttributeNameBook& names1, const SAXEventList& list2,
                               const AttributeNameBook& names2, const Relaxations& relaxations,
                               const ComparisonRules* rules, std::size_t limit, qelxml::Comparison& comparison)
{
    DocumentTree tree1(list1, relaxations);
    DocumentTree tree2(list2, relaxations);
    HRESULT status = rules != nullptr ? tree1.Build(*rules, names1) : tree1.Build();
    if (QELSucceeded(status))
        status = rules != nullptr ? tree2.Build(*rules, names2) : tree2.Build();
    if (QELFailed(status))
        return status;
    SubtreeHashes::Fill(tree1, relaxations);
    SubtreeHashes::Fill(tree2, relaxations);
    const NodeMatching matching(tree1, tree2, relaxations);
    NodePlaces places1(tree1, names1);
    NodePlaces places2(tree2, names2);
    if (rules != nullptr && rules->Placeholders())
        if (std::optional<qelxml::Failure> failure = CheckPlaceholders(tree1, places1, comparison.firstName))
        {
            comparison.failure = std::move(failure);
            return S_OK;
        }
    // A list cut short is the start of the whole list: moves pair over the whole list, which is
    // cut after. Only the first difference alone is found without the rest (and pairs nothing).
    DifferenceEmitter emitter(matching, places1, places2, limit == 1 ? 1 : 0, comparison);
    emitter.Run();
    const std::vector<std::pair<std::int32_t, std::int32_t>> moves =
        MovedPairing(matching).Apply(emitter.OnlyIn(), comparison.differences);
    // A golden file's update keeps the placeholders of moved subtrees too: walking each pair lists
    // them (and no difference, the two being equal).
    if (rules != nullptr && rules->MatchedPlaceholders() != nullptr)
        for (const auto& [node1, node2] : moves)
        {
            qelxml::Comparison equal;
            DifferenceEmitter(matching, places1, places2, 0, equal).RunFrom(node1, node2);
        }
    if (limit > 1 && comparison.differences.size() > limit)
    {
        comparison.differences.resize(limit);
        comparison.complete = false;
    }
    return S_OK;
}
