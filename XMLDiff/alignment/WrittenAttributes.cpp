/*
 * Recovers the names an attribute was written with from its canonical name, so that rule patterns
 * can test them. A canonical {uri}local needs its prefix from the name book; a prefixed name needs
 * its URI, looked for on the start tag first and then up the ancestors. NamesOfAttribute joins
 * both lookups, and RecordedElement offers them for one start tag. URIs and local names come back
 * as views, so the records and canonical names behind them must outlive the result.
 */
#include "alignment/WrittenAttributes.h"
#include "UnitsView.h"

#include "string/QELUnicodeString.h"

namespace
{

// NamesOfCanonical in the header spells this same URI again; the two must stay equal.
constexpr std::u16string_view kXmlnsNamespace = u"http://www.w3.org/2000/xmlns/";
constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";

} // namespace

// Falls back to the canonical name itself when it has no closed brace part or the book gives no
// name. For {u}id the closing brace is at 2, which leaves u as the URI and id as the local name.
std::u16string WrittenAttributeName(const AttributeNameBook& names, std::int32_t position,
                                    std::u16string_view canonicalName)
{
    if (canonicalName.empty() || canonicalName[0] != u'{')
        return std::u16string(canonicalName);
    const std::size_t close = canonicalName.find(u'}');
    if (close == std::u16string_view::npos)
        return std::u16string(canonicalName);
    const std::u16string_view uri = canonicalName.substr(1, close - 1);
    const std::u16string_view local = canonicalName.substr(close + 1);
    if (uri == kXmlnsNamespace)
        return local.empty() ? std::u16string(u"xmlns") : u"xmlns:" + std::u16string(local);
    if (uri == kXmlNamespace)
        return u"xml:" + std::u16string(local);
    const std::string written = names.QualifiedName(position, canonicalName);
    if (written.empty())
        return std::u16string(canonicalName);
    const QELUnicodeString units(written.c_str(), written.size());
    // Copies the units, because the converted string ends with this function.
    return std::u16string(View(units));
}

bool Declares(const SAXStartElementEvent& start, std::u16string_view prefix, std::u16string_view& uri)
{
    const QELListValQELUnicodeString& attributes = start.GetAttributes();
    for (int position = 1; position <= attributes.Size(); ++position)
    {
        const CanonicalAttribute attribute = SplitCanonicalAttribute(View(attributes[position]));
        // The length test comes first and keeps substr(6) within the name. Prefix ab needs 8
        // units, as in xmlns:ab; a plain xmlns has 5 and cannot match.
        if (attribute.name.size() == prefix.size() + 6 && attribute.name.substr(0, 6) == u"xmlns:" &&
            attribute.name.substr(6) == prefix)
        {
            uri = attribute.value;
            return true;
        }
    }
    return false;
}

bool OwnURIOfPrefix(const SAXStartElementEvent& start, std::u16string_view prefix, std::u16string_view& uri)
{
    if (prefix == u"xml")
    {
        uri = kXmlNamespace;
        return true;
    }
    // A declaration on the tag is asked before the tag's own name; uri stays untouched when
    // neither tells.
    if (Declares(start, prefix, uri))
        return true;
    // The element's own name resolves in the scope its attributes resolve in.
    const std::u16string_view name = View(start.GetQName());
    // With prefix a, the name a:item passes, while ab:item fails because its unit at 1 is no
    // colon.
    if (name.size() > prefix.size() && name[prefix.size()] == u':' && name.substr(0, prefix.size()) == prefix)
    {
        uri = View(start.GetURI());
        return true;
    }
    return false;
}

std::u16string_view URIOfPrefix(const SAXStartElementEvent& start, const ElementScope& scope,
                                std::u16string_view prefix)
{
    std::u16string_view uri;
    if (OwnURIOfPrefix(start, prefix, uri))
        return uri;
    // An ancestor's name need not: a declaration between may bind the prefix anew, which only the
    // declarations show.
    if (scope.tree.DeclarationsKept())
        for (std::int32_t node = scope.parent; node >= 0; node = scope.tree.Node(node).parent)
            if (Declares(static_cast<const SAXStartElementEvent&>(*scope.tree.Node(node).event), prefix, uri))
                return uri;
    return std::u16string_view();
}

// At most one of the two callbacks runs: the book for {uri}local, the prefix search for names like
// p:id. A plain id or an xmlns declaration needs neither.
AttributeNames NamesOfAttribute(const AttributeNameBook& names, const SAXStartElementEvent& start,
                                const ElementScope& scope, std::u16string_view canonicalName)
{
    return NamesOfCanonical(
        canonicalName,
        [&](std::u16string_view expanded) { return WrittenAttributeName(names, scope.position, expanded); },
        [&](std::u16string_view prefix) { return URIOfPrefix(start, scope, prefix); });
}

PatternName RecordedElement::Name() const
{
    return PatternName{View(_Start.GetQName()), View(_Start.GetURI()), View(_Start.GetLocalName())};
}

CanonicalAttribute RecordedElement::Attribute(int position) const
{
    return SplitCanonicalAttribute(View(_Start.GetAttributes()[position]));
}

AttributeNames RecordedElement::NamesOf(const CanonicalAttribute& attribute) const
{
    return NamesOfAttribute(_Names, _Start, _Scope, attribute.name);
}

bool RecordedElement::HasAttribute(const NameTest& test, std::u16string_view value) const
{
    const QELListValQELUnicodeString& attributes = _Start.GetAttributes();
    for (int position = 1; position <= attributes.Size(); ++position)
    {
        const CanonicalAttribute attribute = Attribute(position);
        // The value is compared first because working out the names may search the ancestors. The
        // temporary names live until Matches returns, so the view into them holds.
        if (attribute.value == value && test.Matches(NamesOf(attribute).View()))
            return true;
    }
    return false;
}
