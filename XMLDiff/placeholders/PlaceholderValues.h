#pragma once

#include "placeholders/Placeholder.h"
#include "rules/ValueRules.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace re2
{
class RE2;
}

// How a value of the expected document compares with the actual one when it may be a placeholder.
// Regular expressions are compiled once per comparison and kept; one instance serves one comparison.
class PlaceholderValues
{
public:
    PlaceholderValues();
    ~PlaceholderValues();
    PlaceholderValues(const PlaceholderValues&) = delete;
    PlaceholderValues& operator=(const PlaceholderValues&) = delete;

    // True when actual matches expected: by expected's placeholder, or else under values as written
    // (escapes undone). Values and text compare as values' rules see them.
    bool Equal(std::u16string_view expected, std::u16string_view actual, bool isText, const ValueRules& values) const;
    // True when expected is ${qel.ignore}.
    static bool IgnoresAll(std::u16string_view expected);
    // What is wrong with a value of the expected document as a placeholder, or nothing.
    std::string Problem(std::u16string_view expected) const;

private:
    // The compiled expression, or null when it does not compile (error then says why).
    const re2::RE2* Expression(std::u16string_view expression, std::string* error) const;
    bool MatchesWhole(std::u16string_view expression, std::u16string_view actual) const;

    mutable std::unordered_map<std::u16string, std::unique_ptr<re2::RE2>> _Expressions;
};
