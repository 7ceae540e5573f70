#pragma once

#include "QELPlatformExport.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

// One UTF-16 code unit.
using QELUCChar = char16_t;

// How SearchSubString looks for its text.
enum QELSearchMode
{
    // The first occurrence at or after the start position.
    QELSearchForward = 1
};

class QELUnicodeString;
class QELUnicodeStringArena;

// A run of code units for QELUnicodeString::Concat: a string's units or a literal's.
// It points into its source, which must outlive the Concat call.
class QELUnicodeStringPiece
{
public:
    // The units of a string.
    QELUnicodeStringPiece(const QELUnicodeString& text) noexcept;
    // The units of a UTF-16 literal, without its terminating NUL.
    template <std::size_t N>
    QELUnicodeStringPiece(const QELUCChar (&literal)[N]) noexcept : _Units(literal), _Count(N - 1)
    {
    }
    // unitCount units from units on.
    QELUnicodeStringPiece(const QELUCChar* units, std::size_t unitCount) noexcept
        : _Units(units), _Count(units == nullptr ? 0 : unitCount)
    {
    }

    // The first unit.
    const QELUCChar* Units() const noexcept { return _Units; }
    // The number of units.
    std::size_t Count() const noexcept { return _Count; }

private:
    const QELUCChar* _Units;
    std::size_t _Count;
};

// An immutable-by-sharing string of UTF-16 code units.
//
// Copies share one reference-counted buffer, so a copy costs one atomic
// increment and the object itself is one pointer wide. A shared buffer is
// copied only when one of its holders changes it.
//
// A string holds at most kLongest units, since its length is an int: making or
// growing one beyond that throws std::bad_array_new_length (a std::bad_alloc, as
// when memory runs out), before any unit is read or written.
class QEL_PLATFORM_API QELUnicodeString
{
public:
    // The most code units a string holds.
    static constexpr std::size_t kLongest = 0x7FFFFFFF;

    // An empty string.
    QELUnicodeString() noexcept : _Buffer(nullptr) {}
    // Decodes NUL-terminated UTF-8 (ASCII literals included); invalid sequences become U+FFFD.
    QELUnicodeString(const char* utf8);
    // Decodes byteCount bytes of UTF-8; invalid sequences become U+FFFD.
    QELUnicodeString(const char* utf8, std::size_t byteCount);
    // Copies unitCount UTF-16 code units, unpaired surrogates and NUL units included.
    QELUnicodeString(const QELUCChar* units, std::size_t unitCount);
    // Shares the other string's buffer.
    QELUnicodeString(const QELUnicodeString& other) noexcept : _Buffer(other._Buffer) { Retain(_Buffer); }
    // Takes the other string's buffer and leaves it empty.
    QELUnicodeString(QELUnicodeString&& other) noexcept : _Buffer(other._Buffer) { other._Buffer = nullptr; }
    ~QELUnicodeString() { Drop(_Buffer); }

    // Shares the other string's buffer.
    QELUnicodeString& operator=(const QELUnicodeString& other) noexcept
    {
        Retain(other._Buffer);
        Drop(_Buffer);
        _Buffer = other._Buffer;
        return *this;
    }
    // Takes the other string's buffer and leaves it empty.
    QELUnicodeString& operator=(QELUnicodeString&& other) noexcept
    {
        if (this != &other)
        {
            Drop(_Buffer);
            _Buffer = other._Buffer;
            other._Buffer = nullptr;
        }
        return *this;
    }
    // Replaces the content with decoded NUL-terminated UTF-8.
    QELUnicodeString& operator=(const char* utf8);
    // Replaces the content with byteCount bytes of decoded UTF-8, in the string's own
    // buffer when no other string shares it and it is large enough.
    QELUnicodeString& AssignUtf8(const char* utf8, std::size_t byteCount);

    // True when both hold the same code units.
    bool operator==(const QELUnicodeString& other) const noexcept
    {
        if (_Buffer == other._Buffer)
            return true;
        const int length = GetLengthInChar();
        return length == other.GetLengthInChar() &&
               std::memcmp(ConvertToUCChar(), other.ConvertToUCChar(), std::size_t(length) * sizeof(QELUCChar)) == 0;
    }
    // True when the code units differ.
    bool operator!=(const QELUnicodeString& other) const noexcept { return !(*this == other); }
    // Lexicographic order of code units; a proper prefix comes first.
    bool operator<(const QELUnicodeString& other) const noexcept;
    // Negative, zero or positive as a comes before, equals or comes after b in the order of operator<.
    static int Compare(const QELUnicodeString& a, const QELUnicodeString& b) noexcept;

    // The pieces joined into one new string, allocated once.
    static QELUnicodeString Concat(std::initializer_list<QELUnicodeStringPiece> pieces);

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
    int SearchSubString(const QELUnicodeString& text, int start = 0, QELSearchMode mode = QELSearchForward) const;

    // Number of UTF-16 code units.
    int GetLengthInChar() const noexcept { return _Buffer == nullptr ? 0 : static_cast<int>(_Buffer->length); }
    // True when the string holds no code unit.
    bool IsEmpty() const noexcept { return GetLengthInChar() == 0; }
    // True when other strings share this one's buffer at this moment.
    bool IsShared() const noexcept { return _Buffer != nullptr && _Buffer->refs.load(std::memory_order_relaxed) > 1; }
    // True when the buffer was carved from a QELUnicodeStringArena.
    bool IsCarved() const noexcept
    {
        return _Buffer != nullptr && (_Buffer->flags.load(std::memory_order_relaxed) & ArenaBuffer) != 0;
    }
    // The code units, followed by a NUL unit; valid while the string is alive and unchanged.
    const QELUCChar* ConvertToUCChar() const noexcept { return _Buffer == nullptr ? u"" : _Buffer->units; }
    // The UTF-8 form, NUL-terminated, unpaired surrogates as U+FFFD; owned by the string,
    // valid while the string (or any copy sharing its buffer) is alive and unchanged.
    const char* CastToCharPtr() const;
    // The UTF-8 form as a standard string, embedded NUL units kept.
    std::string ToUTF8() const;

    // The shared, reference-counted storage of the code units, NUL-terminated.
    struct Buffer
    {
        std::atomic<std::int32_t> refs;
        std::uint32_t length;
        std::uint32_t capacity;
        // BufferFlags.
        std::atomic<std::uint32_t> flags;
        QELUCChar units[1];
    };
    // What a buffer's flags tell.
    enum BufferFlags : std::uint32_t
    {
        // The memory comes from a chunk of a QELUnicodeStringArena, not from malloc.
        ArenaBuffer = 1,
        // A narrow form was made (narrow forms are kept apart, few strings need one).
        HasNarrowForm = 2
    };

private:
    friend class QELUnicodeStringArena;
    friend class QELUnicodeStringCopier;
    friend class QELUnicodeStringReleaser;
    // Takes over a buffer with one reference.
    explicit QELUnicodeString(Buffer* adopted) noexcept : _Buffer(adopted) {}

    static void Retain(Buffer* buffer) noexcept
    {
        if (buffer != nullptr)
            buffer->refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Drop(Buffer* buffer) noexcept
    {
        if (buffer == nullptr)
            return;
        // A holder of the only reference shares the buffer with no thread, so no other
        // holder can appear while it frees the buffer: no atomic write is needed.
        if (buffer->refs.load(std::memory_order_acquire) == 1 ||
            buffer->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Free(buffer);
    }
    static void Free(Buffer* buffer) noexcept;
    void MakeUniqueWithRoom(std::size_t unitCount);

    Buffer* _Buffer;
};

inline QELUnicodeStringPiece::QELUnicodeStringPiece(const QELUnicodeString& text) noexcept
    : _Units(text.ConvertToUCChar()), _Count(static_cast<std::size_t>(text.GetLengthInChar()))
{
}
