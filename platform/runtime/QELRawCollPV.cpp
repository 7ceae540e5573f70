/*
 * Keeps the pointers in one realloc-managed block: Append calls Grow when size meets capacity, and
 * Reserve resizes the block. Positions start at 1 and array indexes at 0, so both operators check
 * the range and subtract one.
 */
#include "runtime/QELRawCollPV.h"

#include "runtime/QELErrors.h"

#include <cstdlib>
#include <limits>
#include <new>

QELRawCollPV::QELRawCollPV(int initialCapacity) : _Entries(nullptr), _Size(0), _Capacity(0)
{
    if (initialCapacity > 0)
        Reserve(initialCapacity);
}

QELRawCollPV::~QELRawCollPV() { std::free(_Entries); }

void QELRawCollPV::Reserve(int capacity)
{
    // realloc: a large block is moved by remapping its pages, not by copying them.
    void* grown = std::realloc(_Entries, static_cast<std::size_t>(capacity) * sizeof(void*));
    if (grown == nullptr)
        throw std::bad_alloc();
    // Stored only after the null check: a failed realloc leaves the old block valid, so the
    // collection is unchanged when bad_alloc is thrown.
    _Entries = static_cast<void**>(grown);
    _Capacity = capacity;
}

void QELRawCollPV::Grow()
{
    constexpr int kLargest = std::numeric_limits<int>::max();
    if (_Capacity == kLargest)
        throw std::bad_alloc();
    // From empty, capacities run 16, 32, 64 and so on; above half of INT_MAX the next one is
    // INT_MAX, because doubling would overflow int.
    Reserve(_Capacity < 16 ? 16 : (_Capacity > kLargest / 2 ? kLargest : 2 * _Capacity));
}

void*& QELRawCollPV::operator[](int position)
{
    if (position < 1 || position > Size())
        throw QELIndexError(position, Size());
    return _Entries[position - 1];
}

void* QELRawCollPV::operator[](int position) const
{
    if (position < 1 || position > Size())
        throw QELIndexError(position, Size());
    return _Entries[position - 1];
}

void QELRawCollPV::RemoveAll(QELCollec::MemoryHandling memory)
{
    _Size = 0;
    // Otherwise the block and its capacity stay, and later Appends refill it without allocating.
    if (memory != QELCollec::FreeMemory)
        return;
    std::free(_Entries);
    _Entries = nullptr;
    _Capacity = 0;
}
