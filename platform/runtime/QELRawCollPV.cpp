#include "QELRawCollPV.h"

#include "QELErrors.h"

QELRawCollPV::QELRawCollPV(int initialCapacity)
{
    if (initialCapacity > 0)
        _Entries.reserve(static_cast<std::size_t>(initialCapacity));
}

QELRawCollPV::~QELRawCollPV() = default;

int QELRawCollPV::Append(void* pointer)
{
    _Entries.push_back(pointer);
    return Size();
}

void*& QELRawCollPV::operator[](int position)
{
    if (position < 1 || position > Size())
        throw QELIndexError(position, Size());
    return _Entries[static_cast<std::size_t>(position - 1)];
}

void* QELRawCollPV::operator[](int position) const
{
    if (position < 1 || position > Size())
        throw QELIndexError(position, Size());
    return _Entries[static_cast<std::size_t>(position - 1)];
}

void QELRawCollPV::RemoveAll(QELCollec::MemoryHandling memory)
{
    _Entries.clear();
    if (memory == QELCollec::FreeMemory)
        _Entries.shrink_to_fit();
}
