#pragma once

#include "SAXEvent.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Follows a document's records in order and names the node of the last one taken with an
// XPath location path, a position on every step: /order[1]/item[2], /order[1]/text()[1],
// /comment()[1], /a[1]/processing-instruction('t')[1]. Positions count the siblings as
// written, whatever a comparison skips; text()[n] counts maximal runs of character data and
// CDATA sections. The records must stay alive while the tracker is used.
class PathTracker
{
public:
    PathTracker();

    // Takes the next record of the document.
    void Take(const SAXEvent& event);
    // The path of the node of the last record taken: an end tag names its element, a CDATA
    // mark the text it stands in.
    std::string Path() const;
    // The path of the element that holds the last record's node ("" at the top level).
    std::string ParentPath() const;

private:
    // One open element (or the document): its step and the counts of its children so far.
    struct Frame
    {
        std::string step;
        std::unordered_map<std::u16string_view, std::uint32_t> elements;
        std::unordered_map<std::u16string_view, std::uint32_t> instructions;
        std::uint32_t texts = 0;
        std::uint32_t comments = 0;
        bool inText = false;
    };

    static std::u16string_view View(const class QELUnicodeString& text);
    static std::string Step(std::string_view name, std::uint32_t position);
    void TakeText(Frame& parent, bool startsText);

    std::vector<Frame> _Frames;
    // The last node's step below the innermost open element; empty when that node is the element.
    std::string _Leaf;
};
