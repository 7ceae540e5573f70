#include "alignment/NodePlaces.h"

#include "alignment/WrittenAttributes.h"
#include "paths/SiblingCounter.h"

namespace
{

std::string Utf8(std::u16string_view units) { return QELUnicodeString(units.data(), units.size()).ToUTF8(); }

qelxml::Place PlaceAt(const SAXEvent& event, std::string path, std::string node)
{
    qelxml::Place place;
    place.line = static_cast<std::uint32_t>(event.GetLine());
    place.column = static_cast<std::uint32_t>(event.GetColumn());
    place.path = std::move(path);
    place.node = std::move(node);
    return place;
}

} // namespace

void NodePlaces::CountChildren(std::int32_t parent)
{
    const std::vector<TreeNode>& nodes = _Tree.Nodes();
    if (_Positions.empty())
        _Positions.assign(nodes.size(), 0);
    const std::vector<std::int32_t> children = _Tree.Children(parent);
    void* const* entries = _Tree.List().Entries();
    const std::int32_t from = parent < 0 ? 1 : _Tree.Node(parent).position + 1;
    const std::int32_t to = parent < 0 ? _Tree.List().Size() : _Tree.Node(parent).last - 1;
    SiblingCounter counter;
    std::size_t next = 0;
    for (std::int32_t at = from; at <= to; ++at)
    {
        const auto* record = static_cast<const SAXEvent*>(entries[at - 1]);
        if (record == nullptr || record->GetType() == SAXEndElementEventType)
            continue;
        const std::uint32_t position = counter.Take(*record);
        const bool isChild = next < children.size() && nodes[static_cast<std::size_t>(children[next])].position == at;
        if (!isChild)
            continue;
        const TreeNode& child = nodes[static_cast<std::size_t>(children[next])];
        _Positions[static_cast<std::size_t>(children[next++])] = position;
        if (record->GetType() == SAXStartElementEventType)
        {
            // The element's content is counted at its own level.
            at = child.last;
            counter.ChildEnded();
        }
    }
}

std::string NodePlaces::PathOf(std::int32_t index)
{
    std::vector<std::int32_t> chain;
    for (std::int32_t at = index; at >= 0; at = _Tree.Node(at).parent)
        chain.push_back(at);
    std::string path;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
    {
        if (_Positions.empty() || _Positions[static_cast<std::size_t>(*at)] == 0)
            CountChildren(_Tree.Node(*at).parent);
        path += '/';
        path += Step(StepName(*_Tree.Node(*at).event), _Positions[static_cast<std::size_t>(*at)]);
    }
    return path;
}

std::string NodePlaces::TextForm(const TreeNode& node) const
{
    const EventCursor::Run run = _Tree.RunOf(node);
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
    const auto* end = static_cast<const SAXEvent*>(_Tree.List().Entries()[node.last - 1]);
    return PlaceAt(*end, PathOf(element), end->ToString().ToUTF8());
}

std::string NodePlaces::AttributeName(std::int32_t position, std::u16string_view name) const
{
    return Utf8(WrittenAttributeName(_Names, position, name));
}

qelxml::Place NodePlaces::AttributeOf(std::int32_t element, std::u16string_view name, std::u16string_view value)
{
    const TreeNode& node = _Tree.Node(element);
    const std::string written = AttributeName(node.position, name);
    return PlaceAt(*node.event, PathOf(element) + "/@" + written, written + "=\"" + Utf8(value) + "\"");
}
