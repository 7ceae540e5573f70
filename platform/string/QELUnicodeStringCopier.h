#pragma once

#include "QELPlatformExport.h"
#include "string/QELBufferSets.h"
#include "string/QELUnicodeString.h"

#include <cstddef>
#include <cstdint>

// Copies, on one thread, strings that are copied over and over, such as the interned names of
// a document's records: the references of a string seen often are added many at a time, and
// each copy takes one of them without an atomic operation. The copier holds the references it
// has not handed out yet, and so keeps the last strings it copied alive until it is
// destroyed or copies others in their place; the copies behave like any other, on any thread.
class QEL_PLATFORM_API QELUnicodeStringCopier
{
public:
    // References added to a string at a time.
    static constexpr std::int32_t kReferencesAtATime = 1024;
    // The longest string whose references are added ahead, in code units: longer ones are
    // copied as usual, so that the copier keeps no large string alive.
    static constexpr std::uint32_t kLongestKept = 256;

    QELUnicodeStringCopier() noexcept = default;
    // Gives back the references not handed out.
    ~QELUnicodeStringCopier();
    QELUnicodeStringCopier(const QELUnicodeStringCopier&) = delete;
    QELUnicodeStringCopier& operator=(const QELUnicodeStringCopier&) = delete;

    // A copy of text. Inline: the copy of a string seen just before takes a reference held ahead.
    QELUnicodeString Copy(const QELUnicodeString& text) noexcept
    {
        QELUnicodeString::Buffer* const buffer = text._Buffer;
        if (buffer == nullptr)
            return QELUnicodeString();
        Held* const set = _Held[SetOf(buffer)];
        for (int way = 0; way < kWays; ++way)
            if (set[way].Buffer == buffer && set[way].References > 0)
            {
                --set[way].References;
                return QELUnicodeString(buffer);
            }
        return CopyAndHold(text, set);
    }

private:
    // The references held ahead for one string.
    struct Held
    {
        QELUnicodeString::Buffer* Buffer = nullptr;
        std::int32_t References = 0;
    };
    static constexpr int kWays = QELBufferSets::kWays;
    static std::size_t SetOf(const QELUnicodeString::Buffer* buffer) noexcept { return QELBufferSets::SetOf(buffer); }
    // Copy where no reference is held ahead: one is taken as usual for a string nobody else holds
    // (it is seldom copied again), a long one, or one not noted in its set yet, which is then
    // noted in place of the set's least recently noted; for one noted, references are added ahead.
    QELUnicodeString CopyAndHold(const QELUnicodeString& text, Held* set) noexcept;
    // Gives back the references held ahead in held and empties it.
    static void GiveBack(Held& held) noexcept;

    Held _Held[QELBufferSets::kSets][kWays];
};
