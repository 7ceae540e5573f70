#pragma once

#include "rules/NamespaceBindings.h"
#include "rules/Pattern.h"
#include "rules/UnorderedKey.h"
#include "rules/ValueRules.h"

#include <QelXmlTools/Compare.h>

#include <string>
#include <vector>

// The rules of a comparison's options, with their patterns parsed once.
class ComparisonRules
{
public:
    // An unordered rule: the elements whose children pair regardless of order, and the key that
    // pairs them (empty: pair by equal content).
    struct Unordered
    {
        Pattern pattern;
        UnorderedKey key;
    };

    // Parses the options' rules; false with a message naming the pattern that breaks and where.
    bool Build(const qelxml::Options& options, std::string& error);
    // Makes the prefixes of every pattern and key stand for the namespaces that bindings give them,
    // for names that compare by namespace URI; false with a message naming the pattern.
    bool Bind(const NamespaceBindings& bindings, std::string& error);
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
    // The unordered rules as written, PATTERN=@KEY, for messages.
    std::vector<std::string> _UnorderedTexts;
    ValueRules _Values;
};

// The options' unordered rule as the tool takes it: PATTERN, or PATTERN=@KEY.
std::string UnorderedRuleText(const qelxml::Options::Unordered& rule);
// The bindings the options give, to which the first document's declarations are added.
NamespaceBindings GivenBindings(const qelxml::Options& options);
