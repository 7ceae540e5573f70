/*
 * Runs path patterns against small hand-written elements and checks which elements and attributes
 * they match, and which messages malformed patterns give. A pattern is parsed from text and then
 * taken down a path from the root: each Enter turns the parent's state into the child's, and a
 * match is asked of the last state alone. TestName and TestElement turn short ASCII specs into the
 * names and attribute values that the pattern code reads, which keeps a case in the tables to one
 * row.
 */
#include "rules/Pattern.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// Widens each char to one UTF-16 unit without decoding, so a UTF-8 sequence would come out as
// several wrong characters.
std::u16string Units(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A name of a test path: "qname" or "qname{uri}", ASCII.
struct TestName
{
    // Splits the spec at the first '{' and the qualified name at its first colon: "o:ts{urn:b}"
    // gives qualified "o:ts", uri "urn:b" and local "ts". Without braces the uri stays empty,
    // which stands for no namespace.
    explicit TestName(const std::string& spec)
    {
        const std::size_t brace = spec.find('{');
        qualified = Units(spec.substr(0, brace));
        // The 2 takes off both braces: in "ts{urn:a}" the size is 9 and the brace is at 2, which
        // leaves the 5 units of "urn:a". The closing brace must therefore be the last character.
        if (brace != std::string::npos)
            uri = Units(spec.substr(brace + 1, spec.size() - brace - 2));
        const std::size_t colon = qualified.find(u':');
        local = colon == std::u16string::npos ? qualified : qualified.substr(colon + 1);
    }
    PatternName View() const { return PatternName{qualified, uri, local}; }

    std::u16string qualified;
    std::u16string uri;
    std::u16string local;
};

// An element of a test path: "name" or "name@attr=value", names as TestName takes them.
class TestElement : public PatternElement
{
public:
    // Without '@' the find gives npos and the whole spec is the name. An '@' must be followed by
    // '=', and neither name may contain these signs, since the first of each is taken as the
    // separator: "item@type=volatile" has them at 4 and 9, so the attribute is "type" and the
    // value starts at 10.
    explicit TestElement(const std::string& spec) : _Name(spec.substr(0, spec.find('@')))
    {
        const std::size_t at = spec.find('@');
        if (at == std::string::npos)
            return;
        const std::size_t equals = spec.find('=', at);
        _Attribute = TestName(spec.substr(at + 1, equals - at - 1));
        _Value = Units(spec.substr(equals + 1));
    }
    PatternName Name() const override { return _Name.View(); }
    bool HasAttribute(const NameTest& test, std::u16string_view value) const override
    {
        // An empty qualified name marks an element without an attribute; testing it first keeps a
        // wildcard name test from being asked about a name that isn't there.
        return !_Attribute.qualified.empty() && test.Matches(_Attribute.View()) && value == _Value;
    }

private:
    TestName _Name;
    TestName _Attribute{""};
    std::u16string _Value;
};

// The state of the last element of path, entered from the root down.
PatternState StateAt(const Pattern& pattern, const std::vector<std::string>& path)
{
    // The default state stands above the root, so an empty path returns it unchanged. Only level 0
    // is entered as the root, which is what lets a pattern starting with a single '/' be anchored
    // there.
    PatternState state;
    for (std::size_t level = 0; level < path.size(); ++level)
        state = pattern.Enter(state, TestElement(path[level]), level == 0);
    return state;
}

Pattern Parsed(const std::string& text)
{
    Pattern pattern;
    std::string error;
    // A failed parse is recorded with its error but doesn't stop the test, so the caller still
    // gets a pattern to go on with.
    EXPECT_TRUE(Pattern::Parse(text, pattern, error)) << text << ": " << error;
    return pattern;
}

struct ElementCase
{
    const char* pattern;
    // Element specs from the root down; the last one is the element that is asked about.
    std::vector<std::string> path;
    bool matches;
};

TEST(Pattern, MatchesElementsByTheirAncestry)
{
    const ElementCase cases[] = {
        {"/report/generated", {"report", "generated"}, true},
        {"/report/generated", {"report", "x", "generated"}, false},
        {"/report/generated", {"root", "report", "generated"}, false},
        {"generated", {"a", "b", "generated"}, true},
        {"generated", {"a", "generated", "b"}, false},
        {"//b/c", {"a", "b", "c"}, true},
        {"//b/c", {"b", "x", "c"}, false},
        {"/a//c", {"a", "b", "b", "c"}, true},
        {"/a//c", {"a", "c"}, true},
        {"/a//b//c", {"a", "x", "b", "y", "c"}, true},
        {"/a//b//c", {"a", "c", "b"}, false},
        {"a/*/c", {"r", "a", "q", "c"}, true},
        {"a/*/c", {"a", "c"}, false},
        {"*", {"anything"}, true},
        {"/*", {"root", "child"}, false},
        {"item[@type='volatile']", {"list", "item@type=volatile"}, true},
        {"item[@type='volatile']", {"list", "item@type=stable"}, false},
        {"item[@type=\"volatile\"]", {"item@type=volatile"}, true},
        {"list[@id='1']/item", {"list@id=1", "item"}, true},
        {"list[@id='1']/item", {"list@id=2", "item"}, false},
        {"p:item", {"p:item"}, true},
        {"p:item", {"q:item"}, false},
        {"p:item", {"p:item{urn:a}"}, true},
        {"{urn:a}ts", {"r", "ts{urn:a}"}, true},
        {"{urn:a}ts", {"r", "o:ts{urn:a}"}, true},
        {"{urn:a}ts", {"r", "o:ts{urn:b}"}, false},
        {"{urn:a}ts", {"r", "ts"}, false},
        {"{}ts", {"r", "ts"}, true},
        {"/{urn:a}r/*:ts", {"o:r{urn:a}", "ts"}, true},
        {"*:ts", {"o:ts{urn:b}"}, true},
        {"*:ts", {"tsx"}, false},
    };
    // Names outside ASCII compare as the same characters.
    Pattern accented = Parsed("caf\xC3\xA9");
    // TestElement can't stand in here: Units would make two units of the bytes C3 A9, where the
    // parsed pattern has to equal the single character U+00E9.
    class Accented : public PatternElement
    {
    public:
        PatternName Name() const override { return PatternName{u"caf\u00E9", u"", u"caf\u00E9"}; }
        bool HasAttribute(const NameTest&, std::u16string_view) const override { return false; }
    };
    EXPECT_TRUE(accented.MatchesElement(accented.Enter(PatternState(), Accented(), true)));
    for (const ElementCase& test : cases)
    {
        const Pattern pattern = Parsed(test.pattern);
        EXPECT_EQ(pattern.MatchesElement(StateAt(pattern, test.path)), test.matches)
            << test.pattern << " on " << ::testing::PrintToString(test.path);
    }
}

struct AttributeCase
{
    const char* pattern;
    std::vector<std::string> path;
    // A TestName spec, asked about as an attribute of the last element of path.
    const char* attribute;
    bool matches;
};

TEST(Pattern, MatchesAttributesOfTheDeepestElement)
{
    // The attribute step applies to the last element itself: "/a/@id" fails on a/b, while
    // "/a//@id" takes both a and what lies below it. Wildcards pass over namespace declarations,
    // so "@*" doesn't match xmlns:p and "@*:p" doesn't either, but a step that spells out
    // "@xmlns:p" does.
    const AttributeCase cases[] = {
        {"//@timestamp", {"a", "b"}, "timestamp", true},
        {"@timestamp", {"a"}, "timestamp", true},
        {"@timestamp", {"a"}, "time", false},
        {"/a/@id", {"a"}, "id", true},
        {"/a/@id", {"a", "b"}, "id", false},
        {"/a//@id", {"a", "b"}, "id", true},
        {"/a//@id", {"a"}, "id", true},
        {"b/@*", {"a", "b"}, "anything", true},
        {"b/@*", {"a", "b"}, "xmlns:p", false},
        {"b/@xmlns:p", {"a", "b"}, "xmlns:p", true},
        {"item[@type='v']/@id", {"item@type=v"}, "id", true},
        {"item[@*:type='v']/@id", {"item@o:type{urn:a}=v"}, "id", true},
        {"@{urn:a}id", {"a"}, "q:id{urn:a}", true},
        {"@{urn:a}id", {"a"}, "id", false},
        {"@*:id", {"a"}, "o:id{urn:b}", true},
        {"@*:p", {"a"}, "xmlns:p{http://www.w3.org/2000/xmlns/}", false},
    };
    for (const AttributeCase& test : cases)
    {
        const Pattern pattern = Parsed(test.pattern);
        EXPECT_TRUE(pattern.SelectsAttributes());
        // A pattern that ends in an attribute step must not match the element that carries the
        // attribute, even in the rows where the attribute matches.
        EXPECT_FALSE(pattern.MatchesElement(StateAt(pattern, test.path)));
        EXPECT_EQ(pattern.MatchesAttribute(StateAt(pattern, test.path), TestName(test.attribute).View()), test.matches)
            << test.pattern << " on " << ::testing::PrintToString(test.path) << " @" << test.attribute;
    }
}

TEST(Pattern, TellsWhereAMalformedPatternBreaks)
{
    // Columns count from 1. Where something is missing at the end, the column is one past the
    // text: "a[@x='1'" has 8 characters and breaks at 9. A bad name is reported at its start, so
    // "*:a:b" gives column 3, and an unclosed URI at its opening brace.
    const std::pair<const char*, const char*> cases[] = {
        {"", "the pattern is empty at column 1"},
        {"/", "expected a name or '*' at column 2"},
        {"a//", "expected a name or '*' at column 4"},
        {"a/@x/b", "an attribute step must be the last step at column 5"},
        {"/@x", "an attribute step needs an element step before it at column 4"},
        {"a[@x='1'", "expected ']' at column 9"},
        {"a[@x=1]", "expected a quoted value at column 6"},
        {"a[x='1']", "expected '@' in the predicate at column 3"},
        {"a[@x='1]", "the quoted value is not closed at column 7"},
        {"1a", "'1a' is not a name at column 1"},
        {"a b", "expected '/' or the end of the pattern at column 2"},
        {"a///b", "expected a name or '*' at column 4"},
        {"a|b", "'|' is not part of the pattern language at column 2"},
        {"//a/text()", "'(' is not part of the pattern language at column 9"},
        {"a/@x|b", "'|' is not part of the pattern language at column 5"},
        {"../a", "'..' is not a name at column 1"},
        {"a[@*='1']", "expected a name at column 4"},
        {"child::a", "'child::a' is not a name at column 1"},
        {"a[1]", "expected '@' in the predicate at column 3"},
        {"p:", "'p:' is not a name at column 1"},
        {"{urn:a", "the namespace URI is not closed with '}' at column 1"},
        {"{urn:a}", "expected a name at column 8"},
        {"*:", "expected a name at column 3"},
        {"*:a:b", "'a:b' is not a name at column 3"},
    };
    for (const auto& test : cases)
    {
        Pattern pattern;
        std::string error;
        EXPECT_FALSE(Pattern::Parse(test.first, pattern, error)) << test.first;
        // The whole message is compared, so a change to its wording or its column breaks the row.
        EXPECT_EQ(error, test.second) << test.first;
    }
}

TEST(Pattern, DeepAncestriesCostOneStatePerElement)
{
    const Pattern pattern = Parsed("/a//b//c");
    PatternState state = pattern.Enter(PatternState(), TestElement("a"), true);
    // Each state replaces its parent's, so no list of ancestors is kept. The single b comes after
    // 500 x elements and has 99499 more below it, so the state must carry the match of "/a//b" all
    // the way down.
    for (int level = 0; level < 100000; ++level)
        state = pattern.Enter(state, TestElement(level == 500 ? "b" : "x"), false);
    // The innermost element is an x, so the pattern isn't complete yet; a c entered from this same
    // state completes it.
    EXPECT_FALSE(pattern.MatchesElement(state));
    EXPECT_TRUE(pattern.MatchesElement(pattern.Enter(state, TestElement("c"), false)));
}

} // namespace
