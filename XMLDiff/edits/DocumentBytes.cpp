/*
 * Loads a document whole into memory and works out its encoding, so that edits can later be placed
 * by byte offset. ReadDocumentBytes fetches the bytes by the kind of origin, then PlanEncoding
 * looks at their beginning. It finally sets parsed to a document over the same bytes, so that the
 * spans of a later parse match them; a stream, reader or descriptor has been read through by then
 * and could not serve for that parse. A document held as UTF-16 skips the detection.
 */
#include "edits/DocumentBytes.h"

#include "documents/DocumentOrigin.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Origin = qelxml::Document::Origin;

bool StartsWith(const std::string& bytes, const char* prefix, std::size_t length)
{
    // The size is tested first, so memcmp does not read past the end of short or empty input.
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

// The encoding an XML declaration in ASCII-compatible bytes names, or empty.
std::string DeclaredEncoding(const std::string& bytes)
{
    // "<?xml" and white space: "<?xml-stylesheet" or "<?xmlfoo" is an instruction.
    if (!StartsWith(bytes, "<?xml", 5) || bytes.size() < 6 || std::strchr(" \t\r\n", bytes[5]) == nullptr)
        return std::string();
    // Limits the search to the declaration, so that an attribute named encoding further down is
    // not mistaken for it. Without an end mark, substr takes all the bytes.
    const std::size_t end = bytes.find("?>");
    const std::string declaration = bytes.substr(0, end);
    const std::size_t name = declaration.find("encoding");
    if (name == std::string::npos)
        return std::string();
    const std::size_t quote = declaration.find_first_of("\"'", name);
    if (quote == std::string::npos)
        return std::string();
    // The value ends at the same kind of quote that opened it, as XML allows either. For
    // encoding='ISO-8859-1' the result is ISO-8859-1.
    const std::size_t close = declaration.find(declaration[quote], quote + 1);
    return close == std::string::npos ? std::string() : declaration.substr(quote + 1, close - quote - 1);
}

void PlanEncoding(DocumentBytes& out)
{
    const std::string& bytes = out.bytes;
    // Without a byte order mark, a first character of UTF-16 has a zero byte beside it.
    const bool zeroSecond = bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0';
    // A less-than sign is the bytes 3C 00 in little-endian UTF-16 and 00 3C in big-endian, so the
    // place of the zero tells the byte order.
    const bool zeroFirst = bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0';
    if (StartsWith(bytes, "\xFF\xFE", 2) || zeroSecond)
    {
        out.encoding = "UTF-16LE";
        out.unitWidth = 2;
        return;
    }
    if (StartsWith(bytes, "\xFE\xFF", 2) || zeroFirst)
    {
        out.encoding = "UTF-16BE";
        out.unitWidth = 2;
        out.bigEndian = true;
        return;
    }
    // Only reached for encodings with single-byte markup characters, so the declaration can be
    // searched as plain ASCII, and unitWidth keeps its default of 1.
    const std::string declared = DeclaredEncoding(bytes);
    // A UTF-8 byte order mark outweighs the declaration, and UTF-8 is also what XML assumes when
    // neither is present.
    out.encoding = declared.empty() || StartsWith(bytes, "\xEF\xBB\xBF", 3) ? "UTF-8" : declared;
}

bool ReadFile(const std::string& path, std::string& bytes)
{
    // A directory opens as a stream that reads as empty; it is no document (the failure tells why).
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool ReadDescriptor(int descriptor, std::string& bytes)
{
    char buffer[65536];
    for (;;)
    {
        // A read may return fewer bytes than asked for, as from a pipe, so only a count of 0 ends
        // the loop.
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0)
            return false;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}
bool ReadReader(qelxml::ByteReader& reader, std::string& bytes)
{
    char buffer[65536];
    for (;;)
    {
        std::size_t got = 0;
        // The reason is dropped here, as the caller learns only that reading failed.
        std::string reason;
        if (!reader.Read(buffer, sizeof buffer, got, reason))
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, got);
    }
}
} // namespace

bool ReadDocumentBytes(const qelxml::Document& document, DocumentBytes& out)
{
    const Origin& origin = qelxml::DocumentAccess::OriginOf(document);
    switch (origin.kind)
    {
    case Origin::Kind::File:
        if (!ReadFile(origin.bytes, out.bytes))
            return false;
        break;
    case Origin::Kind::Bytes: out.bytes = origin.bytes; break;
    case Origin::Kind::Utf16:
        // Read as UTF-16 whatever it declares, in the machine's byte order.
        out.bytes.assign(reinterpret_cast<const char*>(origin.text.data()), origin.text.size() * 2);
        out.encoding = "UTF-16LE";
        out.unitWidth = 2;
        // The text itself is parsed rather than a copy of its bytes, and returning here keeps
        // PlanEncoding from choosing an encoding by the declaration.
        out.parsed = document;
        return true;
    case Origin::Kind::Stream:
    {
        std::ostringstream read;
        // Takes what is left of the stream from its present position. An empty stream sets the
        // fail bit of read and leaves its string empty.
        read << origin.stream->rdbuf();
        out.bytes = read.str();
        break;
    }
    case Origin::Kind::Reader:
        if (!ReadReader(*origin.reader, out.bytes))
            return false;
        break;
    case Origin::Kind::Descriptor:
        if (!ReadDescriptor(origin.descriptor, out.bytes))
            return false;
        break;
    }
    PlanEncoding(out);
    // Built from out.bytes and not from the origin, so that offsets found by parsing it are
    // offsets into out.bytes. The name is carried over for messages.
    out.parsed = qelxml::Document::Bytes(out.bytes, document.Name());
    return true;
}
