#pragma once

#include "runtime/QELInlining.h"
#include "string/QELShortRuns.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// The bytes of a run of character data while the reader gathers it: an append that
// fits needs no call beyond the copy, and the storage is kept from run to run.
class QELTextBuffer
{
public:
    // True when no byte is held.
    bool Empty() const noexcept { return _Size == 0; }
    // The bytes held.
    const char* Data() const noexcept { return _Bytes.get(); }
    // The number of bytes held.
    std::size_t Size() const noexcept { return _Size; }
    // Forgets the bytes, keeping the storage.
    void Clear() noexcept { _Size = 0; }
    // Appends count bytes.
    void Append(const char* bytes, std::size_t count)
    {
        // A short piece that fits is copied in line; the rest leaves by a tail call, so
        // that a caller's common path needs no call frame.
        if (count <= kShortPiece && count <= _Capacity - _Size)
        {
            QELShortRuns::CopyShortBytes(_Bytes.get() + _Size, bytes, count);
            _Size += count;
            return;
        }
        AppendLong(bytes, count);
    }
    // Forgets the bytes and gives the storage back when it is larger than keep bytes.
    void Trim(std::size_t keep) noexcept
    {
        _Size = 0;
        if (_Capacity > keep)
        {
            _Bytes.reset();
            _Capacity = 0;
        }
    }

private:
    static constexpr std::size_t kShortPiece = 16;
    // expat hands text over in short pieces (each line break alone).
    QEL_NOINLINE void AppendLong(const char* bytes, std::size_t count)
    {
        if (count > _Capacity - _Size)
            Grow(_Size + count);
        std::memcpy(_Bytes.get() + _Size, bytes, count);
        _Size += count;
    }
    void Grow(std::size_t needed)
    {
        std::size_t capacity = _Capacity < 256 ? 256 : _Capacity;
        while (capacity < needed)
            capacity *= 2;
        std::unique_ptr<char[]> bytes(new char[capacity]);
        if (_Size > 0)
            std::memcpy(bytes.get(), _Bytes.get(), _Size);
        _Bytes = std::move(bytes);
        _Capacity = capacity;
    }

    std::unique_ptr<char[]> _Bytes;
    std::size_t _Size = 0;
    std::size_t _Capacity = 0;
};
