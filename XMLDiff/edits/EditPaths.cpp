#include "edits/EditPaths.h"
#include "UnitsView.h"

#include "alignment/RuledValues.h"
#include "alignment/WrittenAttributes.h"
#include "events/SAXStartElementEvent.h"
#include "rules/UnorderedKey.h"
#include "string/QELUnicodeString.h"

namespace
{
std::string Utf8(std::u16string_view text) { return QELUnicodeString(text.data(), text.size()).ToUTF8(); }

// A string literal of XPath 1.0, which has no escapes: quoted by whichever quote it lacks.
std::string Literal(const std::string& value)
{
    const char quote = value.find('\'') == std::string::npos ? '\'' : '"';
    return quote + value + quote;
}

// The predicate term of an attribute part (@name='value'), from the attributes the rules keep.
bool AttributeTerm(const DocumentTree& tree, std::int32_t element, const UnorderedKey::Part& part, std::string& term)
{
    const TreeNode& node = tree.Node(element);
    const auto& start = static_cast<const SAXStartElementEvent&>(*node.event);
    for (const KeptAttribute& kept : KeptAttributes(tree, element))
    {
        const AttributeNames names =
            NamesOfAttribute(*tree.Names(), start, ElementScope{tree, node.parent, node.position}, kept.attribute.name);
        if (part.Selects(names.View()))
        {
            term = "@" + Utf8(names.qualified) + "=" + Literal(Utf8(kept.attribute.value));
            return true;
        }
    }
    return false;
}

// The predicate term of a child element part (name='text'): the first such child's text, white space
// at its ends left out, as the pairing reads it.
bool ChildTerm(const DocumentTree& tree, std::int32_t element, const UnorderedKey::Part& part, std::string& term)
{
    std::u16string text;
    const std::int32_t child = KeyPartChild(tree, element, part, text);
    if (child < 0)
        return false;
    const auto& start = static_cast<const SAXStartElementEvent&>(*tree.Node(child).event);
    term = Utf8(View(start.GetQName())) + "=" + Literal(Utf8(text));
    return true;
}
} // namespace

const std::string& EditPaths::Of(std::int32_t node)
{
    if (node < 0)
        return _Root;
    if (_Paths.size() < _Tree.Nodes().size())
    {
        _Paths.resize(_Tree.Nodes().size());
        _Known.resize(_Tree.Nodes().size());
    }
    const auto index = static_cast<std::size_t>(node);
    if (_Known[index])
        return _Paths[index];
    // Walked up to the nearest ancestor already named, not recursively: a document may nest deeper
    // than the stack allows. Only the node asked for is kept, so that a deep node does not keep a
    // path for each of its ancestors.
    std::vector<std::int32_t> unnamed;
    std::int32_t at = node;
    for (; at >= 0 && !_Known[static_cast<std::size_t>(at)]; at = _Tree.Node(at).parent)
        unnamed.push_back(at);
    std::string path = at < 0 ? std::string() : _Paths[static_cast<std::size_t>(at)];
    for (auto step = unnamed.rbegin(); step != unnamed.rend(); ++step)
        path += "/" + StepOf(*step);
    _Paths[index] = std::move(path);
    _Known[index] = true;
    return _Paths[index];
}

std::string EditPaths::StepOf(std::int32_t node)
{
    const std::int32_t parent = _Tree.Node(node).parent;
    const std::int32_t rule = parent >= 0 && _Tree.Rules() != nullptr ? _Tree.UnorderedRuleOf(parent) : -1;
    if (rule >= 0)
    {
        std::string keyed = KeyedStep(node, rule);
        if (!keyed.empty())
            return keyed;
    }
    return _Places.StepOf(node);
}

std::string EditPaths::KeyedStep(std::int32_t node, std::int32_t rule)
{
    const std::int32_t parent = _Tree.Node(node).parent;
    auto counted = _KeyedSteps.find(parent);
    if (counted == _KeyedSteps.end())
    {
        std::unordered_map<std::string, int> counts;
        for (const std::int32_t child : _Tree.Children(parent))
            ++counts[CandidateStep(child, rule)];
        counted = _KeyedSteps.emplace(parent, std::move(counts)).first;
    }
    std::string step = CandidateStep(node, rule);
    return counted->second[step] == 1 ? step : std::string();
}

std::string EditPaths::CandidateStep(std::int32_t node, std::int32_t rule)
{
    const UnorderedKey& key = _Tree.Rules()->UnorderedRules()[static_cast<std::size_t>(rule)].key;
    if (key.Empty() || _Tree.Node(node).Type() != SAXStartElementEventType)
        return std::string();
    std::string predicate;
    for (const UnorderedKey::Part& part : key.Parts())
    {
        std::string term;
        const bool found =
            part.IsAttribute() ? AttributeTerm(_Tree, node, part, term) : ChildTerm(_Tree, node, part, term);
        if (!found)
            return std::string();
        predicate += (predicate.empty() ? "" : " and ") + term;
    }
    std::string step = _Places.StepOf(node);
    step.erase(step.rfind('['));
    return step + "[" + predicate + "]";
}
