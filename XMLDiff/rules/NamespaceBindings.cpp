/*
 * Collects prefix bindings from two sources and resolves a prefix against them, given bindings
 * first, then xml, then declarations. Both sources have to be filled before patterns are bound,
 * since resolving sees only what is there at the time.
 */
#include "rules/NamespaceBindings.h"

namespace
{

constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";

} // namespace

void NamespaceBindings::Give(std::u16string prefix, std::u16string uri) { _Given[std::move(prefix)] = std::move(uri); }

void NamespaceBindings::Declare(std::u16string_view prefix, std::u16string_view uri)
{
    auto found = _Declared.find(prefix);
    if (found == _Declared.end())
        found = _Declared.emplace(std::u16string(prefix), std::set<std::u16string, std::less<>>()).first;
    // A set keeps each URI once, so declaring a prefix again with the same URI does not make it
    // ambiguous.
    if (found->second.find(uri) == found->second.end())
        found->second.emplace(uri);
}

NamespaceBindings::Outcome NamespaceBindings::Resolve(std::u16string_view prefix, std::u16string_view& uri) const
{
    // Looked up first, so a given binding also settles a prefix that the document declares with
    // several URIs.
    if (const auto given = _Given.find(prefix); given != _Given.end())
    {
        uri = given->second;
        return Outcome::Bound;
    }
    if (prefix == u"xml")
    {
        uri = kXmlNamespace;
        return Outcome::Bound;
    }
    const auto declared = _Declared.find(prefix);
    if (declared == _Declared.end() || declared->second.empty())
        return Outcome::Unbound;
    if (declared->second.size() > 1)
        return Outcome::Ambiguous;
    uri = *declared->second.begin();
    return Outcome::Bound;
}
