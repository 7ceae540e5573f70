#include "sax/QELEncodingSniffer.h"

#include "sax/QELEncodingLabels.h"
#include "sax/QELStreamDecoder.h"

#include <cstring>
#include <strings.h>

namespace
{
using Way = QELEncodingPlan::Way;

// How the bytes of the XML declaration are laid out, as its first four bytes tell.
enum class Layout
{
    // No declaration that libexpat cannot read itself (a byte order mark it knows, UTF-16).
    ExpatOwn,
    Ascii,
    Ebcdic,
    Utf32BigEndian,
    Utf32LittleEndian
};

// ISO-2022-KR announces itself before its first shift, at the start of the document.
constexpr const char* kIso2022KrSignature = "\x1B$)C";

// The longest declaration read, in characters.
constexpr std::size_t kLongestDeclaration = 1024;

bool StartsWith(const unsigned char* bytes, std::size_t count, const char* prefix, std::size_t length)
{
    return count >= length && std::memcmp(bytes, prefix, length) == 0;
}

Layout LayoutOf(const unsigned char* bytes, std::size_t count)
{
    if (StartsWith(bytes, count, "\x00\x00\xFE\xFF", 4) || StartsWith(bytes, count, "\x00\x00\x00\x3C", 4))
        return Layout::Utf32BigEndian;
    if (StartsWith(bytes, count, "\xFF\xFE\x00\x00", 4) || StartsWith(bytes, count, "\x3C\x00\x00\x00", 4))
        return Layout::Utf32LittleEndian;
    if (StartsWith(bytes, count, "\x4C\x6F\xA7\x94", 4))
        return Layout::Ebcdic;
    if (StartsWith(bytes, count, "<?xm", 4) || StartsWith(bytes, count, kIso2022KrSignature, 4))
        return Layout::Ascii;
    return Layout::ExpatOwn;
}

// The ASCII character an EBCDIC byte stands for, among those a declaration is made of
// (the same in every EBCDIC code page); 0 for any other.
char FromEbcdic(unsigned char byte)
{
    struct Run
    {
        unsigned char First;
        unsigned char Last;
        char Character;
    };
    static const Run kRuns[] = {{0x81, 0x89, 'a'}, {0x91, 0x99, 'j'}, {0xA2, 0xA9, 's'}, {0xC1, 0xC9, 'A'},
                                {0xD1, 0xD9, 'J'}, {0xE2, 0xE9, 'S'}, {0xF0, 0xF9, '0'}};
    for (const Run& run : kRuns)
        if (byte >= run.First && byte <= run.Last)
            return static_cast<char>(run.Character + (byte - run.First));
    static const char kSingles[][2] = {{'\x40', ' '}, {'\x4B', '.'},  {'\x4C', '<'},  {'\x60', '-'},  {'\x6D', '_'},
                                       {'\x6E', '>'}, {'\x6F', '?'},  {'\x7A', ':'},  {'\x7D', '\''}, {'\x7E', '='},
                                       {'\x7F', '"'}, {'\x05', '\t'}, {'\x15', '\n'}, {'\x25', '\n'}, {'\x0D', '\r'}};
    for (const auto& single : kSingles)
        if (byte == static_cast<unsigned char>(single[0]))
            return single[1];
    return 0;
}

// The declaration's characters as ASCII, one per unit of the layout, up to "?>" or
// kLongestDeclaration characters; complete tells that "?>" was found, end where its
// bytes end.
std::string DeclarationText(Layout layout, const unsigned char* bytes, std::size_t count, bool& complete,
                            std::size_t& end)
{
    const std::size_t unit = layout == Layout::Utf32BigEndian || layout == Layout::Utf32LittleEndian ? 4 : 1;
    std::size_t at = 0;
    // A UTF-32 byte order mark or the ISO-2022-KR signature before the declaration.
    if (unit == 4 && (bytes[0] == 0xFF || bytes[2] == 0xFE))
        at = 4;
    else if (layout == Layout::Ascii && bytes[0] == 0x1B)
        at = 4;
    std::string text;
    complete = false;
    for (; at + unit <= count && text.size() < kLongestDeclaration; at += unit)
    {
        char c = 0;
        if (layout == Layout::Ascii)
            c = static_cast<char>(bytes[at]);
        else if (layout == Layout::Ebcdic)
            c = FromEbcdic(bytes[at]);
        else if (layout == Layout::Utf32BigEndian && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 0)
            c = static_cast<char>(bytes[at + 3] & 0x7F);
        else if (layout == Layout::Utf32LittleEndian && bytes[at + 1] == 0 && bytes[at + 2] == 0 && bytes[at + 3] == 0)
            c = static_cast<char>(bytes[at] & 0x7F);
        text.push_back(c);
        // Tested per character of every document's declaration: no string compare.
        if (c == '>' && text.size() >= 2 && text[text.size() - 2] == '?')
        {
            complete = true;
            at += unit;
            break;
        }
    }
    end = at;
    return text;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of the declaration's encoding pseudo-attribute; empty without one.
std::string DeclaredEncoding(const std::string& declaration)
{
    if (declaration.compare(0, 5, "<?xml") != 0 || declaration.size() < 6 || !IsSpace(declaration[5]))
        return std::string();
    std::size_t at = declaration.find("encoding");
    if (at == std::string::npos || !IsSpace(declaration[at - 1]))
        return std::string();
    at += 8;
    while (at < declaration.size() && IsSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || declaration[at] != '=')
        return std::string();
    ++at;
    while (at < declaration.size() && IsSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return std::string();
    const std::size_t end = declaration.find(declaration[at], at + 1);
    return end == std::string::npos ? std::string() : declaration.substr(at + 1, end - at - 1);
}

// True when converter reads the declaration's bytes, bytes[0, count), as the characters
// it was read as.
bool ReadsDeclarationAlike(const std::string& converter, const unsigned char* bytes, std::size_t count,
                           const std::string& declaration)
{
    QELStreamDecoder decoder;
    if (!decoder.Open(converter))
        return false;
    std::string out(count * 4 + 16, '\0');
    const QELStreamDecoder::Step step =
        decoder.Convert(reinterpret_cast<const char*>(bytes), count, &out[0], out.size(), true);
    return !step.Invalid && out.compare(0, step.Written, declaration) == 0 && step.Written == declaration.size();
}

bool IsUtf32(const std::string& converter) { return strncasecmp(converter.c_str(), "UTF-32", 6) == 0; }

QELEncodingPlan Plan(Way how, std::string name, std::string label)
{
    return QELEncodingPlan{how, std::move(name), std::move(label)};
}

QELEncodingPlan PlanForSource(const std::string& protocolEncoding)
{
    const QELEncodingLabels::Reading reading = QELEncodingLabels::Resolve(protocolEncoding);
    if (reading.How == QELEncodingLabels::Way::Expat)
        return Plan(Way::AsIs, reading.Name, protocolEncoding);
    if (reading.How == QELEncodingLabels::Way::Converter && QELStreamDecoder().Open(reading.Name))
        return Plan(Way::Converted, reading.Name, protocolEncoding);
    // libexpat refuses it, naming it.
    return Plan(Way::AsIs, protocolEncoding, protocolEncoding);
}

QELEncodingPlan PlanForDeclaration(Layout layout, const std::string& declared, const unsigned char* bytes,
                                   std::size_t end, const std::string& declaration)
{
    const QELEncodingLabels::Reading reading = QELEncodingLabels::Resolve(declared);
    if (layout == Layout::Utf32BigEndian || layout == Layout::Utf32LittleEndian)
    {
        if (!declared.empty() && (reading.How != QELEncodingLabels::Way::Converter || !IsUtf32(reading.Name)))
            return Plan(Way::Contradicted, std::string(), declared);
        return Plan(Way::Converted, layout == Layout::Utf32BigEndian ? "UTF-32BE" : "UTF-32LE",
                    declared.empty() ? "UTF-32" : declared);
    }
    if (declared.empty())
        return Plan(Way::AsIs, std::string(), std::string());
    if (reading.How == QELEncodingLabels::Way::Expat)
    {
        // libexpat reads its own names in the declaration; an alias of one it is told.
        static const char* const kExpatNames[] = {"UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "ISO-8859-1", "US-ASCII"};
        for (const char* name : kExpatNames)
            if (strcasecmp(name, declared.c_str()) == 0)
                return Plan(Way::AsIs, std::string(), declared);
        return Plan(layout == Layout::Ascii ? Way::AsIs : Way::Contradicted, reading.Name, declared);
    }
    // A converter that reads the declaration otherwise than it was read is not the
    // document's encoding: libexpat then refuses the declaration itself.
    if (reading.How == QELEncodingLabels::Way::Converter &&
        ReadsDeclarationAlike(reading.Name, bytes, end, declaration))
        return Plan(Way::Converted, reading.Name, declared);
    return Plan(Way::AsIs, std::string(), declared);
}
} // namespace

QELEncodingPlan QELPlanEncoding(const std::string& protocolEncoding, const unsigned char* bytes, std::size_t count,
                                bool last)
{
    if (!protocolEncoding.empty())
        return PlanForSource(protocolEncoding);
    if (count < 4 && !last)
        return QELEncodingPlan();
    const Layout layout = LayoutOf(bytes, count);
    if (layout == Layout::ExpatOwn)
        return Plan(Way::AsIs, std::string(), std::string());
    bool complete = false;
    std::size_t end = 0;
    const std::string declaration = DeclarationText(layout, bytes, count, complete, end);
    if (!complete && !last && declaration.size() < kLongestDeclaration)
        return QELEncodingPlan();
    return PlanForDeclaration(layout, complete ? DeclaredEncoding(declaration) : std::string(), bytes, end,
                              declaration);
}
