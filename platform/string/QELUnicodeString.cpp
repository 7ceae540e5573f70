#include "string/QELUnicodeString.h"

#include "string/QELShortRuns.h"
#include "string/QELUnicodeStringArena.h"
#include "string/QELUtf.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace
{
using Buffer = QELUnicodeString::Buffer;

std::size_t BufferBytes(std::size_t capacity) { return offsetof(Buffer, units) + (capacity + 1) * sizeof(QELUCChar); }

// Refuses a string longer than its int length can tell.
void CheckLength(std::size_t unitCount)
{
    if (unitCount > QELUnicodeString::kLongest)
        throw std::bad_array_new_length();
}

// A buffer with room for capacity units, of any size; its capacity is set by the caller
// when it exceeds kLongest.
Buffer* AllocateRoom(std::size_t capacity)
{
    void* memory = std::malloc(BufferBytes(capacity));
    if (memory == nullptr)
        throw std::bad_alloc();
    Buffer* buffer = static_cast<Buffer*>(memory);
    new (&buffer->refs) std::atomic<std::int32_t>(1);
    buffer->length = 0;
    buffer->capacity = static_cast<std::uint32_t>(capacity);
    new (&buffer->flags) std::atomic<std::uint32_t>(0);
    buffer->units[0] = 0;
    return buffer;
}

Buffer* AllocateBuffer(std::size_t capacity)
{
    CheckLength(capacity);
    return AllocateRoom(capacity);
}

// The narrow forms made so far, by buffer. Few strings ever need one (the texts of a
// report), so they live here rather than a pointer in every buffer.
struct NarrowForms
{
    std::mutex Lock;
    std::unordered_map<const Buffer*, char*> Forms;
};

NarrowForms& Narrow()
{
    // Never destroyed: strings may still be dropped while the process exits.
    static NarrowForms* forms = new NarrowForms;
    return *forms;
}

// Forgets the narrow form of a buffer that has one.
void ForgetNarrowForm(Buffer* buffer)
{
    NarrowForms& narrow = Narrow();
    std::lock_guard<std::mutex> guard(narrow.Lock);
    auto found = narrow.Forms.find(buffer);
    if (found != narrow.Forms.end())
    {
        std::free(found->second);
        narrow.Forms.erase(found);
    }
    buffer->flags.fetch_and(~std::uint32_t(QELUnicodeString::HasNarrowForm), std::memory_order_release);
}

// Forgets the buffer's narrow form, if it has one; called when the buffer changes or dies.
// Most buffers never get one, so the look at their flags stays inline.
inline void DropNarrowForm(Buffer* buffer)
{
    if ((buffer->flags.load(std::memory_order_acquire) & QELUnicodeString::HasNarrowForm) != 0)
        ForgetNarrowForm(buffer);
}

// Decodes UTF-8 into a fresh buffer; a buffer far larger than needed is shrunk.
// UTF-8 never takes fewer bytes than UTF-16 takes units, so a unit a byte is room
// enough; more bytes than a string may hold units may still decode to few enough.
Buffer* DecodeUtf8(const char* utf8, std::size_t byteCount)
{
    if (byteCount == 0)
        return nullptr;
    Buffer* buffer = AllocateRoom(byteCount);
    std::size_t length = QELDecodeUtf8(utf8, byteCount, buffer->units);
    if (length > QELUnicodeString::kLongest)
    {
        std::free(buffer);
        CheckLength(length);
    }
    buffer->length = static_cast<std::uint32_t>(length);
    buffer->units[length] = 0;
    const bool oversized = byteCount > QELUnicodeString::kLongest;
    if (oversized || length * 4 < byteCount * 3)
    {
        void* smaller = std::realloc(buffer, BufferBytes(length));
        if (smaller == nullptr && oversized)
        {
            std::free(buffer);
            throw std::bad_alloc();
        }
        if (smaller != nullptr)
        {
            buffer = static_cast<Buffer*>(smaller);
            buffer->capacity = static_cast<std::uint32_t>(length);
        }
    }
    return buffer;
}

const char kEmptyNarrow[1] = {0};
} // namespace

QELUnicodeString::QELUnicodeString(const char* utf8)
    : _Buffer(utf8 == nullptr ? nullptr : DecodeUtf8(utf8, std::strlen(utf8)))
{
}

QELUnicodeString::QELUnicodeString(const char* utf8, std::size_t byteCount)
    : _Buffer(utf8 == nullptr ? nullptr : DecodeUtf8(utf8, byteCount))
{
}

QELUnicodeString::QELUnicodeString(const QELUCChar* units, std::size_t unitCount) : _Buffer(nullptr)
{
    if (units == nullptr || unitCount == 0)
        return;
    _Buffer = AllocateBuffer(unitCount);
    std::memcpy(_Buffer->units, units, unitCount * sizeof(QELUCChar));
    _Buffer->units[unitCount] = 0;
    _Buffer->length = static_cast<std::uint32_t>(unitCount);
}

QELUnicodeString& QELUnicodeString::operator=(const char* utf8) { return *this = QELUnicodeString(utf8); }

QELUnicodeString& QELUnicodeString::AssignUtf8(const char* utf8, std::size_t byteCount)
{
    if (utf8 == nullptr || byteCount == 0)
        return *this = QELUnicodeString();
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    const bool reusable =
        _Buffer != nullptr && _Buffer->refs.load(std::memory_order_acquire) == 1 && _Buffer->capacity >= byteCount;
    if (!reusable)
        return *this = QELUnicodeString(utf8, byteCount);
    DropNarrowForm(_Buffer);
    const std::size_t length = QELDecodeUtf8(utf8, byteCount, _Buffer->units);
    _Buffer->units[length] = 0;
    _Buffer->length = static_cast<std::uint32_t>(length);
    return *this;
}

int QELUnicodeString::Compare(const QELUnicodeString& a, const QELUnicodeString& b) noexcept
{
    if (a._Buffer == b._Buffer)
        return 0;
    const QELUCChar* left = a.ConvertToUCChar();
    const QELUCChar* right = b.ConvertToUCChar();
    const std::size_t leftLength = static_cast<std::size_t>(a.GetLengthInChar());
    const std::size_t rightLength = static_cast<std::size_t>(b.GetLengthInChar());
    return QELShortRuns::CompareUnits(left, leftLength, right, rightLength);
}

bool QELUnicodeString::operator<(const QELUnicodeString& other) const noexcept { return Compare(*this, other) < 0; }

QELUnicodeString QELUnicodeString::Concat(std::initializer_list<QELUnicodeStringPiece> pieces)
{
    std::size_t length = 0;
    for (const QELUnicodeStringPiece& piece : pieces)
    {
        CheckLength(piece.Count());
        length += piece.Count();
        CheckLength(length);
    }
    QELUnicodeString text;
    if (length == 0)
        return text;
    text._Buffer = AllocateBuffer(length);
    QELUCChar* out = text._Buffer->units;
    for (const QELUnicodeStringPiece& piece : pieces)
    {
        QELShortRuns::CopyUnits(out, piece.Units(), piece.Count());
        out += piece.Count();
    }
    *out = 0;
    text._Buffer->length = static_cast<std::uint32_t>(length);
    return text;
}

void QELUnicodeString::MakeUniqueWithRoom(std::size_t unitCount)
{
    std::size_t length = static_cast<std::size_t>(GetLengthInChar());
    bool unique = _Buffer != nullptr && _Buffer->refs.load(std::memory_order_acquire) == 1;
    if (unique && _Buffer->capacity >= unitCount)
    {
        DropNarrowForm(_Buffer);
        return;
    }
    CheckLength(unitCount);
    std::size_t capacity = std::max(unitCount, unique ? std::size_t(_Buffer->capacity) * 2 : unitCount);
    capacity = std::min(capacity, kLongest);
    Buffer* grown = AllocateBuffer(capacity);
    if (length > 0)
        std::memcpy(grown->units, _Buffer->units, length * sizeof(QELUCChar));
    grown->length = static_cast<std::uint32_t>(length);
    grown->units[length] = 0;
    Drop(_Buffer);
    _Buffer = grown;
}

QELUnicodeString& QELUnicodeString::Append(const QELUCChar* units, std::size_t unitCount)
{
    if (units == nullptr || unitCount == 0)
        return *this;
    if (_Buffer == nullptr)
        return *this = QELUnicodeString(units, unitCount);
    std::size_t length = _Buffer->length;
    CheckLength(unitCount);
    CheckLength(length + unitCount);
    // The source may live in this very buffer; keep it alive while growing.
    bool aliases = units >= _Buffer->units && units <= _Buffer->units + _Buffer->capacity;
    QELUnicodeString keepAlive;
    if (aliases)
        keepAlive = *this;
    MakeUniqueWithRoom(length + unitCount);
    std::memmove(_Buffer->units + length, units, unitCount * sizeof(QELUCChar));
    _Buffer->length = static_cast<std::uint32_t>(length + unitCount);
    _Buffer->units[length + unitCount] = 0;
    return *this;
}

QELUnicodeString& QELUnicodeString::Append(const QELUnicodeString& other)
{
    if (_Buffer == nullptr)
        return *this = other;
    return Append(other.ConvertToUCChar(), static_cast<std::size_t>(other.GetLengthInChar()));
}

QELUnicodeString& QELUnicodeString::Append(const char* utf8) { return Append(QELUnicodeString(utf8)); }

void QELUnicodeString::Reserve(int unitCount)
{
    if (unitCount > GetLengthInChar())
        MakeUniqueWithRoom(static_cast<std::size_t>(unitCount));
}

QELUnicodeString QELUnicodeString::SubString(int start, int count) const
{
    int length = GetLengthInChar();
    start = std::clamp(start, 0, length);
    count = std::clamp(count, 0, length - start);
    if (start == 0 && count == length)
        return *this;
    return QELUnicodeString(ConvertToUCChar() + start, static_cast<std::size_t>(count));
}

int QELUnicodeString::SearchSubString(const QELUnicodeString& text, int start, QELSearchMode mode) const
{
    int length = GetLengthInChar();
    int textLength = text.GetLengthInChar();
    if (mode != QELSearchForward || start > length)
        return -1;
    start = std::max(start, 0);
    const QELUCChar* begin = ConvertToUCChar();
    const QELUCChar* end = begin + length;
    const QELUCChar* needle = text.ConvertToUCChar();
    const QELUCChar* found = std::search(begin + start, end, needle, needle + textLength);
    if (found == end && textLength > 0)
        return -1;
    return static_cast<int>(found - begin);
}

void QELUnicodeString::Free(Buffer* buffer) noexcept
{
    // One look at the flags: the narrow form goes first, the memory back where it came from.
    const std::uint32_t flags = buffer->flags.load(std::memory_order_acquire);
    if ((flags & HasNarrowForm) != 0)
        ForgetNarrowForm(buffer);
    if ((flags & ArenaBuffer) != 0)
        QELUnicodeStringArena::Release(buffer);
    else
        std::free(buffer);
}

const char* QELUnicodeString::CastToCharPtr() const
{
    if (_Buffer == nullptr)
        return kEmptyNarrow;
    NarrowForms& narrow = Narrow();
    if ((_Buffer->flags.load(std::memory_order_acquire) & HasNarrowForm) != 0)
    {
        std::lock_guard<std::mutex> guard(narrow.Lock);
        auto found = narrow.Forms.find(_Buffer);
        if (found != narrow.Forms.end())
            return found->second;
    }
    std::string utf8 = ToUTF8();
    char* made = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (made == nullptr)
        throw std::bad_alloc();
    std::memcpy(made, utf8.c_str(), utf8.size() + 1);
    std::lock_guard<std::mutex> guard(narrow.Lock);
    // Another holder of the same buffer may have made it first; keep theirs.
    auto inserted = narrow.Forms.emplace(_Buffer, made);
    if (!inserted.second)
    {
        std::free(made);
        return inserted.first->second;
    }
    _Buffer->flags.fetch_or(HasNarrowForm, std::memory_order_release);
    return made;
}

std::string QELUnicodeString::ToUTF8() const
{
    std::string utf8;
    QELEncodeUtf8(ConvertToUCChar(), static_cast<std::size_t>(GetLengthInChar()), utf8);
    return utf8;
}
