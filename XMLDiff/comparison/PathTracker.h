#pragma once

#include "comparison/NameCounts.h"
#include "events/SAXEvent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Follows a document's records in order and names the node of the last one taken with an
// XPath location path, a position on every step: /order[1]/item[2], /order[1]/text()[1],
// /comment()[1], /a[1]/processing-instruction('t')[1]. Positions count the siblings as
// written, whatever a comparison skips; text()[n] counts maximal runs of character data and
// CDATA sections. It keeps its own copies of the names it needs, so records may go once
// taken; the path's text is made only when asked for.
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
    // One open element (or the document) and the counts of its children so far. The child
    // element counted last is what names an open element, so an element's own name lies in its
    // parent's frame. A frame above the depth keeps its memory for the next element there.
    struct Frame
    {
        NameCounts elements;
        // Made for the first processing instruction: most elements hold none.
        std::unique_ptr<NameCounts> instructions;
        std::uint32_t texts = 0;
        std::uint32_t comments = 0;
        bool inText = false;
    };
    // What the last node below the innermost open element is.
    enum class Leaf
    {
        None,
        // The element just closed: its parent's last child.
        Element,
        Text,
        Comment,
        Instruction
    };

    static std::u16string_view View(const class QELUnicodeString& text);
    static void AppendStep(std::string& path, std::u16string_view name, std::uint32_t position);
    // The counter of frame's processing instructions, made when first needed.
    static NameCounts& Instructions(Frame& frame);
    void Open();
    void Close();
    void TakeText(Frame& parent, bool startsText);

    // _Frames[0] is the document; frames above _Depth are kept for reuse.
    std::vector<Frame> _Frames;
    std::size_t _Depth = 0;
    Leaf _Leaf = Leaf::None;
    // The leaf's position; an instruction's target is the last one its parent counted.
    std::uint32_t _LeafPosition = 0;
};
