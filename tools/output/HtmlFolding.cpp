/*
 * Sorts the lines of a document into shown, folded and left out by their distance to the nearest
 * marked line. The marks stay sorted and free of repeats, which the binary searches need.
 */
#include "output/HtmlFolding.h"

#include <algorithm>

LineFolding::LineFolding(std::vector<std::uint32_t> markedLines) : _Marked(std::move(markedLines))
{
    std::sort(_Marked.begin(), _Marked.end());
    _Marked.erase(std::unique(_Marked.begin(), _Marked.end()), _Marked.end());
}

std::uint32_t LineFolding::Distance(std::uint32_t line) const
{
    // The nearest mark is this one or the one before it, so neither subtraction can go below zero.
    const auto after = std::lower_bound(_Marked.begin(), _Marked.end(), line);
    std::uint32_t distance = UINT32_MAX;
    if (after != _Marked.end())
        distance = *after - line;
    if (after != _Marked.begin())
        distance = std::min(distance, line - *(after - 1));
    return distance;
}

LineRole LineFolding::RoleOf(std::uint32_t line) const
{
    // Without a mark the head of the document stands for it, as context.
    const std::uint32_t distance = _Marked.empty() ? line : Distance(line);
    if (distance == 0)
        return LineRole::Marked;
    if (distance <= kContextLines)
        return LineRole::Context;
    if (distance <= kContextLines + kFoldedLines)
        return LineRole::Folded;
    return LineRole::LeftOut;
}

void LineFolding::AddMarkedLine(std::uint32_t line)
{
    const auto at = std::lower_bound(_Marked.begin(), _Marked.end(), line);
    if (at == _Marked.end() || *at != line)
        _Marked.insert(at, line);
}
