#pragma once

#include <QelXmlTools/Compare.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where a place stands in the text of its document: its line and column, from 1 (0: unknown).
struct SourceSpot
{
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// The one lookup of a difference's place in its document's text, so that the page's marks follow
// whatever the places carry.
SourceSpot LocatePlace(const qelxml::Place& place);
// For a text, comment, instruction or attribute value that both sides have, the bytes of the
// side's value before the versions part (0 for other differences).
std::size_t ChangeOffset(const qelxml::Difference& difference, int side);

// One difference's mark on one side of the page.
struct SideMark
{
    // The difference's number in the page's list, from 1.
    std::size_t number = 0;
    SourceSpot spot;
    // Whether the other side has a mark to link to.
    bool twin = false;
    qelxml::DifferenceKind kind = qelxml::DifferenceKind::Text;
    // For a place that is an attribute, its name as written; its spot is its element's until the
    // page finds the name in the start tag.
    std::string attribute;
    // For a text, comment, instruction or attribute value that both sides have, the bytes of its
    // value (its text form, without what opens a text's or an attribute's) before the two versions
    // part; its spot is its start until the page walks there. 0: none.
    std::size_t changeAt = 0;
};

// The marks of side 1 or 2, in the comparison's order; places that cannot be located make none.
std::vector<SideMark> MarksOnSide(const qelxml::Comparison& comparison, int side);

// The element id of a difference's mark on a side: d3-1.
std::string MarkId(std::size_t number, int side);
