/*
 * Reads values out of the tree as its rules leave them, for comparing elements and for finding
 * keys. JoinedText makes one string of a text's pieces, and KeyPartChild builds a key's text from
 * it. KeptAttributes filters and sorts an element's attributes so that KeptAttributesEqual can go
 * through two such lists in step.
 */
#include "alignment/RuledValues.h"
#include "UnitsView.h"

#include "XmlSpace.h"
#include "events/SAXStartElementEvent.h"

#include <algorithm>

std::u16string JoinedText(const DocumentTree& tree, const TreeNode& node)
{
    EventCursor::Pieces pieces(tree.Cursor(), static_cast<const SAXCharactersEvent&>(*node.event), tree.RunOf(node));
    std::u16string text;
    const QELUCChar* units = nullptr;
    int length = 0;
    while (pieces.Take(units, length))
        text.append(units, static_cast<std::size_t>(length));
    return text;
}

std::vector<KeptAttribute> KeptAttributes(const DocumentTree& tree, std::int32_t element)
{
    const QELListValQELUnicodeString& list =
        static_cast<const SAXStartElementEvent&>(*tree.Node(element).event).GetAttributes();
    std::vector<KeptAttribute> kept;
    kept.reserve(static_cast<std::size_t>(list.Size()));
    // The list is 1-based, and AttributeIgnored takes the same position. Each attribute keeps it,
    // so its place in the start tag survives the sorting.
    for (int position = 1; position <= list.Size(); ++position)
        if (!tree.AttributeIgnored(element, position))
            kept.push_back(KeptAttribute{
                SplitCanonicalAttribute(std::u16string_view(
                    list[position].ConvertToUCChar(), static_cast<std::size_t>(list[position].GetLengthInChar()))),
                position});
    // Sorting makes the written order irrelevant: b, a and a, b line up. Attributes of equal name
    // would stay in written order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const KeptAttribute& a, const KeptAttribute& b)
                     { return a.attribute.name < b.attribute.name; });
    return kept;
}

bool KeptAttributesEqual(const DocumentTree& tree1, std::int32_t element1, const DocumentTree& tree2,
                         std::int32_t element2, const ComparisonRules& rules)
{
    const std::vector<KeptAttribute> kept1 = KeptAttributes(tree1, element1);
    const std::vector<KeptAttribute> kept2 = KeptAttributes(tree2, element2);
    // With equal counts, the name check at each index leaves no attribute of either side
    // unmatched.
    if (kept1.size() != kept2.size())
        return false;
    for (std::size_t at = 0; at < kept1.size(); ++at)
        if (kept1[at].attribute.name != kept2[at].attribute.name ||
            !rules.ValuesEqual(kept1[at].attribute.value, kept2[at].attribute.value, false))
            return false;
    return true;
}

std::int32_t KeyPartChild(const DocumentTree& tree, std::int32_t element, const UnorderedKey::Part& part,
                          std::u16string& text)
{
    // The first child selected decides, even if its text is empty. When none is selected, text is
    // left as it was.
    for (const std::int32_t child : tree.Children(element))
    {
        const TreeNode& node = tree.Node(child);
        if (node.Type() != SAXStartElementEventType)
            continue;
        const auto& start = static_cast<const SAXStartElementEvent&>(*node.event);
        if (!part.Selects(PatternName{View(start.GetQName()), View(start.GetURI()), View(start.GetLocalName())}))
            continue;
        std::u16string joined;
        // Only direct text children count: a child holding a, then an element with x, then c gives
        // ac.
        for (const std::int32_t piece : tree.Children(child))
            if (tree.Node(piece).Type() == SAXCharactersEventType)
                joined += JoinedText(tree, tree.Node(piece));
        text = std::u16string(TrimmedOfXmlSpace(joined));
        return child;
    }
    return -1;
}
