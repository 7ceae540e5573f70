#pragma once

#include "QELPlatformExport.h"
#include "string/QELBufferSets.h"
#include "string/QELUnicodeString.h"

#include <cstddef>
#include <cstdint>

// Drops, on one thread, strings that are dropped over and over, such as the names of many
// records deleted together: the drops of a string seen just before are counted, and its
// references go back together when the releaser is destroyed or drops others in its place,
// one atomic operation for many. One thread uses a releaser.
class QEL_PLATFORM_API QELUnicodeStringReleaser
{
public:
    QELUnicodeStringReleaser() noexcept = default;
    // Gives back every reference still counted.
    ~QELUnicodeStringReleaser();
    QELUnicodeStringReleaser(const QELUnicodeStringReleaser&) = delete;
    QELUnicodeStringReleaser& operator=(const QELUnicodeStringReleaser&) = delete;

    // Takes over text's reference, to be given back later, and empties text; a string nobody
    // else holds is left to text, which frees it as usual. Inline: most drops only count.
    void Drop(QELUnicodeString& text) noexcept
    {
        QELUnicodeString::Buffer* const buffer = text._Buffer;
        if (buffer == nullptr)
            return;
        Pending* const set = _Pending[SetOf(buffer)];
        for (int way = 0; way < kWays; ++way)
            if (set[way].Buffer == buffer)
            {
                ++set[way].Drops;
                text._Buffer = nullptr;
                return;
            }
        DropElsewhere(text, set);
    }

private:
    // The references of one string taken over and not yet given back.
    struct Pending
    {
        QELUnicodeString::Buffer* Buffer = nullptr;
        std::int32_t Drops = 0;
    };
    static constexpr int kWays = QELBufferSets::kWays;
    static std::size_t SetOf(const QELUnicodeString::Buffer* buffer) noexcept { return QELBufferSets::SetOf(buffer); }
    // Drop for a string not counted in its set: it takes the place of the set's least recently
    // counted, whose references go back.
    void DropElsewhere(QELUnicodeString& text, Pending* set) noexcept;
    // Gives back the references counted in pending and empties it.
    static void GiveBack(Pending& pending) noexcept;

    Pending _Pending[QELBufferSets::kSets][kWays];
};
