#pragma once

#include "QELPlatformExport.h"
#include "memory/QELChunkHeap.h"
#include "memory/QELMemoryPoison.h"
#include "string/QELUnicodeString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>

// Carves the buffers of strings that are made and dropped together, such as the texts
// recorded from one document, out of QELChunkHeap's chunks: no heap call and no heap
// header per string, and the strings of a document lie together. The strings behave like
// any other, on any thread, and may outlive the arena: a chunk goes back to the heap
// once the arena has moved past it and its last string is dropped. Strings dropped
// early leave their room unused until then, so an arena suits strings of one lifetime.
// One thread at a time makes strings through an arena.
class QEL_PLATFORM_API QELUnicodeStringArena
{
public:
    // The longest string carved, in code units; longer ones come from the heap.
    static constexpr std::size_t kLongestCarved = 4096;

    // An arena that holds no chunk yet.
    QELUnicodeStringArena() noexcept;
    // Stops carving; the strings made stay valid.
    ~QELUnicodeStringArena();
    QELUnicodeStringArena(const QELUnicodeStringArena&) = delete;
    QELUnicodeStringArena& operator=(const QELUnicodeStringArena&) = delete;

    // A string holding a copy of unitCount units.
    QELUnicodeString Make(const QELUCChar* units, std::size_t unitCount);
    // The pieces joined into one string.
    QELUnicodeString Concat(std::initializer_list<QELUnicodeStringPiece> pieces);
    // A string of unitCount units whose units the caller writes through units, all of
    // them, before the string is read or copied; empty (units null) for 0 units.
    // Inline: callers carve many short strings, and most fit the stretch already prepared.
    QELUnicodeString Allocate(std::size_t unitCount, QELUCChar*& units)
    {
        const std::size_t bytes = BufferBytes(unitCount);
        if (unitCount - 1 >= kLongestCarved || std::size_t(_End - _Next) < bytes)
            return AllocateElsewhere(unitCount, units);
        QELUnicodeString::Buffer* buffer = reinterpret_cast<QELUnicodeString::Buffer*>(_Next);
        QELUnpoisonMemory(buffer, bytes);
        _Next += bytes;
        ++_Carved;
        new (&buffer->refs) std::atomic<std::int32_t>(1);
        buffer->length = static_cast<std::uint32_t>(unitCount);
        buffer->capacity = static_cast<std::uint32_t>(unitCount);
        new (&buffer->flags) std::atomic<std::uint32_t>(QELUnicodeString::ArenaBuffer);
        buffer->units[unitCount] = 0;
        units = buffer->units;
        return QELUnicodeString(buffer);
    }
    // byteCount bytes of UTF-8 decoded (invalid sequences as U+FFFD) straight into a
    // string carved with room for byteCount units, the room left unused given back.
    QELUnicodeString DecodeUtf8(const char* utf8, std::size_t byteCount);

private:
    friend class QELUnicodeString;
    // The bytes a carved buffer of capacity units takes, header and NUL included.
    static constexpr std::size_t BufferBytes(std::size_t capacity) noexcept
    {
        return (offsetof(QELUnicodeString::Buffer, units) + (capacity + 1) * sizeof(QELUCChar) + 7) & ~std::size_t(7);
    }
    // Allocate where the inline path does not serve: no unit, a new stretch or chunk, or the heap.
    QELUnicodeString AllocateElsewhere(std::size_t unitCount, QELUCChar*& units);
    // The memory of a buffer of capacity units from the current chunk, or null.
    QELUnicodeString::Buffer* Carve(std::size_t capacity) noexcept;
    // Makes room for bytes more in the current chunk or a new one; false when no chunk
    // can be had.
    bool MakeRoom(std::size_t bytes) noexcept;
    // Moves the end of the carved stretch on within the current chunk, preparing its
    // pages, so that bytes more fit; false when the chunk has no such room.
    bool Extend(std::size_t bytes) noexcept;
    // Stops carving from the current chunk.
    void CloseChunk() noexcept;
    // The start of every chunk: the strings carved and not yet dropped, plus a carving
    // reference while the arena carves from it.
    struct ChunkHeader
    {
        std::atomic<std::int64_t> References;
    };
    // Gives back a carved buffer whose last reference is gone. Inline in the string's
    // release: every carved string goes this way.
    static void Release(QELUnicodeString::Buffer* buffer) noexcept
    {
        auto* chunk = static_cast<ChunkHeader*>(QELChunkHeap::ChunkOf(buffer));
        QELPoisonMemory(buffer, BufferBytes(buffer->capacity));
        if (chunk->References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            FreeChunk(chunk);
    }
    // Gives a chunk whose last reference is gone back to the heap.
    static void FreeChunk(ChunkHeader* chunk) noexcept;

    char* _Next;
    char* _End;
    std::size_t _Carved;
};
