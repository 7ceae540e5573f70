#pragma once

#include "alignment/DocumentTree.h"
#include "differences/DifferenceKinds.h"
#include "rules/ComparisonRules.h"
#include "rules/UnorderedKey.h"

#include <cstdint>
#include <string>
#include <vector>

// What the rules of a tree leave of its nodes' values: the joined text of a text node, and the
// attributes an element keeps, by name.

// A kept attribute: its canonical name and value, and its 1-based position in the start tag's list.
struct KeptAttribute
{
    CanonicalAttribute attribute;
    int position = 0;
};

// The text of a text node, its run's pieces joined.
std::u16string JoinedText(const DocumentTree& tree, const TreeNode& node);
// The first child element of element that a key's part names, or -1; text is that child's text with
// white space at its ends left out (a key is an identifier, however the document is indented).
std::int32_t KeyPartChild(const DocumentTree& tree, std::int32_t element, const UnorderedKey::Part& part,
                          std::u16string& text);
// The attributes of an element node that no rule leaves out, sorted by canonical name.
std::vector<KeptAttribute> KeptAttributes(const DocumentTree& tree, std::int32_t element);
// True when two elements keep attributes of the same names with values equal under the rules.
bool KeptAttributesEqual(const DocumentTree& tree1, std::int32_t element1, const DocumentTree& tree2,
                         std::int32_t element2, const ComparisonRules& rules);
