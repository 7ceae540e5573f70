// The tool's list of differences: the text form and JSON Lines, as functions and as the tool prints them.
#include "output/JsonReport.h"
#include "output/TextReport.h"
#include "support/ProcessRunner.h"
#include "support/TextOfFiles.h"

#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A parsed JSON value, enough to read the reports back.
struct Json
{
    // A fresh value is Null. ReadValue sets the type together with the field that belongs to it,
    // and the other fields keep their defaults, so reading the boolean of a string gives false and
    // its number gives 0.
    enum class Type
    {
        Null,
        Boolean,
        Number,
        String,
        Array,
        Object
    } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // Kept sorted by name, so the order the members had in the text is lost; a test of that order
    // has to compare the raw text.
    std::map<std::string, Json> members;

    // Throws for a missing name instead of adding an empty member, so a misspelt or dropped member
    // fails the test. A value that is not an object has no members, so chaining through a null
    // place throws as well.
    const Json& operator[](const std::string& name) const
    {
        const auto found = members.find(name);
        if (found == members.end())
            throw std::runtime_error("no member " + name);
        return found->second;
    }
};

// A strict reader of one JSON value that fills the whole text.
class JsonReader
{
public:
    // The reader owns its text, so a temporary may be passed in. The position is not rewound, so
    // one reader serves one document.
    explicit JsonReader(std::string text) : _Text(std::move(text)) {}

    Json ReadDocument()
    {
        Json value = ReadValue();
        // Trailing space is allowed because a report ends with a newline; a second value after it
        // would fail here.
        SkipSpace();
        if (_At != _Text.size())
            Fail("text after the value");
        return value;
    }

private:
    // Does not return, so callers need no else branch after it. The offset counts bytes, not
    // characters.
    [[noreturn]] void Fail(const std::string& why) const
    {
        throw std::runtime_error(why + " at offset " + std::to_string(_At));
    }
    void SkipSpace()
    {
        while (_At < _Text.size() && (_Text[_At] == ' ' || _Text[_At] == '\n' || _Text[_At] == '\t'))
            ++_At;
    }
    // Moves past the word if it stands right here, or else leaves the position alone, so callers
    // can try one word after another. It skips no space itself. At the end of the text the
    // comparison sees an empty rest and gives false.
    bool Take(const std::string& word)
    {
        if (_Text.compare(_At, word.size(), word) != 0)
            return false;
        _At += word.size();
        return true;
    }
    // Skips space before it looks, unlike Take, so it can follow a name or a value directly.
    void Expect(char character)
    {
        SkipSpace();
        if (_At >= _Text.size() || _Text[_At] != character)
            Fail(std::string("expected ") + character);
        ++_At;
    }
    // Picks the kind of value by its first character and leaves the position right behind the
    // value, before any space. It recurses through ReadObject and ReadArray, so nesting in the
    // text becomes nesting of calls.
    Json ReadValue()
    {
        SkipSpace();
        Json value;
        if (_At >= _Text.size())
            Fail("no value");
        const char first = _Text[_At];
        if (first == '{')
            ReadObject(value);
        else if (first == '[')
            ReadArray(value);
        else if (first == '"')
        {
            value.type = Json::Type::String;
            value.text = ReadString();
        }
        else if (Take("true") || Take("false"))
        {
            value.type = Json::Type::Boolean;
            // The word is already behind the position and both words end in e, so the letter
            // before that decides: u in true, s in false.
            value.boolean = _Text[_At - 1] == 'e' && _Text[_At - 2] == 'u';
        }
        else if (Take("null"))
            value.type = Json::Type::Null;
        else
        {
            // What matched nothing above must be a number. The conversion reports how many
            // characters it used, and that moves the position; if there is no number at all,
            // std::stod throws, which fails the test like Fail does.
            std::size_t used = 0;
            value.number = std::stod(_Text.substr(_At), &used);
            value.type = Json::Type::Number;
            _At += used;
        }
        return value;
    }
    void ReadObject(Json& value)
    {
        value.type = Json::Type::Object;
        Expect('{');
        SkipSpace();
        // An empty object has to be caught before the loop, which demands a name first. Take has
        // consumed the closing brace by then, so nothing is left to expect.
        if (Take("}"))
            return;
        do
        {
            SkipSpace();
            // Runs again after each comma, so a trailing comma as in {"a":1,} stops here with
            // "expected a string".
            const std::string name = ReadString();
            Expect(':');
            // If a name occurs twice, the later value replaces the earlier one.
            value.members[name] = ReadValue();
            // ReadValue stops right behind the value and Take skips no space, so without this a
            // space before the comma would end the loop and fail at the brace.
            SkipSpace();
        } while (Take(","));
        Expect('}');
    }
    void ReadArray(Json& value)
    {
        value.type = Json::Type::Array;
        Expect('[');
        SkipSpace();
        if (Take("]"))
            return;
        do
            value.items.push_back(ReadValue());
        while ((SkipSpace(), Take(",")));
        Expect(']');
    }
    unsigned ReadHex()
    {
        if (_At + 4 > _Text.size())
            Fail("short \\u escape");
        const unsigned unit = static_cast<unsigned>(std::stoul(_Text.substr(_At, 4), nullptr, 16));
        _At += 4;
        return unit;
    }
    // Puts the high bits of the code in the lead byte and six bits in each byte that follows.
    // U+00E9 takes the two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29
    // give 0xA9. U+1F4E6 takes the last branch and gives F0 9F 93 A6.
    static void AppendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // Expects the position at the opening quote and leaves it behind the closing one. Returns the
    // decoded text, with UTF-8 bytes copied through as they are.
    std::string ReadString()
    {
        if (!Take("\""))
            Fail("expected a string");
        std::string out;
        for (;;)
        {
            if (_At >= _Text.size())
                Fail("unterminated string");
            const char character = _Text[_At++];
            if (character == '"')
                return out;
            // The cast matters where char is signed: the bytes of é would be negative there, count
            // as below 0x20 and be refused as control characters.
            if (static_cast<unsigned char>(character) < 0x20)
                Fail("raw control character in a string");
            if (character != '\\')
            {
                out += character;
                continue;
            }
            // If the backslash was the last character, this reads the string's terminating null,
            // which is no known escape, and so ends at "bad escape".
            const char escape = _Text[_At++];
            // The two strings run in parallel: the place of the escape letter in the first is the
            // place of its character in the second. The n is at index 5, and so is the newline.
            const std::string simple = "\"\\/bfnrt";
            const std::string meant = "\"\\/\b\f\n\r\t";
            if (simple.find(escape) != std::string::npos)
                out += meant[simple.find(escape)];
            else if (escape == 'u')
            {
                std::uint32_t code = ReadHex();
                if (code >= 0xD800 && code < 0xDC00 && Take("\\u"))
                    code = 0x10000 + ((code - 0xD800) << 10) + (ReadHex() - 0xDC00);
                AppendUtf8(out, code);
            }
            else
                Fail("bad escape");
        }
    }

    std::string _Text;
    // Byte offset of the next character to read.
    std::size_t _At = 0;
};

Json ParseJson(const std::string& text) { return JsonReader(text).ReadDocument(); }

qelxml::Comparison AllDifferences(const std::string& first, const std::string& second)
{
    qelxml::Options options;
    // The tests below count on a limit of 0 giving a complete list.
    options.maxDifferences = 0;
    // These names belong to the documents and are separate from the names given to the reports; a
    // failure is reported under them.
    return qelxml::Compare(qelxml::Document::Bytes(first, "1.xml"), qelxml::Document::Bytes(second, "2.xml"), options);
}

// Writes each text with JsonString and reads it back with the strict reader above. In the last
// case each bad byte gives a replacement of its own: one for the stray continuation, two for the
// overlong form, three for the surrogate.
TEST(JsonString, EveryStringReadsBackAsItWas)
{
    std::string controls;
    // Starts at 1, so the null character is not among the 31 controls tested.
    for (char character = 1; character < 0x20; ++character)
        controls += character;
    const std::vector<std::string> texts = {"",
                                            "plain",
                                            "say \"hi\"",
                                            "back\\slash \\\" \\\\",
                                            controls,
                                            "del \x7F",
                                            "caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xA6",
                                            "</script> & <![CDATA[x]]>"};
    for (const std::string& text : texts)
    {
        const std::string json = JsonString(text);
        // Checked on the raw output, so that a control character is known to be escaped before the
        // reader is involved.
        for (char character : json)
            EXPECT_GE(static_cast<unsigned char>(character), 0x20u) << json;
        EXPECT_EQ(ParseJson(json).text, text) << json;
    }
    // Non-ASCII stays as it is written, not as escapes.
    EXPECT_EQ(JsonString("\xC3\xA9"), "\"\xC3\xA9\"");
    // Bytes that are not UTF-8 (a stray continuation, an overlong form, a surrogate) become U+FFFD.
    EXPECT_EQ(ParseJson(JsonString("a\x80"
                                   "b\xC0\xAF"
                                   "c\xED\xA0\x80"))
                  .text,
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD"
              "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The input puts quotes, a backslash, a newline, a tab and é into names and nodes, so that a slip
// in escaping shows up as a value that reads back differently.
TEST(JsonReport, ReadsBackAsTheComparison)
{
    const qelxml::Comparison comparison =
        AllDifferences("<r a='x\"\\'><t>line\nnext\ttab \xC3\xA9</t><!--c--></r>", "<r a='y'><t>other</t></r>");
    ASSERT_EQ(comparison.differences.size(), 3u);
    const std::string line = JsonReport(comparison, "dir/a \"1\".xml", "b\\2.xml");
    ASSERT_EQ(line.back(), '\n');
    // The first newline is also the last character, so the whole report is one line, as JSON Lines
    // needs.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const Json report = ParseJson(line);
    EXPECT_EQ(report["first"].text, "dir/a \"1\".xml");
    EXPECT_EQ(report["second"].text, "b\\2.xml");
    EXPECT_EQ(report["verdict"].text, "different");
    EXPECT_TRUE(report["complete"].boolean);
    const std::vector<Json>& differences = report["differences"].items;
    ASSERT_EQ(differences.size(), comparison.differences.size());
    for (std::size_t index = 0; index < differences.size(); ++index)
    {
        const qelxml::Difference& difference = comparison.differences[index];
        const Json& read = differences[index];
        EXPECT_EQ(read["kind"].text, qelxml::KindName(difference.kind));
        // Pointers to the two places let one loop body check both sides without copying them.
        for (const auto& [side, place] :
             {std::pair{"first", &difference.first}, std::pair{"second", &difference.second}})
        {
            // A side without a place must be null in the report; its members cannot be read, as
            // the lookup would throw.
            if (!*place)
            {
                EXPECT_EQ(read[side].type, Json::Type::Null);
                continue;
            }
            EXPECT_EQ(read[side]["line"].number, (*place)->line);
            EXPECT_EQ(read[side]["column"].number, (*place)->column);
            EXPECT_EQ(read[side]["path"].text, (*place)->path);
            EXPECT_EQ(read[side]["node"].text, (*place)->node);
        }
    }
    // The quotes around the text are part of the node. Newline and tab come back as themselves
    // here, whereas the text report shows them as escapes.
    EXPECT_EQ(differences[1]["first"]["node"].text, "\"line\nnext\ttab \xC3\xA9\"");
    // The comment stands in the first document alone, yet the second side still has a place and is
    // not null.
    EXPECT_EQ(differences[2]["second"].type, Json::Type::Object);
}

// In the second line of the bad document two spaces, <b> and </ fill columns 1 to 7, so the
// mismatched name is at column 8.
TEST(JsonReport, FailureAndEquivalence)
{
    const qelxml::Comparison failed = AllDifferences("<a/>", "<a>\n  <b></a>\n");
    const Json report = ParseJson(JsonReport(failed, "a.xml", "b.xml"));
    EXPECT_EQ(report["verdict"].text, "failed");
    EXPECT_EQ(report["failure"]["document"].number, 2);
    EXPECT_EQ(report["failure"]["name"].text, "2.xml");
    EXPECT_EQ(report["failure"]["line"].number, 2);
    EXPECT_EQ(report["failure"]["column"].number, 8);
    EXPECT_EQ(report["failure"]["message"].text, "mismatched tag");
    // Counted through the map, because the index operator would throw for the absent member that
    // is wanted here.
    EXPECT_EQ(report.members.count("differences"), 0u);

    // Compared as raw text, since parsing would hide the order of the members and any space
    // between them.
    EXPECT_EQ(JsonReport(AllDifferences("<a/>", "<a></a>"), "a", "b"),
              "{\"first\":\"a\",\"second\":\"b\",\"verdict\":\"equivalent\",\"complete\":true,\"differences\":[]}\n");
}

TEST(TextReport, OneLinePerDifferenceThenTheCount)
{
    const qelxml::Comparison comparison =
        AllDifferences("<r>\n<i q='1'/>\n<t>a\tb</t>\n</r>", "<r>\n<i q='2'/>\n<t>c</t>\n<n/>\n</r>");
    EXPECT_EQ(TextReport(comparison, "a.xml", "b.xml", TextStyle{}),
              "a.xml:2:1: b.xml:2:1: /r[1]/i[1]/@q: attribute-value: q=\"1\" | q=\"2\"\n"
              "a.xml:3:4: b.xml:3:4: /r[1]/t[1]/text()[1]: text: \"a\\tb\" | \"c\"\n"
              "a.xml:3:11: b.xml:3:9: /r[1]/text()[3]: only-in-second: \"\\n\" | \"\\n\"\n"
              "a.xml:3:11: b.xml:4:1: /r[1]/n[1]: only-in-second: \"\\n\" | <n>\n"
              "4 differences\n");
    qelxml::Comparison cut = comparison;
    cut.differences.resize(1);
    // This flag, not the number of entries, turns the last line into "first ...". With a single
    // entry the noun is singular.
    cut.complete = false;
    EXPECT_EQ(TextReport(cut, "a", "b", TextStyle{}),
              "a:2:1: b:2:1: /r[1]/i[1]/@q: attribute-value: q=\"1\" | q=\"2\"\n"
              "first 1 difference\n");
}

// Quotes need no escape on a line of their own; what would break the line or hide a character does.
TEST(TextReport, EscapesOnlyWhatBreaksALineOrHidesACharacter)
{
    // The backslash is doubled so that a real backslash followed by n cannot be mistaken for an
    // escaped newline.
    EXPECT_EQ(EscapedValue("a\\b\"c'd\n\r\t\x01\x7F"), "a\\\\b\"c'd\\n\\r\\t\\x01\\x7F");
    EXPECT_EQ(EscapedValue("<i q=\"2\">\xC3\xA9\xE2\x80\xA6"), "<i q=\"2\">\xC3\xA9\xE2\x80\xA6");
    // A line separator would break the line, an override reorder what follows, a C1 control hide.
    EXPECT_EQ(EscapedValue("a\xE2\x80\xA8"
                           "b\xE2\x80\xAE"
                           "c\xC2\x85"
                           "d\xE2\x81\xA6"
                           "e\xC2\xA0"),
              "a\\u2028b\\u202Ec\\u0085d\\u2066e\xC2\xA0");
}

// A long node is cut to the width around the first character where the two nodes part, so that the
// change shows; characters are code points, and a cut never splits one.
TEST(NodeWindow, KeepsTheChangeInView)
{
    const std::string e = "\xC3\xA9";       // é, two bytes
    const std::string cut = "\xE2\x80\xA6"; // …
    struct Case
    {
        const char* what;
        std::string first;
        std::string second;
        // Counted in code points, without the … marks, which come on top; 0 means no cut.
        std::size_t width;
        std::string shownFirst;
        std::string shownSecond;
    };
    const std::string tail(20, 'z');
    // Half the width goes before the change. In the middle case the nodes part at index 10, so a
    // width of 6 shows indexes 7 to 12, 789A01. Near an end the window slides back to stay full:
    // with the change at index 20 of 21 characters it starts at 15, not 17. In the last case the
    // nodes differ in the second byte of a character, and the window still keeps that character
    // whole.
    const Case cases[] = {
        {"short nodes are whole", "abc", "abd", 3, "abc", "abd"},
        {"no width, no cut", std::string(300, 'a') + "b", std::string(300, 'a') + "c", 0, std::string(300, 'a') + "b",
         std::string(300, 'a') + "c"},
        {"change at the start", "X" + tail, "Y" + tail, 6, "Xzzzzz" + cut, "Yzzzzz" + cut},
        {"change in the middle", "0123456789A0123456789", "0123456789B0123456789", 6, cut + "789A01" + cut,
         cut + "789B01" + cut},
        {"change at the end", tail + "X", tail + "Y", 6, cut + "zzzzzX", cut + "zzzzzY"},
        {"one side is the other's start", tail, tail + "more", 6, cut + "zzzzzz", cut + "zzzmor" + cut},
        {"multi-byte characters at both edges", "ab" + e + "cdXfg" + e + "hi", "ab" + e + "cdYfg" + e + "hi", 6,
         cut + e + "cdXfg" + cut, cut + e + "cdYfg" + cut},
        {"a change inside a multi-byte character", std::string(10, 'a') + "\xC3\xA9" + std::string(10, 'a'),
         std::string(10, 'a') + "\xC3\xA8" + std::string(10, 'a'), 4,
         cut +
             "aa\xC3\xA9"
             "a" +
             cut,
         cut +
             "aa\xC3\xA8"
             "a" +
             cut},
    };
    for (const Case& c : cases)
    {
        // Both nodes go in together because the place of the change follows from comparing them.
        const NodeWindows shown = WindowsAroundChange(c.first, c.second, c.width);
        EXPECT_EQ(shown.first, c.shownFirst) << c.what;
        EXPECT_EQ(shown.second, c.shownSecond) << c.what;
    }
    // Four code points are kept, which here are five bytes.
    EXPECT_EQ(HeadOf("abc" + e + "def", 4), "abc" + e + cut);
    EXPECT_EQ(HeadOf("abc", 0), "abc");
}

// The values agree for 300 characters, so their heads would look the same. The last characters are
// the digit and the closing quote, which leaves eight M in a width of 10.
TEST(TextReport, ALongValueShowsWhereItChanges)
{
    const std::string path(300, 'M');
    const qelxml::Comparison comparison =
        AllDifferences("<svg><path d='" + path + "1'/></svg>", "<svg><path d='" + path + "2'/></svg>");
    TextStyle style;
    style.width = 10;
    // Splitting in a lambda called on the spot lets the list be const. The newline at the end of
    // the report adds no empty line.
    const std::vector<std::string> lines = [&]
    {
        std::vector<std::string> split;
        std::istringstream stream(TextReport(comparison, "a", "b", style));
        for (std::string line; std::getline(stream, line);)
            split.push_back(line);
        return split;
    }();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "a:1:6: b:1:6: /svg[1]/path[1]/@d: attribute-value: \xE2\x80\xA6MMMMMMMM1\" | "
                        "\xE2\x80\xA6MMMMMMMM2\"");
}

// The tool as users run it.
ProcessResult RunTool(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {})
{
    ProcessSpec spec;
    spec.program = QELXMLDIFF_PATH;
    spec.arguments = std::move(arguments);
    // Running inside the examples lets the tests pass bare file names, and the expected output
    // holds those same bare names.
    spec.workingDirectory = QEL_EXAMPLES_DIR;
    spec.environment = std::move(environment);
    return RunProcess(spec);
}

TEST(ToolList, AllMaxAndJsonOnTheExamples)
{
    const ProcessResult all = RunTool({"--all", "order-v1.xml", "order-v2.xml"});
    EXPECT_EQ(all.exitCode, 1);
    const std::vector<std::string> lines = LinesOf(all.out);
    // Stops the test here if the list is too short, since the first two lines are used again
    // below.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), std::to_string(lines.size() - 1) + " differences");
    // A search from the back limited to position 0 is a test for a prefix.
    EXPECT_EQ(lines[0].rfind("order-v1.xml:2:1: order-v2.xml:2:1: /comment()[1]: comment: ", 0), 0u) << lines[0];

    const ProcessResult two = RunTool({"--max", "2", "order-v1.xml", "order-v2.xml"});
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_EQ(LinesOf(two.out), (std::vector<std::string>{lines[0], lines[1], "first 2 differences"}));

    const ProcessResult json = RunTool({"--all", "--format=json", "-a", "order-v1.xml", "order-v2.xml"});
    EXPECT_EQ(json.exitCode, 1);
    const Json report = ParseJson(json.out);
    EXPECT_EQ(report["verdict"].text, "different");
    ASSERT_EQ(report["differences"].items.size(), 1u);
    EXPECT_EQ(report["differences"].items[0]["first"]["path"].text, "/ord:order[1]/ord:items[1]/ord:item[2]/@quantity");

    // Equivalent files give exit code 0 and no output at all, not even a count of zero.
    const ProcessResult same = RunTool({"--all", "-a", "feed-a.xml", "feed-a.xml"});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(RunTool({"--all", "-q", "order-v1.xml", "order-v2.xml"}).out, "");
}

// One difference of a JSON report in a line, enough to tell two apart.
std::string Described(const Json& difference)
{
    // An absent place is shown as a dash, because looking up its path would throw.
    auto side = [](const Json& place)
    { return place.type == Json::Type::Null ? std::string("-") : place["path"].text + " " + place["node"].text; };
    return difference["kind"].text + ": " + side(difference["first"]) + " | " + side(difference["second"]);
}

// --max N lists the first N lines of --all, N = 1 included, and says "first" only when it cut the list.
TEST(ToolList, MaxIsTheHeadOfAll)
{
    const std::vector<std::vector<std::string>> pairs = {
        {"-w", "settings-a.xml", "settings-b.xml"},
        {"order-v1.xml", "order-v2.xml"},
        {"-a", "order-v1.xml", "order-v2.xml"},
        {"feed-a.xml", "feed-b.xml"},
        {"-w", "report-golden.xml", "report-generated.xml"},
    };
    for (const std::vector<std::string>& pair : pairs)
    {
        // Puts the options before the pair's own flags and files, so the same pair can be run in
        // several ways.
        auto run = [&](std::vector<std::string> arguments)
        {
            arguments.insert(arguments.end(), pair.begin(), pair.end());
            return RunTool(arguments);
        };
        const std::vector<std::string> all = LinesOf(run({"--all"}).out);
        const Json allJson = ParseJson(run({"--all", "--format=json"}).out);
        ASSERT_GE(all.size(), 2u) << pair.back();
        // The last line of the list is the count, not a difference.
        const std::size_t count = all.size() - 1;
        for (std::size_t n = 1; n <= 3; ++n)
        {
            const std::string max = "--max=" + std::to_string(n);
            const std::size_t shown = std::min(n, count);
            std::vector<std::string> expected(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(shown));
            // When n reaches the count nothing was cut, so the last line is that of --all. With a
            // single difference, n = 1 already expects "1 difference" without "first".
            expected.push_back(n < count ? "first " + std::to_string(n) + (n == 1 ? " difference" : " differences")
                                         : all.back());
            EXPECT_EQ(LinesOf(run({max}).out), expected) << pair.back() << " " << max;

            const Json json = ParseJson(run({max, "--format=json"}).out);
            ASSERT_EQ(json["differences"].items.size(), shown) << pair.back() << " " << max;
            // The JSON list is held against the uncut JSON list, entry by entry, by kind, path and
            // node.
            for (std::size_t at = 0; at < shown; ++at)
                EXPECT_EQ(Described(json["differences"].items[at]), Described(allJson["differences"].items[at]))
                    << pair.back() << " " << max;
            EXPECT_EQ(json["complete"].boolean, n >= count) << pair.back() << " " << max;
        }
    }
}

TEST(ToolList, ColourOnlyWhenAskedAndAllowed)
{
    const std::vector<std::string> pair = {"--all", "-a", "order-v1.xml", "order-v2.xml"};
    auto with = [&](std::string flag)
    {
        std::vector<std::string> arguments = pair;
        arguments.insert(arguments.begin(), std::move(flag));
        return arguments;
    };
    // The escape character followed by a bracket starts a colour sequence, so finding it means the
    // output is painted.
    EXPECT_NE(RunTool(with("--color=always")).out.find("\x1b["), std::string::npos);
    // Standard output is a pipe here: auto leaves the colour off.
    EXPECT_EQ(RunTool(with("--color")).out.find("\x1b["), std::string::npos);
    EXPECT_EQ(RunTool(with("--color=never")).out, RunTool(pair).out);
    EXPECT_NE(RunTool(with("--color=always"), {{"NO_COLOR", "1"}}).out.find("\x1b["), std::string::npos)
        << "always wins over NO_COLOR";
}

// Painting takes nothing away: without its escapes, a coloured report is the plain one.
std::string Unpainted(const std::string& text) { return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), ""); }

TEST(ToolColour, PaintsTheClassicReportAndTheTreeOutput)
{
    const std::vector<std::vector<std::string>> runs = {
        {"-a", "order-v1.xml", "order-v2.xml"},
        {"-w", "order-v1.xml", "order-v1.xml", "--all"},
        {"settings-a.xml", "feed-a.xml"},
        {"-r", "-a", "expected", "actual"},
        {"-r", "-a", "--max=1", "expected", "actual"},
    };
    // Copied on purpose: the plain run comes first, then the colour flag is added to this copy for
    // the second run.
    for (std::vector<std::string> arguments : runs)
    {
        const ProcessResult plain = RunTool(arguments);
        arguments.push_back("--color=always");
        const ProcessResult painted = RunTool(arguments);
        EXPECT_EQ(Unpainted(painted.out), plain.out) << arguments[1];
        EXPECT_EQ(painted.exitCode, plain.exitCode) << arguments[1];
        // A run that prints nothing, as --all does for equivalent files, has nothing to paint.
        if (!plain.out.empty())
        {
            EXPECT_NE(painted.out.find("\x1b[1m"), std::string::npos) << arguments[1];
        }
    }
    const std::string tree = RunTool({"-r", "-a", "--color=always", "expected", "actual"}).out;
    // Sequence 32 is green, 31 red and 1 bold; 0 ends them, so the text after the name is plain
    // again.
    EXPECT_NE(tree.find("Only in \x1b[32mactual\x1b[0m: orders/3.xml"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\x1b[1m4 pairs:"), std::string::npos) << tree;
    const std::string classic = RunTool({"-a", "--color=always", "order-v1.xml", "order-v2.xml"}).out;
    EXPECT_NE(classic.find("\x1b[1morder-v1.xml\x1b[0m(12,9) : \x1b[31m<ord:item"), std::string::npos) << classic;
}

TEST(ToolList, BadArgumentsAreUsageErrors)
{
    // The first entry spells out its type so that the type of the whole list can be deduced from
    // it.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--max", "x", "a", "b"},
                                                      {"--max=-1", "a", "b"},
                                                      {"--width", "", "a", "b"},
                                                      {"--format=xml", "a", "b"},
                                                      {"--color=sometimes", "a", "b"},
                                                      {"--all=1", "a", "b"}})
    {
        const ProcessResult result = RunTool(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments[0];
        // The hint goes to standard error, which leaves standard output to the reports.
        EXPECT_NE(result.err.find("Try 'qelxmldiff --help'"), std::string::npos) << result.err;
    }
    const ProcessResult failed = RunTool({"--format=json", "order-v1.xml", "no-such-file.xml"});
    EXPECT_EQ(failed.exitCode, 2);
    // A file that cannot be read still yields a JSON report, with a failure that tells which of
    // the two it was, while the message on standard error names the file.
    EXPECT_EQ(ParseJson(failed.out)["failure"]["document"].number, 2);
    EXPECT_NE(failed.err.find("no-such-file.xml"), std::string::npos);
}

} // namespace
