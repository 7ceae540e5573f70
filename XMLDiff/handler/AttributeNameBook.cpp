#include "AttributeNameBook.h"

namespace
{

std::u16string_view View(const QELUnicodeString& text)
{
    return std::u16string_view(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

// Declarations and unprefixed names are known from the canonical string alone.
bool NeedsNoting(std::u16string_view qName)
{
    return qName.find(u':') != std::u16string_view::npos && qName.substr(0, 5) != u"xmlns";
}

} // namespace

void AttributeNameBook::Note(std::int32_t position, QELISAXAttributes& attributes)
{
    std::int32_t length = 0;
    if (QELFailed(attributes.GetLength(length)))
        return;
    for (std::int32_t index = 0; index < length; ++index)
    {
        QELUnicodeString qName;
        QELUnicodeString uri;
        QELUnicodeString localName;
        if (QELFailed(attributes.GetQName(index, qName)) || !NeedsNoting(View(qName)) ||
            QELFailed(attributes.GetURI(index, uri)) || QELFailed(attributes.GetLocalName(index, localName)))
            continue;
        std::u16string expanded = u"{";
        expanded += View(uri);
        expanded += u'}';
        expanded += View(localName);
        _Names[position].push_back(Name{std::move(expanded), qName.ToUTF8()});
    }
}

std::string AttributeNameBook::QualifiedName(std::int32_t position, std::u16string_view expandedName) const
{
    const auto found = _Names.find(position);
    if (found == _Names.end())
        return std::string();
    for (const Name& name : found->second)
        if (name.expanded == expandedName)
            return name.qualified;
    return std::string();
}
