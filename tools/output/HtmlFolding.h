#pragma once

#include <cstdint>
#include <vector>

// What the page does with one line of a document.
enum class LineRole
{
    // A line with a difference on it.
    Marked,
    // Shown around a difference.
    Context,
    // Written but folded away, shown on request.
    Folded,
    // Not written at all: the page only counts it, so that a large document makes a small page.
    LeftOut
};

// Which lines of one document the page writes: a few around each marked line shown, some more on
// either side folded, the rest left out. A document with no mark is shown from its start.
class LineFolding
{
public:
    static constexpr std::uint32_t kContextLines = 3;
    static constexpr std::uint32_t kFoldedLines = 10;

    // markedLines: the line numbers (from 1) of the differences, in any order, repeats allowed.
    explicit LineFolding(std::vector<std::uint32_t> markedLines);

    LineRole RoleOf(std::uint32_t line) const;
    // Marks one more line, found while the lines are read.
    void AddMarkedLine(std::uint32_t line);

private:
    // The distance from line to the nearest marked line.
    std::uint32_t Distance(std::uint32_t line) const;

    std::vector<std::uint32_t> _Marked;
};
