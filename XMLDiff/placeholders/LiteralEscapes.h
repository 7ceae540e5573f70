#pragma once

#include "placeholders/TextJoins.h"

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

// Where a document's bytes need a '$' inserted so that, read as a golden document with placeholders,
// each literal "${qel." of its texts and attribute values stays literal ("$${qel."). A text is read
// as the comparison joins it: across character and entity references, and across comments or CDATA
// marks when those do not count. A literal that an internal entity's value holds is escaped in the
// value, so every use of that entity changes with it. Comments, processing instructions and the document type declaration
// hold no placeholders and are left alone.
class LiteralEscapes
{
public:
    // The offsets, ascending, for a well-formed document in UTF-8 or another encoding that writes
    // ASCII as single bytes.
    static std::vector<std::size_t> Find(std::string_view document, TextJoins joins);

private:
    // One character of a text as read, and the offset of the bytes that wrote it.
    struct Read
    {
        char c;
        std::size_t at;
    };

    LiteralEscapes(std::string_view document, TextJoins joins) : _Document(document), _Joins(joins) {}

    // Reads [from, to): content, or an entity's value where it is used.
    void Scan(std::size_t from, std::size_t to);
    std::size_t Markup(std::size_t at);
    std::size_t StartTag(std::size_t at);
    std::size_t Reference(std::size_t at);
    void Expand(std::string_view name);
    std::size_t EntityDeclaration(std::size_t at);
    std::size_t Cdata(std::size_t at);
    std::size_t DocumentType(std::size_t at);
    void EndText();

    std::string_view _Document;
    TextJoins _Joins;
    // The internal general entities: where each one's quoted value starts and ends (quotes excluded).
    std::map<std::string_view, std::pair<std::size_t, std::size_t>> _Entities;
    // How many entity values are being read inside one another.
    int _Depth = 0;
    std::vector<Read> _Text;
    std::vector<std::size_t> _Offsets;
};
