#pragma once

#include "output/HtmlMarks.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Moves the marks of texts, comments and instructions from their start to where the two versions
// part: it walks the document's lines from the node's start, the node's value on the way (a
// reference, a CDATA mark and a line break each count as what they stand for), until the common part
// of the versions is behind it. A named entity it cannot count, or markup that ends a text, leaves
// the mark at the start.
class TextSpots
{
public:
    explicit TextSpots(std::vector<SideMark>& marks);

    // Reads the next line (numbered from 1, as UTF-8 text) and adds to moved the marks that moved to
    // it, by their index.
    void Read(std::uint32_t number, std::string_view line, std::vector<std::size_t>& moved);

    // The bytes of the value a reference at line[at] stands for, and its length in the line; false
    // for a reference it cannot count (an entity other than the five predefined ones).
    static bool Reference(std::string_view line, std::size_t at, std::size_t& value, std::size_t& length);

private:
    struct Walk
    {
        std::size_t mark = 0;
        // Bytes of the value still to pass.
        std::size_t left = 0;
        bool inCData = false;
        bool done = false;
        // Where the walk stands once it is over.
        std::uint32_t line = 0;
        std::size_t at = 0;
    };

    // Walks line from byte at; true when the walk is over (found, or given up with done set and no
    // line).
    bool Step(Walk& walk, std::uint32_t number, std::string_view line, std::size_t at) const;

    std::vector<SideMark>& _Marks;
    std::vector<Walk> _Waiting;
    std::size_t _Next = 0;
    std::vector<Walk> _Open;
};
