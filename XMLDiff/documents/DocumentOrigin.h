#pragma once

#include "sax/QELISAXInputSource.h"
#include "sax/QELIXMLSAX2Factory.h"
#include <QelXmlTools/Compare.h>

#include <iosfwd>
#include <optional>
#include <string>

// What a Document holds: its name and where its bytes come from.
struct qelxml::Document::Origin
{
    enum class Kind
    {
        File,
        Bytes,
        Utf16,
        Stream,
        Reader,
        Descriptor
    };

    Kind kind = Kind::File;
    std::string name;
    // The path of a file, or the bytes of a Bytes document.
    std::string bytes;
    std::u16string text;
    std::istream* stream = nullptr;
    qelxml::ByteReader* reader = nullptr;
    int descriptor = -1;
};

namespace qelxml
{

// The library's way into a Document.
class DocumentAccess
{
public:
    static const Document::Origin& OriginOf(const Document& document) noexcept { return *document._Origin; }
};

} // namespace qelxml

// Makes a fresh source for one parse of the document, named as the document; the document
// must outlive the source.
HRESULT MakeDocumentSource(const qelxml::Document::Origin& origin, QELIXMLSAX2Factory& factory,
                           QELISAXInputSource_var& source);
// Makes the parser factory that reads the documents of a comparison; the failure when there is none.
std::optional<qelxml::Failure> CreateFactory(QELIXMLSAX2Factory_var& factory);
