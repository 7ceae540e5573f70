/*
 * Builds the place that a difference shows for a node, an end tag or an attribute. Paths need
 * sibling positions, which CountChildren finds by walking the raw record list alongside the tree's
 * children, so that records absent from the tree still count. The results are kept per node and
 * filled one parent at a time, when StepOf or PathOf meets a position of 0. CountAfter therefore
 * has to come before the first place is asked for, as finished counts are not redone.
 */
#include "alignment/NodePlaces.h"
#include "UnitsView.h"

#include "alignment/WrittenAttributes.h"
#include "paths/NameCounts.h"
#include "paths/SiblingCounter.h"
#include "paths/XPathSteps.h"

namespace
{

std::string Utf8(std::u16string_view units) { return QELUnicodeString(units.data(), units.size()).ToUTF8(); }

qelxml::Place PlaceAt(const SAXEvent& event, NodePath paths, std::string node)
{
    qelxml::Place place;
    place.line = static_cast<std::uint32_t>(event.GetLine());
    place.column = static_cast<std::uint32_t>(event.GetColumn());
    place.path = std::move(paths.path);
    place.xpath = std::move(paths.xpath);
    place.node = std::move(node);
    return place;
}

} // namespace

SiblingCounter NodePlaces::StartingCounter(std::int32_t parent) const
{
    // With no held part, counting begins afresh under each parent.
    if (_Before == nullptr)
        return SiblingCounter();
    // The start tags of the open elements fill list positions 1 to _OpenCount, so the position of
    // such a parent is also its depth. With three open, a parent at position 2 goes on from the
    // counter of depth 2, while one at position 4 began inside the part and starts anew.
    const std::int32_t depth = parent < 0 ? 0 : _Tree.Node(parent).position;
    return depth <= _OpenCount ? _Before->Counter(static_cast<std::size_t>(depth)) : SiblingCounter();
}

std::int32_t NodePlaces::EndOfLeftOut(void* const* entries, std::int32_t start, std::int32_t to)
{
    std::int32_t depth = 0;
    // The start tag at start raises depth to 1, so the first return to 0 is at its own end tag.
    // For an element at 5 with one empty child element, the depths at 5 to 8 are 1, 2, 1, 0 and
    // the result is 8.
    for (std::int32_t at = start; at <= to; ++at)
        if (const auto* record = static_cast<const SAXEvent*>(entries[at - 1]))
        {
            if (record->GetType() == SAXStartElementEventType)
                ++depth;
            else if (record->GetType() == SAXEndElementEventType && --depth == 0)
                return at;
        }
    // Without a matching end tag in range, the result is the last position, which ends the
    // caller's loop.
    return to;
}

void NodePlaces::CountChildren(std::int32_t parent)
{
    const std::vector<TreeNode>& nodes = _Tree.Nodes();
    // Both arrays are sized on first use and share the tree's node indices.
    if (_Positions.empty())
    {
        _Positions.assign(nodes.size(), 0);
        _PositionsByNamespace.assign(nodes.size(), 0);
    }
    const std::vector<std::int32_t> children = _Tree.Children(parent);
    void* const* entries = _Tree.List().Entries();
    // List positions are 1-based. The range leaves out the parent's own start and end tags; for
    // the document it is the whole list.
    const std::int32_t from = parent < 0 ? 1 : _Tree.Node(parent).position + 1;
    const std::int32_t to = parent < 0 ? _Tree.List().Size() : _Tree.Node(parent).last - 1;
    SiblingCounter counter = StartingCounter(parent);
    // Held parts count on with the numbers their counters were given.
    NamespaceIds namespaces = _Before != nullptr ? _Before->Namespaces() : NamespaceIds();
    std::size_t next = 0;
    for (std::int32_t at = from; at <= to; ++at)
    {
        const auto* record = static_cast<const SAXEvent*>(entries[at - 1]);
        // Empty entries and end tags take no position among the siblings.
        if (record == nullptr || record->GetType() == SAXEndElementEventType)
            continue;
        // An element open where a held part begins was counted before it.
        const std::uint32_t position =
            at <= _OpenCount ? counter.LastElementPosition() : counter.Take(*record, namespaces);
        // Children come in list order, so comparing with the next expected one is enough to tell a
        // tree node from a record left out.
        const bool isChild = next < children.size() && nodes[static_cast<std::size_t>(children[next])].position == at;
        if (!isChild)
        {
            // An element left out by a rule counts as a sibling; its content belongs to it.
            if (record->GetType() == SAXStartElementEventType)
            {
                // Jumping to the end tag keeps the content from being counted at this level. If
                // the first of two item elements is left out, the second still becomes item[2].
                at = EndOfLeftOut(entries, at, to);
                counter.ChildEnded();
            }
            continue;
        }
        const TreeNode& child = nodes[static_cast<std::size_t>(children[next])];
        // This has to precede the next line, which advances next. For a child that is no element
        // the value has no meaning, and PathOf does not read it.
        _PositionsByNamespace[static_cast<std::size_t>(children[next])] = counter.LastElementPositionByNamespace();
        _Positions[static_cast<std::size_t>(children[next++])] = position;
        if (record->GetType() == SAXStartElementEventType)
        {
            // The element's content is counted at its own level.
            at = child.last;
            counter.ChildEnded();
        }
    }
}

std::string NodePlaces::StepOf(std::int32_t index)
{
    const auto node = static_cast<std::size_t>(index);
    // The test for empty comes first, since before the first count there is nothing to index.
    if (_Positions.empty() || _Positions[node] == 0)
        CountChildren(_Tree.Node(index).parent);
    return Step(StepName(*_Tree.Node(index).event), _Positions[node]);
}

NodePath NodePlaces::PathOf(std::int32_t index)
{
    // Parents are reached from the node upwards, so the chain is collected first and then read
    // backwards to write the steps from the root down.
    std::vector<std::int32_t> chain;
    for (std::int32_t at = index; at >= 0; at = _Tree.Node(at).parent)
        chain.push_back(at);
    NodePath paths;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
    {
        const auto node = static_cast<std::size_t>(*at);
        // Counting one child fills in all its siblings too, so later paths under the same parent
        // reuse the work.
        if (_Positions.empty() || _Positions[node] == 0)
            CountChildren(_Tree.Node(*at).parent);
        const SAXEvent& event = *_Tree.Node(*at).event;
        const std::string step = Step(StepName(event), _Positions[node]);
        paths.path += '/' + step;
        // Nodes other than elements have the same step in both paths.
        if (event.GetType() != SAXStartElementEventType)
        {
            paths.xpath += '/' + step;
            continue;
        }
        // The xpath step selects by namespace and local name, so it takes the position counted
        // among those, not the one used in path.
        const auto& start = static_cast<const SAXStartElementEvent&>(event);
        paths.xpath += '/' + ElementXPathStep(View(start.GetURI()), LocalPart(View(start.GetQName())),
                                              _PositionsByNamespace[node]);
    }
    return paths;
}

std::string NodePlaces::TextForm(const TreeNode& node) const
{
    const EventCursor::Run run = _Tree.RunOf(node);
    // A run that ends at 0 means the node has no run to join, and its event gives the text form
    // itself. Otherwise pieces such as ab and cd are shown as one quoted text, abcd.
    if (run.End == 0)
        return node.event->ToString().ToUTF8();
    std::u16string text = u"\"";
    EventCursor::Pieces pieces(_Tree.Cursor(), *run.First, run);
    const QELUCChar* units = nullptr;
    int length = 0;
    while (pieces.Take(units, length))
        text.append(units, static_cast<std::size_t>(length));
    text += u'"';
    return Utf8(text);
}

qelxml::Place NodePlaces::Of(std::int32_t index)
{
    const TreeNode& node = _Tree.Node(index);
    return PlaceAt(*node.event, PathOf(index), TextForm(node));
}

qelxml::Place NodePlaces::EndTagOf(std::int32_t element)
{
    const TreeNode& node = _Tree.Node(element);
    // last is a 1-based list position, hence the minus one. Line and column come from this end
    // tag, while the path is the element's.
    const auto* end = static_cast<const SAXEvent*>(_Tree.List().Entries()[node.last - 1]);
    return PlaceAt(*end, PathOf(element), end->ToString().ToUTF8());
}

qelxml::Place NodePlaces::AttributeOf(std::int32_t element, std::u16string_view name, std::u16string_view value)
{
    const TreeNode& node = _Tree.Node(element);
    // The names found here decide the xpath step below. An empty uri with a qualified name longer
    // than the local one, as p:id with 4 units against id with 2, reveals a prefix without a
    // binding.
    const AttributeNames names = NamesOfAttribute(_Names, static_cast<const SAXStartElementEvent&>(*node.event),
                                                  ElementScope{_Tree, node.parent, node.position}, name);
    const std::string written = Utf8(names.qualified);
    NodePath paths = PathOf(element);
    paths.path += "/@" + written;
    // A namespace declaration is no attribute node in XPath: its element stands for it.
    if (IsNamespaceDeclarationName(names.qualified))
        ;
    else if (names.uri.empty() && names.qualified.size() != names.local.size())
        // A prefix that no record binds: the name as written is what is left to select it by.
        paths.xpath += "/@*[name()=" + XPathLiteral(written) + "]";
    else
        paths.xpath += '/' + AttributeXPathStep(names.uri, names.local);
    // The line and column are those of the element's start tag record, whichever attribute is
    // named.
    return PlaceAt(*node.event, std::move(paths), written + "=\"" + Utf8(value) + "\"");
}
