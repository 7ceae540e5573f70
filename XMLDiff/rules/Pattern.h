#pragma once

#include "rules/NameTest.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NamespaceBindings;

// An element as a pattern sees it: its name and its attributes, as UTF-16 units.
class PatternElement
{
public:
    virtual ~PatternElement() = default;
    virtual PatternName Name() const = 0;
    // True when an attribute whose name passes test has exactly value.
    virtual bool HasAttribute(const NameTest& test, std::u16string_view value) const = 0;
};

// Where a pattern stands at one element of a walk: which of its steps match a path ending at the
// element, and which match at one of its ancestors. A walk keeps one per open element, so that
// matching costs a few bit operations per element and nothing per node below it.
struct PatternState
{
    std::uint64_t here = 0;
    std::uint64_t above = 0;
};

// A path pattern: steps separated by '/' (child) or '//' (descendant), anchored at the root when
// it starts with '/', else matching at any depth; a step is a name test (p:item, {uri}item,
// *:item) or '*', or, as the last step, '@' and a name test or '@*'; an element step may carry one
// predicate [@name='value']. Examples: //@timestamp, /report/generated, item[@type='volatile'].
class Pattern
{
public:
    // The most steps a pattern may have.
    static constexpr std::size_t kMostSteps = 64;

    // Parses text; on failure fills error with what breaks where ("expected a name at column 8").
    static bool Parse(std::string_view text, Pattern& pattern, std::string& error);
    // Makes the written names stand for namespaces, for names that compare by namespace URI.
    bool Bind(const NamespaceBindings& bindings, std::string& error);

    // The state at element, whose parent's state is parent (the root's parent: a default state).
    PatternState Enter(const PatternState& parent, const PatternElement& element, bool isRoot) const;
    // True when the pattern selects the element whose state is state.
    bool MatchesElement(const PatternState& state) const;
    // True when the pattern selects the attribute name of the element whose state is state.
    bool MatchesAttribute(const PatternState& state, const PatternName& name) const;

    // True when the pattern ends in an attribute step.
    bool SelectsAttributes() const noexcept { return _AttributeStep; }
    // The pattern as written.
    const std::string& Text() const noexcept { return _Text; }

private:
    struct Step
    {
        // True when any number of elements may stand between this step and the one before.
        bool descendant = false;
        NameTest name;
        // The predicate's attribute name and value, when there is a predicate.
        bool predicate = false;
        NameTest predicateName;
        std::u16string predicateValue;
    };

    class Parser;
    bool StepMatches(const Step& step, const PatternElement& element) const;
    // The bit of the last element step; 0 when there is none.
    std::uint64_t LastStepBit() const noexcept;

    std::string _Text;
    std::vector<Step> _Steps;
    bool _Anchored = false;
    bool _AttributeStep = false;
    bool _AttributeDescendant = false;
    NameTest _AttributeName;
};
