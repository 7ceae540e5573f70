#pragma once

#include "output/HtmlFolding.h"
#include "output/HtmlMarks.h"
#include "output/HtmlSyntax.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Reads up to capacity bytes of a document at position; 0 at its end or when it cannot be read.
using ByteReader = std::function<std::size_t(std::uint64_t position, char* buffer, std::size_t capacity)>;

// A kept stretch of a line, classified for colouring, and the bytes cut off before it.
struct ExcerptPiece
{
    std::size_t cutBefore = 0;
    std::string text;
    std::string classes;
};

// One line the page writes: its number, its role, and the parts of it that are kept (a long line is
// cut to windows, around each difference on a marked line).
struct ExcerptLine
{
    std::uint32_t number = 0;
    LineRole role = LineRole::Context;
    std::vector<ExcerptPiece> pieces;
    // Bytes of the line cut off after the last piece.
    std::size_t cutAfter = 0;
};

// The lines of one document that the page writes, read once from its start in one pass that keeps
// only those lines, and how many lines the document has; as UTF-8 text, whatever the document's
// encoding, with its lines ended where the parser ends them (CR LF, LF, or CR).
struct SourceExcerpt
{
    std::vector<ExcerptLine> lines;
    std::uint32_t lineCount = 0;
};

// The most bytes of one line that the page writes around one difference.
constexpr std::size_t kLineWindow = 240;

// Reads the document through reader and keeps the lines that folding around the marks writes; a cut
// line keeps a window around each of its marks. An attribute's mark moves to where its name stands.
SourceExcerpt ReadExcerpt(const ByteReader& reader, std::vector<SideMark>& marks);
