/*
 * Feeds a parse from a file descriptor: OpenBytes opens the path, ReadBytes delivers chunks, and a
 * count of 0 marks the end. What happens at the end depends on _Regular: a regular file stays open
 * so that Rewind can serve the same bytes again, and EndRewinds closes it, while other kinds, such
 * as pipes, are closed at once. Failures carry the system's message for the errno value in reason.
 */
#include "sax/QELFileInputSource.h"

#include "runtime/QELMetaClass.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// strerror_r comes in two flavours; these pick the message out of either.
[[maybe_unused]] const char* PickMessage(int result, const char* buffer)
{
    // This overload serves the variant that returns a status and writes into buffer; the other
    // one's text may lie outside buffer, so its returned pointer is used.
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* PickMessage(const char* result, const char*) { return result; }

// The system's text for an errno value.
QELUnicodeString SystemReason(int error)
{
    char buffer[256] = {0};
    return QELUnicodeString(PickMessage(strerror_r(error, buffer, sizeof buffer), buffer));
}
} // namespace

QELFileInputSource::QELFileInputSource(const QELUnicodeString& path, const QELUnicodeString& systemId) noexcept
    : QELNamedInputSource(systemId.IsEmpty() ? path : systemId, QELUnicodeString()), _Path(path)
{
}

QELFileInputSource::~QELFileInputSource() { Close(); }

HRESULT QELFileInputSource::Create(const QELUnicodeString& path, const QELUnicodeString& systemId,
                                   QELISAXInputSource_var& source)
{
    source = nullptr;
    QELFileInputSource* created = new QELFileInputSource(path, systemId);
    if (created == nullptr)
        return E_OUTOFMEMORY;
    source = QELISAXInputSource_var::Adopt(created);
    return S_OK;
}

HRESULT QELFileInputSource::OpenBytes(QELUnicodeString& reason)
{
    Close();
    std::string path = _Path.ToUTF8();
    // c_str() would end at an embedded NUL, so a path of "a", NUL, "b" would open the file "a"
    // instead.
    if (path.find('\0') != std::string::npos)
    {
        reason = SystemReason(EINVAL);
        return QEL_E_SAX_CANNOT_READ;
    }
    _Descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_Descriptor < 0)
    {
        reason = SystemReason(errno);
        return QEL_E_SAX_CANNOT_READ;
    }
    // A directory opens fine but cannot be read; say so before the parse starts.
    struct stat status;
    // If fstat fails, the file is still read, but it counts as not regular and therefore cannot be
    // rewound.
    const bool known = ::fstat(_Descriptor, &status) == 0;
    if (known && S_ISDIR(status.st_mode))
    {
        Close();
        reason = SystemReason(EISDIR);
        return QEL_E_SAX_CANNOT_READ;
    }
    _Regular = known && S_ISREG(status.st_mode);
    return S_OK;
}

HRESULT QELFileInputSource::ReadBytes(void* buffer, std::int32_t capacity, std::int32_t& bytesRead,
                                      QELUnicodeString& reason)
{
    bytesRead = 0;
    if (buffer == nullptr || capacity <= 0)
        return E_INVALIDARG;
    if (_Descriptor < 0)
    {
        reason = SystemReason(EBADF);
        return QEL_E_SAX_CANNOT_READ;
    }
    ssize_t count;
    // A signal can interrupt a read before any byte arrives; that is no failure, so the read is
    // repeated.
    do
        count = ::read(_Descriptor, buffer, static_cast<std::size_t>(capacity));
    while (count < 0 && errno == EINTR);
    if (count < 0)
    {
        // The reason is taken before Close, since close may overwrite errno.
        reason = SystemReason(errno);
        Close();
        return QEL_E_SAX_CANNOT_READ;
    }
    if (count == 0)
    {
        _AtEnd = true;
        if (!_Regular)
            Close();
    }
    // The cast loses nothing, as count is at most capacity, itself a 32-bit value.
    bytesRead = static_cast<std::int32_t>(count);
    return S_OK;
}

bool QELFileInputSource::Rewind() noexcept
{
    if (!Rewindable() || ::lseek(_Descriptor, 0, SEEK_SET) != 0)
        return false;
    _AtEnd = false;
    return true;
}

void QELFileInputSource::EndRewinds() noexcept
{
    // A file not yet at its end stays open, so that reading can go on from the current position.
    if (_AtEnd)
        Close();
}

void QELFileInputSource::Close() noexcept
{
    // The check lets Close run repeatedly, as from OpenBytes, after an error and in the
    // destructor, without closing a descriptor twice.
    if (_Descriptor >= 0)
        ::close(_Descriptor);
    _Descriptor = -1;
    _Regular = false;
    _AtEnd = false;
}

QELMetaClass* QELFileInputSource::GetMetaObject() const
{
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("QELFileInputSource", TypeOfClass_Implementation, QELISAXInputSource::MetaObject(),
                               "QELnull", "QelPlatform", static_cast<long>(sizeof(QELFileInputSource)));
    return meta;
}
