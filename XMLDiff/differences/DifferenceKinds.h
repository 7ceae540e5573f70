#pragma once

#include "Relaxations.h"
#include "events/SAXEvent.h"
#include <QelXmlTools/Compare.h>

#include <string_view>

// The kind of difference between two records that do not match under relaxations.
qelxml::DifferenceKind KindOfDifference(const SAXEvent& event1, const SAXEvent& event2, const Relaxations& relaxations);

// A canonical attribute string split into the name part and the value: name="value".
struct CanonicalAttribute
{
    std::u16string_view name;
    std::u16string_view value;
};
CanonicalAttribute SplitCanonicalAttribute(std::u16string_view canonical);
