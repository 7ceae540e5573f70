/*
 * Recognises identifier-like attributes by their local name and condenses them into hashes. KeyOf
 * takes the first such attribute among an element's kept ones and mixes its name, its value and
 * the element's signature, so that elements can be matched by one number.
 */
#include "alignment/IdentifierAttributes.h"

#include "UnitHash.h"
#include "alignment/RuledValues.h"

#include <functional>

namespace
{

constexpr std::u16string_view kIdentifierNames[] = {u"id", u"name", u"key", u"title", u"ref"};

std::u16string_view LocalPart(std::u16string_view name)
{
    // In {urn:x}ID the last separator is the closing brace, which leaves ID; the colon inside the
    // URI does no harm.
    const std::size_t cut = name.find_last_of(u"}:");
    return cut == std::u16string_view::npos ? name : name.substr(cut + 1);
}

// The second argument must already be lower case, since only the first is folded.
bool EqualIgnoringAsciiCase(std::u16string_view text, std::u16string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        const char16_t unit = text[at] >= u'A' && text[at] <= u'Z' ? static_cast<char16_t>(text[at] + 32) : text[at];
        if (unit != lower[at])
            return false;
    }
    return true;
}

// The result depends on the order of the arguments, so swapping name and value gives another hash.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + UnitHash::kSpread + (hash << 6) + (hash >> 2);
    return hash * UnitHash::kPrime;
}

} // namespace

bool IdentifierAttributes::IsIdentifierName(std::u16string_view name)
{
    // Most names are longer than any identifier's, or start with a URI or prefix.
    if (name.size() > 5 && name[0] != u'{' && name.find(u':') == std::u16string_view::npos)
        return false;
    const std::u16string_view local = LocalPart(name);
    for (std::u16string_view identifier : kIdentifierNames)
        if (EqualIgnoringAsciiCase(local, identifier))
            return true;
    return false;
}

std::uint64_t IdentifierAttributes::HashOf(const DocumentTree& tree, const CanonicalAttribute& attribute)
{
    const ComparisonRules* rules = tree.Rules();
    // Hashes can be compared only between trees whose rules agree on values, because the two
    // branches hash differently.
    const std::uint64_t value = rules != nullptr && rules->Values().Any()
                                    ? rules->Values().Hash(attribute.value, false)
                                    : std::hash<std::u16string_view>()(attribute.value);
    return Mix(std::hash<std::u16string_view>()(attribute.name), value);
}

std::uint64_t IdentifierAttributes::KeyOf(const DocumentTree& tree, std::int32_t element, std::uint64_t signature)
{
    // Setting the lowest bit keeps a real key from being 0, the result for no identifier.
    for (const KeptAttribute& kept : KeptAttributes(tree, element))
        if (IsIdentifierName(kept.attribute.name))
            return Mix(signature, HashOf(tree, kept.attribute)) | 1u;
    return 0;
}
