#include "alignment/UnorderedAligner.h"
#include "UnitsView.h"

#include "UnitHash.h"
#include "XmlSpace.h"
#include "alignment/RuledValues.h"
#include "alignment/SubtreeHashes.h"
#include "alignment/WrittenAttributes.h"
#include "events/SAXStartElementEvent.h"

#include <unordered_map>

namespace
{

using Children = std::vector<std::int32_t>;

// How many same-named children a child with placeholders is compared with, at most.
constexpr int kPlaceholderTries = 64;

// The children of the second list that share one identity, in document order. A long list holds one
// per child, so it must stay small: a vector, not a deque (whose first block is 512 bytes).
struct Waiting
{
    std::vector<std::size_t> at;
    std::size_t first = 0; // those before it are all taken
};

// Takes the first child still waiting that `fits`, or gives -1. Taken children are skipped, not
// erased, so that a long run of equal children pairs in linear time.
template <class Fits>
std::int32_t TakeFirst(Waiting& waiting, std::vector<bool>& taken2, Fits fits)
{
    while (waiting.first < waiting.at.size() && taken2[waiting.at[waiting.first]])
        ++waiting.first;
    for (std::size_t index = waiting.first; index < waiting.at.size(); ++index)
    {
        const std::size_t candidate = waiting.at[index];
        if (taken2[candidate] || !fits(candidate))
            continue;
        taken2[candidate] = true;
        return static_cast<std::int32_t>(candidate);
    }
    return -1;
}

std::uint64_t MixKey(std::uint64_t signature, std::u16string_view value)
{
    return UnitHash::Add(signature, std::hash<std::u16string_view>()(value));
}

// The value of an attribute part: the value of the attribute it names, among those the rules keep.
bool AttributeValue(const DocumentTree& tree, std::int32_t child, const UnorderedKey::Part& part, std::u16string& value)
{
    const TreeNode& node = tree.Node(child);
    const auto& start = static_cast<const SAXStartElementEvent&>(*node.event);
    for (const KeptAttribute& kept : KeptAttributes(tree, child))
        if (part.Selects(NamesOfAttribute(*tree.Names(), start, ElementScope{tree, node.parent, node.position},
                                          kept.attribute.name)
                             .View()))
        {
            value.append(kept.attribute.value);
            return true;
        }
    return false;
}

// The value of a child element part: the text of the first child element it names, white space at
// its ends left out (a key is an identifier, however the document is indented).
bool ChildText(const DocumentTree& tree, std::int32_t child, const UnorderedKey::Part& part, std::u16string& value)
{
    std::u16string text;
    if (KeyPartChild(tree, child, part, text) < 0)
        return false;
    value.append(text);
    return true;
}

} // namespace

UnorderedAligner::UnorderedAligner(const NodeMatching& matching, std::int32_t parent1, std::int32_t parent2) noexcept
    : _Matching(matching)
{
    const ComparisonRules& rules = *matching.Tree1().Rules();
    std::int32_t rule = matching.Tree1().UnorderedRuleOf(parent1);
    if (rule < 0)
        rule = matching.Tree2().UnorderedRuleOf(parent2);
    _Key = &rules.UnorderedRules()[static_cast<std::size_t>(rule)].key;
}

bool UnorderedAligner::KeyOf(const DocumentTree& tree, std::int32_t child, std::u16string& value) const
{
    const TreeNode& node = tree.Node(child);
    if (node.Type() != SAXStartElementEventType)
        return false;
    value.clear();
    for (const UnorderedKey::Part& part : _Key->Parts())
    {
        const bool found =
            part.IsAttribute() ? AttributeValue(tree, child, part, value) : ChildText(tree, child, part, value);
        if (!found)
            return false;
        // XML text cannot hold U+0000: it keeps the parts from running into each other.
        value.push_back(u'\0');
    }
    return true;
}

void UnorderedAligner::PairByIdentity(const Children& children1, const Children& children2,
                                      std::vector<std::int32_t>& partner1, std::vector<bool>& taken2) const
{
    const DocumentTree& tree1 = _Matching.Tree1();
    const DocumentTree& tree2 = _Matching.Tree2();
    const Relaxations& relaxations = _Matching.Relaxed();
    // The identity of a child: its signature with its key's value, or its whole content's hash.
    auto identity = [&](const DocumentTree& tree, std::int32_t child, std::uint64_t& key)
    {
        if (_Key->Empty())
        {
            key = tree.Node(child).hash;
            return true;
        }
        std::u16string value;
        if (!KeyOf(tree, child, value))
            return false;
        key = MixKey(SubtreeHashes::Signature(tree.Node(child), relaxations), value);
        return true;
    };
    std::unordered_map<std::uint64_t, Waiting> waiting;
    waiting.reserve(children2.size());
    for (std::size_t at = 0; at < children2.size(); ++at)
        if (std::uint64_t key = 0; identity(tree2, children2[at], key))
            waiting[key].at.push_back(at);
    for (std::size_t at = 0; at < children1.size(); ++at)
    {
        std::uint64_t key = 0;
        if (!identity(tree1, children1[at], key))
            continue;
        const auto found = waiting.find(key);
        if (found == waiting.end())
            continue;
        partner1[at] = TakeFirst(found->second, taken2,
                                 [&](std::size_t candidate)
                                 {
                                     const std::int32_t child2 = children2[candidate];
                                     return _Key->Empty() ? _Matching.SubtreesEqual(children1[at], child2)
                                                          : _Matching.SameSignature(children1[at], child2);
                                 });
    }
}

void UnorderedAligner::PairByPlaceholders(const Children& children1, const Children& children2,
                                          std::vector<std::int32_t>& partner1, std::vector<bool>& taken2) const
{
    for (std::size_t at = 0; at < children1.size(); ++at)
    {
        if (partner1[at] >= 0)
            continue;
        // A bounded search: a long list that placeholders keep from hashing alike still pairs in
        // linear time, the rest of it by name.
        int tries = kPlaceholderTries;
        for (std::size_t candidate = 0; candidate < children2.size() && tries > 0; ++candidate)
        {
            if (taken2[candidate] || !_Matching.SameSignature(children1[at], children2[candidate]))
                continue;
            --tries;
            if (!_Matching.SubtreesEqual(children1[at], children2[candidate]))
                continue;
            partner1[at] = static_cast<std::int32_t>(candidate);
            taken2[candidate] = true;
            break;
        }
    }
}

void UnorderedAligner::PairByName(const Children& children1, const Children& children2,
                                  std::vector<std::int32_t>& partner1, std::vector<bool>& taken2) const
{
    const Relaxations& relaxations = _Matching.Relaxed();
    std::unordered_map<std::uint64_t, Waiting> waiting;
    for (std::size_t at = 0; at < children2.size(); ++at)
        if (!taken2[at])
            waiting[SubtreeHashes::Signature(_Matching.Tree2().Node(children2[at]), relaxations)].at.push_back(at);
    for (std::size_t at = 0; at < children1.size(); ++at)
    {
        if (partner1[at] >= 0)
            continue;
        const auto found = waiting.find(SubtreeHashes::Signature(_Matching.Tree1().Node(children1[at]), relaxations));
        if (found == waiting.end())
            continue;
        partner1[at] = TakeFirst(found->second, taken2,
                                 [&](std::size_t candidate)
                                 { return _Matching.SameSignature(children1[at], children2[candidate]); });
    }
}

std::vector<AlignStep> UnorderedAligner::Align(const Children& children1, const Children& children2) const
{
    std::vector<std::int32_t> partner1(children1.size(), -1);
    std::vector<bool> taken2(children2.size(), false);
    PairByIdentity(children1, children2, partner1, taken2);
    if (_Key->Empty() && _Matching.Placeholders())
        PairByPlaceholders(children1, children2, partner1, taken2);
    PairByName(children1, children2, partner1, taken2);
    std::vector<AlignStep> steps;
    steps.reserve(children1.size() + children2.size());
    for (std::size_t at = 0; at < children1.size(); ++at)
    {
        if (partner1[at] < 0)
        {
            steps.push_back(AlignStep{children1[at], -1, -1, false});
            continue;
        }
        const std::int32_t child1 = children1[at];
        const std::int32_t child2 = children2[static_cast<std::size_t>(partner1[at])];
        const bool equal = _Matching.Tree1().Node(child1).hash == _Matching.Tree2().Node(child2).hash &&
                           _Matching.SubtreesEqual(child1, child2);
        steps.push_back(AlignStep{child1, child2, -1, equal});
    }
    for (std::size_t at = 0; at < children2.size(); ++at)
        if (!taken2[at])
            steps.push_back(AlignStep{-1, children2[at], -1, false});
    return steps;
}
