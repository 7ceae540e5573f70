#include "output/NodeWindow.h"

#include <algorithm>

namespace
{

constexpr std::string_view kCutMark = "\xE2\x80\xA6"; // U+2026 HORIZONTAL ELLIPSIS

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

// The byte offset of character index in text (text's size past its last character).
std::size_t ByteOffset(std::string_view text, std::size_t index)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (!IsContinuation(text[at]) && characters++ == index)
            return at;
    return text.size();
}

// The index of the first character in which the two texts differ (the shorter's length when one
// is the start of the other).
std::size_t FirstDifferentCharacter(std::string_view first, std::string_view second)
{
    const auto parted = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    std::size_t at = static_cast<std::size_t>(parted.first - first.begin());
    // A multi-byte character that differs in a later byte starts before the mismatch.
    while (at > 0 && at < first.size() && IsContinuation(first[at]))
        --at;
    return CharacterCount(first.substr(0, at));
}

// width characters of text from character start, moved back where text ends sooner, marked where cut.
std::string Window(std::string_view text, std::size_t start, std::size_t width)
{
    const std::size_t count = CharacterCount(text);
    if (width == 0 || count <= width)
        return std::string(text);
    start = std::min(start, count - width);
    const std::size_t begin = ByteOffset(text, start);
    const std::size_t end = begin + ByteOffset(text.substr(begin), width);
    std::string shown;
    if (start > 0)
        shown += kCutMark;
    shown += text.substr(begin, end - begin);
    if (start + width < count)
        shown += kCutMark;
    return shown;
}

} // namespace

NodeWindows WindowsAroundChange(std::string_view first, std::string_view second, std::size_t width)
{
    const std::size_t change = FirstDifferentCharacter(first, second);
    // Half the window shows what leads up to the change.
    const std::size_t start = change > width / 2 ? change - width / 2 : 0;
    return NodeWindows{Window(first, start, width), Window(second, start, width)};
}

std::string HeadOf(std::string_view text, std::size_t width) { return Window(text, 0, width); }
