#pragma once

#include "events/SAXEvent.h"
#include "paths/NameCounts.h"
#include "paths/NamespaceIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Counts the children of one element (or of the document) as written, record by record, and gives
// each the position an XPath step names it by: elements among those of the same qualified name
// (and, for steps by namespace, among those of the same local name and namespace URI),
// instructions among those of the same target, comments, and text nodes (maximal runs of character
// data and CDATA sections, which only another node ends). It keeps copies of the names it counts,
// so records may go once taken; Clear keeps the memory for the next parent.
class SiblingCounter
{
public:
    // Forgets every child, keeping the room the names took.
    void Clear() noexcept;
    // Takes the next record at this level (a start tag for a child element, whose content is not
    // taken here) and returns the position of its node; a CDATA mark names the text it stands in.
    // An end tag is no child: it counts nothing and gives 0.
    // Namespaces are numbered by ids.
    std::uint32_t Take(const SAXEvent& record, NamespaceIds& ids);
    // A child element ended: text after it is a new text node.
    void ChildEnded() noexcept { _InText = false; }

    // The child element taken last and its position (empty and 0 before the first).
    std::u16string_view LastElementName() const noexcept { return _Elements.LastName(); }
    std::uint32_t LastElementPosition() const noexcept { return _Elements.LastCount(); }
    // The number of its namespace URI, and its position among the siblings of its local name and URI.
    std::uint32_t LastElementURI() const noexcept { return _Elements.LastURI(); }
    std::uint32_t LastElementPositionByNamespace() const;
    // The target of the instruction taken last (empty before the first).
    std::u16string_view LastInstructionTarget() const noexcept;

private:
    // Made for the first processing instruction: most elements hold none.
    NameCounts& Instructions();

    NameCounts _Elements;
    std::unique_ptr<NameCounts> _Instructions;
    std::uint32_t _Texts = 0;
    std::uint32_t _Comments = 0;
    bool _InText = false;
};

// The step name of a node of a record's kind: an element's qualified name, text(), comment(), or
// processing-instruction('target') for an instruction's target; name is the name or the target.
std::string StepName(SAXEventType type, std::u16string_view name);
// The step name of a record's node.
std::string StepName(const SAXEvent& record);
// name[position]
std::string Step(std::string_view name, std::uint32_t position);
