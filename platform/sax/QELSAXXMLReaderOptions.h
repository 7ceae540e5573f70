#pragma once

#include "QELPlatformExport.h"
#include "QELUnicodeString.h"

// The names of the reader's features and properties, with their SAX2 meaning.
class QEL_PLATFORM_API QELSAXXMLReaderOptions
{
public:
    // "http://xml.org/sax/features/validation": only 0 is supported.
    static const QELUnicodeString ValidationFeature;
    // "http://xml.org/sax/features/namespaces": URIs and local names (default 1).
    static const QELUnicodeString NamespacesFeature;
    // "http://xml.org/sax/features/namespace-prefixes": declarations among the attributes (default 0).
    static const QELUnicodeString NamespacePrefixFeature;
    // "urn:qelxmltools:reader:byte-positions": the locator gives each event's byte range in the
    // source (default 0), for callers that splice documents; off, the reader spends nothing on it.
    static const QELUnicodeString BytePositionsFeature;
    // "http://xml.org/sax/properties/lexical-handler": the QELISAXLexicalHandler to report to.
    static const QELUnicodeString LexicalHandlerProperty;
};
