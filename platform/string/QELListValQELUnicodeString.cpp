/*
 * Keeps strings in raw memory, of which the first _Size slots hold live objects, so strings are
 * built in place and destroyed by hand. _Lent decides who frees the memory: Grow and Release leave
 * the list with heap storage or none, and lent room is dropped without being freed. Moves go
 * through TakeFrom, which either takes over a heap block or moves the strings singly.
 */
#include "string/QELListValQELUnicodeString.h"

#include "runtime/QELErrors.h"
#include "string/QELShortRuns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Keeps the byte size of the storage within an int, and so the capacity within its 31 bits.
constexpr int kLargestCapacity = std::numeric_limits<int>::max() / static_cast<int>(sizeof(QELUnicodeString));
} // namespace

QELListValQELUnicodeString::QELListValQELUnicodeString(const QELListValQELUnicodeString& other)
    : QELListValQELUnicodeString()
{
    *this = other;
}

QELListValQELUnicodeString::QELListValQELUnicodeString(QELListValQELUnicodeString&& other)
    : QELListValQELUnicodeString()
{
    TakeFrom(other);
}

QELListValQELUnicodeString& QELListValQELUnicodeString::operator=(const QELListValQELUnicodeString& other)
{
    // Without this test, the list would destroy its own strings before copying them.
    if (this == &other)
        return *this;
    // Emptying first keeps the room, lent or heap, for reuse, and leaves Grow no old strings to
    // move.
    RemoveAll(QELCollec::KeepMemory);
    Reserve(other._Size);
    for (int index = 0; index < other._Size; ++index)
        ::new (static_cast<void*>(_Items + index)) QELUnicodeString(other._Items[index]);
    _Size = other._Size;
    return *this;
}

QELListValQELUnicodeString& QELListValQELUnicodeString::operator=(QELListValQELUnicodeString&& other)
{
    if (this == &other)
        return *this;
    // The present storage is kept only when the other list's strings sit in lent room and fit
    // here. Otherwise it is released, which also clears _Lent, so that TakeFrom can take a heap
    // block or grow a new one.
    if (other._Lent == 0 || other._Size > static_cast<int>(_Capacity))
        RemoveAll(QELCollec::FreeMemory);
    else
        RemoveAll(QELCollec::KeepMemory);
    TakeFrom(other);
    return *this;
}

// A list with lent room for 4 moves 3 heap strings into that room one by one, but takes over the
// whole block when there are 6.
void QELListValQELUnicodeString::TakeFrom(QELListValQELUnicodeString& other)
{
    // Heap storage changes hands when the strings do not fit the room here.
    if (other._Lent == 0 && (other._Size > static_cast<int>(_Capacity) || _Lent == 0))
    {
        if (_Lent == 0)
            Release();
        _Items = other._Items;
        _Size = other._Size;
        _Capacity = other._Capacity;
        _Lent = 0;
        // The other list must forget the block, or both destructors would free it.
        other._Items = nullptr;
        other._Size = 0;
        other._Capacity = 0;
        return;
    }
    Reserve(other._Size);
    for (int index = 0; index < other._Size; ++index)
    {
        ::new (static_cast<void*>(_Items + index)) QELUnicodeString(std::move(other._Items[index]));
        other._Items[index].~QELUnicodeString();
    }
    _Size = other._Size;
    // Its strings are already destroyed, so the size must drop to zero before its destructor runs.
    // Its storage stays with it.
    other._Size = 0;
}

void QELListValQELUnicodeString::Grow(int count)
{
    if (count > kLargestCapacity)
        throw std::bad_alloc();
    // Capacity starts at 4 and doubles: from 4, a request for 9 goes through 8 to 16. Near the
    // limit it jumps to the largest capacity instead of overflowing.
    int capacity = _Capacity < 4 ? 4 : static_cast<int>(_Capacity);
    while (capacity < count)
        capacity = capacity > kLargestCapacity / 2 ? kLargestCapacity : 2 * capacity;
    auto* grown = static_cast<QELUnicodeString*>(::operator new(std::size_t(capacity) * sizeof(QELUnicodeString)));
    for (int index = 0; index < _Size; ++index)
    {
        ::new (static_cast<void*>(grown + index)) QELUnicodeString(std::move(_Items[index]));
        _Items[index].~QELUnicodeString();
    }
    // Lent room belongs to the caller and is only left behind; from here on the list owns heap
    // storage.
    if (_Lent == 0)
        ::operator delete(_Items);
    _Items = grown;
    _Capacity = static_cast<std::uint32_t>(capacity);
    _Lent = 0;
}

// Leaves the same state as the default constructor, so a repeated call finds no strings and
// deletes a null pointer, which does nothing.
void QELListValQELUnicodeString::Release() noexcept
{
    for (int index = 0; index < _Size; ++index)
        _Items[index].~QELUnicodeString();
    _Size = 0;
    if (_Lent == 0)
        ::operator delete(_Items);
    _Items = nullptr;
    _Capacity = 0;
    _Lent = 0;
}

QELUnicodeString& QELListValQELUnicodeString::operator[](int position)
{
    // Position 1 is _Items[0]; 0 and Size() + 1 both throw.
    if (position < 1 || position > Size())
        throw QELIndexError(position, Size());
    return _Items[position - 1];
}

const QELUnicodeString& QELListValQELUnicodeString::operator[](int position) const
{
    if (position < 1 || position > Size())
        throw QELIndexError(position, Size());
    return _Items[position - 1];
}

bool QELListValQELUnicodeString::operator==(const QELListValQELUnicodeString& other) const noexcept
{
    if (_Size != other._Size)
        return false;
    for (int index = 0; index < _Size; ++index)
    {
        if (_Items[index] != other._Items[index])
            return false;
    }
    return true;
}

void QELListValQELUnicodeString::RemoveAll(QELCollec::MemoryHandling memory)
{
    if (memory == QELCollec::FreeMemory)
    {
        Release();
        return;
    }
    for (int index = 0; index < _Size; ++index)
        _Items[index].~QELUnicodeString();
    _Size = 0;
}

// A null comparison leaves the order as it is. Equal strings keep their order in lists of up to
// 12, but std::sort does not promise that for longer ones.
void QELListValQELUnicodeString::QuickSort(Comparison compare)
{
    if (compare == nullptr || _Size < 2)
        return;
    const auto before = [compare](const QELUnicodeString& a, const QELUnicodeString& b) { return compare(&a, &b) < 0; };
    if (_Size <= kShortList)
        InsertionSort(before);
    else
        std::sort(_Items, _Items + _Size, before);
}

// Lengths are passed along, so a zero unit does not end a string. "ab" comes before "abc", and a
// surrogate pair, starting at 0xD800 or above, comes before U+E000.
bool QELListValQELUnicodeString::UnitsBefore(const QELUnicodeString& a, const QELUnicodeString& b) noexcept
{
    return QELShortRuns::CompareUnits(a.ConvertToUCChar(), static_cast<std::size_t>(a.GetLengthInChar()),
                                      b.ConvertToUCChar(), static_cast<std::size_t>(b.GetLengthInChar())) < 0;
}

void QELListValQELUnicodeString::SortByUnits()
{
    if (_Size > kShortList)
        SortLongByUnits();
    else
        InsertionSort(UnitsBefore);
}

void QELListValQELUnicodeString::SortLongByUnits() { std::sort(_Items, _Items + _Size, UnitsBefore); }
