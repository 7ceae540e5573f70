#pragma once

#include <QelXmlTools/Compare.h>

#include <cstddef>
#include <string>
#include <string_view>

// How the text form looks.
struct TextStyle
{
    // Node text forms longer than this many characters are cut and end in "..."; 0: never cut.
    std::size_t width = 200;
    // Colour for a terminal: the kind, and the two nodes.
    bool color = false;
};

// A text form escaped for one line: backslash, quotes and control characters as \\, \", \n, \t, \r,
// \xHH; cut to width characters (0: not cut), the cut marked with "...".
std::string EscapedValue(std::string_view text, std::size_t width);

// Every difference of a comparison, one line each, so that editors jump to it:
// NAME1:LINE:COL: NAME2:LINE:COL: PATH: KIND: NODE1 | NODE2 (a side that has no place is its name
// and "-"), then the summary line "N differences", or "first N differences" when the list was cut.
std::string TextReport(const qelxml::Comparison& comparison, std::string_view name1, std::string_view name2,
                       const TextStyle& style);
