#pragma once

#include "output/HtmlMarks.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Moves the marks of attributes from their element's start to the attribute's name: an attribute's
// place is its element's, and a start tag written over several lines puts the attribute on a later
// one. Reads the document's lines in order, as the page's excerpt does, and scans each start tag
// that holds a marked attribute until it finds the name or the tag ends.
class AttributeSpots
{
public:
    explicit AttributeSpots(std::vector<SideMark>& marks);

    // Reads the next line (numbered from 1, as UTF-8 text) and adds to moved the marks that moved to
    // it, by their index.
    void Read(std::uint32_t number, std::string_view line, std::vector<std::size_t>& moved);

private:
    enum class Phase
    {
        Waiting,
        TagName,
        Between,
        Name,
        AfterName,
        BeforeValue,
        Value,
        Done
    };
    struct Scan
    {
        std::size_t mark = 0;
        Phase phase = Phase::Waiting;
        char quote = 0;
        std::size_t nameStart = 0;
        std::string name;
    };

    // Opens the scan of a tag that starts on line.
    void Begin(const Scan& scan, std::string_view line);
    // The byte after the tag's '<' on its first line.
    std::size_t StartOf(Scan& scan, std::string_view line);
    // Scans line from byte at; true when the name is found, at scan.nameStart.
    bool Step(Scan& scan, std::string_view line, std::size_t at);
    bool EndName(Scan& scan);

    std::vector<SideMark>& _Marks;
    // The scans by their tags' first lines, and the next to open.
    std::vector<Scan> _Waiting;
    std::size_t _Next = 0;
    std::vector<Scan> _Open;
};
