#pragma once

#include <cstdint>
#include <vector>

// Where the characters of a converted document stand in its own bytes and in the UTF-8 that expat
// reads, so that an offset in the one is known in the other. Characters of the same widths on both
// sides share one run, so that markup in ASCII and text in one script cost a run per change of script.
class QELConvertedOffsets
{
public:
    // Notes the next character: sourceWidth bytes of the document that became utf8Width bytes of
    // UTF-8 (0 for a shift sequence, which writes nothing).
    void Add(std::uint32_t sourceWidth, std::uint32_t utf8Width);
    // The offset in the document of an offset in the UTF-8, which is a character boundary; past the
    // end, the end.
    std::uint64_t SourceOffset(std::uint64_t utf8Offset) const noexcept;
    // Forgets every character: the document is read again from its start.
    void Clear() noexcept;

private:
    struct Run
    {
        std::uint64_t utf8Start;
        std::uint64_t sourceStart;
        std::uint32_t utf8Width;
        std::uint32_t sourceWidth;
    };

    std::vector<Run> _Runs;
    std::uint64_t _Utf8End = 0;
    std::uint64_t _SourceEnd = 0;
};
