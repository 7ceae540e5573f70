#include "sax/QELStreamDecoder.h"

#include "sax/QELConvertedOffsets.h"

#include <cerrno>
#include <cstring>

QELStreamDecoder::~QELStreamDecoder()
{
    if (IsOpen())
        iconv_close(_Descriptor);
}

bool QELStreamDecoder::Open(const std::string& name)
{
    if (IsOpen())
        iconv_close(_Descriptor);
    _Descriptor = iconv_open("UTF-8", name.c_str());
    Restart();
    return IsOpen();
}

void QELStreamDecoder::Restart() noexcept
{
    if (IsOpen())
        iconv(_Descriptor, nullptr, nullptr, nullptr, nullptr);
    _Line = 1;
    _Column = 1;
    _AfterCarriageReturn = false;
    _Started = false;
}

QELStreamDecoder::Step QELStreamDecoder::Convert(const char* in, std::size_t count, char* out, std::size_t room,
                                                 bool last)
{
    Step step;
    char* input = const_cast<char*>(in);
    std::size_t inputLeft = count;
    char* output = out;
    std::size_t outputLeft = room;
    bool full = false;
    if (iconv(_Descriptor, &input, &inputLeft, &output, &outputLeft) == static_cast<std::size_t>(-1))
    {
        // EINVAL: the input ends inside a sequence, which the next piece may complete.
        step.Invalid = errno == EILSEQ || (errno == EINVAL && last);
        full = errno == E2BIG;
    }
    if (!step.Invalid && !full && inputLeft == 0 && last)
        full = iconv(_Descriptor, nullptr, nullptr, &output, &outputLeft) == static_cast<std::size_t>(-1);
    step.Used = count - inputLeft;
    step.Written = room - outputLeft;
    step.Finished = !step.Invalid && !full && inputLeft == 0;
    Follow(out, step.Written);
    return step;
}

QELStreamDecoder::Step QELStreamDecoder::Convert(const char* in, std::size_t count, char* out, std::size_t room,
                                                 bool last, QELConvertedOffsets& offsets)
{
    Step step;
    bool full = false;
    while (step.Used < count && !step.Invalid && !full)
    {
        std::size_t used = 0;
        std::size_t written = 0;
        const Outcome outcome =
            ConvertCharacter(in + step.Used, count - step.Used, out + step.Written, room - step.Written, used, written);
        if (outcome == Outcome::Incomplete)
        {
            step.Invalid = last;
            break;
        }
        step.Invalid = outcome == Outcome::Invalid;
        full = outcome == Outcome::Full;
        if (outcome != Outcome::Converted)
            break;
        offsets.Add(static_cast<std::uint32_t>(used), static_cast<std::uint32_t>(written));
        step.Used += used;
        step.Written += written;
    }
    if (!step.Invalid && !full && step.Used == count && last)
    {
        char* output = out + step.Written;
        std::size_t outputLeft = room - step.Written;
        full = iconv(_Descriptor, nullptr, nullptr, &output, &outputLeft) == static_cast<std::size_t>(-1);
        const std::size_t flushed = room - step.Written - outputLeft;
        offsets.Add(0, static_cast<std::uint32_t>(flushed));
        step.Written += flushed;
    }
    step.Finished = !step.Invalid && !full && step.Used == count;
    Follow(out, step.Written);
    return step;
}

QELStreamDecoder::Outcome QELStreamDecoder::ConvertCharacter(const char* in, std::size_t count, char* out,
                                                             std::size_t room, std::size_t& used, std::size_t& written)
{
    // The shortest prefix that iconv takes is one character (or a shift sequence).
    for (std::size_t width = 1; width <= count; ++width)
    {
        char* input = const_cast<char*>(in);
        std::size_t inputLeft = width;
        char* output = out;
        std::size_t outputLeft = room;
        const bool failed =
            iconv(_Descriptor, &input, &inputLeft, &output, &outputLeft) == static_cast<std::size_t>(-1);
        used = width - inputLeft;
        written = room - outputLeft;
        if (!failed || used > 0)
            return Outcome::Converted;
        if (errno == EILSEQ)
            return Outcome::Invalid;
        if (errno == E2BIG)
            return Outcome::Full;
    }
    return Outcome::Incomplete;
}

void QELStreamDecoder::Follow(const char* utf8, std::size_t count) noexcept
{
    std::size_t i = 0;
    if (!_Started && count > 0)
    {
        _Started = true;
        if (count >= 3 && std::memcmp(utf8, "\xEF\xBB\xBF", 3) == 0)
            i = 3;
    }
    for (; i < count; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        if (byte == '\r' || (byte == '\n' && !_AfterCarriageReturn))
        {
            ++_Line;
            _Column = 1;
        }
        else if (byte != '\n' && (byte & 0xC0) != 0x80)
            ++_Column;
        _AfterCarriageReturn = byte == '\r';
    }
}
