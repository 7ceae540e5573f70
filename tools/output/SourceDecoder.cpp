/*
 * Converts a document to UTF-8 chunk by chunk with iconv. Decode gathers the first bytes in _Start
 * until CanChoose accepts them; DecodeStart then has Choose settle the encoding once, and later
 * chunks go straight to DecodeChosen. Without a converter the bytes pass through uncopied,
 * otherwise Convert fills _Text and keeps a cut character in _Held. Finish must be called at the
 * end, or a document too short to decide would yield nothing.
 */
#include "output/SourceDecoder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace
{

// The value iconv_open returns on failure; here it also stands for UTF-8, which needs no
// converter.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The encoding label of the XML declaration at the start of an ASCII-compatible document, or "".
std::string DeclaredLabel(std::string_view start)
{
    if (!StartsWith(start, "<?xml"))
        return std::string();
    // Without "?>" find gives npos and the whole start is searched.
    const std::string_view declaration = start.substr(0, start.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return std::string();
    // Steps over the eight letters of "encoding", then over the equals sign and blanks to the
    // opening quote. The same quote must close the label: encoding="ISO-8859-1" gives ISO-8859-1.
    at += 8;
    while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '=' || declaration[at] == '\t' ||
                                       declaration[at] == '\r' || declaration[at] == '\n'))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return std::string();
    const std::size_t end = declaration.find(declaration[at], at + 1);
    return end == std::string_view::npos ? std::string() : std::string(declaration.substr(at + 1, end - at - 1));
}

bool IsUtf8Label(std::string label)
{
    std::transform(label.begin(), label.end(), label.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // No label means UTF-8, the default of XML, and ASCII is a subset of it.
    return label.empty() || label == "UTF-8" || label == "UTF8" || label == "US-ASCII" || label == "ASCII";
}

} // namespace

SourceDecoder::~SourceDecoder()
{
    if (_Converter != kNoConverter)
        iconv_close(_Converter);
}

std::size_t SourceDecoder::Choose(std::string_view start)
{
    _Chosen = true;
    std::string label;
    std::size_t mark = 0;
    if (StartsWith(start, "\xEF\xBB\xBF"))
        return 3;
    // These strings hold null bytes, so their length is given; without it the view would end at
    // the first null.
    if (StartsWith(start, "\xFF\xFE") || StartsWith(start, std::string_view("<\0?\0", 4)))
    {
        label = "UTF-16LE";
        mark = StartsWith(start, "\xFF\xFE") ? 2 : 0;
    }
    else if (StartsWith(start, "\xFE\xFF") || StartsWith(start, std::string_view("\0<\0?", 4)))
    {
        label = "UTF-16BE";
        mark = StartsWith(start, "\xFE\xFF") ? 2 : 0;
    }
    else
        label = DeclaredLabel(start);
    if (IsUtf8Label(label))
        return 0;
    _Converter = iconv_open("UTF-8", label.c_str());
    _UnitWidth = label.compare(0, 6, "UTF-16") == 0 ? 2 : 1;
    // If the system lacks the encoding, the bytes pass through whole, byte order mark included, so
    // nothing is skipped.
    return _Converter == kNoConverter ? 0 : mark;
}

bool SourceDecoder::CanChoose(std::string_view start)
{
    const bool marked = StartsWith(start, "\xEF\xBB\xBF") || StartsWith(start, "\xFF\xFE") ||
                        StartsWith(start, "\xFE\xFF") || StartsWith(start, std::string_view("<\0?\0", 4)) ||
                        StartsWith(start, std::string_view("\0<\0?", 4));
    // Five bytes other than "<?xml" rule out a declaration. With one, its end is awaited, but for
    // no more than 1024 bytes, so a document that never closes it is not held back for ever.
    return marked || (start.size() >= 5 && !StartsWith(start, "<?xml")) || start.find("?>") != std::string_view::npos ||
           start.size() >= 1024;
}

std::string_view SourceDecoder::Decode(std::string_view chunk)
{
    if (!_Chosen)
    {
        // The start is held until it shows the encoding.
        _Start.append(chunk);
        if (!CanChoose(_Start))
            return std::string_view();
        return DecodeStart();
    }
    return DecodeChosen(chunk);
}

std::string_view SourceDecoder::Finish() { return _Chosen ? std::string_view() : DecodeStart(); }

std::string_view SourceDecoder::DecodeStart()
{
    // The view returned may point into _Start, which stays valid because Decode no longer appends
    // to it once _Chosen is set.
    std::string_view start = _Start;
    start.remove_prefix(Choose(start));
    return DecodeChosen(start);
}

std::string_view SourceDecoder::DecodeChosen(std::string_view chunk)
{
    // This view is the caller's own memory and lasts only as long as the chunk does.
    if (_Converter == kNoConverter)
        return chunk;
    _Text.clear();
    if (_Held.empty())
        Convert(chunk);
    else
    {
        // The held bytes move to a local string because Convert may fill _Held again while it
        // still reads its input.
        std::string joined = std::move(_Held);
        joined.append(chunk);
        _Held.clear();
        Convert(joined);
    }
    return _Text;
}

void SourceDecoder::Convert(std::string_view chunk)
{
    char* in = const_cast<char*>(chunk.data());
    std::size_t inLeft = chunk.size();
    char out[16 * 1024];
    while (inLeft > 0)
    {
        char* outAt = out;
        std::size_t outLeft = sizeof out;
        const std::size_t done = iconv(_Converter, &in, &inLeft, &outAt, &outLeft);
        _Text.append(out, static_cast<std::size_t>(outAt - out));
        // E2BIG means only that out is full: iconv has moved in and inLeft past what it converted,
        // so the loop goes on with an empty buffer.
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        if (errno == EINVAL)
        {
            // A character that the next chunk completes.
            _Held.assign(in, inLeft);
            return;
        }
        // A sequence the encoding lacks shows as U+FFFD, as a broken byte of UTF-8 does.
        _Text += "\xEF\xBF\xBD";
        // Skipping a whole unit keeps two-byte text aligned; the min keeps the unsigned inLeft
        // from wrapping when fewer bytes remain.
        const std::size_t skipped = std::min(_UnitWidth, inLeft);
        in += skipped;
        inLeft -= skipped;
    }
}
