#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How text and attribute values compare beyond their exact units: white space at the ends
// (trim), runs of white space (normalise, which trims too) and decimal numbers within a tolerance.
// White space is XML's: space, tab, line feed and carriage return.
struct ValueRules
{
    bool trim = false;
    bool normalizeSpace = false;
    // Set: values that both read as decimal numbers are equal when they differ by at most this much,
    // computed exactly on the decimals as written (the tolerance taken as the shortest decimal that
    // reads back as it), so that 1.0 and 1.01 are within 0.01.
    std::optional<double> numericTolerance;

    // True when a rule is set.
    bool Any() const noexcept { return trim || normalizeSpace || numericTolerance.has_value(); }
    // True when two values are equal under the rules; trim applies to text only, the others to
    // attribute values as well.
    bool Equal(std::u16string_view first, std::u16string_view second, bool isText) const;
    // A hash that equal values share (numbers within a non-zero tolerance all share one).
    std::uint64_t Hash(std::u16string_view value, bool isText) const;
};

// The value of text read as a decimal number (an optional sign, digits with an optional fraction,
// an optional exponent, white space around), or nothing; a number too large for a double, or so small
// but not zero that a double reads it as zero, is none.
std::optional<double> ReadDecimalNumber(std::u16string_view text);
