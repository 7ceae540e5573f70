#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The classic report's two messages. Every piece stops at its first NUL byte, as the
// report has always printed them through printf's %s; names and nodes are UTF-8.

// One side of a difference as the report shows it.
struct ReportedNode
{
    std::string_view name;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::string_view node;
};

// "Files are different:\nNAME1(LINE,COLUMN) : NODE1\nNAME2(LINE,COLUMN) : NODE2\n"
std::string ClassicDifferenceReport(const ReportedNode& first, const ReportedNode& second);

// "LONGER contains more XML nodes than EXHAUSTED", without a line break.
std::string ClassicCountReport(std::string_view longer, std::string_view exhausted);
