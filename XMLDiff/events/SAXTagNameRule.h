#pragma once

#include "string/QELUnicodeString.h"

// Whether two tags' names match: by qualified name, or with prefixes ignored by
// namespace URI and local name, so that only the prefix may differ.
inline bool SAXTagNamesMatch(const QELUnicodeString& uri, const QELUnicodeString& localName,
                             const QELUnicodeString& qName, const QELUnicodeString& otherUri,
                             const QELUnicodeString& otherLocalName, const QELUnicodeString& otherQName,
                             bool ignorePrefix)
{
    if (!ignorePrefix)
        return qName == otherQName;
    return uri == otherUri && localName == otherLocalName;
}
