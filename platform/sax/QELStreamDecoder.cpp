/*
 * Runs a document through iconv to UTF-8, letting a second converter read what the first one
 * refuses. Open has to succeed before Convert is called, and the pieces have to arrive in order,
 * each beginning with the bytes the last call left unused, because the descriptor's state and the
 * line and column carry over between calls. Convert loops over iconv and turns to Recover at an
 * invalid sequence; errno is the channel between them, so nothing that could change it may come in
 * between. What was written then passes through Follow, which keeps the position.
 */
#include "sax/QELStreamDecoder.h"

#include "sax/QELConvertedOffsets.h"

#include <cerrno>
#include <cstring>

namespace
{
// Longest character a fallback converter is asked to read, in bytes.
constexpr std::size_t kLongestFallbackCharacter = 4;
} // namespace

QELStreamDecoder::~QELStreamDecoder() { Close(); }

void QELStreamDecoder::Close() noexcept
{
    if (IsOpen())
        iconv_close(_Descriptor);
    // Tested on its own, since IsOpen looks at the primary only. Both handles end as kClosed, so
    // closing twice does nothing the second time.
    if (_Fallback != kClosed)
        iconv_close(_Fallback);
    _Descriptor = kClosed;
    _Fallback = kClosed;
}

bool QELStreamDecoder::Open(const std::string& name)
{
    Close();
    // Without a plus sign joined is npos and substr(0, npos) is the whole name. Only the first
    // plus sign splits, so "A+B" opens A and then B.
    const std::size_t joined = name.find('+');
    _Descriptor = iconv_open("UTF-8", name.substr(0, joined).c_str());
    if (IsOpen() && joined != std::string::npos)
    {
        _Fallback = iconv_open("UTF-8", name.substr(joined + 1).c_str());
        // A joined name opens as a pair or not at all: closing the primary too makes IsOpen false.
        if (_Fallback == kClosed)
            Close();
    }
    Restart();
    return IsOpen();
}

void QELStreamDecoder::Restart() noexcept
{
    // A call with null pointers puts the converter back into its initial shift state. The fallback
    // needs no reset here, as ReadByFallback resets it before each try.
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
    // Where the primary's conversion last started: what it has stepped over since is behind it.
    char* segment = input;
    while (iconv(_Descriptor, &input, &inputLeft, &output, &outputLeft) == static_cast<std::size_t>(-1))
    {
        // Recover may replace errno when it fails, and the tests below read that new value. When
        // it succeeds, the loop resumes at the updated input and output.
        if (errno == EILSEQ && _Fallback != kClosed && Recover(segment, input, inputLeft, output, outputLeft))
        {
            // Moving the start forward keeps a later search behind the input from reaching bytes
            // that a recovery has already dealt with.
            segment = input;
            continue;
        }
        // EINVAL: the input ends inside a sequence, which the next piece may complete.
        step.Invalid = errno == EILSEQ || (errno == EINVAL && last);
        full = errno == E2BIG;
        break;
    }
    // With no input, iconv writes out what it still holds back. If that does not fit, Used already
    // equals count but Finished stays false, and a call with no bytes and last set tries the flush
    // again.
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
    while (step.Used < count)
    {
        // The shortest prefix that converts is one character (or a shift sequence).
        Step character;
        // The trial passes last as false, so a prefix that is too short uses nothing and is not
        // invalid. A two-byte character uses 0 bytes at width 1 and 2 bytes at width 2, which ends
        // the loop. The inner Convert also moves the line and column, so this method must not call
        // Follow itself.
        for (std::size_t width = 1; width <= count - step.Used; ++width)
        {
            character = Convert(in + step.Used, width, out + step.Written, room - step.Written, false);
            if (character.Used > 0 || character.Invalid)
                break;
        }
        if (character.Invalid || character.Used == 0)
        {
            // Nothing converts: an invalid sequence, or one that the next piece may complete.
            step.Invalid = character.Invalid || last;
            break;
        }
        offsets.Add(static_cast<std::uint32_t>(character.Used), static_cast<std::uint32_t>(character.Written));
        step.Used += character.Used;
        step.Written += character.Written;
    }
    step.Finished = !step.Invalid && step.Used == count;
    if (step.Finished && last)
    {
        // The flush comes after the last input byte, so its output is noted against zero bytes of
        // input.
        const Step flush = Convert(in + count, 0, out + step.Written, room - step.Written, true);
        offsets.Add(0, static_cast<std::uint32_t>(flush.Written));
        step.Written += flush.Written;
        step.Finished = flush.Finished;
    }
    return step;
}

// Tries prefixes of one, two, three and four bytes. For a two-byte character the first try ends in
// EINVAL and the second succeeds with length 2; if only one byte is available, the result is
// Incomplete. The caller's out and room change only when the result is Read.
QELStreamDecoder::FallbackRead QELStreamDecoder::ReadByFallback(const char* at, std::size_t available, char*& out,
                                                                std::size_t& room, std::size_t& length)
{
    // The shortest prefix the fallback reads whole is one character.
    for (length = 1; length <= kLongestFallbackCharacter; ++length)
    {
        if (length > available)
            return FallbackRead::Incomplete;
        iconv(_Fallback, nullptr, nullptr, nullptr, nullptr);
        // Each try works on copies, so a failed one does not move the caller's pointers.
        char* input = const_cast<char*>(at);
        std::size_t inputLeft = length;
        char* output = out;
        std::size_t outputLeft = room;
        if (iconv(_Fallback, &input, &inputLeft, &output, &outputLeft) != static_cast<std::size_t>(-1))
        {
            // A byte the fallback reads alone is a control character there (EUC-KR's 0x80 to
            // 0x9F), garbage here.
            if (length == 1)
                return FallbackRead::Refused;
            out = output;
            room = outputLeft;
            return FallbackRead::Read;
        }
        if (errno == E2BIG)
            return FallbackRead::NoRoom;
        // EINVAL means that the prefix ends inside a character, so one more byte is worth trying.
        // Other errors would not go away with a longer prefix.
        if (errno != EINVAL)
            return FallbackRead::Refused;
    }
    return FallbackRead::Refused;
}

// Borrows the live primary for a trial. It is reset before, so that the bytes are judged alone,
// and after, so that the trial leaves nothing behind; either reset would lose the shift state of a
// stateful encoding. An incomplete sequence does not count as refused.
bool QELStreamDecoder::PrimaryRefuses(const char* at, std::size_t length)
{
    char scratch[4 * kLongestFallbackCharacter];
    char* input = const_cast<char*>(at);
    std::size_t inputLeft = length;
    char* output = scratch;
    std::size_t outputLeft = sizeof scratch;
    iconv(_Descriptor, nullptr, nullptr, nullptr, nullptr);
    const bool refused =
        iconv(_Descriptor, &input, &inputLeft, &output, &outputLeft) == static_cast<std::size_t>(-1) && errno == EILSEQ;
    iconv(_Descriptor, nullptr, nullptr, nullptr, nullptr);
    return refused;
}

bool QELStreamDecoder::Recover(const char* segment, char*& input, std::size_t& inputLeft, char*& output,
                               std::size_t& outputLeft)
{
    std::size_t length = 0;
    const FallbackRead read = ReadByFallback(input, inputLeft, output, outputLeft, length);
    if (read == FallbackRead::Read)
    {
        // The primary stopped in front of this character, so the input has to be moved past it.
        input += length;
        inputLeft -= length;
        return true;
    }
    // glibc's windows-949 steps over a character its table lacks before it reports it (at the
    // end of the input too): the character is then the one just behind, which the primary
    // refuses on its own.
    for (std::size_t behind = 2; read != FallbackRead::NoRoom && behind <= kLongestFallbackCharacter &&
                                 behind <= static_cast<std::size_t>(input - segment);
         ++behind)
    {
        const char* start = input - behind;
        if (!PrimaryRefuses(start, behind))
            continue;
        char* const mark = output;
        const std::size_t markRoom = outputLeft;
        const FallbackRead again = ReadByFallback(start, behind, output, outputLeft, length);
        // The fallback has to read exactly the bytes stepped over: if it read 2 of 3, the third
        // would vanish. Input stays where it is, since the primary has already passed them.
        if (again == FallbackRead::Read && length == behind)
            return true;
        output = mark;
        outputLeft = markRoom;
        // Input goes back to the start of the character, so its bytes count as unused and come
        // again with the next call.
        if (again == FallbackRead::NoRoom)
        {
            // Read again once there is room.
            input = const_cast<char*>(start);
            inputLeft += behind;
            errno = E2BIG;
            return false;
        }
    }
    // Incomplete becomes EINVAL, which lets Convert wait for the next piece unless this is the
    // last one.
    errno = read == FallbackRead::Incomplete ? EINVAL : read == FallbackRead::NoRoom ? E2BIG : EILSEQ;
    return false;
}

void QELStreamDecoder::Follow(const char* utf8, std::size_t count) noexcept
{
    std::size_t i = 0;
    if (!_Started && count > 0)
    {
        _Started = true;
        // Checked only on the first output of a document; later the same three bytes count as a
        // character.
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
