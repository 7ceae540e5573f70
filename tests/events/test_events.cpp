/*
 * Checks the SAX event records without a parser: their printed form, type and position, the
 * equality rules between them, and what they own. Tables hold functions that build events; the
 * tests call these and compare the outcome with exact text or with 0 or 1. Compare wraps IsEqual,
 * and the table of rules asks it in both directions because the answer must be symmetric. The last
 * tests cover ownership: an event copies the attribute list it is built from, Make empties the
 * list moved into it, and a SAXEventList leaves its events alive.
 */
#include "QELXMLDiffOptions.h"
#include "SAXEventList.h"
#include "events/SAXCharactersEvent.h"
#include "events/SAXCommentEvent.h"
#include "events/SAXEndCDATAEvent.h"
#include "events/SAXEndElementEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartCDATAEvent.h"
#include "events/SAXStartElementEvent.h"
#include "string/QELListValQELUnicodeString.h"
#include "string/QELUnicodeString.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using EventPtr = std::unique_ptr<SAXEvent>;

// Each text is one whole attribute in its final form, such as x="1", because an event prints and
// compares its attributes as complete strings.
QELListValQELUnicodeString Attributes(std::initializer_list<const char*> texts)
{
    QELListValQELUnicodeString list;
    for (const char* text : texts)
        list.Append(QELUnicodeString(text));
    return list;
}

// The local and the qualified name are independent arguments, so a case can combine names that no
// parser would deliver together. The position defaults to 1, 1 for cases where it plays no part.
EventPtr StartTag(const char* uri, const char* local, const char* qName,
                  const QELListValQELUnicodeString& attributes = {}, int line = 1, int column = 1)
{
    return std::make_unique<SAXStartElementEvent>(uri, local, qName, attributes, line, column);
}

EventPtr EndTag(const char* uri, const char* local, const char* qName, int line = 1, int column = 1)
{
    return std::make_unique<SAXEndElementEvent>(uri, local, qName, line, column);
}

QELXMLDiffOptions Options(unsigned char ignorePrefix) { return QELXMLDiffOptions(0, ignorePrefix, 0, 0, 0); }

// Starting at 7 exposes an IsEqual that doesn't set its output, since the callers expect 0 or 1.
unsigned char Compare(const SAXEvent& a, const SAXEvent& b, QELXMLDiffOptions& options)
{
    unsigned char equal = 7;
    EXPECT_EQ(a.IsEqual(&b, options, equal), S_OK);
    return equal;
}

// ---------------------------------------------------------------- text forms

struct TextFormCase
{
    const char* name;
    // A function rather than an event, since GoogleTest copies its parameters and a unique_ptr
    // can't be copied. It also gives each test a new event.
    std::function<EventPtr()> make;
    SAXEventType type;
    std::string expected;
};

void PrintTo(const TextFormCase& c, std::ostream* out) { *out << c.name; }

class EventTextForm : public ::testing::TestWithParam<TextFormCase>
{
};

TEST_P(EventTextForm, PrintsExactFormTypeAndPosition)
{
    EventPtr event = GetParam().make();
    EXPECT_EQ(event->ToString().ToUTF8(), GetParam().expected);
    EXPECT_EQ(event->GetType(), GetParam().type);
    EXPECT_EQ(event->GetLine(), 12);
    EXPECT_EQ(event->GetColumn(), 34);
}

// Strings are printed raw, without escaping: text with an ampersand or an angle bracket comes out
// as it went in. Tags print the qualified name alone, so URI u and local name a don't appear
// beside p:a. Empty content keeps its delimiters, including the space after the target of a
// processing instruction.
INSTANTIATE_TEST_SUITE_P(
    SevenKinds, EventTextForm,
    ::testing::Values(TextFormCase{"StartTagWithoutAttributes", [] { return StartTag("u", "a", "p:a", {}, 12, 34); },
                                   SAXStartElementEventType, "<p:a>"},
                      TextFormCase{
                          "StartTagWithTwoAttributes",
                          [] {
                              return StartTag("u", "a", "p:a", Attributes({"a=\"1\"", "{u}b=\"<&\"\""}), 12, 34);
                          },
                          SAXStartElementEventType, "<p:a a=\"1\" {u}b=\"<&\"\">"},
                      TextFormCase{"EndTagPrintsQualifiedName", [] { return EndTag("u", "a", "p:a", 12, 34); },
                                   SAXEndElementEventType, "</p:a>"},
                      TextFormCase{"ProcessingInstruction",
                                   [] { return std::make_unique<SAXProcessingInstructionEvent>("t", "x y", 12, 34); },
                                   SAXProcessingInstructionEventType, "<?t x y?>"},
                      TextFormCase{"ProcessingInstructionWithEmptyData",
                                   [] { return std::make_unique<SAXProcessingInstructionEvent>("t", "", 12, 34); },
                                   SAXProcessingInstructionEventType, "<?t ?>"},
                      TextFormCase{"Characters", [] { return std::make_unique<SAXCharactersEvent>(" a&<b ", 12, 34); },
                                   SAXCharactersEventType, "\" a&<b \""},
                      TextFormCase{"EmptyCharacters", [] { return std::make_unique<SAXCharactersEvent>("", 12, 34); },
                                   SAXCharactersEventType, "\"\""},
                      TextFormCase{"Comment", [] { return std::make_unique<SAXCommentEvent>(" c ", 12, 34); },
                                   SAXCommentEventType, "<!-- c -->"},
                      TextFormCase{"EmptyComment", [] { return std::make_unique<SAXCommentEvent>("", 12, 34); },
                                   SAXCommentEventType, "<!---->"},
                      TextFormCase{"StartCDATA", [] { return std::make_unique<SAXStartCDATAEvent>(12, 34); },
                                   SAXStartCDATAEventType, "<![CDATA["},
                      TextFormCase{"EndCDATA", [] { return std::make_unique<SAXEndCDATAEvent>(12, 34); },
                                   SAXEndCDATAEventType, "]]>"}),
    [](const ::testing::TestParamInfo<TextFormCase>& param) { return std::string(param.param.name); });

// The bytes are a two-byte and a three-byte UTF-8 sequence. They go through QELUnicodeString and
// back, so both conversions are checked.
TEST(EventTextForm, NonAsciiTextSurvivesUnchanged)
{
    SAXCharactersEvent event(QELUnicodeString("\xC3\xA9\xE2\x82\xAC"), 1, 1);
    EXPECT_EQ(event.ToString().ToUTF8(), "\"\xC3\xA9\xE2\x82\xAC\"");
}

// ToString adds quotes around the text; GetText must give it bare, with its own spaces kept.
TEST(CharactersEvent, GetTextReturnsTheStoredText)
{
    SAXCharactersEvent event(" x ", 1, 1);
    EXPECT_EQ(event.GetText().ToUTF8(), " x ");
}

// ---------------------------------------------------------------- every kind against every kind

// One representative of each kind, made twice with different positions.
std::vector<EventPtr> OneOfEachKind(int line, int column)
{
    // The index in this vector identifies the kind in the pairwise test, so every call must push
    // the kinds in the same order.
    std::vector<EventPtr> events;
    events.push_back(StartTag("u", "a", "p:a", Attributes({"x=\"1\""}), line, column));
    events.push_back(EndTag("u", "a", "p:a", line, column));
    events.push_back(std::make_unique<SAXProcessingInstructionEvent>("t", "d", line, column));
    // Same text as the comment event below, so that only the kind can tell the two apart. The
    // start and end tag share their names in the same way.
    events.push_back(std::make_unique<SAXCharactersEvent>("same", line, column));
    events.push_back(std::make_unique<SAXCommentEvent>("same", line, column));
    events.push_back(std::make_unique<SAXStartCDATAEvent>(line, column));
    events.push_back(std::make_unique<SAXEndCDATAEvent>(line, column));
    return events;
}

// Compares 7 by 7 pairs in both directions and under both prefix settings, 196 comparisons in all.
// The two sets are made at different positions, so the pairs of equal kind also prove that line
// and column don't count.
TEST(EventEquality, EqualOnlyToTheSameKindWhateverThePositionsAndOptions)
{
    std::vector<EventPtr> first = OneOfEachKind(1, 2);
    std::vector<EventPtr> second = OneOfEachKind(30, 40);
    for (unsigned char ignorePrefix : {0, 1})
    {
        QELXMLDiffOptions options = Options(ignorePrefix);
        for (std::size_t i = 0; i < first.size(); ++i)
            for (std::size_t j = 0; j < second.size(); ++j)
            {
                SCOPED_TRACE("kind " + std::to_string(i) + " vs kind " + std::to_string(j) + " ignorePrefix " +
                             std::to_string(ignorePrefix));
                const unsigned char expected = i == j ? 1 : 0;
                EXPECT_EQ(Compare(*first[i], *second[j], options), expected);
                EXPECT_EQ(Compare(*second[j], *first[i], options), expected);
            }
    }
}

struct EqualityCase
{
    const char* name;
    std::function<EventPtr()> a;
    std::function<EventPtr()> b;
    // The two expectations are separate because ignoring prefixes doesn't just relax the rule: it
    // compares other names, so an equal pair can become unequal.
    unsigned char equalWithoutIgnorePrefix;
    unsigned char equalWithIgnorePrefix;
};

void PrintTo(const EqualityCase& c, std::ostream* out) { *out << c.name; }

class EventEqualityRule : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P(EventEqualityRule, IsSymmetricAndFollowsIgnorePrefix)
{
    const EqualityCase& c = GetParam();
    EventPtr a = c.a();
    EventPtr b = c.b();
    QELXMLDiffOptions off = Options(0);
    QELXMLDiffOptions on = Options(1);
    // Any nonzero byte must switch the option on, so 255 has to give the same answer as 1.
    QELXMLDiffOptions onByOtherByte = Options(255);
    EXPECT_EQ(Compare(*a, *b, off), c.equalWithoutIgnorePrefix);
    EXPECT_EQ(Compare(*b, *a, off), c.equalWithoutIgnorePrefix);
    EXPECT_EQ(Compare(*a, *b, on), c.equalWithIgnorePrefix);
    EXPECT_EQ(Compare(*b, *a, on), c.equalWithIgnorePrefix);
    EXPECT_EQ(Compare(*a, *b, onByOtherByte), c.equalWithIgnorePrefix);
}

// Without ignorePrefix, tags match by qualified name; with it, by URI and local name. So p:a in u1
// against p:a in u2 gives 1, then 0, and p:a against q:a, both in u, gives 0, then 1. End tags
// with local names a and b that share the name p:a give 1, then 0: the local name has no say in
// the first mode. Attribute lists are compared as strings in both modes, so p:x against q:x stays
// unequal even when prefixes are ignored.
INSTANTIATE_TEST_SUITE_P(
    Rules, EventEqualityRule,
    ::testing::Values(
        // Same qualified name, prefix bound to different URIs.
        EqualityCase{"EndTagsSameQNameDifferentUri", [] { return EndTag("u1", "a", "p:a"); },
                     [] { return EndTag("u2", "a", "p:a"); }, 1, 0},
        EqualityCase{"StartTagsSameQNameDifferentUri", [] { return StartTag("u1", "a", "p:a"); },
                     [] { return StartTag("u2", "a", "p:a"); }, 1, 0},
        // Different prefixes bound to the same URI.
        EqualityCase{"EndTagsDifferentPrefixSameUri", [] { return EndTag("u", "a", "p:a"); },
                     [] { return EndTag("u", "a", "q:a"); }, 0, 1},
        EqualityCase{"StartTagsDifferentPrefixSameUri",
                     [] { return StartTag("u", "a", "p:a", Attributes({"{u}x=\"1\""})); },
                     [] { return StartTag("u", "a", "q:a", Attributes({"{u}x=\"1\""})); }, 0, 1},
        EqualityCase{"StartTagsDifferentPrefixDifferentAttributes",
                     [] { return StartTag("u", "a", "p:a", Attributes({"p:x=\"1\""})); },
                     [] { return StartTag("u", "a", "q:a", Attributes({"q:x=\"1\""})); }, 0, 0},
        EqualityCase{"EndTagsDifferentLocalName", [] { return EndTag("u", "a", "p:a"); },
                     [] { return EndTag("u", "b", "p:a"); }, 1, 0},
        // Names match, attribute lists decide.
        EqualityCase{"StartTagsAttributeListsDifferInLength",
                     [] { return StartTag("", "a", "a", Attributes({"x=\"1\""})); },
                     [] {
                         return StartTag("", "a", "a", Attributes({"x=\"1\"", "y=\"2\""}));
                     },
                     0, 0},
        EqualityCase{"StartTagsAttributeListsDifferInOneEntry",
                     [] {
                         return StartTag("", "a", "a", Attributes({"x=\"1\"", "y=\"2\""}));
                     },
                     [] {
                         // Differs from the other list only in its second value, so a comparison
                         // that stopped after the first entry would report equality.
                         return StartTag("", "a", "a", Attributes({"x=\"1\"", "y=\"3\""}));
                     },
                     0, 0},
        EqualityCase{"StartTagsEmptyVersusOneAttribute", [] { return StartTag("", "a", "a"); },
                     [] { return StartTag("", "a", "a", Attributes({"x=\"1\""})); }, 0, 0},
        EqualityCase{"StartTagsEqualAttributeLists",
                     [] {
                         return StartTag("", "a", "a", Attributes({"x=\"1\"", "y=\"2\""}), 1, 1);
                     },
                     [] {
                         return StartTag("", "a", "a", Attributes({"x=\"1\"", "y=\"2\""}), 9, 9);
                     },
                     1, 1},
        EqualityCase{"StartTagsNamesDifferEvenWithEqualAttributes",
                     [] { return StartTag("", "a", "a", Attributes({"x=\"1\""})); },
                     [] { return StartTag("", "b", "b", Attributes({"x=\"1\""})); }, 0, 0},
        // Text-like kinds compare exactly, white space included.
        EqualityCase{"CharactersDifferInWhiteSpace", [] { return std::make_unique<SAXCharactersEvent>("a", 1, 1); },
                     [] { return std::make_unique<SAXCharactersEvent>("a ", 1, 1); }, 0, 0},
        EqualityCase{"CharactersEqualAtDifferentPositions",
                     [] { return std::make_unique<SAXCharactersEvent>(" a\n", 1, 1); },
                     [] { return std::make_unique<SAXCharactersEvent>(" a\n", 5, 6); }, 1, 1},
        EqualityCase{"CharactersVersusCommentSameText", [] { return std::make_unique<SAXCharactersEvent>("x", 1, 1); },
                     [] { return std::make_unique<SAXCommentEvent>("x", 1, 1); }, 0, 0},
        EqualityCase{"CommentsDiffer", [] { return std::make_unique<SAXCommentEvent>("x", 1, 1); },
                     [] { return std::make_unique<SAXCommentEvent>("y", 1, 1); }, 0, 0},
        EqualityCase{"ProcessingInstructionsDifferInTarget",
                     [] { return std::make_unique<SAXProcessingInstructionEvent>("t", "d", 1, 1); },
                     [] { return std::make_unique<SAXProcessingInstructionEvent>("u", "d", 1, 1); }, 0, 0},
        EqualityCase{"ProcessingInstructionsDifferInData",
                     [] { return std::make_unique<SAXProcessingInstructionEvent>("t", "d", 1, 1); },
                     [] { return std::make_unique<SAXProcessingInstructionEvent>("t", "", 1, 1); }, 0, 0},
        EqualityCase{"CDATAStartsAlwaysEqual", [] { return std::make_unique<SAXStartCDATAEvent>(1, 1); },
                     [] { return std::make_unique<SAXStartCDATAEvent>(7, 8); }, 1, 1},
        EqualityCase{"CDATAStartVersusEnd", [] { return std::make_unique<SAXStartCDATAEvent>(1, 1); },
                     [] { return std::make_unique<SAXEndCDATAEvent>(1, 1); }, 0, 0},
        EqualityCase{"StartVersusEndTagSameNames", [] { return StartTag("u", "a", "p:a"); },
                     [] { return EndTag("u", "a", "p:a"); }, 0, 0}),
    [](const ::testing::TestParamInfo<EqualityCase>& param) { return std::string(param.param.name); });

// The texts are equal but the kinds differ. Even then the output must be written, because a 1 left
// from before would read as equal.
TEST(EventEquality, OverwritesAPresetEqualFlagWithZero)
{
    SAXCharactersEvent a("a", 1, 1);
    SAXCommentEvent b("a", 1, 1);
    QELXMLDiffOptions options = Options(0);
    unsigned char equal = 1;
    EXPECT_EQ(a.IsEqual(&b, options, equal), S_OK);
    EXPECT_EQ(equal, 0);
}

TEST(EventRecord, ConstructorCopiesTheAttributeList)
{
    QELListValQELUnicodeString attributes = Attributes({"x=\"1\""});
    SAXStartElementEvent event("", "a", "a", attributes, 1, 1);
    // Indexes start at 1, so this changes the first and only entry. Neither this change nor the
    // append below may reach the event.
    attributes[1] = "changed";
    attributes.Append("y=\"2\"");
    EXPECT_EQ(event.ToString().ToUTF8(), "<a x=\"1\">");
}
// Made records keep their strings in their own block up to a point, on the heap past it;
// either way they print, compare and go like records made with new.
TEST(EventRecord, MadeRecordsMatchRecordsMadeWithNewForEveryAttributeCount)
{
    QELXMLDiffOptions options = Options(0);
    for (int count : {0, 1, 2, 7, 8, 9, 40})
    {
        QELListValQELUnicodeString attributes;
        // Built in step with the list, one space before each entry: a count of 2 adds n0="0" and
        // n1="1" after the name.
        std::string expected = "<p:a";
        for (int i = 0; i < count; ++i)
        {
            const std::string text = "n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
            attributes.Append(QELUnicodeString(text.c_str()));
            expected += " " + text;
        }
        expected += ">";
        const SAXStartElementEvent byNew("u", "a", "p:a", attributes, 3, 4);
        // A copy is moved in, because attributes itself is still needed for the longer record
        // below.
        QELListValQELUnicodeString moved = attributes;
        // Held in a plain unique_ptr: a record from Make has to accept delete through SAXEvent
        // just like one from new.
        EventPtr made(SAXStartElementEvent::Make("u", "a", "p:a", std::move(moved), 3, 4));
        // Make takes the entries over and leaves the caller's list empty, so its old content can't
        // be relied on afterwards.
        EXPECT_EQ(moved.Size(), 0) << count;
        EXPECT_EQ(made->ToString().ToUTF8(), expected) << count;
        EXPECT_EQ(made->GetLine(), 3);
        EXPECT_EQ(made->GetColumn(), 4);
        EXPECT_EQ(Compare(*made, byNew, options), 1) << count;
        EXPECT_EQ(Compare(byNew, *made, options), 1) << count;
        // Adds one entry beyond those of made. The shared entries are equal, so a comparison that
        // ran only over the shorter list would miss the difference.
        attributes.Append("z=\"\"");
        const SAXStartElementEvent longer("u", "a", "p:a", attributes, 3, 4);
        EXPECT_EQ(Compare(*made, longer, options), 0) << count;
    }
}

TEST(EventList, DestroyingTheListLeavesItsEventsAlive)
{
    // The unique_ptr is the owner and the list gets a bare pointer. If the list deleted its
    // events, the read after the block would touch freed memory and the event would be deleted
    // twice.
    EventPtr event = std::make_unique<SAXCommentEvent>("kept", 1, 1);
    {
        SAXEventList list(0);
        EXPECT_EQ(list.Size(), 0);
        list.Append(event.get());
        ASSERT_EQ(list.Size(), 1);
        EXPECT_EQ(list[1], event.get());
    }
    EXPECT_EQ(event->ToString().ToUTF8(), "<!--kept-->");
}
} // namespace
