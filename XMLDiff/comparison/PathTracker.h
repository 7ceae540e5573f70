#pragma once

#include "events/SAXEvent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
    using Counts = std::unordered_map<std::u16string, std::uint32_t>;
    // One open element (or the document) and the counts of its children so far. Its last
    // child element is counted apart: a run of siblings of one name, and the one child of each
    // level of deep nesting, need no lookup and no allocation. The last child is also what
    // names an open element, so an element's own name lies in its parent's frame.
    struct Frame
    {
        std::u16string lastName;
        std::uint32_t lastCount = 0;
        // The other child names, with their counts up to when they were last left.
        std::unique_ptr<Counts> elements;
        std::unique_ptr<Counts> instructions;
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
    // The count of name among the children of parent, one more.
    static std::uint32_t CountElement(Frame& parent, std::u16string_view name);
    static std::uint32_t CountInstruction(Frame& parent, std::u16string_view target);
    void Open();
    void Close();
    void TakeText(Frame& parent, bool startsText);

    // _Frames[0] is the document; frames above _Depth are kept for reuse.
    std::vector<Frame> _Frames;
    std::size_t _Depth = 0;
    Leaf _Leaf = Leaf::None;
    std::uint32_t _LeafPosition = 0;
    std::u16string _LeafTarget;
};
