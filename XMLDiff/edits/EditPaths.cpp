#include "edits/EditPaths.h"

#include "alignment/RuledValues.h"
#include "string/QELUnicodeString.h"

namespace
{
// The value of the attribute canonically named key among an element's kept attributes, if any.
bool KeyValue(const DocumentTree& tree, std::int32_t element, const std::u16string& key, std::u16string& value)
{
    if (tree.Node(element).Type() != SAXStartElementEventType)
        return false;
    for (const KeptAttribute& kept : KeptAttributes(tree, element))
        if (kept.attribute.name == key)
        {
            value.assign(kept.attribute.value);
            return true;
        }
    return false;
}

std::string Utf8(const std::u16string& text) { return QELUnicodeString(text.data(), text.size()).ToUTF8(); }

// A string literal of XPath 1.0, which has no escapes: quoted by whichever quote it lacks.
std::string Literal(const std::string& value)
{
    const char quote = value.find('\'') == std::string::npos ? '\'' : '"';
    return quote + value + quote;
}
} // namespace

const std::string& EditPaths::Of(std::int32_t node)
{
    if (node < 0)
        return _Root;
    const std::size_t index = static_cast<std::size_t>(node);
    if (_Paths.size() <= index)
    {
        _Paths.resize(_Tree.Nodes().size());
        _Known.resize(_Tree.Nodes().size());
    }
    if (!_Known[index])
    {
        const std::int32_t parent = _Tree.Node(node).parent;
        std::string path = parent < 0 ? std::string() : Of(parent);
        path += "/" + StepOf(node);
        _Paths[index] = std::move(path);
        _Known[index] = true;
    }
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
    const std::string path = _Places.Of(node).path;
    return path.substr(path.rfind('/') + 1);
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
    const std::u16string& key = _Tree.Rules()->UnorderedRules()[static_cast<std::size_t>(rule)].key;
    std::u16string value;
    if (key.empty() || !KeyValue(_Tree, node, key, value))
        return std::string();
    const std::string path = _Places.Of(node).path;
    std::string step = path.substr(path.rfind('/') + 1);
    step.erase(step.rfind('['));
    return step + "[@" + Utf8(key) + "=" + Literal(Utf8(value)) + "]";
}
