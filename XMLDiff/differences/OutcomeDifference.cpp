/*
 * Converts the outcome of a walk into the public difference, filling a place for each side that
 * has a record and then choosing the kind. The node paths come by value, so their strings are
 * moved into the result.
 */
#include "differences/OutcomeDifference.h"

#include "differences/DifferenceKinds.h"
#include "string/QELUnicodeString.h"

qelxml::Place PlaceOf(const SAXEvent& event, NodePath paths)
{
    qelxml::Place place;
    place.line = static_cast<std::uint32_t>(event.GetLine());
    place.column = static_cast<std::uint32_t>(event.GetColumn());
    place.path = std::move(paths.path);
    place.xpath = std::move(paths.xpath);
    place.node = event.ToString().ToUTF8();
    return place;
}

qelxml::Difference DifferenceOf(const WalkOutcome& outcome, NodePath path1, NodePath path2,
                                const Relaxations& relaxations)
{
    qelxml::Difference difference;
    // A side without a record keeps its place unset.
    if (outcome.event1 != nullptr)
        difference.first = PlaceOf(*outcome.event1, std::move(path1));
    if (outcome.event2 != nullptr)
        difference.second = PlaceOf(*outcome.event2, std::move(path2));
    switch (outcome.end)
    {
    case WalkOutcome::End::FirstLonger: difference.kind = qelxml::DifferenceKind::OnlyInFirst; break;
    case WalkOutcome::End::SecondLonger: difference.kind = qelxml::DifferenceKind::OnlyInSecond; break;
    // Any other end reads both records, so neither may be null here.
    default: difference.kind = KindOfDifference(*outcome.event1, *outcome.event2, relaxations); break;
    }
    return difference;
}
