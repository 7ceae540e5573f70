#pragma once

#include "alignment/DocumentTree.h"
#include "differences/DifferenceKinds.h"
#include "events/SAXStartElementEvent.h"
#include "handler/AttributeNameBook.h"
#include "rules/Pattern.h"

#include <cstdint>
#include <string>
#include <string_view>

// The qualified name, as written, of an attribute given by its canonical name (a qualified name, or
// {uri}local when names compare by namespace) on the start tag recorded at a list position.
std::u16string WrittenAttributeName(const AttributeNameBook& names, std::int32_t position,
                                    std::u16string_view canonicalName);

// An attribute's names as patterns see them: as written, and its namespace URI and local name (views
// into the record, the book or constants).
struct AttributeNames
{
    std::u16string qualified;
    std::u16string_view uri;
    std::u16string_view local;

    PatternName View() const noexcept { return PatternName{qualified, uri, local}; }
};

// Where a start tag stands: its list position, and the node of its parent element in tree (-1: none).
struct ElementScope
{
    const DocumentTree& tree;
    std::int32_t parent;
    std::int32_t position;
};

// The URI that prefix stands for on the start tag start, as far as the records tell: a declaration of
// the prefix on it, the URI of its own name when that has the prefix, else the nearest declaration on
// an ancestor. Empty when none tells (declarations left out of the records, and the element itself
// not named with the prefix).
std::u16string_view URIOfPrefix(const SAXStartElementEvent& start, const ElementScope& scope,
                                std::u16string_view prefix);

// True, with uri set, when the start tag declares prefix.
bool Declares(const SAXStartElementEvent& start, std::u16string_view prefix, std::u16string_view& uri);

// True, with uri set, when the start tag alone tells what prefix stands for: the xml prefix, a
// declaration on it, or its own name written with the prefix.
bool OwnURIOfPrefix(const SAXStartElementEvent& start, std::u16string_view prefix, std::u16string_view& uri);

// The names of an attribute given by its canonical name: written(expanded) gives the written name of
// one canonical as {uri}local, uriOf(prefix) the URI of a prefix where the tag stands.
template <class Written, class URIOf>
AttributeNames NamesOfCanonical(std::u16string_view canonicalName, Written&& written, URIOf&& uriOf)
{
    constexpr std::u16string_view kXmlns = u"http://www.w3.org/2000/xmlns/";
    AttributeNames result;
    if (!canonicalName.empty() && canonicalName[0] == u'{')
    {
        const std::size_t close = canonicalName.find(u'}');
        if (close != std::u16string_view::npos)
        {
            result.qualified = written(canonicalName);
            result.uri = canonicalName.substr(1, close - 1);
            result.local = canonicalName.substr(close + 1);
            return result;
        }
    }
    result.qualified.assign(canonicalName);
    const std::size_t colon = canonicalName.find(u':');
    if (canonicalName == u"xmlns" || (colon != std::u16string_view::npos && canonicalName.substr(0, colon) == u"xmlns"))
    {
        result.uri = kXmlns;
        result.local = colon == std::u16string_view::npos ? std::u16string_view() : canonicalName.substr(colon + 1);
        return result;
    }
    if (colon == std::u16string_view::npos)
    {
        result.local = canonicalName;
        return result;
    }
    result.local = canonicalName.substr(colon + 1);
    result.uri = uriOf(canonicalName.substr(0, colon));
    return result;
}

// The names of an attribute given by its canonical name on the start tag start.
AttributeNames NamesOfAttribute(const AttributeNameBook& names, const SAXStartElementEvent& start,
                                const ElementScope& scope, std::u16string_view canonicalName);

// A recorded start tag as the rules' patterns see it: its names and its attributes with the names
// they were written with.
class RecordedElement : public PatternElement
{
public:
    RecordedElement(const SAXStartElementEvent& start, const ElementScope& scope,
                    const AttributeNameBook& names) noexcept
        : _Start(start), _Scope(scope), _Names(names)
    {
    }

    PatternName Name() const override;
    bool HasAttribute(const NameTest& test, std::u16string_view value) const override;
    // The number of attributes in the start tag's list.
    int AttributeCount() const noexcept { return _Start.GetAttributes().Size(); }
    // The canonical attribute at a 1-based position of the start tag's list, split.
    CanonicalAttribute Attribute(int position) const;
    // Its names.
    AttributeNames NamesOf(const CanonicalAttribute& attribute) const;

private:
    const SAXStartElementEvent& _Start;
    ElementScope _Scope;
    const AttributeNameBook& _Names;
};
