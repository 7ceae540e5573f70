#pragma once

#include "sax/QELISAXInputSource.h"
#include "string/QELUnicodeString.h"
#include <QelXmlTools/Compare.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

// Where a ByteStreamInputSource reads its bytes: once, from the start, in order.
class ByteStream
{
public:
    virtual ~ByteStream() = default;
    // Gets ready to read; false with the system's reason when the bytes cannot be read at all.
    virtual bool Open(std::string& reason) = 0;
    // Reads up to capacity bytes; got 0 means the end. False with a reason on failure.
    virtual bool Read(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason) = 0;
};

// A stream of the caller's, read from where it stands.
std::unique_ptr<ByteStream> MakeIstreamBytes(std::istream& stream);
// A reader of the caller's, read from its first byte.
std::unique_ptr<ByteStream> MakeReaderBytes(qelxml::ByteReader& reader);
// An open descriptor of the caller's, read from where it stands and left open.
std::unique_ptr<ByteStream> MakeDescriptorBytes(int descriptor);
// A file opened by its path's bytes when the source is opened, closed with the source.
std::unique_ptr<ByteStream> MakePathBytes(const std::string& path);

// An input source over a byte stream, for one parse; its encoding comes from the bytes.
class ByteStreamInputSource : public QELISAXInputSource
{
public:
    // Fills source with a new source reading bytes, named systemId.
    static HRESULT Create(std::unique_ptr<ByteStream> bytes, const QELUnicodeString& systemId,
                          QELISAXInputSource_var& source);

    HRESULT SetEncoding(const QELUnicodeString& encoding) override;
    HRESULT GetEncoding(QELUnicodeString& encoding) override;
    HRESULT GetSystemId(QELUnicodeString& systemId) override;
    // QEL_E_SAX_CANNOT_READ with the system's reason when the bytes cannot be read.
    HRESULT Open(QELUnicodeString& reason) override;
    // QEL_E_SAX_CANNOT_READ with the system's reason on a read error.
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override;
    QELMetaClass* GetMetaObject() const override;

private:
    ByteStreamInputSource(std::unique_ptr<ByteStream> bytes, const QELUnicodeString& systemId) noexcept;

    std::unique_ptr<ByteStream> _Bytes;
    QELUnicodeString _SystemId;
    QELUnicodeString _Encoding;
};
