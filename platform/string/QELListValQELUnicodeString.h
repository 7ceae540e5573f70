#pragma once

#include "QELCollec.h"
#include "QELPlatformExport.h"
#include "QELUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

// An ordered list of strings held by value, with 1-based positions.
// Its strings live on the heap, or in room its owner lends it (a record's tail, a
// stack array), which spares a heap block per list where lists are many and short.
class QEL_PLATFORM_API QELListValQELUnicodeString
{
public:
    // Orders two strings: negative, zero or positive, like strcmp.
    using Comparison = int (*)(const QELUnicodeString*, const QELUnicodeString*);

    // An empty list.
    QELListValQELUnicodeString() noexcept : _Items(nullptr), _Size(0), _Capacity(0), _Lent(0) {}
    // An empty list that keeps up to capacity strings in room, raw memory the caller
    // keeps alive and leaves alone while the list lives; more strings move to the heap.
    QELListValQELUnicodeString(void* room, int capacity) noexcept
        : _Items(static_cast<QELUnicodeString*>(room)), _Size(0),
          _Capacity(room == nullptr || capacity < 0 ? 0u : static_cast<std::uint32_t>(capacity)), _Lent(1)
    {
    }
    QELListValQELUnicodeString(const QELListValQELUnicodeString& other);
    // Takes the other list's heap storage, or moves its strings out of lent room.
    QELListValQELUnicodeString(QELListValQELUnicodeString&& other);
    // An empty list that keeps up to capacity strings in room (as above) and moves the
    // strings of other there, or takes other's heap storage when they do not fit.
    QELListValQELUnicodeString(QELListValQELUnicodeString&& other, void* room, int capacity)
        : QELListValQELUnicodeString(room, capacity)
    {
        // Strings in lent room that fit here move one by one, without a call: each record
        // of a start tag takes its strings this way.
        if (other._Lent == 0 || other._Size > static_cast<int>(_Capacity))
        {
            TakeFrom(other);
            return;
        }
        for (int index = 0; index < other._Size; ++index)
        {
            ::new (static_cast<void*>(_Items + index)) QELUnicodeString(std::move(other._Items[index]));
            other._Items[index].~QELUnicodeString();
        }
        _Size = other._Size;
        other._Size = 0;
    }
    ~QELListValQELUnicodeString()
    {
        // Strings in lent room go without a call: a record's tail holds its strings so.
        if (_Lent == 0)
        {
            Release();
            return;
        }
        for (int index = 0; index < _Size; ++index)
            _Items[index].~QELUnicodeString();
    }
    // Copies every string of the other list.
    QELListValQELUnicodeString& operator=(const QELListValQELUnicodeString& other);
    QELListValQELUnicodeString& operator=(QELListValQELUnicodeString&& other);

    // Appends a copy of the string at the end; returns the new size.
    int Append(const QELUnicodeString& text)
    {
        if (_Size == static_cast<int>(_Capacity))
            Grow(_Size + 1);
        ::new (static_cast<void*>(_Items + _Size)) QELUnicodeString(text);
        return ++_Size;
    }
    // Appends the string itself at the end, leaving text empty; returns the new size.
    int Append(QELUnicodeString&& text)
    {
        if (_Size == static_cast<int>(_Capacity))
            Grow(_Size + 1);
        ::new (static_cast<void*>(_Items + _Size)) QELUnicodeString(std::move(text));
        return ++_Size;
    }
    // Number of strings.
    int Size() const noexcept { return _Size; }
    // Makes room for count strings.
    void Reserve(int count)
    {
        if (count > static_cast<int>(_Capacity))
            Grow(count);
    }
    // The string at a 1-based position; QELIndexError outside 1..Size().
    QELUnicodeString& operator[](int position);
    // The string at a 1-based position; QELIndexError outside 1..Size().
    const QELUnicodeString& operator[](int position) const;
    // True when both have the same size and equal strings at every position.
    bool operator==(const QELListValQELUnicodeString& other) const noexcept;
    // True when the lists differ in size or in any string.
    bool operator!=(const QELListValQELUnicodeString& other) const noexcept { return !(*this == other); }
    // Removes every string; FreeMemory also gives the storage back (lent room is forgotten).
    void RemoveAll(QELCollec::MemoryHandling memory = QELCollec::FreeMemory);
    // Sorts so that compare(each string, its successor) is never positive; O(n log n).
    void QuickSort(Comparison compare);
    // Sorts into ascending code unit order (operator<), a proper prefix first: the few strings
    // of a start tag by insertion, longer lists by the general sort.
    void SortByUnits();

private:
    // The longest list sorted by insertion.
    static constexpr int kShortList = 12;

    // Code unit order (operator<), a proper prefix first.
    static bool UnitsBefore(const QELUnicodeString& a, const QELUnicodeString& b) noexcept;
    // Sorts the strings by insertion so that before(successor, string) is never true:
    // for lists of at most kShortList strings, where it beats the general sort.
    template <class Before>
    void InsertionSort(Before before)
    {
        QELUnicodeString* items = _Items;
        for (int i = 1; i < _Size; ++i)
        {
            if (!before(items[i], items[i - 1]))
                continue;
            QELUnicodeString moving = std::move(items[i]);
            int j = i;
            do
            {
                items[j] = std::move(items[j - 1]);
                --j;
            } while (j > 0 && before(moving, items[j - 1]));
            items[j] = std::move(moving);
        }
    }
    // SortByUnits for lists longer than kShortList.
    void SortLongByUnits();
    // Moves the strings to heap storage for at least count strings.
    void Grow(int count);
    // Destroys every string and gives heap storage back.
    void Release() noexcept;
    // Moves other's strings or storage here, this list being empty.
    void TakeFrom(QELListValQELUnicodeString& other);

    QELUnicodeString* _Items;
    int _Size;
    // The room at _Items, in strings; _Lent tells that the room is not the list's to free.
    std::uint32_t _Capacity : 31;
    std::uint32_t _Lent : 1;
};
