#pragma once

#include "alignment/WrittenAttributes.h"
#include "events/SAXStartElementEvent.h"
#include "rules/Pattern.h"

#include <string_view>
#include <vector>

// A start tag as the rules' patterns see it while a window lets records go: its names and its
// attributes with the names they were written with, prefixes resolved on the start tags of the
// elements open around it, as RecordedElement resolves them in a tree.
class StreamedElement : public PatternElement
{
public:
    // Ancestors are the open elements' start tags, outermost first; declarationsKept as the records
    // keep namespace declarations.
    StreamedElement(const SAXStartElementEvent& start, const std::vector<void*>& ancestors,
                    bool declarationsKept) noexcept
        : _Start(start), _Ancestors(ancestors), _DeclarationsKept(declarationsKept)
    {
    }

    PatternName Name() const override;
    bool HasAttribute(const NameTest& test, std::u16string_view value) const override;

private:
    std::u16string_view URIOfPrefix(std::u16string_view prefix) const;

    const SAXStartElementEvent& _Start;
    const std::vector<void*>& _Ancestors;
    bool _DeclarationsKept;
};
