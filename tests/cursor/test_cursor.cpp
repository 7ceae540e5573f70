/*
 * Runs the event cursor over small hand-built event lists and checks which event each call hands
 * out, where the position ends up and whether the caller has to delete the event. A table case
 * describes its list with Entry values and the expected calls with Handed values. RecordedList
 * turns the entries into real events, and one parameterized test replays the calls, carrying the
 * position from each call to the next. Separate tests cover a null list, a position past the end
 * and the blank-text test on its own.
 */
#include "QELXMLDiffOptions.h"
#include "SAXEventList.h"
#include "cursor/IsBlankText.h"
#include "events/SAXCharactersEvent.h"
#include "events/SAXCommentEvent.h"
#include "events/SAXEndCDATAEvent.h"
#include "events/SAXEndElementEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartCDATAEvent.h"
#include "events/SAXStartElementEvent.h"
#include "support/QELXMLDiffTestAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// ------------------------------------------------------------ list entries

enum class Kind
{
    Text,
    Comment,
    CDataStart,
    CDataEnd,
    Start,
    End,
    Instruction,
    Empty
};

// One list entry of a case. text holds character data, an element name or an instruction target,
// depending on kind; it is not used for CDATA marks and Empty.
struct Entry
{
    Kind kind;
    const char* text;
};

Entry T(const char* text) { return {Kind::Text, text}; }
Entry Comment() { return {Kind::Comment, "c"}; }
Entry CDataStart() { return {Kind::CDataStart, ""}; }
Entry CDataEnd() { return {Kind::CDataEnd, ""}; }
Entry Start(const char* name) { return {Kind::Start, name}; }
Entry End(const char* name) { return {Kind::End, name}; }
Entry Instruction(const char* target) { return {Kind::Instruction, target}; }
Entry Empty() { return {Kind::Empty, ""}; }

// The entry at 1-based position p stands at line 10 * p, column p.
std::unique_ptr<SAXEvent> MakeEvent(const Entry& entry, int position)
{
    // Each position gets its own line and column, so the place of a joined event tells which entry
    // its run began with: 20, 2 can only be the second entry.
    const int line = 10 * position;
    const int column = position;
    switch (entry.kind)
    {
    case Kind::Text: return std::make_unique<SAXCharactersEvent>(entry.text, line, column);
    case Kind::Comment: return std::make_unique<SAXCommentEvent>(entry.text, line, column);
    case Kind::CDataStart: return std::make_unique<SAXStartCDATAEvent>(line, column);
    case Kind::CDataEnd: return std::make_unique<SAXEndCDATAEvent>(line, column);
    case Kind::Start:
        return std::make_unique<SAXStartElementEvent>("", entry.text, entry.text, QELListValQELUnicodeString(), line,
                                                      column);
    case Kind::End: return std::make_unique<SAXEndElementEvent>("", entry.text, entry.text, line, column);
    case Kind::Instruction: return std::make_unique<SAXProcessingInstructionEvent>(entry.text, "", line, column);
    case Kind::Empty: break;
    }
    // An Empty entry becomes a null pointer in the list, which is what the two EmptyEntry cases
    // feed to the cursor.
    return nullptr;
}

// A list as the recorder leaves it, owning its events for the test.
struct RecordedList
{
    explicit RecordedList(const std::vector<Entry>& entries)
    {
        for (const Entry& entry : entries)
        {
            // The size is read before the new event is added, so adding 1 gives the 1-based
            // position: the first entry gets 1.
            events.push_back(MakeEvent(entry, static_cast<int>(events.size()) + 1));
            // The list gets a raw pointer while events keeps ownership. When the vector grows it
            // moves the unique_ptrs and not the events, so pointers already in the list stay
            // valid.
            list.Append(events.back().get());
        }
    }
    std::vector<std::unique_ptr<SAXEvent>> events;
    // Declared after events so that it is destroyed first and never outlives the events it points
    // to.
    SAXEventList list{0};
};

// ------------------------------------------------------------ options

// Only these three flags concern the cursor; any non-zero byte counts as set.
constexpr unsigned WS = 1;
constexpr unsigned COMMENTS = 2;
constexpr unsigned CDATA = 4;

// Builds options from the flag bits. Comments are switched on with 255 and CDATA with 2, so a
// cursor that compared these flags with 1 instead of testing for non-zero would fail the cases
// that set them.
QELXMLDiffOptions CursorOptions(unsigned flags)
{
    return QELXMLDiffOptions((flags & WS) ? 1 : 0, 0, (flags & COMMENTS) ? 255 : 0, 0, (flags & CDATA) ? 2 : 0);
}

// ------------------------------------------------------------ handed-out events

enum class Outcome
{
    Recorded,  // the list entry itself, flag untouched
    Joined,    // a new text event, flag set to 1
    Exhausted, // status 0, no event
    Failed     // E_FAIL, no event
};

// What one call is expected to do. Fields that an outcome does not use hold 0 or an empty string
// and are not compared, but positionAfter is checked for every outcome.
struct Handed
{
    Outcome outcome;
    int entry;        // Recorded: 1-based list position of the entry handed out
    std::string form; // Joined: the text form
    int line;         // Joined
    int column;       // Joined
    int positionAfter;
};

// Text that stands alone, with nothing joined or passed over after it, also comes back as its own
// list entry and not as a copy.
Handed Recorded(int entry, int positionAfter) { return {Outcome::Recorded, entry, "", 0, 0, positionAfter}; }
// The line and column are those of the first piece in the run, and form includes the quotes that
// ToString puts around the text. One piece is enough if the run also passes an ignored entry: x
// followed by an ignored comment gives a new event with the text x.
Handed Joined(const char* form, int line, int column, int positionAfter)
{
    return {Outcome::Joined, 0, form, line, column, positionAfter};
}
// Running out is a success with a null event. The position stays one past the last entry, so
// asking again gives the same answer, as EmptyList checks with two calls.
Handed Exhausted(int positionAfter) { return {Outcome::Exhausted, 0, "", 0, 0, positionAfter}; }
// The position still moves past the null entry, so the next call can go on with the entry behind
// it.
Handed Failed(int positionAfter) { return {Outcome::Failed, 0, "", 0, 0, positionAfter}; }

struct CursorCase
{
    // Also becomes the name of the generated test, so it has to be unique in the table and made of
    // ASCII letters and digits.
    const char* name;
    std::vector<Entry> entries;
    unsigned flags;
    // Expected calls in order. They may stop before the list is used up.
    std::vector<Handed> calls;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the bytes of the struct.
void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorTable : public testing::TestWithParam<CursorCase>
{
};

TEST_P(CursorTable, HandsOutTheSignificantEventsInOrder)
{
    const CursorCase& c = GetParam();
    RecordedList recorded(c.entries);
    QELXMLDiffOptions options = CursorOptions(c.flags);
    // Positions are 1-based. The cursor updates this variable by reference, so each call starts
    // where the one before it stopped.
    int position = 1;
    for (std::size_t call = 0; call < c.calls.size(); ++call)
    {
        SCOPED_TRACE("call " + std::to_string(call + 1));
        const Handed& expected = c.calls[call];
        SAXEvent* event = nullptr;
        unsigned char mustDelete = 7; // the cursor only ever writes 1
        const HRESULT status = QELXMLDiffTestAccess::GetNextEvent(&recorded.list, options, position, event, mustDelete);
        // Takes ownership only of an event that the cursor made. A recorded entry already belongs
        // to recorded and would otherwise be deleted twice. This comes before the checks so that a
        // joined event is freed even when the ASSERT below leaves the test early.
        std::unique_ptr<SAXEvent> owned(mustDelete == 1 ? event : nullptr);
        EXPECT_EQ(position, expected.positionAfter);
        switch (expected.outcome)
        {
        case Outcome::Recorded:
            EXPECT_EQ(status, S_OK);
            EXPECT_EQ(event, recorded.events[static_cast<std::size_t>(expected.entry - 1)].get());
            EXPECT_EQ(mustDelete, 7);
            break;
        case Outcome::Joined:
            EXPECT_EQ(status, S_OK);
            EXPECT_EQ(mustDelete, 1);
            // Has to be an ASSERT, because the checks below dereference the event.
            ASSERT_NE(event, nullptr);
            // A joined event must be a separate object: the caller deletes it, while the list
            // entries keep their owner.
            for (const auto& entry : recorded.events)
                EXPECT_NE(event, entry.get());
            EXPECT_EQ(event->GetType(), SAXCharactersEventType);
            EXPECT_EQ(event->ToString().ToUTF8(), expected.form);
            EXPECT_EQ(event->GetLine(), expected.line);
            EXPECT_EQ(event->GetColumn(), expected.column);
            break;
        case Outcome::Exhausted:
            EXPECT_EQ(status, S_OK);
            EXPECT_EQ(event, nullptr);
            EXPECT_EQ(mustDelete, 7);
            break;
        case Outcome::Failed:
            EXPECT_EQ(status, E_FAIL);
            EXPECT_EQ(event, nullptr);
            EXPECT_EQ(mustDelete, 7);
            break;
        }
    }
}

const CursorCase kCursorCases[] = {
    {"EmptyList", {}, WS | COMMENTS | CDATA, {Exhausted(1), Exhausted(1)}},
    {"IgnoredCommentJoinsText",
     {T("x"), Comment(), T("y"), End("a")},
     COMMENTS,
     {Joined("\"xy\"", 10, 1, 4), Recorded(4, 5), Exhausted(5)}},
    {"KeptCommentSplitsText",
     {T("x"), Comment(), T("y"), End("a")},
     WS | CDATA,
     {Recorded(1, 2), Recorded(2, 3), Recorded(3, 4), Recorded(4, 5), Exhausted(5)}},
    {"IgnoredCDataMarksJoinText",
     {T("x"), CDataStart(), T("y"), CDataEnd(), T("z")},
     CDATA,
     {Joined("\"xyz\"", 10, 1, 6), Exhausted(6)}},
    {"KeptCDataMarksSplitText",
     {T("x"), CDataStart(), T("y"), CDataEnd(), T("z")},
     WS | COMMENTS,
     {Recorded(1, 2), Recorded(2, 3), Recorded(3, 4), Recorded(4, 5), Recorded(5, 6), Exhausted(6)}},
    {"CommentsAndCDataIgnoredTogether",
     {T("x"), Comment(), CDataStart(), T("y"), CDataEnd(), End("a")},
     COMMENTS | CDATA,
     {Joined("\"xy\"", 10, 1, 6), Recorded(6, 7)}},
    {"SplitTextJoinedWithBlankPieces",
     {Start("a"), T("a"), T(" "), T("b"), End("a")},
     0,
     {Recorded(1, 2), Joined("\"a b\"", 20, 2, 5), Recorded(5, 6)}},
    {"BlankFirstPieceStartsRunWithoutIgnoreWhiteSpace",
     {T(" "), T("x"), End("a")},
     0,
     {Joined("\" x\"", 10, 1, 3), Recorded(3, 4)}},
    {"BlankTextSkippedBeforeStartTag", {T(" \n"), Start("a")}, WS, {Recorded(2, 3), Exhausted(3)}},
    {"BlankTextHandedOutWithoutIgnoreWhiteSpace",
     {T(" \n"), Start("a")},
     COMMENTS | CDATA,
     {Recorded(1, 2), Recorded(2, 3)}},
    {"TrailingBlankPieceJoined", {T("x"), T("  "), End("a")}, WS, {Joined("\"x  \"", 10, 1, 3), Recorded(3, 4)}},
    {"LeadingBlankPieceSkippedAlone", {T(" "), T("x"), End("a")}, WS, {Recorded(2, 3), Recorded(3, 4)}},
    {"RunStartsAfterLeadingBlankPiece",
     {T(" "), T("x"), T("y"), End("a")},
     WS,
     {Joined("\"xy\"", 20, 2, 4), Recorded(4, 5)}},
    {"SeveralBlankPiecesSkipped", {T(" "), T("\t"), T("\r\n\v\f"), End("a")}, WS, {Recorded(4, 5)}},
    {"EmptyTextSkippedAsBlank", {T(""), End("a")}, WS, {Recorded(2, 3)}},
    {"BlankPieceThenIgnoredCommentThenText",
     {T(" "), Comment(), T("y"), End("a")},
     WS | COMMENTS,
     {Recorded(3, 4), Recorded(4, 5)}},
    {"TextFollowedOnlyByIgnoredCommentIsJoined",
     {T("x"), Comment(), End("a")},
     COMMENTS,
     {Joined("\"x\"", 10, 1, 3), Recorded(3, 4)}},
    {"RunReachesEndOfList",
     {Start("a"), T("x"), T("y")},
     0,
     {Recorded(1, 2), Joined("\"xy\"", 20, 2, 4), Exhausted(4)}},
    {"SingleTextAsLastEntry", {Start("a"), T("x")}, 0, {Recorded(1, 2), Recorded(2, 3), Exhausted(3)}},
    {"InstructionEndsRunUnderEveryOption",
     {T("x"), Instruction("t"), T("y")},
     WS | COMMENTS | CDATA,
     {Recorded(1, 2), Recorded(2, 3), Recorded(3, 4), Exhausted(4)}},
    {"EmptyEntryFailsAndIsPassed", {Empty(), End("a")}, 0, {Failed(2), Recorded(2, 3), Exhausted(3)}},
    {"EmptyEntryInsideRunStepsOver",
     {T("x"), Empty(), T("y"), End("a")},
     0,
     {Joined("\"xy\"", 10, 1, 4), Recorded(4, 5)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CursorTable, testing::ValuesIn(kCursorCases),
                         [](const testing::TestParamInfo<CursorCase>& param) { return param.param.name; });

TEST(Cursor, NullListFailsAndWritesNothing)
{
    QELXMLDiffOptions options = CursorOptions(0);
    SAXCharactersEvent sentinel("s", 1, 1);
    // The outputs start with values that the cursor would not produce by itself, so any write
    // before the null check shows up below.
    SAXEvent* event = &sentinel;
    int position = 3;
    unsigned char mustDelete = 7;
    EXPECT_EQ(QELXMLDiffTestAccess::GetNextEvent(nullptr, options, position, event, mustDelete), E_FAIL);
    EXPECT_EQ(event, &sentinel);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(mustDelete, 7);
}

TEST(Cursor, ClearsEventBeforeLookingAtTheList)
{
    RecordedList recorded({Start("a")});
    QELXMLDiffOptions options = CursorOptions(0);
    SAXCharactersEvent sentinel("s", 1, 1);
    SAXEvent* event = &sentinel;
    // Already one past the single entry, so there is nothing to hand out. Since event comes in
    // pointing at the sentinel, a null afterwards shows that the cursor cleared it.
    int position = 2;
    unsigned char mustDelete = 0;
    EXPECT_EQ(QELXMLDiffTestAccess::GetNextEvent(&recorded.list, options, position, event, mustDelete), S_OK);
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(position, 2);
}

// ------------------------------------------------------------ blank test

struct BlankCase
{
    // Keeps its own length, so a text can contain a zero unit. Such texts are built with a count,
    // because a plain literal would end at the zero.
    std::u16string text;
    bool blank;
};

TEST(IsBlankText, TellsWhiteSpaceFromText)
{
    // The units that must not pass include the direct neighbours of white space: 0x08 and 0x0e on
    // either side of the range from tab to carriage return, and 0x1f and 0x21 on either side of
    // the space.
    const BlankCase cases[] = {
        {u"", true},
        {u" ", true},
        {u"\t\n\v\f\r ", true},
        {u"x", false},
        {u"  x  ", false},
        {u" \n.", false},
        {std::u16string(1, u'\0'), false},
        // Indentation, taken four spaces at a time, and what may follow it.
        {u"\n        ", true},
        {u"\n         \t", true},
        {u"        x", false},
        {u"    \n    ", true},
        {u"\n            }", false},
        {u"       ", true},
        // Every length class of the block test, blank and with one unit that is not
        // white space first, inside, in the overlapping last block and last.
        {u"\n\t", true},
        {u"\n\t\x0e", false},
        {u"\n\t\t\t", true},
        {u"\n\x1f\t\t\t", false},
        {u"\n\t\t\t\t\t\x08", false},
        {u"\n       ", true},
        {u"\n  \x21    ", false},
        {u"\n" + std::u16string(15, u' '), true},
        {u"\n\t\t\t\t\t\t\t\x1f\t\t\t", false},
        {u"\n" + std::u16string(19, u'\t'), true},
        {std::u16string(9, u' ') + u"x" + std::u16string(10, u' '), false},
        {std::u16string(20, u' ') + u"\u00e9", false},
        {std::u16string(4, u' ') + std::u16string(1, u'\0') + u"    ", false},
        {u"\u00e9", false},
        {u"\u00e9    ", false},
    };
    for (const BlankCase& c : cases)
    {
        const SAXCharactersEvent event(QELUnicodeString(c.text.data(), c.text.size()), 1, 1);
        // The message gives the length because most of these texts would be invisible in the
        // output.
        EXPECT_EQ(IsBlankText(event), c.blank) << "text of " << c.text.size() << " units";
    }
}

} // namespace
