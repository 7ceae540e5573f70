#pragma once

#include <string_view>

// XML's white space (space, tab, line feed, carriage return), which the value rules, the
// placeholders and the aligner trim and fold alike.
constexpr bool IsXmlSpace(char16_t unit) noexcept
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

constexpr std::u16string_view TrimmedOfXmlSpace(std::u16string_view text) noexcept
{
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}
