#pragma once

#include "rules/Pattern.h"
#include "rules/ValueRules.h"

#include <QelXmlTools/Compare.h>

#include <string>
#include <vector>

// The rules of a comparison's options, with their patterns parsed once.
class ComparisonRules
{
public:
    // An unordered rule: the elements whose children pair regardless of order, and the key attribute
    // (empty: pair by equal content).
    struct Unordered
    {
        Pattern pattern;
        std::u16string key;
    };

    // Parses the options' rules; false with a message naming the pattern that breaks and where.
    bool Build(const qelxml::Options& options, std::string& error);

    // True when any rule is set.
    bool Any() const noexcept
    {
        return !_Elements.empty() || !_Attributes.empty() || !_Unordered.empty() || _Values.Any();
    }
    // True when elements or attributes are left out, or children pair regardless of order.
    bool ShapesTrees() const noexcept { return !_Elements.empty() || !_Attributes.empty() || !_Unordered.empty(); }

    // The patterns that leave elements out, those that leave attributes out, and the unordered rules.
    const std::vector<Pattern>& IgnoredElements() const noexcept { return _Elements; }
    const std::vector<Pattern>& IgnoredAttributes() const noexcept { return _Attributes; }
    const std::vector<Unordered>& UnorderedRules() const noexcept { return _Unordered; }
    const ValueRules& Values() const noexcept { return _Values; }

private:
    std::vector<Pattern> _Elements;
    std::vector<Pattern> _Attributes;
    std::vector<Unordered> _Unordered;
    ValueRules _Values;
};
