/*
 * Describes an element as a weighted set of hashed features and scores how much two such sets
 * share. Of gathers the features, then Settle sorts and merges them, which Likeness relies on to
 * compare two profiles in a single pass. The subtree hashes of the tree must be filled in before a
 * profile is built, as they serve as content features.
 */
#include "alignment/LikenessProfile.h"

#include "UnitHash.h"
#include "alignment/IdentifierAttributes.h"
#include "alignment/RuledValues.h"
#include "alignment/SubtreeHashes.h"
#include "events/SAXStartElementEvent.h"

#include <algorithm>

namespace
{

// A content node equal as a whole says more than a name alone; an identifier says most.
constexpr std::uint32_t kNameWeight = 1;
// A child element that is equal as a whole adds 1 for its name and 2 for its content; one changed
// somewhere inside still shares the 1.
constexpr std::uint32_t kContentWeight = 2;
constexpr std::uint32_t kAttributeWeight = 1;
constexpr std::uint32_t kIdentifierWeight = 4;

// Keeps names, subtree hashes and attributes apart, so that one kind of feature never meets another.
constexpr std::uint64_t kNameSalt = 0x6E616D65ull;
constexpr std::uint64_t kContentSalt = 0x636F6E74ull;

std::uint64_t Salted(std::uint64_t hash, std::uint64_t salt) { return UnitHash::Add(hash, salt); }

} // namespace

LikenessProfile LikenessProfile::Of(const DocumentTree& tree, std::int32_t element, const Relaxations& relaxations)
{
    LikenessProfile profile;
    profile._Features.reserve(32);
    profile.Add(Salted(SubtreeHashes::Signature(tree.Node(element), relaxations), kNameSalt), kNameWeight);
    profile.AddAttributes(tree, element);
    const TreeNode& node = tree.Node(element);
    // Stepping by size visits direct children only, and the inner loop does the same one level
    // down. A text has size 1, so the inner loop does not run for it.
    for (std::int32_t child = element + 1; child < element + node.size; child += tree.Node(child).size)
    {
        profile.AddContent(tree, child, relaxations);
        const TreeNode& childNode = tree.Node(child);
        for (std::int32_t grandchild = child + 1; grandchild < child + childNode.size;
             grandchild += tree.Node(grandchild).size)
            profile.AddContent(tree, grandchild, relaxations);
    }
    profile.Settle();
    return profile;
}

void LikenessProfile::Add(std::uint64_t feature, std::uint32_t weight)
{
    _Features.emplace_back(feature, weight);
    // The total counts repeated features in full, and merging them in Settle leaves it unchanged.
    _Weight += weight;
}

void LikenessProfile::AddContent(const DocumentTree& tree, std::int32_t node, const Relaxations& relaxations)
{
    const TreeNode& content = tree.Node(node);
    // A text's subtree hash is its value's; an element's name counts apart from what it holds.
    if (content.Type() == SAXStartElementEventType)
        Add(Salted(SubtreeHashes::Signature(content, relaxations), kNameSalt), kNameWeight);
    Add(Salted(content.hash, kContentSalt), kContentWeight);
}

void LikenessProfile::AddAttributes(const DocumentTree& tree, std::int32_t element)
{
    auto add = [&](const CanonicalAttribute& attribute)
    {
        Add(IdentifierAttributes::HashOf(tree, attribute),
            IdentifierAttributes::IsIdentifierName(attribute.name) ? kIdentifierWeight : kAttributeWeight);
    };
    if (tree.Rules() != nullptr)
    {
        for (const KeptAttribute& kept : KeptAttributes(tree, element))
            add(kept.attribute);
        return;
    }
    // Without rules every attribute counts, in the start tag's own order.
    const QELListValQELUnicodeString& list =
        static_cast<const SAXStartElementEvent&>(*tree.Node(element).event).GetAttributes();
    // The list is 1-based, so the loop runs up to and including Size.
    for (int position = 1; position <= list.Size(); ++position)
        add(SplitCanonicalAttribute(std::u16string_view(list[position].ConvertToUCChar(),
                                                        static_cast<std::size_t>(list[position].GetLengthInChar()))));
}

void LikenessProfile::Settle()
{
    std::sort(_Features.begin(), _Features.end());
    std::size_t kept = 0;
    for (std::size_t at = 0; at < _Features.size(); ++at)
    {
        // Sorting has put equal features side by side, so comparing with the last one kept is
        // enough. Two equal texts of weight 2 become one feature of weight 4, which shares only 2
        // with an element holding that text once.
        if (kept > 0 && _Features[kept - 1].first == _Features[at].first)
            _Features[kept - 1].second += _Features[at].second;
        else
            _Features[kept++] = _Features[at];
    }
    _Features.resize(kept);
}

std::int32_t LikenessProfile::Likeness(const LikenessProfile& other) const
{
    if (_Weight + other._Weight == 0)
        return kLikenessScale;
    std::uint64_t common = 0;
    auto mine = _Features.begin();
    auto theirs = other._Features.begin();
    while (mine != _Features.end() && theirs != other._Features.end())
    {
        // The smaller feature cannot occur further on in the other sorted list, so it is passed
        // over without counting.
        if (mine->first < theirs->first)
            ++mine;
        else if (theirs->first < mine->first)
            ++theirs;
        else
            common += std::min((mine++)->second, (theirs++)->second);
    }
    // The shared weight is doubled because the divisor counts both sides. Two elements with the
    // same name and one equal plain attribute but different texts weigh 4 each and share 2, so the
    // score is 2 * 2 * 1000 / 8 = 500.
    return static_cast<std::int32_t>(2 * common * kLikenessScale / (_Weight + other._Weight));
}
