#pragma once

#include "differences/DifferenceKinds.h"
#include "events/SAXStartElementEvent.h"
#include "handler/AttributeNameBook.h"
#include "rules/Pattern.h"

#include <cstdint>
#include <string>
#include <string_view>

// The qualified name, as written, of an attribute given by its canonical name (a qualified name, or
// {uri}local when names compare by namespace) on the start tag recorded at a list position.
std::u16string WrittenAttributeName(const AttributeNameBook& names, std::int32_t position,
                                    std::u16string_view canonicalName);

// A recorded start tag as the rules' patterns see it: its qualified name and its attributes with the
// names they were written with.
class RecordedElement : public PatternElement
{
public:
    RecordedElement(const SAXStartElementEvent& start, std::int32_t position, const AttributeNameBook& names) noexcept
        : _Start(start), _Position(position), _Names(names)
    {
    }

    std::u16string_view Name() const override;
    bool HasAttribute(std::u16string_view name, std::u16string_view value) const override;
    // The number of attributes in the start tag's list.
    int AttributeCount() const noexcept { return _Start.GetAttributes().Size(); }
    // The canonical attribute at a 1-based position of the start tag's list, split.
    CanonicalAttribute Attribute(int position) const;
    // Its name as written.
    std::u16string WrittenName(const CanonicalAttribute& attribute) const;

private:
    const SAXStartElementEvent& _Start;
    std::int32_t _Position;
    const AttributeNameBook& _Names;
};
