/*
 * Walks two matched trees depth-first and turns what parts them into differences. A stack of
 * frames, each an aligned pair of parents with their steps, takes the place of recursion: Walk
 * hands the steps of the top frame to Take, and a pair of elements that are not equal can push a
 * frame for its children. Differences pass through Add, which keeps the limit, while matched
 * placeholders go to the list that the rules supply.
 */
#include "alignment/DifferenceEmitter.h"

#include "alignment/RuledValues.h"
#include "differences/DifferenceKinds.h"
#include "events/SAXStartElementEvent.h"
#include "placeholders/Placeholder.h"

#include <algorithm>

namespace
{

using qelxml::DifferenceKind;

// Sorted because TakeAttributes merges two lists by name. List positions are 1-based, and the
// stable sort keeps equal names in recorded order.
std::vector<CanonicalAttribute> SortedByName(const QELListValQELUnicodeString& list)
{
    std::vector<CanonicalAttribute> attributes;
    attributes.reserve(static_cast<std::size_t>(list.Size()));
    for (int position = 1; position <= list.Size(); ++position)
        attributes.push_back(SplitCanonicalAttribute(std::u16string_view(
            list[position].ConvertToUCChar(), static_cast<std::size_t>(list[position].GetLengthInChar()))));
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const CanonicalAttribute& a, const CanonicalAttribute& b) { return a.name < b.name; });
    return attributes;
}

// The attributes an element keeps under the rules, sorted by name.
std::vector<CanonicalAttribute> KeptByName(const DocumentTree& tree, std::int32_t element)
{
    std::vector<CanonicalAttribute> attributes;
    for (const KeptAttribute& kept : KeptAttributes(tree, element))
        attributes.push_back(kept.attribute);
    return attributes;
}

// Elements do not come here, since Take sends them to TakeElements; a type not listed counts as
// text.
DifferenceKind KindOfLeaf(SAXEventType type)
{
    switch (type)
    {
    case SAXCommentEventType: return DifferenceKind::Comment;
    case SAXProcessingInstructionEventType: return DifferenceKind::ProcessingInstruction;
    default: return DifferenceKind::Text;
    }
}

} // namespace

void DifferenceEmitter::Run()
{
    _Frames.push_back(Frame{-1, -1, _Aligner.Align(-1, -1)});
    Walk();
}

void DifferenceEmitter::RunFrom(std::int32_t node1, std::int32_t node2)
{
    // The step is not marked equal, or Take would drop the pair without looking at it.
    _Frames.push_back(Frame{-1, -1, {AlignStep{node1, node2, -1, false}}});
    Walk();
}

void DifferenceEmitter::Walk()
{
    // A frame pushed by Take is on top and so is finished before its parent goes on, which keeps
    // differences in document order. Deep documents grow this stack, not the call stack.
    while (!_Frames.empty() && !Full())
    {
        Frame& frame = _Frames.back();
        if (frame.next == frame.steps.size())
        {
            _Frames.pop_back();
            continue;
        }
        // Take may push a frame, which moves this one: it gets copies.
        const AlignStep step = frame.steps[frame.next++];
        Take(frame.parent1, frame.parent2, step);
    }
    // Frames are left over when the walk stops early; a later run must not resume them.
    _Frames.clear();
}

void DifferenceEmitter::Take(std::int32_t parent1, std::int32_t parent2, AlignStep step)
{
    if (step.equal)
        return;
    if (step.first < 0)
    {
        AddOnlyIn(false, step.second, OtherPlace(_Places1, step.other, parent1), _Places2.Of(step.second));
        return;
    }
    if (step.second < 0)
    {
        // A text of the first document that the matching calls optional may be missing from the
        // second without a difference; the reverse case above has no such exception.
        if (_Matching.OptionalText(step.first))
            return;
        AddOnlyIn(true, step.first, _Places1.Of(step.first), OtherPlace(_Places2, step.other, parent2));
        return;
    }
    // Only the first node's type is read: an element must be paired with an element, since
    // TakeAttributes casts the events of both to start elements.
    const SAXEventType type = _Matching.Tree1().Node(step.first).Type();
    if (type == SAXStartElementEventType)
        TakeElements(step.first, step.second);
    else if (!_Matching.NodesEqual(step.first, step.second))
        Add(KindOfLeaf(type), _Places1.Of(step.first), _Places2.Of(step.second));
    else if (type == SAXCharactersEventType)
        KeepMatched(MatchedPlaceholder::Kind::Text, step.first, step.second);
}

void DifferenceEmitter::TakeElements(std::int32_t element1, std::int32_t element2)
{
    if (_Matching.Tree1().Node(element1).hash == _Matching.Tree2().Node(element2).hash &&
        _Matching.SubtreesEqual(element1, element2))
        return;
    // Attributes go first, so that their differences come before those of the children. An element
    // that matches any content is not descended into; the pair is kept as a matched placeholder
    // instead.
    TakeAttributes(element1, element2);
    if (_Matching.MatchesAnyContent(element1))
        KeepMatched(MatchedPlaceholder::Kind::Content, element1, element2);
    else if (!Full())
        _Frames.push_back(Frame{element1, element2, _Aligner.Align(element1, element2)});
}

void DifferenceEmitter::TakeAttributes(std::int32_t element1, std::int32_t element2)
{
    const auto& start1 = static_cast<const SAXStartElementEvent&>(*_Matching.Tree1().Node(element1).event);
    const auto& start2 = static_cast<const SAXStartElementEvent&>(*_Matching.Tree2().Node(element2).event);
    const bool ruled = _Matching.RuledAttributes(element1, element2);
    // Under rules even equal lists are walked, since a placeholder matched in them still has to be
    // kept.
    if (!ruled && start1.GetAttributes() == start2.GetAttributes())
        return;
    const std::vector<CanonicalAttribute> attributes1 =
        ruled ? KeptByName(_Matching.Tree1(), element1) : SortedByName(start1.GetAttributes());
    const std::vector<CanonicalAttribute> attributes2 =
        ruled ? KeptByName(_Matching.Tree2(), element2) : SortedByName(start2.GetAttributes());
    auto valuesDiffer = [&](const CanonicalAttribute& attribute1, const CanonicalAttribute& attribute2)
    {
        return ruled ? !_Matching.Tree1().Rules()->ValuesEqual(attribute1.value, attribute2.value, false)
                     : attribute1.value != attribute2.value;
    };
    std::size_t at1 = 0;
    std::size_t at2 = 0;
    // Merges two sorted lists: for a, c against b, c it reports a as only in the first, b as only
    // in the second, then compares the values of c. An attribute on one side only is placed
    // against the other side's element.
    while ((at1 < attributes1.size() || at2 < attributes2.size()) && !Full())
    {
        const bool has1 = at1 < attributes1.size();
        const bool has2 = at2 < attributes2.size();
        if (has1 && (!has2 || attributes1[at1].name < attributes2[at2].name))
        {
            const CanonicalAttribute& attribute = attributes1[at1++];
            Add(DifferenceKind::AttributeOnlyInFirst, _Places1.AttributeOf(element1, attribute.name, attribute.value),
                _Places2.Of(element2));
        }
        else if (has2 && (!has1 || attributes2[at2].name < attributes1[at1].name))
        {
            const CanonicalAttribute& attribute = attributes2[at2++];
            Add(DifferenceKind::AttributeOnlyInSecond, _Places1.Of(element1),
                _Places2.AttributeOf(element2, attribute.name, attribute.value));
        }
        else
        {
            const CanonicalAttribute& attribute1 = attributes1[at1++];
            const CanonicalAttribute& attribute2 = attributes2[at2++];
            if (valuesDiffer(attribute1, attribute2))
                Add(DifferenceKind::AttributeValue, _Places1.AttributeOf(element1, attribute1.name, attribute1.value),
                    _Places2.AttributeOf(element2, attribute2.name, attribute2.value));
            else
                KeepMatchedAttribute(element1, attribute1, element2, attribute2);
        }
    }
}

// Tells where a child of one document would stand in the other: at the node it would come before,
// else at the parent's end tag, else nowhere, as at the end of the top level.
std::optional<qelxml::Place> DifferenceEmitter::OtherPlace(NodePlaces& places, std::int32_t other, std::int32_t parent)
{
    if (other >= 0)
        return places.Of(other);
    if (parent >= 0)
        return places.EndTagOf(parent);
    return std::nullopt;
}

void DifferenceEmitter::KeepMatched(MatchedPlaceholder::Kind kind, std::int32_t node1, std::int32_t node2)
{
    // Without rules, or without a list to fill, nothing is kept and no place is worked out.
    std::vector<MatchedPlaceholder>* matched =
        _Matching.Tree1().Rules() != nullptr ? _Matching.Tree1().Rules()->MatchedPlaceholders() : nullptr;
    if (matched == nullptr)
        return;
    const TreeNode& node = _Matching.Tree1().Node(node1);
    // A literal "$${qel." is kept too: written from the second document it would become a placeholder.
    if (kind == MatchedPlaceholder::Kind::Text && !Placeholder::Mentioned(JoinedText(_Matching.Tree1(), node)))
        return;
    MatchedPlaceholder placeholder;
    placeholder.kind = kind;
    placeholder.first = _Places1.Of(node1);
    placeholder.second = _Places2.Of(node2);
    matched->push_back(std::move(placeholder));
}

void DifferenceEmitter::KeepMatchedAttribute(std::int32_t element1, const CanonicalAttribute& attribute1,
                                             std::int32_t element2, const CanonicalAttribute& attribute2)
{
    const ComparisonRules* rules = _Matching.Tree1().Rules();
    if (rules == nullptr || rules->MatchedPlaceholders() == nullptr || !Placeholder::Mentioned(attribute1.value))
        return;
    // The path of an attribute's place ends in its name as written: .../@name.
    auto nameOf = [](const qelxml::Place& place) { return place.path.substr(place.path.rfind('@') + 1); };
    MatchedPlaceholder placeholder;
    placeholder.kind = MatchedPlaceholder::Kind::Attribute;
    placeholder.first = _Places1.AttributeOf(element1, attribute1.name, attribute1.value);
    placeholder.second = _Places2.AttributeOf(element2, attribute2.name, attribute2.value);
    // In /a/b/@id the last '@' is at 5, so the name starts at 6 and is id. With no '@' in the
    // path, the sum wraps to 0 and gives the whole path.
    placeholder.name1 = nameOf(placeholder.first);
    placeholder.name2 = nameOf(placeholder.second);
    rules->MatchedPlaceholders()->push_back(std::move(placeholder));
}

void DifferenceEmitter::AddOnlyIn(bool inFirst, std::int32_t node, std::optional<qelxml::Place> first,
                                  std::optional<qelxml::Place> second)
{
    // The index the new difference gets if Add stores it. An unchanged size means the limit
    // refused it; nothing is recorded then, so no entry of _OnlyIn is made for a difference that
    // was not stored.
    const std::size_t before = _Comparison.differences.size();
    Add(inFirst ? DifferenceKind::OnlyInFirst : DifferenceKind::OnlyInSecond, std::move(first), std::move(second));
    if (_Comparison.differences.size() != before)
        _OnlyIn.push_back(OnlyInDifference{before, inFirst, node});
}

void DifferenceEmitter::Add(DifferenceKind kind, std::optional<qelxml::Place> first,
                            std::optional<qelxml::Place> second)
{
    // A limit of 0 means none. With a limit of 1 the first difference is stored and a second one
    // only clears complete, so reaching the limit exactly does not mark the list as cut here.
    if (_Limit != 0 && _Comparison.differences.size() == _Limit)
    {
        _Comparison.complete = false;
        return;
    }
    _Comparison.differences.push_back(qelxml::Difference{kind, std::move(first), std::move(second)});
}
