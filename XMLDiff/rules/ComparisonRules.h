#pragma once

#include "placeholders/MatchedPlaceholder.h"
#include "placeholders/PlaceholderValues.h"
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
    // An unordered rule: the elements whose children pair regardless of order, and what identifies
    // a child (empty: pair by equal content).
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
        return !_Elements.empty() || !_Attributes.empty() || !_Unordered.empty() || _Values.Any() || _Placeholders;
    }
    // True when values compare by more than their units: value rules or placeholders.
    bool ComparesValues() const noexcept { return _Values.Any() || _Placeholders; }
    // True when values of the first document may be placeholders.
    bool Placeholders() const noexcept { return _Placeholders; }
    // True when a value of the first document and one of the second compare equal under the rules.
    bool ValuesEqual(std::u16string_view first, std::u16string_view second, bool isText) const
    {
        return _Placeholders ? _PlaceholderValues.Equal(first, second, isText, _Values)
                             : _Values.Equal(first, second, isText);
    }
    const PlaceholderValues& PlaceholderRules() const noexcept { return _PlaceholderValues; }
    // Where the comparison lists the placeholders that matched (for rewriting a golden file), or null.
    void KeepMatchedPlaceholders(std::vector<MatchedPlaceholder>* matched) noexcept { _Matched = matched; }
    std::vector<MatchedPlaceholder>* MatchedPlaceholders() const noexcept { return _Matched; }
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
    bool _Placeholders = false;
    PlaceholderValues _PlaceholderValues;
    std::vector<MatchedPlaceholder>* _Matched = nullptr;
};

// The options' unordered rule as the tool takes it: PATTERN, or PATTERN=KEY.
std::string UnorderedRuleText(const qelxml::Options::Unordered& rule);
// The bindings the options give, to which the first document's declarations are added.
NamespaceBindings GivenBindings(const qelxml::Options& options);
