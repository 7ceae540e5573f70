/*
 * Hands element names to the matching Taking method as results of _Names.Copy instead of the
 * caller's own strings. Text takes that route only when its string is shared; otherwise
 * SAX2Handler gets it as it came.
 */
#include "handler/CrossThreadRecorder.h"

HRESULT CrossThreadRecorder::StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                          const QELUnicodeString& qName, const QELISAXAttributes_var& attributes)
{
    return StartElementTaking(_Names.Copy(uri), _Names.Copy(localName), _Names.Copy(qName), attributes);
}

HRESULT CrossThreadRecorder::EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                        const QELUnicodeString& qName)
{
    return EndElementTaking(_Names.Copy(uri), _Names.Copy(localName), _Names.Copy(qName));
}

HRESULT CrossThreadRecorder::Characters(const QELUnicodeString& text)
{
    if (text.IsShared())
        return SharedCharactersTaking(_Names.Copy(text));
    return SAX2Handler::Characters(text);
}
