#pragma once

#include "QELCollec.h"
#include "QELPlatformExport.h"

// An ordered collection of untyped pointers with 1-based positions.
// It never owns, frees or looks at what its entries point to.
class QEL_PLATFORM_API QELRawCollPV
{
public:
    // An empty collection with room for initialCapacity entries (0: none reserved).
    explicit QELRawCollPV(int initialCapacity = 0);
    // Leaves every pointee alone.
    virtual ~QELRawCollPV();

    QELRawCollPV(const QELRawCollPV&) = delete;
    QELRawCollPV& operator=(const QELRawCollPV&) = delete;

    // Appends the pointer at the end; returns the new size.
    int Append(void* pointer)
    {
        if (_Size == _Capacity)
            Grow();
        _Entries[_Size] = pointer;
        return ++_Size;
    }
    // Number of entries.
    int Size() const noexcept { return _Size; }
    // The writable entry at a 1-based position; QELIndexError outside 1..Size().
    void*& operator[](int position);
    // The entry at a 1-based position; QELIndexError outside 1..Size().
    void* operator[](int position) const;
    // The entries in order, position p at index p - 1, for readers that check the
    // positions themselves; valid until the next Append or RemoveAll.
    void* const* Entries() const noexcept { return _Entries; }
    // Removes every entry; the pointees are left alone.
    void RemoveAll(QELCollec::MemoryHandling memory = QELCollec::FreeMemory);

private:
    // Room for more entries, twice as many as now (at least 16).
    void Grow();
    // Room for at least capacity entries; the storage grows in place where the heap
    // can, so a long collection is neither copied nor touched twice as it grows.
    void Reserve(int capacity);

    void** _Entries;
    int _Size;
    int _Capacity;
};
