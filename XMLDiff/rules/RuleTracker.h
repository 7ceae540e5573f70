#pragma once

#include "rules/ComparisonRules.h"
#include "rules/Pattern.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Follows the open elements of a document walk for the rules: one pattern state per pattern and open
// element, so that each element costs a few bit operations per pattern and nothing is allocated once
// the deepest level has been reached.
class RuleTracker
{
public:
    explicit RuleTracker(const ComparisonRules& rules) noexcept : _Rules(rules) {}

    // What the rules say of an element just entered.
    struct ElementRules
    {
        // Left out with its subtree.
        bool ignored = false;
        // The index of the first unordered rule that selects it, -1 for none.
        std::int32_t unordered = -1;
    };

    // Enters an element below the innermost open one (the root when none is open).
    ElementRules Enter(const PatternElement& element);
    // Leaves the innermost open element.
    void Leave() noexcept;
    // True when an ignore rule selects the attribute name of the innermost open element.
    bool AttributeIgnored(const PatternName& name) const;

private:
    std::size_t PatternCount() const noexcept;
    // The state of pattern number index at the innermost open element.
    const PatternState& Top(std::size_t index) const { return _States[_States.size() - PatternCount() + index]; }

    const ComparisonRules& _Rules;
    // The states of the open elements, PatternCount() per level: element patterns, attribute
    // patterns, then unordered patterns.
    std::vector<PatternState> _States;
    std::size_t _Depth = 0;
};
