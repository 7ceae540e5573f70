#pragma once

#include "runtime/QELVar.h"
#include "sax/QELExpatAttributes.h"
#include "sax/QELExpatLocator.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXErrorHandler.h"
#include "sax/QELISAXLexicalHandler.h"

#include <cstdint>

// What a reader hands to one parse: its features, its handlers and the objects it
// reuses from parse to parse.
struct QELExpatParseSetup
{
    // NamespacesFeature.
    bool Namespaces = true;
    // NamespacePrefixFeature.
    bool NamespacePrefixes = false;
    // Namespaces resolved by the reader on a plain expat parser where the source can be
    // rewound, falling back to expat's namespace mode at the first doubt.
    bool NamespaceFastPath = true;
    // The locator follows the byte range of each event (BytePositionsFeature).
    bool BytePositions = false;
    // Bytes asked of the source per read.
    std::int32_t ReadSize = 65536;
    // The handlers, each possibly null.
    QELISAXContentHandler_var ContentHandler;
    QELISAXLexicalHandler_var LexicalHandler;
    QELISAXErrorHandler_var ErrorHandler;
    // The reader's one locator and one attribute list.
    QELVar<QELExpatLocator> Locator;
    QELVar<QELExpatAttributes> Attributes;
};
