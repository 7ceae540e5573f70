#pragma once

#include <string>
#include <string_view>

// A value of the expected document read as a placeholder: the whole value (white space around it
// allowed) is ${qel.ignore}, ${qel.number}, ${qel.datetime} or ${qel.matches(EXPRESSION)}. Any other
// "${qel." in a value is malformed, and "$${qel." stands for a literal "${qel.".
struct Placeholder
{
    enum class Kind
    {
        // Not a placeholder: the value compares as written (its escapes undone).
        None,
        // Anything matches: any value, any text or none, any content of an element.
        Ignore,
        // A decimal number.
        Number,
        // An xsd:dateTime.
        DateTime,
        // A regular expression that must match the whole value.
        Matches,
        // "${qel." where no placeholder can stand.
        Malformed
    };

    Kind kind = Kind::None;
    // For Matches, the expression between the parentheses.
    std::u16string_view expression;

    // Reads a value; it must outlive the placeholder.
    static Placeholder Read(std::u16string_view value);
    // True when a value holds "${qel." at all, so that it needs reading (cheap for the common value).
    static bool Mentioned(std::u16string_view value) noexcept;
    // A value that is no placeholder as it compares: each "$${qel." as "${qel.".
    static std::u16string Unescaped(std::u16string_view value);
};
