#pragma once

#include "QELPlatformExport.h"

#include <cstddef>
#include <string>

// One UTF-16 code unit.
using QELUCChar = char16_t;

// How SearchSubString looks for its text.
enum QELSearchMode
{
    // The first occurrence at or after the start position.
    QELSearchForward = 1
};

// An immutable-by-sharing string of UTF-16 code units.
//
// Copies share one reference-counted buffer, so a copy costs one atomic
// increment and the object itself is one pointer wide. A shared buffer is
// copied only when one of its holders changes it.
class QEL_PLATFORM_API QELUnicodeString
{
public:
    // An empty string.
    QELUnicodeString() noexcept;
    // Decodes NUL-terminated UTF-8 (ASCII literals included); invalid sequences become U+FFFD.
    QELUnicodeString(const char* utf8);
    // Decodes byteCount bytes of UTF-8; invalid sequences become U+FFFD.
    QELUnicodeString(const char* utf8, std::size_t byteCount);
    // Copies unitCount UTF-16 code units, unpaired surrogates and NUL units included.
    QELUnicodeString(const QELUCChar* units, std::size_t unitCount);
    // Shares the other string's buffer.
    QELUnicodeString(const QELUnicodeString& other) noexcept;
    // Takes the other string's buffer and leaves it empty.
    QELUnicodeString(QELUnicodeString&& other) noexcept;
    ~QELUnicodeString();

    // Shares the other string's buffer.
    QELUnicodeString& operator=(const QELUnicodeString& other) noexcept;
    // Takes the other string's buffer and leaves it empty.
    QELUnicodeString& operator=(QELUnicodeString&& other) noexcept;
    // Replaces the content with decoded NUL-terminated UTF-8.
    QELUnicodeString& operator=(const char* utf8);

    // True when both hold the same code units.
    bool operator==(const QELUnicodeString& other) const noexcept;
    // True when the code units differ.
    bool operator!=(const QELUnicodeString& other) const noexcept { return !(*this == other); }
    // Lexicographic order of code units; a proper prefix comes first.
    bool operator<(const QELUnicodeString& other) const noexcept;

    // Appends the other string's code units.
    QELUnicodeString& Append(const QELUnicodeString& other);
    // Appends decoded NUL-terminated UTF-8.
    QELUnicodeString& Append(const char* utf8);
    // Appends unitCount code units.
    QELUnicodeString& Append(const QELUCChar* units, std::size_t unitCount);
    // Makes room for at least unitCount code units without changing the content.
    void Reserve(int unitCount);

    // The count units from start on, clamped to the string; negative values count as 0.
    QELUnicodeString SubString(int start, int count) const;
    // Position of the first occurrence of text at or after start, or -1.
    int SearchSubString(const QELUnicodeString& text, int start = 0,
                        QELSearchMode mode = QELSearchForward) const;

    // Number of UTF-16 code units.
    int GetLengthInChar() const noexcept;
    // True when the string holds no code unit.
    bool IsEmpty() const noexcept { return GetLengthInChar() == 0; }
    // The code units, followed by a NUL unit; valid while the string is alive and unchanged.
    const QELUCChar* ConvertToUCChar() const noexcept;
    // The UTF-8 form, NUL-terminated, unpaired surrogates as U+FFFD; owned by the string,
    // valid while the string (or any copy sharing its buffer) is alive and unchanged.
    const char* CastToCharPtr() const;
    // The UTF-8 form as a standard string, embedded NUL units kept.
    std::string ToUTF8() const;

    // The shared, reference-counted storage of the code units.
    struct Buffer;

private:
    explicit QELUnicodeString(Buffer* buffer) noexcept : _Buffer(buffer) {}
    void MakeUniqueWithRoom(std::size_t unitCount);

    Buffer* _Buffer;
};
