#pragma once

#include "QELCollec.h"
#include "QELPlatformExport.h"

#include <vector>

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
    int Append(void* pointer);
    // Number of entries.
    int Size() const noexcept { return static_cast<int>(_Entries.size()); }
    // The writable entry at a 1-based position; QELIndexError outside 1..Size().
    void*& operator[](int position);
    // The entry at a 1-based position; QELIndexError outside 1..Size().
    void* operator[](int position) const;
    // Removes every entry; the pointees are left alone.
    void RemoveAll(QELCollec::MemoryHandling memory = QELCollec::FreeMemory);

private:
    std::vector<void*> _Entries;
};
