#pragma once

#include "alignment/DocumentTree.h"
#include "alignment/NodePlaces.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The paths by which edits name the nodes of one document: positional steps as Compare's places write
// them, except among the children of an element that an unordered rule with a key covers, where a child
// whose key is unique among its siblings is named by it (item[@sku='YST-01']), so that a reordered list
// does not move the target. The same tree gives the same paths to Diff and to Apply.
class EditPaths
{
public:
    EditPaths(const DocumentTree& tree, NodePlaces& places) : _Tree(tree), _Places(places) {}

    // The path of a node (-1: "/", the document).
    const std::string& Of(std::int32_t node);
    // The last step of a node's path.
    std::string StepOf(std::int32_t node);

private:
    // The keyed step of an element under an unordered rule with a key, or empty when its key is
    // missing or shared by a sibling.
    std::string KeyedStep(std::int32_t node, std::int32_t rule);
    // The keyed step a child would have, or empty when it has no key. The one function that writes
    // a key's predicate.
    std::string CandidateStep(std::int32_t node, std::int32_t rule);

    const DocumentTree& _Tree;
    NodePlaces& _Places;
    std::vector<std::string> _Paths;
    std::vector<bool> _Known;
    std::string _Root = "/";
    // Per parent under a keyed rule, how many children have each keyed step.
    std::unordered_map<std::int32_t, std::unordered_map<std::string, int>> _KeyedSteps;
};
