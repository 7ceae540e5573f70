#pragma once

#include "events/SAXEvent.h"
#include "paths/NodePath.h"
#include "paths/SiblingCounter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Follows a document's records in order and names the node of the last one taken with an
// XPath location path, a position on every step: /order[1]/item[2], /order[1]/text()[1],
// /comment()[1], /a[1]/processing-instruction('t')[1]. Positions count the siblings as
// written, whatever a comparison skips, as SiblingCounter counts them. It keeps its own
// copies of the names it needs, so records may go once taken; the path's text is made only
// when asked for.
class PathTracker
{
public:
    PathTracker();

    // Takes the next record of the document.
    void Take(const SAXEvent& event);
    // The paths of the node of the last record taken: an end tag names its element, a CDATA
    // mark the text it stands in.
    NodePath Paths() const;

private:
    // What the last node below the innermost open element is: None, the element just closed
    // (its parent's last child, SAXEndElementEventType), or the kind of the last leaf taken.
    static constexpr int kNoLeaf = -1;

    void Open();
    void Close();
    // Appends the step of the element that counter took last to both paths.
    void AppendElementSteps(NodePath& paths, const SiblingCounter& counter) const;

    // One counter per open element, and _Frames[0] for the document. The child element counted
    // last is what names an open element, so an element's own name lies in its parent's counter.
    // Counters above _Depth keep their memory for the next element there.
    std::vector<SiblingCounter> _Frames;
    NamespaceIds _Namespaces;
    std::size_t _Depth = 0;
    int _Leaf = kNoLeaf;
    // The leaf's position among its siblings.
    std::uint32_t _LeafPosition = 0;
};
