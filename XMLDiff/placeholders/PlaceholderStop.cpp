/*
 * Tells a walk over two record windows which records of the first document need the placeholder
 * rules. The test looks at the text of a characters event or the attribute values of a start
 * element, and other events never stop the walk. The function at the end passes this test to the
 * general walk as a template argument.
 */
#include "placeholders/PlaceholderStop.h"
#include "UnitsView.h"

#include "events/SAXCharactersEvent.h"
#include "events/SAXStartElementEvent.h"
#include "placeholders/Placeholder.h"
#include "stream/RecordWindow.h"
#include "walk/FirstDifferenceLoop.h"

#include <string>

namespace
{

// True when the text of a found record, its run's pieces joined, mentions a placeholder.
bool TextMentions(const WalkSide& side, const EventCursor& cursor)
{
    EventCursor::Pieces pieces(cursor, static_cast<const SAXCharactersEvent&>(*side.found), side.run);
    const QELUCChar* units = nullptr;
    int length = 0;
    // A zero End marks a text in one piece, which can be searched where it lies without copying.
    if (side.run.End == 0)
        return pieces.Take(units, length) &&
               Placeholder::Mentioned(std::u16string_view(units, static_cast<std::size_t>(length)));
    // An opening may be split between pieces, such as "${q" and "el.number}", so the pieces must
    // be joined before the search.
    std::u16string text;
    while (pieces.Take(units, length))
        text.append(units, static_cast<std::size_t>(length));
    return Placeholder::Mentioned(text);
}

} // namespace

// Expects side.found to be set, since its type is read at once; that type is what makes the casts
// below valid.
bool PlaceholderStop::operator()(const WalkSide& side, const EventCursor& cursor) const
{
    const SAXEventType type = side.found->GetType();
    if (type == SAXCharactersEventType)
        return TextMentions(side, cursor);
    if (type != SAXStartElementEventType)
        return false;
    // The canonical strings: a name cannot hold what opens a placeholder, so only values can.
    const QELListValQELUnicodeString& attributes =
        static_cast<const SAXStartElementEvent&>(*side.found).GetAttributes();
    // Positions in this list run from 1 to Size() inclusive.
    for (int position = 1; position <= attributes.Size(); ++position)
        if (Placeholder::Mentioned(View(attributes[position])))
            return true;
    return false;
}

HRESULT WalkWindowsStoppingAtPlaceholders(RecordWindow& window1, RecordWindow& window2, const Relaxations& relaxations,
                                          WalkOutcome& outcome)
{
    return WalkToFirstDifference<RecordWindow, PlaceholderStop>(window1, window2, relaxations, outcome);
}
