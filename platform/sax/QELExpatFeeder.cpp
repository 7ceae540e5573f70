#include "sax/QELExpatFeeder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace
{
// The most bytes asked of expat for one converted piece.
constexpr std::size_t kLargestConvertedPiece = std::size_t(1) << 30;

// Room for one read, kept per thread between documents: a small document reads a few
// kilobytes into a read's worth of room, and growing a string to that size would clear
// all of it and allocate it afresh for every document. The room is taken out of the
// thread's keeping while in use, so a source that reads another document meanwhile gets
// room of its own; room grown for an unusually long read is not kept.
class ReadRoom
{
public:
    explicit ReadRoom(std::size_t size) : _Room(std::move(Kept())), _Size(KeptSize())
    {
        KeptSize() = 0;
        if (_Size < size)
        {
            _Room.reset(new char[size]);
            _Size = size;
        }
    }
    ReadRoom(const ReadRoom&) = delete;
    ReadRoom& operator=(const ReadRoom&) = delete;
    ~ReadRoom()
    {
        if (_Size > kLargestKeptRoom || KeptSize() >= _Size)
            return;
        Kept() = std::move(_Room);
        KeptSize() = _Size;
    }

    char* Bytes() noexcept { return _Room.get(); }

private:
    static constexpr std::size_t kLargestKeptRoom = std::size_t(1) << 20;

    static std::unique_ptr<char[]>& Kept() noexcept
    {
        thread_local std::unique_ptr<char[]> room;
        return room;
    }
    static std::size_t& KeptSize() noexcept
    {
        thread_local std::size_t size = 0;
        return size;
    }

    std::unique_ptr<char[]> _Room;
    std::size_t _Size;
};

std::int32_t ClampPosition(std::uint64_t value)
{
    // Larger values stop at the limit instead of turning negative: 3000000000 becomes 2147483647.
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value > kMax ? kMax : value);
}
} // namespace

QELExpatFeeder::QELExpatFeeder(QELISAXInputSource& source, std::int32_t readSize) noexcept
    : _Source(source), _SetReadSize(readSize), _ReadSize(readSize)
{
}

QELExpatFeeder::Piece QELExpatFeeder::Begin(const std::string& protocolEncoding)
{
    Piece piece;
    for (;;)
    {
        _Plan = QELPlanEncoding(protocolEncoding, reinterpret_cast<const unsigned char*>(_Carried.data()),
                                _Carried.size(), _SourceEnded);
        if (_Plan.How != QELEncodingPlan::Way::Undecided)
            break;
        // A read of zero bytes succeeds: it sets _SourceEnded, and the next round plans with the
        // knowledge that nothing more will come.
        if (!ReadSource(_Carried, piece))
            return piece;
    }
    if (_Plan.How == QELEncodingPlan::Way::Converted)
        _Decoder.Open(_Plan.Name);
    return piece;
}

QELExpatFeeder::Piece QELExpatFeeder::Read(XML_Parser parser)
{
    // A contradicted plan would be read as it is, so the caller must look at the plan before
    // calling this.
    return _Plan.How == QELEncodingPlan::Way::Converted ? ReadConverted(parser) : ReadAsIs(parser);
}

QELExpatFeeder::Piece QELExpatFeeder::ReadAsIs(XML_Parser parser)
{
    Piece piece;
    const std::size_t carriedCount = _Carried.size();
    const std::int32_t asked = _SourceEnded ? 0 : _ReadSize;
    // At the end with nothing carried the sum is 0; asking for one byte keeps a null result
    // meaning failure.
    void* buffer = XML_GetBuffer(parser, std::max(1, asked + static_cast<int>(carriedCount)));
    if (buffer == nullptr)
    {
        piece.NoBuffer = true;
        return piece;
    }
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    // Bytes held back from the piece before go in front of the new ones, which keeps the
    // document's order.
    std::memcpy(bytes, _Carried.data(), carriedCount);
    std::int32_t count = 0;
    if (asked > 0)
    {
        piece.Status = _Source.Read(bytes + carriedCount, asked, count, piece.Reason);
        if (QELFailed(piece.Status) || !CheckCount(count, asked, piece))
            return piece;
        _SourceEnded = count == 0;
    }
    piece.Last = _SourceEnded;
    const std::size_t total = carriedCount + static_cast<std::size_t>(count);
    const std::size_t ready = _SurrogateGuard.Check(bytes, total, piece.Last);
    // What the guard holds back leads the next piece: if it passes 998 of 1000 bytes, the last 2
    // are kept here.
    _Carried.assign(reinterpret_cast<const char*>(bytes) + ready, total - ready);
    NoteFirstBytes(bytes, ready);
    piece.Ready = static_cast<int>(ready);
    return piece;
}

QELExpatFeeder::Piece QELExpatFeeder::ReadConverted(XML_Parser parser)
{
    Piece piece;
    if (!_SourceEnded && !ReadSource(_Carried, piece))
        return piece;
    // Four bytes of UTF-8 at most per byte read, and room for what the converter holds back.
    const std::size_t room = std::min(_Carried.size() * 4 + 64, kLargestConvertedPiece);
    void* buffer = XML_GetBuffer(parser, static_cast<int>(room));
    if (buffer == nullptr)
    {
        piece.NoBuffer = true;
        return piece;
    }
    char* out = static_cast<char*>(buffer);
    const QELStreamDecoder::Step step =
        _FollowsBytes ? _Decoder.Convert(_Carried.data(), _Carried.size(), out, room, _SourceEnded, _Offsets)
                      : _Decoder.Convert(_Carried.data(), _Carried.size(), out, room, _SourceEnded);
    _Carried.erase(0, step.Used);
    NoteFirstBytes(reinterpret_cast<const unsigned char*>(out), step.Written);
    piece.Ready = static_cast<int>(step.Written);
    piece.Invalid = step.Invalid;
    piece.Last = _SourceEnded && step.Finished;
    return piece;
}

bool QELExpatFeeder::ReadSource(std::string& bytes, Piece& piece)
{
    ReadRoom room(static_cast<std::size_t>(_ReadSize));
    std::int32_t count = 0;
    piece.Status = _Source.Read(room.Bytes(), _ReadSize, count, piece.Reason);
    if (QELFailed(piece.Status) || !CheckCount(count, _ReadSize, piece))
        return false;
    bytes.append(room.Bytes(), static_cast<std::size_t>(count));
    _SourceEnded = count == 0;
    return true;
}

bool QELExpatFeeder::CheckCount(std::int32_t count, std::int32_t asked, Piece& piece)
{
    // Sizes are computed from count, and a negative one would become huge when cast to size_t.
    if (count >= 0 && count <= asked)
        return true;
    piece.Status = QEL_E_SAX_CANNOT_READ;
    piece.Reason = QELUnicodeString("the input source returned an invalid byte count");
    return false;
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
    _SourceEnded = false;
    _Plan = QELEncodingPlan();
    _Carried.clear();
    _SurrogateGuard = QELSurrogateGuard();
    _Decoder.Restart();
    _Offsets.Clear();
    _FirstBytes.clear();
    _StartsWithMark = false;
}

std::int32_t QELExpatFeeder::InvalidLine() const noexcept { return ClampPosition(_Decoder.Line()); }

std::int32_t QELExpatFeeder::InvalidColumn() const noexcept { return ClampPosition(_Decoder.Column()); }

void QELExpatFeeder::NoteFirstBytes(const unsigned char* bytes, std::size_t count)
{
    constexpr std::size_t kLongestMark = 3;
    if (_FirstBytes.size() >= kLongestMark || count == 0)
        return;
    // The first bytes may come in several pieces: after one of 2 bytes, only 1 is taken from the
    // next.
    std::size_t wanted = std::min(kLongestMark - _FirstBytes.size(), count);
    _FirstBytes.append(reinterpret_cast<const char*>(bytes), wanted);
    // rfind from position 0 tests only the start of the string. The marks are those of UTF-8 and
    // of UTF-16 in either byte order.
    _StartsWithMark = _FirstBytes.rfind("\xEF\xBB\xBF", 0) == 0 || _FirstBytes.rfind("\xFF\xFE", 0) == 0 ||
                      _FirstBytes.rfind("\xFE\xFF", 0) == 0;
}
