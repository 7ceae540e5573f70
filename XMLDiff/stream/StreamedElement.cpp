/*
 * Answers a pattern's questions about a start tag from the tag itself and the start tags open
 * around it. HasAttribute looks for an attribute with the given value and a matching name, and
 * URIOfPrefix resolves prefixes for it. The start tag and the ancestor list are held by reference
 * and must outlive the object.
 */
#include "stream/StreamedElement.h"
#include "UnitsView.h"

#include "handler/AttributeNameBook.h"

PatternName StreamedElement::Name() const
{
    return PatternName{View(_Start.GetQName()), View(_Start.GetURI()), View(_Start.GetLocalName())};
}

bool StreamedElement::HasAttribute(const NameTest& test, std::u16string_view value) const
{
    const QELListValQELUnicodeString& attributes = _Start.GetAttributes();
    for (int position = 1; position <= attributes.Size(); ++position)
    {
        const CanonicalAttribute attribute = SplitCanonicalAttribute(View(attributes[position]));
        // The value is compared first, which spares most of the work on names for attributes that
        // cannot match.
        if (attribute.value != value)
            continue;
        const AttributeNames names = NamesOfCanonical(
            attribute.name,
            [&](std::u16string_view expanded)
            {
                // Only a record that carries its written prefixes names them; a book of its own.
                AttributeNameBook book;
                if (const WrittenPrefixes* prefixes = _Start.GetWrittenPrefixes())
                    book.Note(1, *prefixes);
                return WrittenAttributeName(book, 1, expanded);
            },
            [&](std::u16string_view prefix) { return URIOfPrefix(prefix); });
        if (test.Matches(names.View()))
            return true;
    }
    return false;
}

std::u16string_view StreamedElement::URIOfPrefix(std::u16string_view prefix) const
{
    std::u16string_view uri;
    if (OwnURIOfPrefix(_Start, prefix, uri))
        return uri;
    // Searches from the innermost element outwards, since a nearer declaration hides an outer one:
    // with p bound to A on the root and to B on its child, a grandchild gets B.
    if (_DeclarationsKept)
        for (auto ancestor = _Ancestors.rbegin(); ancestor != _Ancestors.rend(); ++ancestor)
            if (Declares(*static_cast<const SAXStartElementEvent*>(*ancestor), prefix, uri))
                return uri;
    return std::u16string_view();
}
