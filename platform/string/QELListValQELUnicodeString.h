#pragma once

#include "QELCollec.h"
#include "QELPlatformExport.h"
#include "QELUnicodeString.h"

#include <vector>

// An ordered list of strings held by value, with 1-based positions.
class QEL_PLATFORM_API QELListValQELUnicodeString
{
public:
    // Orders two strings: negative, zero or positive, like strcmp.
    using Comparison = int (*)(const QELUnicodeString*, const QELUnicodeString*);

    // An empty list.
    QELListValQELUnicodeString();
    QELListValQELUnicodeString(const QELListValQELUnicodeString& other);
    QELListValQELUnicodeString(QELListValQELUnicodeString&& other) noexcept;
    ~QELListValQELUnicodeString();
    // Copies every string of the other list.
    QELListValQELUnicodeString& operator=(const QELListValQELUnicodeString& other);
    QELListValQELUnicodeString& operator=(QELListValQELUnicodeString&& other) noexcept;

    // Appends a copy of the string at the end; returns the new size.
    int Append(const QELUnicodeString& text);
    // Appends the string itself at the end, leaving text empty; returns the new size.
    int Append(QELUnicodeString&& text);
    // Number of strings.
    int Size() const noexcept { return static_cast<int>(_Items.size()); }
    // Makes room for count strings.
    void Reserve(int count);
    // The string at a 1-based position; QELIndexError outside 1..Size().
    QELUnicodeString& operator[](int position);
    // The string at a 1-based position; QELIndexError outside 1..Size().
    const QELUnicodeString& operator[](int position) const;
    // True when both have the same size and equal strings at every position.
    bool operator==(const QELListValQELUnicodeString& other) const noexcept;
    // True when the lists differ in size or in any string.
    bool operator!=(const QELListValQELUnicodeString& other) const noexcept { return !(*this == other); }
    // Removes every string.
    void RemoveAll(QELCollec::MemoryHandling memory = QELCollec::FreeMemory);
    // Sorts so that compare(each string, its successor) is never positive; O(n log n).
    void QuickSort(Comparison compare);

private:
    std::vector<QELUnicodeString> _Items;
};
