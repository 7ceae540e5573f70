#pragma once

#include <expat.h>

#include <memory>

// Expat parsers kept per thread between parses, reset. Creating and freeing a parser per
// document costs more than parsing a small one; a reset parser keeps its buffer, its tag
// records and its pools, and behaves as a new one. A parser serves one parse at a time.
class QELExpatParserPool
{
public:
    // Resets a parser and keeps it for the next parse on this thread, or frees it.
    struct GiveBack
    {
        bool NamespaceMode = false;
        void operator()(XML_Parser parser) const noexcept;
    };
    using Lease = std::unique_ptr<XML_ParserStruct, GiveBack>;

    // A parser in expat's namespace mode or not, for a document in encoding (null: as the
    // document declares); empty when memory runs out.
    static Lease Take(bool namespaceMode, const XML_Char* encoding);
};
