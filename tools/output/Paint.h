#pragma once

#include <string>
#include <string_view>

// The terminal colours the text reports use, and text painted with one.
namespace paint
{

constexpr const char* kRed = "\x1b[31m";
constexpr const char* kGreen = "\x1b[32m";
constexpr const char* kYellow = "\x1b[33m";
constexpr const char* kBold = "\x1b[1m";
constexpr const char* kReset = "\x1b[0m";

// text in colour when color is set, else text as it is.
inline std::string Painted(std::string_view text, const char* colour, bool color)
{
    std::string painted;
    if (color)
        painted += colour;
    painted += text;
    if (color)
        painted += kReset;
    return painted;
}

} // namespace paint
