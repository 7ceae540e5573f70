#pragma once

#include "edits/DocumentBytes.h"

#include <cstdint>
#include <string>
#include <vector>

// The attributes of a start tag as written in a document's bytes, for edits that change one and leave
// every other byte of the tag alone.
class StartTagScanner
{
public:
    // One attribute: the bytes of its name, of its value between the quotes, and where the white
    // space before it begins.
    struct Attribute
    {
        std::uint64_t spaceBegin = 0;
        std::uint64_t nameBegin = 0;
        std::uint64_t nameEnd = 0;
        std::uint64_t valueBegin = 0;
        std::uint64_t valueEnd = 0;
        char quote = '"';
    };

    // Scans the start tag at [begin, end) of document; false when it is not one.
    bool Scan(const DocumentBytes& document, std::uint64_t begin, std::uint64_t end);

    const std::vector<Attribute>& Attributes() const noexcept { return _Attributes; }
    // Where the tag closes: the offset of "/>" or ">", after the last attribute's white space.
    std::uint64_t CloseAt() const noexcept { return _CloseAt; }
    // The attribute whose name is the bytes of name, or null.
    const Attribute* Find(const DocumentBytes& document, const std::string& name) const;

private:
    std::vector<Attribute> _Attributes;
    std::uint64_t _CloseAt = 0;
};
