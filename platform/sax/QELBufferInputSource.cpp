/*
 * Presents a string as a little-endian UTF-16 byte stream, working out the bytes at each read
 * instead of storing a converted copy. The constructor fixes the mark length and the total;
 * opening or rewinding resets _Offset, and ReadBytes moves it towards _TotalBytes. _Offset counts
 * bytes, mark included, so a read may stop inside the mark or a code unit and the next one resumes
 * there.
 */
#include "sax/QELBufferInputSource.h"

#include "runtime/QELMetaClass.h"

#include <algorithm>

namespace
{
constexpr char16_t kByteOrderMark = 0xFEFF;
const unsigned char kLittleEndianMark[2] = {0xFF, 0xFE};
} // namespace

QELBufferInputSource::QELBufferInputSource(const QELUnicodeString& text, const QELUnicodeString& systemId)
    : QELNamedInputSource(systemId, "UTF-16"), _Text(text)
{
    bool ownMark = !_Text.IsEmpty() && _Text.ConvertToUCChar()[0] == kByteOrderMark;
    _MarkBytes = ownMark ? 0 : sizeof kLittleEndianMark;
    // For the text "<a/>" this is 2 + 2 * 4 = 10 bytes; with its own leading U+FEFF the text has 5
    // units, and 0 + 2 * 5 is again 10.
    _TotalBytes = _MarkBytes + 2 * static_cast<std::size_t>(_Text.GetLengthInChar());
}

HRESULT QELBufferInputSource::Create(const QELUnicodeString& text, const QELUnicodeString& systemId,
                                     QELISAXInputSource_var& source)
{
    source = nullptr;
    QELBufferInputSource* created = new QELBufferInputSource(text, systemId);
    if (created == nullptr)
        return E_OUTOFMEMORY;
    source = QELISAXInputSource_var::Adopt(created);
    return S_OK;
}

HRESULT QELBufferInputSource::OpenBytes(QELUnicodeString&)
{
    _Offset = 0;
    return S_OK;
}

HRESULT QELBufferInputSource::ReadBytes(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString&)
{
    bytesRead = 0;
    if (buffer == nullptr || capacity <= 0)
        return E_INVALIDARG;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    const char16_t* units = _Text.ConvertToUCChar();
    // Once _Offset has reached the total, end equals _Offset, nothing below writes, and the call
    // succeeds with bytesRead 0.
    std::size_t end = std::min(_TotalBytes, _Offset + static_cast<std::size_t>(capacity));
    std::size_t start = _Offset;
    // With an added mark and capacity 3, the first read gives FF, FE and the low byte of unit 0.
    // The second starts at offset 3, where (3 - 2) & 1 is 1, so it gives that unit's high byte and
    // then both bytes of unit 1.
    for (; _Offset < end && _Offset < _MarkBytes; ++_Offset)
        *out++ = kLittleEndianMark[_Offset];
    // Bytes past the mark: even offsets are a unit's low byte, odd ones its high byte.
    if (_Offset < end && ((_Offset - _MarkBytes) & 1) != 0)
    {
        *out++ = static_cast<unsigned char>(units[(_Offset - _MarkBytes) / 2] >> 8);
        ++_Offset;
    }
    for (; _Offset + 2 <= end; _Offset += 2)
    {
        char16_t unit = units[(_Offset - _MarkBytes) / 2];
        *out++ = static_cast<unsigned char>(unit & 0xFF);
        *out++ = static_cast<unsigned char>(unit >> 8);
    }
    // Room for a single byte is left: the low byte goes out now, and the odd offset makes the next
    // read begin with the high byte.
    if (_Offset < end)
    {
        *out++ = static_cast<unsigned char>(units[(_Offset - _MarkBytes) / 2] & 0xFF);
        ++_Offset;
    }
    bytesRead = static_cast<std::int32_t>(_Offset - start);
    return S_OK;
}

QELMetaClass* QELBufferInputSource::GetMetaObject() const
{
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("QELBufferInputSource", TypeOfClass_Implementation, QELISAXInputSource::MetaObject(),
                               "QELnull", "QelPlatform", static_cast<long>(sizeof(QELBufferInputSource)));
    return meta;
}
