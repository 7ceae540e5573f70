#pragma once

#include "output/NodeWindow.h"

#include <QelXmlTools/Compare.h>

#include <cstddef>
#include <string>
#include <string_view>

// How the text form looks.
struct TextStyle
{
    // Node text forms longer than this many characters are cut around the change; 0: never cut.
    std::size_t width = 200;
    // Colour for a terminal: the kind, and the two nodes.
    bool color = false;
};

// A text form escaped for one line: only what would break the line or hide a character, the
// backslash that starts an escape included, as \\, \n, \t, \r, \xHH (other C0 controls and DEL),
// \uXXXX (C1 controls, U+2028, U+2029 and the bidirectional controls).
std::string EscapedValue(std::string_view text);

// The two nodes as a line shows them: escaped and cut to style's width, around the change when the
// two nodes are the two sides of it, from their start otherwise; "-" for a side without a place.
NodeWindows ShownNodes(const qelxml::Difference& difference, std::size_t width);

// Every difference of a comparison, one line each, so that editors jump to it:
// NAME1:LINE:COL: NAME2:LINE:COL: PATH: KIND: NODE1 | NODE2 (a side that has no place is its name
// and "-"), then the summary line "N differences", or "first N differences" when the list was cut.
std::string TextReport(const qelxml::Comparison& comparison, std::string_view name1, std::string_view name2,
                       const TextStyle& style);
