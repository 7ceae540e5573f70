#pragma once

#include "output/HtmlMarks.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Moves the marks of attributes from their element's start to the attribute's name: an attribute's
// place is its element's, and a start tag written over several lines puts the attribute on a later
// one. Reads the document's lines in order, as the page's excerpt does, and scans each start tag
// that holds a marked attribute until it finds the name or the tag ends; where both sides have the
// value, on through it to where the two versions part (a huge value is cut around there).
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
        // Through a value to where the versions part.
        WalkValue,
        Done
    };
    struct Scan
    {
        std::size_t mark = 0;
        Phase phase = Phase::Waiting;
        char quote = 0;
        std::string name;
        // Bytes of the value before the versions part, and whether the name is behind.
        std::size_t left = 0;
        bool walking = false;
        // Where the name, or the change, was found on the line, and where the scan goes on.
        std::size_t found = 0;
        std::size_t resume = 0;
    };

    // Opens the scan of a tag that starts on line.
    void Begin(const Scan& scan, std::string_view line);
    // The byte after the tag's '<' on its first line.
    std::size_t StartOf(Scan& scan, std::string_view line);
    // Scans line from byte at; true when the name or the change is found, at scan.found.
    bool Step(Scan& scan, std::string_view line, std::size_t at);
    bool EndName(Scan& scan);
    bool Found(Scan& scan, std::size_t at, std::size_t resume);
    // Passes the value's character at line[at]; true where the versions part there, or, with the
    // scan done, where the walk cannot go on.
    bool Walked(Scan& scan, std::string_view line, std::size_t& at);

    std::vector<SideMark>& _Marks;
    // The scans by their tags' first lines, and the next to open.
    std::vector<Scan> _Waiting;
    std::size_t _Next = 0;
    std::vector<Scan> _Open;
};
