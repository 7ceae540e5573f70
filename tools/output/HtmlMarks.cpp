/*
 * Turns the differences of a comparison into marks for one side of the page. MarksOnSide goes
 * through the differences in order, drops those with no known line on that side, and fills in the
 * spot, the change offset, the attribute name and whether the other side has a mark too. Sides are
 * numbered 1 and 2, so 3 - side is the opposite one. MarkId gives the id that links and the page's
 * script rely on.
 */
#include "output/HtmlMarks.h"

#include <string>

namespace
{

const std::optional<qelxml::Place>& PlaceOn(const qelxml::Difference& difference, int side)
{
    return side == 1 ? difference.first : difference.second;
}

bool Located(const std::optional<qelxml::Place>& place) { return place && LocatePlace(*place).line != 0; }

// The name of the attribute a path ends at, as written: .../@p:name, or .../@*[name()='p:name'] where
// nothing bound its prefix; "" for a path that ends at no attribute.
std::string AttributeOf(const std::string& path)
{
    const std::size_t step = path.rfind("/@");
    if (step == std::string::npos)
        return std::string();
    const std::string name = path.substr(step + 2);
    const std::string quoted = "*[name()='";
    if (name.compare(0, quoted.size(), quoted) != 0)
        return name;
    // For "/a/@*[name()='p:x']" this takes what stands between the two quotes, "p:x".
    return name.substr(quoted.size(), name.find('\'', quoted.size()) - quoted.size());
}

} // namespace

SourceSpot LocatePlace(const qelxml::Place& place) { return SourceSpot{place.line, place.column}; }

std::size_t ChangeOffset(const qelxml::Difference& difference, int side)
{
    const std::optional<qelxml::Place>& place = PlaceOn(difference, side);
    const std::optional<qelxml::Place>& other = PlaceOn(difference, 3 - side);
    const bool written = difference.kind == qelxml::DifferenceKind::Text ||
                         difference.kind == qelxml::DifferenceKind::Comment ||
                         difference.kind == qelxml::DifferenceKind::ProcessingInstruction ||
                         difference.kind == qelxml::DifferenceKind::AttributeValue;
    if (!written || !place || !other)
        return 0;
    const std::string& mine = place->node;
    const std::string& theirs = other->node;
    std::size_t common = 0;
    while (common < mine.size() && common < theirs.size() && mine[common] == theirs[common])
        ++common;
    // Back to the start of a character, and past what a text's or an attribute's form opens with:
    // "text", name="value".
    while (common > 0 && common < mine.size() && (static_cast<unsigned char>(mine[common]) & 0xC0) == 0x80)
        --common;
    std::size_t opening = difference.kind == qelxml::DifferenceKind::Text ? 1 : 0;
    // For x="10" against x="12" the common part is 4 bytes and the opening 3, so the offset is 1.
    if (difference.kind == qelxml::DifferenceKind::AttributeValue)
        opening = mine.find('"') == std::string::npos ? mine.size() : mine.find('"') + 1;
    // If the versions already part within the opening, as with attribute names of different
    // prefixes, the offset is 0 and not a wrapped subtraction.
    return common > opening ? common - opening : 0;
}

std::vector<SideMark> MarksOnSide(const qelxml::Comparison& comparison, int side)
{
    std::vector<SideMark> marks;
    for (std::size_t index = 0; index < comparison.differences.size(); ++index)
    {
        const qelxml::Difference& difference = comparison.differences[index];
        if (!Located(PlaceOn(difference, side)))
            continue;
        SideMark mark;
        // The number comes from the position in the full list, so it still matches the list row
        // when earlier differences have no mark on this side.
        mark.number = index + 1;
        mark.spot = LocatePlace(*PlaceOn(difference, side));
        mark.changeAt = ChangeOffset(difference, side);
        mark.twin = Located(PlaceOn(difference, 3 - side));
        mark.kind = difference.kind;
        mark.attribute = AttributeOf(PlaceOn(difference, side)->path);
        marks.push_back(mark);
    }
    return marks;
}

std::string MarkId(std::size_t number, int side) { return "d" + std::to_string(number) + "-" + std::to_string(side); }
