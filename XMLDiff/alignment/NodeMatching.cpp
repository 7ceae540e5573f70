#include "NodeMatching.h"

#include "MatchEvents.h"
#include "SAXProcessingInstructionEvent.h"
#include "SAXStartElementEvent.h"
#include "SAXTagNameRule.h"

#include <string_view>

bool NodeMatching::SameSignature(std::int32_t index1, std::int32_t index2) const
{
    const TreeNode& node1 = _Tree1.Node(index1);
    const TreeNode& node2 = _Tree2.Node(index2);
    if (node1.Type() != node2.Type())
        return false;
    if (node1.Type() == SAXStartElementEventType)
    {
        const auto& start1 = static_cast<const SAXStartElementEvent&>(*node1.event);
        const auto& start2 = static_cast<const SAXStartElementEvent&>(*node2.event);
        return SAXTagNamesMatch(start1.GetURI(), start1.GetLocalName(), start1.GetQName(), start2.GetURI(),
                                start2.GetLocalName(), start2.GetQName(), _Options);
    }
    if (node1.Type() == SAXProcessingInstructionEventType)
        return static_cast<const SAXProcessingInstructionEvent&>(*node1.event).GetTarget() ==
               static_cast<const SAXProcessingInstructionEvent&>(*node2.event).GetTarget();
    return true;
}

bool NodeMatching::TextsEqual(const TreeNode& text1, const TreeNode& text2) const
{
    EventCursor::Pieces pieces1(_Tree1.Cursor(), static_cast<const SAXCharactersEvent&>(*text1.event),
                                _Tree1.RunOf(text1));
    EventCursor::Pieces pieces2(_Tree2.Cursor(), static_cast<const SAXCharactersEvent&>(*text2.event),
                                _Tree2.RunOf(text2));
    const QELUCChar* units1 = nullptr;
    const QELUCChar* units2 = nullptr;
    int length1 = 0;
    int length2 = 0;
    for (;;)
    {
        while (length1 == 0 && pieces1.Take(units1, length1))
        {
        }
        while (length2 == 0 && pieces2.Take(units2, length2))
        {
        }
        if (length1 == 0 || length2 == 0)
            return length1 == length2;
        const int common = length1 < length2 ? length1 : length2;
        if (std::u16string_view(units1, static_cast<std::size_t>(common)) !=
            std::u16string_view(units2, static_cast<std::size_t>(common)))
            return false;
        units1 += common;
        units2 += common;
        length1 -= common;
        length2 -= common;
    }
}

bool NodeMatching::NodesEqual(std::int32_t index1, std::int32_t index2) const
{
    const TreeNode& node1 = _Tree1.Node(index1);
    const TreeNode& node2 = _Tree2.Node(index2);
    if (node1.Type() != node2.Type())
        return false;
    if (node1.Type() == SAXCharactersEventType)
        return TextsEqual(node1, node2);
    unsigned char equal = 0;
    return QELSucceeded(MatchEvents(*node1.event, *node2.event, _Options, equal)) && equal != 0;
}

bool NodeMatching::SubtreesEqual(std::int32_t index1, std::int32_t index2) const
{
    const std::int32_t size = _Tree1.Node(index1).size;
    if (_Tree2.Node(index2).size != size)
        return false;
    for (std::int32_t offset = 0; offset < size; ++offset)
        if (_Tree1.Node(index1 + offset).size != _Tree2.Node(index2 + offset).size ||
            !NodesEqual(index1 + offset, index2 + offset))
            return false;
    return true;
}
