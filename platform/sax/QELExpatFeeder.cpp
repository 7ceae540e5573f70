#include "QELExpatFeeder.h"

#include <algorithm>
#include <cstring>

QELExpatFeeder::QELExpatFeeder(QELISAXInputSource& source, std::int32_t readSize) noexcept
    : _Source(source), _SetReadSize(readSize), _ReadSize(readSize)
{
}

QELExpatFeeder::Piece QELExpatFeeder::Read(XML_Parser parser)
{
    Piece piece;
    const std::size_t carriedCount = _Carried.size();
    void* buffer = XML_GetBuffer(parser, _ReadSize + static_cast<int>(carriedCount));
    if (buffer == nullptr)
    {
        piece.NoBuffer = true;
        return piece;
    }
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    std::memcpy(bytes, _Carried.data(), carriedCount);
    std::int32_t count = 0;
    piece.Status = _Source.Read(bytes + carriedCount, _ReadSize, count, piece.Reason);
    if (QELFailed(piece.Status))
        return piece;
    if (count < 0 || count > _ReadSize)
    {
        piece.Status = QEL_E_SAX_CANNOT_READ;
        piece.Reason = QELUnicodeString("the input source returned an invalid byte count");
        return piece;
    }
    NoteFirstBytes(bytes + carriedCount, count);
    piece.Last = count == 0;
    const std::size_t total = carriedCount + static_cast<std::size_t>(count);
    const std::size_t ready = _SurrogateGuard.Check(bytes, total, piece.Last);
    _Carried.assign(reinterpret_cast<const char*>(bytes) + ready, total - ready);
    piece.Ready = static_cast<int>(ready);
    return piece;
}

void QELExpatFeeder::Parsed(bool progressed) noexcept
{
    // expat reads a token that spans reads again from its start at every read, so a
    // token far longer than a read (a start tag with a million attributes, a huge
    // comment) would cost time that grows with its length squared. While no callback
    // comes, each read is twice the one before, which keeps the total linear; the
    // callbacks and their order do not depend on how the bytes are split.
    if (progressed)
        _ReadSize = _SetReadSize;
    else if (_ReadSize < kLongestRead)
        _ReadSize = _ReadSize > kLongestRead / 2 ? kLongestRead : _ReadSize * 2;
}

void QELExpatFeeder::Restart() noexcept
{
    _ReadSize = _SetReadSize;
    _Carried.clear();
    _SurrogateGuard = QELSurrogateGuard();
    _FirstBytes.clear();
    _StartsWithMark = false;
}

void QELExpatFeeder::NoteFirstBytes(const unsigned char* bytes, std::int32_t count)
{
    constexpr std::size_t kLongestMark = 3;
    if (_FirstBytes.size() >= kLongestMark || count <= 0)
        return;
    std::size_t wanted = std::min(kLongestMark - _FirstBytes.size(), static_cast<std::size_t>(count));
    _FirstBytes.append(reinterpret_cast<const char*>(bytes), wanted);
    _StartsWithMark = _FirstBytes.rfind("\xEF\xBB\xBF", 0) == 0 || _FirstBytes.rfind("\xFF\xFE", 0) == 0 ||
                      _FirstBytes.rfind("\xFE\xFF", 0) == 0;
}
