#include "sax/QELConvertedOffsets.h"

#include <algorithm>

void QELConvertedOffsets::Add(std::uint32_t sourceWidth, std::uint32_t utf8Width)
{
    const bool continuesRun = !_Runs.empty() && _Runs.back().utf8Width == utf8Width &&
                              _Runs.back().sourceWidth == sourceWidth && utf8Width != 0;
    if (!continuesRun)
        _Runs.push_back(Run{_Utf8End, _SourceEnd, utf8Width, sourceWidth});
    _Utf8End += utf8Width;
    _SourceEnd += sourceWidth;
}

std::uint64_t QELConvertedOffsets::SourceOffset(std::uint64_t utf8Offset) const noexcept
{
    if (utf8Offset >= _Utf8End)
        return _SourceEnd;
    // The last run that starts at or before the offset: a shift sequence before a character starts
    // where the character starts in UTF-8, and the character's own run comes after it.
    auto after = std::upper_bound(_Runs.begin(), _Runs.end(), utf8Offset,
                                  [](std::uint64_t offset, const Run& run) { return offset < run.utf8Start; });
    const Run& run = *(after - 1);
    if (run.utf8Width == 0)
        return run.sourceStart + run.sourceWidth;
    const std::uint64_t characters = (utf8Offset - run.utf8Start) / run.utf8Width;
    return run.sourceStart + characters * run.sourceWidth;
}

void QELConvertedOffsets::Clear() noexcept
{
    _Runs.clear();
    _Utf8End = 0;
    _SourceEnd = 0;
}
