#include "alignment/AlignedDifferences.h"

#include "alignment/DifferenceEmitter.h"
#include "alignment/DocumentTree.h"
#include "alignment/NodeMatching.h"
#include "alignment/NodePlaces.h"
#include "alignment/SubtreeHashes.h"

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
    DifferenceEmitter(matching, places1, places2, limit, comparison).Run();
    return S_OK;
}
