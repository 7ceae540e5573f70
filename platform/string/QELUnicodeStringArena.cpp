#include "string/QELUnicodeStringArena.h"

#include "memory/QELChunkHeap.h"
#include "memory/QELMemoryPoison.h"
#include "string/QELShortRuns.h"
#include "string/QELUtf.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
using Buffer = QELUnicodeString::Buffer;

constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kAlignment = 8;
// Keeps a chunk alive while the arena carves from it; far above any string count.
constexpr std::int64_t kCarvingReference = std::int64_t(1) << 40;

static_assert(kAlignment == 8, "BufferBytes rounds to eight bytes");

// Gives the whole pages of a stretch that was prepared but never carved back to the
// system: the strings of a closed chunk may live long, and nothing is carved there again.
// A chunk's first stretch is never prepared: its pages fault in as they are written, and
// none past the last carve was.
void ReleasePages(char* begin, char* end) noexcept
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    char* const firstStretchEnd = static_cast<char*>(QELChunkHeap::ChunkOf(begin)) + QELChunkHeap::kFirstStretchBytes;
    if (begin < firstStretchEnd)
        begin = firstStretchEnd;
    constexpr std::uintptr_t kPageBytes = 4096;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(begin) + kPageBytes - 1) & ~(kPageBytes - 1);
    const std::uintptr_t stop = reinterpret_cast<std::uintptr_t>(end) & ~(kPageBytes - 1);
    if (stop > start)
        madvise(reinterpret_cast<void*>(start), stop - start, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}
} // namespace

QELUnicodeStringArena::QELUnicodeStringArena() noexcept : _Next(nullptr), _End(nullptr), _Carved(0) {}

QELUnicodeStringArena::~QELUnicodeStringArena() { CloseChunk(); }

void QELUnicodeStringArena::CloseChunk() noexcept
{
    if (_End == nullptr)
        return;
    auto* chunk = static_cast<ChunkHeader*>(QELChunkHeap::ChunkOf(_End - 1));
    const std::int64_t carved = static_cast<std::int64_t>(_Carved);
    ReleasePages(_Next, _End);
    _Next = _End = nullptr;
    _Carved = 0;
    const std::int64_t dropped = kCarvingReference - carved;
    if (chunk->References.fetch_sub(dropped, std::memory_order_acq_rel) == dropped)
        FreeChunk(chunk);
}

bool QELUnicodeStringArena::MakeRoom(std::size_t bytes) noexcept
{
    if (Extend(bytes))
        return true;
    CloseChunk();
    void* memory = QELChunkHeap::Allocate();
    if (memory == nullptr)
        return false;
    new (memory) ChunkHeader{{kCarvingReference}};
    _Next = static_cast<char*>(memory) + kHeaderBytes;
    _End = _Next;
    QELPoisonMemory(_Next, QELChunkHeap::kChunkBytes - kHeaderBytes);
    Extend(bytes);
    return true;
}

// Inline in the functions that carve: most carves fit in the stretch already prepared.
inline Buffer* QELUnicodeStringArena::Carve(std::size_t capacity) noexcept
{
    const std::size_t bytes = BufferBytes(capacity);
    if (std::size_t(_End - _Next) < bytes && !MakeRoom(bytes))
        return nullptr;
    Buffer* buffer = reinterpret_cast<Buffer*>(_Next);
    QELUnpoisonMemory(buffer, bytes);
    _Next += bytes;
    ++_Carved;
    new (&buffer->refs) std::atomic<std::int32_t>(1);
    buffer->length = 0;
    buffer->capacity = static_cast<std::uint32_t>(capacity);
    new (&buffer->flags) std::atomic<std::uint32_t>(QELUnicodeString::ArenaBuffer);
    buffer->units[0] = 0;
    return buffer;
}

bool QELUnicodeStringArena::Extend(std::size_t bytes) noexcept
{
    if (_End == nullptr)
        return false;
    char* chunkEnd = static_cast<char*>(QELChunkHeap::ChunkOf(_End - 1)) + QELChunkHeap::kChunkBytes;
    if (std::size_t(chunkEnd - _Next) < bytes)
        return false;
    // The next stretch, at least as far as this buffer reaches.
    std::size_t stretch = QELChunkHeap::StretchAt(_End);
    if (stretch < bytes)
        stretch = bytes;
    char* end = std::size_t(chunkEnd - _End) < stretch ? chunkEnd : _End + stretch;
    if (end < _Next + bytes)
        end = _Next + bytes;
    QELChunkHeap::PreparePages(_End, std::size_t(end - _End));
    _End = end;
    return true;
}

void QELUnicodeStringArena::FreeChunk(ChunkHeader* chunk) noexcept
{
    static_assert(sizeof(ChunkHeader) <= kHeaderBytes, "the chunk header fits before the first buffer");
    chunk->~ChunkHeader();
    QELUnpoisonMemory(chunk, QELChunkHeap::kChunkBytes);
    QELChunkHeap::Free(chunk);
}

QELUnicodeString QELUnicodeStringArena::AllocateElsewhere(std::size_t unitCount, QELUCChar*& units)
{
    units = nullptr;
    if (unitCount == 0)
        return QELUnicodeString();
    Buffer* buffer = unitCount <= kLongestCarved ? Carve(unitCount) : nullptr;
    if (buffer == nullptr)
    {
        // From the heap: a string of the right length to overwrite.
        QELUnicodeString text;
        text.MakeUniqueWithRoom(unitCount);
        text._Buffer->length = static_cast<std::uint32_t>(unitCount);
        text._Buffer->units[unitCount] = 0;
        units = text._Buffer->units;
        return text;
    }
    buffer->length = static_cast<std::uint32_t>(unitCount);
    buffer->units[unitCount] = 0;
    units = buffer->units;
    return QELUnicodeString(buffer);
}

QELUnicodeString QELUnicodeStringArena::DecodeUtf8(const char* utf8, std::size_t byteCount)
{
    if (utf8 == nullptr || byteCount == 0)
        return QELUnicodeString();
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    Buffer* buffer = byteCount <= kLongestCarved ? Carve(byteCount) : nullptr;
    if (buffer == nullptr)
        return QELUnicodeString(utf8, byteCount);
    const std::size_t length = QELDecodeUtf8(utf8, byteCount, buffer->units);
    buffer->units[length] = 0;
    buffer->length = static_cast<std::uint32_t>(length);
    // The buffer is the last one carved, so the room its units did not take is carved next.
    char* end = reinterpret_cast<char*>(buffer) + BufferBytes(length);
    if (end < _Next)
    {
        QELPoisonMemory(end, std::size_t(_Next - end));
        _Next = end;
        buffer->capacity = static_cast<std::uint32_t>(length);
    }
    return QELUnicodeString(buffer);
}

QELUnicodeString QELUnicodeStringArena::Make(const QELUCChar* units, std::size_t unitCount)
{
    return Concat({QELUnicodeStringPiece(units, unitCount)});
}

QELUnicodeString QELUnicodeStringArena::Concat(std::initializer_list<QELUnicodeStringPiece> pieces)
{
    // Pieces that would wrap the sum round go to the string's own refusal.
    std::size_t length = 0;
    for (const QELUnicodeStringPiece& piece : pieces)
    {
        if (piece.Count() > QELUnicodeString::kLongest)
            return QELUnicodeString::Concat(pieces);
        length += piece.Count();
    }
    if (length == 0)
        return QELUnicodeString();
    Buffer* buffer = length <= kLongestCarved ? Carve(length) : nullptr;
    if (buffer == nullptr)
        return QELUnicodeString::Concat(pieces);
    QELUCChar* out = buffer->units;
    for (const QELUnicodeStringPiece& piece : pieces)
    {
        QELShortRuns::CopyUnits(out, piece.Units(), piece.Count());
        out += piece.Count();
    }
    *out = 0;
    buffer->length = static_cast<std::uint32_t>(length);
    return QELUnicodeString(buffer);
}
