#pragma once

#include "output/HtmlMarks.h"
#include "output/SourceExcerpt.h"

#include <cstdint>
#include <string>
#include <vector>

// One document as the page shows it: a table of its written lines with their own numbers, coloured,
// each difference marked at its line and linked to its twin on the other side, folded stretches
// behind a button and left-out stretches counted.
struct SourceView
{
    std::string html;
    std::uint32_t leftOutLines = 0;
};

// The view of side (1 or 2) from its excerpt and its marks.
SourceView RenderSourceView(const SourceExcerpt& excerpt, const std::vector<SideMark>& marks, int side);

// A count with its noun, singular or plural: "1 line", "12 lines".
std::string Counted(std::size_t count, const char* singular, const char* plural);
