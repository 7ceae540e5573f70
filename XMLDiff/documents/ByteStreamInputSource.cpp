/*
 * Lets the SAX parser read a document from a standard stream, a caller's reader, an open
 * descriptor or a path through one input source. The source forwards Open and Read to the
 * ByteStream it owns and turns a false result into QEL_E_SAX_CANNOT_READ with the reason text.
 * Open must come before Read, since a path gets its descriptor only there. A successful read of
 * zero bytes marks the end of the data.
 */
#include "documents/ByteStreamInputSource.h"

#include "runtime/QELMetaClass.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <istream>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// Holds only a reference, so the stream must outlive this object.
class IstreamBytes final : public ByteStream
{
public:
    explicit IstreamBytes(std::istream& stream) noexcept : _Stream(stream) {}

    bool Open(std::string&) override { return true; }
    bool Read(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason) override
    {
        got = 0;
        // Reading again at the end would set failbit, which throws on a stream set up to do so;
        // the end is reported as success with no bytes instead.
        if (_Stream.eof())
            return true;
        // A stream that throws on a failure tells its reason through what().
        try
        {
            _Stream.read(buffer, static_cast<std::streamsize>(capacity));
        }
        catch (const std::bad_alloc&)
        {
            // Memory that ran out is the process's trouble, not the document's.
            throw;
        }
        catch (const std::exception& error)
        {
            reason = error.what();
            return false;
        }
        catch (...)
        {
            reason = "the stream threw an exception";
            return false;
        }
        got = static_cast<std::size_t>(_Stream.gcount());
        // A short last read sets failbit along with eofbit, so fail() would make a normal end an
        // error. With 10 bytes and a capacity of 8, the calls give 8, 2 and then 0.
        if (_Stream.bad())
        {
            reason = "read error";
            return false;
        }
        return true;
    }

private:
    std::istream& _Stream;
};

class ReaderBytes final : public ByteStream
{
public:
    explicit ReaderBytes(qelxml::ByteReader& reader) noexcept : _Reader(reader) {}

    bool Open(std::string&) override { return true; }
    bool Read(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason) override
    {
        got = 0;
        // A reader of the caller's that throws anyway gets the treatment of a stream that does.
        try
        {
            return _Reader.Read(buffer, capacity, got, reason);
        }
        catch (const std::bad_alloc&)
        {
            throw;
        }
        catch (const std::exception& error)
        {
            reason = error.what();
        }
        catch (...)
        {
            reason = "the reader threw an exception";
        }
        // The reader may have set a count before it threw, so it is cleared again.
        got = 0;
        return false;
    }

private:
    qelxml::ByteReader& _Reader;
};

// read(2), retried after interruptions: a count, or -1 with errno.
long ReadDescriptor(int descriptor, char* buffer, std::size_t capacity) noexcept
{
    for (;;)
    {
        const ssize_t got = ::read(descriptor, buffer, capacity);
        // Errors other than EINTR return at once, leaving errno for the caller to turn into text.
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

// Reads from a descriptor that it does not close; closing is left to whoever opened it.
class DescriptorBytes : public ByteStream
{
public:
    explicit DescriptorBytes(int descriptor) noexcept : _Descriptor(descriptor) {}

    bool Open(std::string& reason) override
    {
        if (_Descriptor >= 0)
            return true;
        // A negative descriptor is refused without a system call, so errno holds nothing useful
        // and EBADF is named directly.
        reason = std::strerror(EBADF);
        return false;
    }
    bool Read(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason) override
    {
        got = 0;
        const long count = ReadDescriptor(_Descriptor, buffer, capacity);
        if (count < 0)
        {
            reason = std::strerror(errno);
            return false;
        }
        got = static_cast<std::size_t>(count);
        return true;
    }

protected:
    int _Descriptor;
};

// Opens its own descriptor and therefore closes it; -1 stands for not open yet.
class PathBytes final : public DescriptorBytes
{
public:
    explicit PathBytes(std::string path) : DescriptorBytes(-1), _Path(std::move(path)) {}
    ~PathBytes() override
    {
        if (_Descriptor >= 0)
            ::close(_Descriptor);
    }

    bool Open(std::string& reason) override
    {
        // A second Open keeps the descriptor and its read position, while one that failed leaves a
        // negative value and can be tried again. O_CLOEXEC keeps the descriptor from passing to
        // programs started by exec.
        if (_Descriptor < 0)
            _Descriptor = ::open(_Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (_Descriptor >= 0)
            return true;
        reason = std::strerror(errno);
        return false;
    }

private:
    std::string _Path;
};

} // namespace

std::unique_ptr<ByteStream> MakeIstreamBytes(std::istream& stream) { return std::make_unique<IstreamBytes>(stream); }

std::unique_ptr<ByteStream> MakeReaderBytes(qelxml::ByteReader& reader)
{
    return std::make_unique<ReaderBytes>(reader);
}

std::unique_ptr<ByteStream> MakeDescriptorBytes(int descriptor)
{
    return std::make_unique<DescriptorBytes>(descriptor);
}

std::unique_ptr<ByteStream> MakePathBytes(const std::string& path) { return std::make_unique<PathBytes>(path); }

ByteStreamInputSource::ByteStreamInputSource(std::unique_ptr<ByteStream> bytes,
                                             const QELUnicodeString& systemId) noexcept
    : _Bytes(std::move(bytes)), _SystemId(systemId)
{
}

HRESULT ByteStreamInputSource::Create(std::unique_ptr<ByteStream> bytes, const QELUnicodeString& systemId,
                                      QELISAXInputSource_var& source)
{
    // Cleared first, so that a refused call leaves no earlier source in the caller's variable.
    source = nullptr;
    if (bytes == nullptr)
        return E_INVALIDARG;
    ByteStreamInputSource* created = new ByteStreamInputSource(std::move(bytes), systemId);
    if (created == nullptr)
        return E_OUTOFMEMORY;
    source = QELISAXInputSource_var::Adopt(created);
    return S_OK;
}

HRESULT ByteStreamInputSource::SetEncoding(const QELUnicodeString& encoding)
{
    // The encoding is only stored and handed back; Read delivers the bytes unconverted.
    _Encoding = encoding;
    return S_OK;
}

HRESULT ByteStreamInputSource::GetEncoding(QELUnicodeString& encoding)
{
    encoding = _Encoding;
    return S_OK;
}

HRESULT ByteStreamInputSource::GetSystemId(QELUnicodeString& systemId)
{
    systemId = _SystemId;
    return S_OK;
}

HRESULT ByteStreamInputSource::Open(QELUnicodeString& reason)
{
    std::string why;
    if (_Bytes->Open(why))
        return S_OK;
    reason = QELUnicodeString(why.c_str());
    return QEL_E_SAX_CANNOT_READ;
}

HRESULT ByteStreamInputSource::Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead,
                                    QELUnicodeString& reason)
{
    bytesRead = 0;
    // A capacity of zero is refused, since a read of zero bytes would look like the end of the
    // document.
    if (buffer == nullptr || capacity <= 0)
        return E_INVALIDARG;
    std::size_t got = 0;
    std::string why;
    if (!_Bytes->Read(static_cast<char*>(buffer), static_cast<std::size_t>(capacity), got, why))
    {
        reason = QELUnicodeString(why.c_str());
        return QEL_E_SAX_CANNOT_READ;
    }
    // The count fits as long as the byte stream keeps it within capacity, itself a 32-bit value.
    bytesRead = static_cast<std::int32_t>(got);
    return S_OK;
}

QELMetaClass* ByteStreamInputSource::GetMetaObject() const
{
    // Built on the first call and shared by all instances afterwards.
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("ByteStreamInputSource", TypeOfClass_Implementation, QELISAXInputSource::MetaObject(),
                               "QELnull", "QelXmlTools", static_cast<long>(sizeof(ByteStreamInputSource)));
    return meta;
}
