/*
 * Describes where an XML document's bytes come from and, when a parse is set up, turns that
 * description into an input source for the reader. Each factory function fills one Origin and
 * hands it to a Document as shared constant data, so copies of a Document refer to the same
 * origin. Nothing is opened or read at that point; MakeDocumentSource later picks the reader's own
 * file source, a buffer source or a ByteStreamInputSource by the kind. Streams, readers and
 * descriptors stay the caller's and must still be usable when a parse reads them.
 */
#include "QELPlatformExtensions.h"
#include "documents/ByteStreamInputSource.h"
#include "documents/DocumentOrigin.h"
#include "documents/ParseFailure.h"

#include <utility>

namespace
{

using Origin = qelxml::Document::Origin;

std::shared_ptr<Origin> MakeOrigin(Origin::Kind kind, std::string name)
{
    auto origin = std::make_shared<Origin>();
    origin->kind = kind;
    origin->name = std::move(name);
    return origin;
}

// True when the path survives the trip through the reader's UTF-16 paths unchanged.
bool IsUtf8(const std::string& path) { return QELUnicodeString(path.c_str(), path.size()).ToUTF8() == path; }

QELUnicodeString NameString(const std::string& name) { return QELUnicodeString(name.c_str(), name.size()); }

} // namespace

namespace qelxml
{

Document::Document(std::shared_ptr<const Origin> origin) noexcept : _Origin(std::move(origin)) {}

Document Document::File(std::string path)
{
    // The path serves twice, as the document's name and as the path to open. It is copied here
    // before the next line moves it away.
    auto origin = MakeOrigin(Origin::Kind::File, path);
    origin->bytes = std::move(path);
    return Document(std::move(origin));
}

Document Document::Bytes(std::string bytes, std::string name)
{
    auto origin = MakeOrigin(Origin::Kind::Bytes, std::move(name));
    origin->bytes = std::move(bytes);
    return Document(std::move(origin));
}

Document Document::Utf16(std::u16string text, std::string name)
{
    auto origin = MakeOrigin(Origin::Kind::Utf16, std::move(name));
    origin->text = std::move(text);
    return Document(std::move(origin));
}

Document Document::Stream(std::istream& stream, std::string name)
{
    auto origin = MakeOrigin(Origin::Kind::Stream, std::move(name));
    // Only the address is kept, so the stream must outlive the parses of this document. Its bytes
    // come once: a second parse would go on from where the first one stopped.
    origin->stream = &stream;
    return Document(std::move(origin));
}

Document Document::Reader(ByteReader& reader, std::string name)
{
    auto origin = MakeOrigin(Origin::Kind::Reader, std::move(name));
    origin->reader = &reader;
    return Document(std::move(origin));
}

ByteReader::~ByteReader() = default;

Document Document::Descriptor(int descriptor, std::string name)
{
    auto origin = MakeOrigin(Origin::Kind::Descriptor, std::move(name));
    origin->descriptor = descriptor;
    return Document(std::move(origin));
}

const std::string& Document::Name() const noexcept { return _Origin->name; }

} // namespace qelxml

HRESULT MakeDocumentSource(const Origin& origin, QELIXMLSAX2Factory& factory, QELISAXInputSource_var& source)
{
    const QELUnicodeString name = NameString(origin.name);
    switch (origin.kind)
    {
    case Origin::Kind::File:
        // The reader's own file source is the fastest; it takes paths that are UTF-8.
        if (IsUtf8(origin.bytes))
            return factory.CreateInputSource(NameString(origin.bytes), name, source);
        // A path holding a byte such as 0xFF, which is not valid UTF-8, would name another file
        // after conversion, so it is opened by its raw bytes.
        return ByteStreamInputSource::Create(MakePathBytes(origin.bytes), name, source);
    case Origin::Kind::Bytes:
        return QELCreateByteBufferInputSource(origin.bytes.data(), origin.bytes.size(), name, source);
    case Origin::Kind::Utf16:
    {
        const QELUnicodeString text(origin.text.data(), origin.text.size());
        const HRESULT status = factory.CreateInputSourceFromBuffer(text, name, source);
        // Success without a source counts as E_FAIL, so that SetEncoding below has an object to
        // work on.
        if (QELFailed(status) || source == nullptr)
            return QELFailed(status) ? status : E_FAIL;
        // Names the form the text is held in, whatever encoding its XML declaration gives.
        return source->SetEncoding("UTF-16");
    }
    case Origin::Kind::Stream: return ByteStreamInputSource::Create(MakeIstreamBytes(*origin.stream), name, source);
    case Origin::Kind::Reader: return ByteStreamInputSource::Create(MakeReaderBytes(*origin.reader), name, source);
    case Origin::Kind::Descriptor:
        return ByteStreamInputSource::Create(MakeDescriptorBytes(origin.descriptor), name, source);
    }
    // Reached only when kind holds a value outside the enumeration, as each enumerator returns
    // above.
    return E_FAIL;
}

std::optional<qelxml::Failure> CreateFactory(QELIXMLSAX2Factory_var& factory)
{
    const HRESULT status = CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
    if (QELFailed(status) || factory == nullptr)
        return CommonFailure(QELFailed(status) ? status : E_FAIL);
    return std::nullopt;
}
