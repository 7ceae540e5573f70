#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a report shows of two nodes' text forms when it cuts them at width characters (UTF-8 code
// points; 0: never cut). A node no longer than width shows whole. A longer one shows width characters
// around the first character where the two forms part, with "…" on each side that was cut, so that
// a change deep in a long value stays in view; both sides start their window at the same character
// where they can, so that the change lines up.
struct NodeWindows
{
    std::string first;
    std::string second;
};

NodeWindows WindowsAroundChange(std::string_view first, std::string_view second, std::size_t width);

// A node with nothing to compare it with, cut at width characters from its start (0: never).
std::string HeadOf(std::string_view text, std::size_t width);
