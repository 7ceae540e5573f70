/*
 * Names the kind of difference between two records: first by their types, then by what a record of
 * that type can differ in. Start tags need the most work: their names are compared under the
 * relaxations, and only when these match are the attributes split, sorted and walked side by side.
 */
#include "differences/DifferenceKinds.h"
#include "UnitsView.h"

#include "events/SAXStartElementEvent.h"
#include "events/SAXTagNameRule.h"

#include <algorithm>
#include <vector>

namespace
{

using qelxml::DifferenceKind;

// The attributes of a list sorted by name (the list itself is sorted by whole strings).
std::vector<CanonicalAttribute> SortedByName(const QELListValQELUnicodeString& list)
{
    // The results are views into the strings of list, which must outlive them.
    std::vector<CanonicalAttribute> attributes;
    attributes.reserve(static_cast<std::size_t>(list.Size()));
    for (int position = 1; position <= list.Size(); ++position)
        attributes.push_back(SplitCanonicalAttribute(View(list[position])));
    // Whole-string order is not name order: a-b="1" sorts before a="1" because '-' is below '=',
    // yet the name a comes before a-b. The side-by-side walk needs name order.
    std::sort(attributes.begin(), attributes.end(),
              [](const CanonicalAttribute& a, const CanonicalAttribute& b) { return a.name < b.name; });
    return attributes;
}

// The first attribute, by name, that differs or stands on one side only.
DifferenceKind AttributeDifference(const QELListValQELUnicodeString& list1, const QELListValQELUnicodeString& list2)
{
    const std::vector<CanonicalAttribute> attributes1 = SortedByName(list1);
    const std::vector<CanonicalAttribute> attributes2 = SortedByName(list2);
    std::size_t index1 = 0;
    std::size_t index2 = 0;
    // Both indexes advance together only past equal attributes. With a, c against a, b, c the
    // second step meets c and b; b is smaller, so it stands only in the second list.
    for (; index1 < attributes1.size() && index2 < attributes2.size(); ++index1, ++index2)
    {
        if (attributes1[index1].name < attributes2[index2].name)
            return DifferenceKind::AttributeOnlyInFirst;
        if (attributes2[index2].name < attributes1[index1].name)
            return DifferenceKind::AttributeOnlyInSecond;
        if (attributes1[index1].value != attributes2[index2].value)
            return DifferenceKind::AttributeValue;
    }
    // One list ran out, and whatever is left in the other is the difference. Equal lists would
    // also end here as AttributeOnlyInSecond, so callers must pass records that differ.
    return index1 < attributes1.size() ? DifferenceKind::AttributeOnlyInFirst : DifferenceKind::AttributeOnlyInSecond;
}

} // namespace

CanonicalAttribute SplitCanonicalAttribute(std::u16string_view canonical)
{
    // A name cannot hold '=' or '"'; a namespace URI in braces may, so the search starts after it.
    std::size_t from = 0;
    if (!canonical.empty() && canonical[0] == u'{')
    {
        const std::size_t close = canonical.find(u'}');
        // For {u="v}n="1" the search starts at index 5 and finds the separator at 7, giving the
        // name {u="v}n and the value 1.
        from = close == std::u16string_view::npos ? 0 : close;
    }
    const std::size_t equals = canonical.find(u"=\"", from);
    if (equals == std::u16string_view::npos)
        return {canonical, std::u16string_view()};
    std::u16string_view value = canonical.substr(equals + 2);
    // Drops the closing quote; remove_suffix on an empty view would be undefined.
    if (!value.empty())
        value.remove_suffix(1);
    return {canonical.substr(0, equals), value};
}

DifferenceKind KindOfDifference(const SAXEvent& event1, const SAXEvent& event2, const Relaxations& relaxations)
{
    if (event1.GetType() != event2.GetType())
        return DifferenceKind::NodeKind;
    switch (event1.GetType())
    {
    case SAXStartElementEventType:
    {
        const auto& start1 = static_cast<const SAXStartElementEvent&>(event1);
        const auto& start2 = static_cast<const SAXStartElementEvent&>(event2);
        if (!SAXTagNamesMatch(start1.GetURI(), start1.GetLocalName(), start1.GetQName(), start2.GetURI(),
                              start2.GetLocalName(), start2.GetQName(), relaxations.ignorePrefix))
            return DifferenceKind::Name;
        return AttributeDifference(start1.GetAttributes(), start2.GetAttributes());
    }
    case SAXEndElementEventType: return DifferenceKind::Name;
    case SAXCharactersEventType: return DifferenceKind::Text;
    case SAXCommentEventType: return DifferenceKind::Comment;
    case SAXProcessingInstructionEventType: return DifferenceKind::ProcessingInstruction;
    default: return DifferenceKind::NodeKind;
    }
}
