// The page of one comparison, read back as XML: its marks and list, its escaping, its folding.
#include "output/HtmlPage.h"
#include "support/Encodings.h"
#include "support/PageTree.h"
#include "support/TextOfFiles.h"

#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

// Reads bytes in pieces of at most piece bytes, as a pipe may hand them over.
ByteReader ReaderOf(const std::string& bytes, std::size_t piece = SIZE_MAX)
{
    // The reader holds a reference to bytes, not a copy, so the string must outlive it. Page keeps
    // to this by making its readers only for the length of the HtmlPage call.
    return [&bytes, piece](std::uint64_t position, char* buffer, std::size_t capacity)
    {
        // A position at or past the end answers 0 bytes. The check also keeps the unsigned
        // subtraction below from wrapping round to a huge count.
        if (position >= bytes.size())
            return std::size_t{0};
        // The smallest limit wins: of 10 bytes read from position 8 with pieces of 3 and a large
        // buffer, 2 are copied.
        const std::size_t count = std::min<std::size_t>({capacity, piece, bytes.size() - position});
        std::memcpy(buffer, bytes.data() + position, count);
        return count;
    };
}

// Overwrites only these two settings in its own copy, so whatever else a caller passes in is kept.
qelxml::Options EveryDifference(qelxml::Options options = {})
{
    options.maxDifferences = 0;
    options.alignTrees = true;
    return options;
}

// A comparison of two documents and its page, read back.
struct Page
{
    qelxml::Comparison comparison;
    std::string html;
    // Owns the whole tree. The pointers that All and ById return point into it, so they are good
    // only while this Page lives.
    std::unique_ptr<PageElement> root;

    // Compares the two strings, writes the page and parses it back, all before a test sees the
    // object. The names reach the page's headings and messages; piece limits how much each read
    // hands over, so a test can check that the result does not depend on it.
    Page(const std::string& first, const std::string& second, const qelxml::Options& options = EveryDifference(),
         const std::string& firstName = "a.xml", const std::string& secondName = "b.xml", std::size_t piece = SIZE_MAX)
    {
        comparison = qelxml::Compare(qelxml::Document::Bytes(first, firstName),
                                     qelxml::Document::Bytes(second, secondName), options);
        // The readers serve the same bytes that were compared, so the lines and columns in the
        // comparison fit the text the page quotes.
        html = HtmlPage(comparison, options, ReaderOf(first, piece), ReaderOf(second, piece));
        std::string problem;
        root = ReadPage(html, problem);
        // A fatal assertion returns from its function, which a constructor does not allow, so this
        // one only records the failure. Tests therefore check root themselves before they call
        // All, ById or CodeLines, which use it unchecked.
        EXPECT_NE(root, nullptr) << problem;
    }

    // An empty className matches elements of every class, as in the search for "h1".
    std::vector<const PageElement*> All(const std::string& name, const std::string& className) const
    {
        return root->FindAll([&](const PageElement& element)
                             { return element.name == name && (className.empty() || element.HasClass(className)); });
    }

    const PageElement* ById(const std::string& id) const
    {
        // Null means none or several: an id written twice is reported like a missing one, so a
        // test that expects a mark also proves that its id is unique.
        const auto found = root->FindAll([&](const PageElement& element) { return element.Attribute("id") == id; });
        return found.size() == 1 ? found[0] : nullptr;
    }

    // The code cells of one side, by line number.
    std::map<int, std::string> CodeLines(int side) const
    {
        // Sides count from 1, so side 2 is the section at index 1. A page without sections, as a
        // failed comparison makes, lets at() throw.
        std::map<int, std::string> lines;
        const PageElement* view = All("section", "side").at(static_cast<std::size_t>(side - 1));
        // The first cell of a row holds the line number and the third the code. Rows without the
        // class "line" are skipped, so lines left out of the page have no entry in the map.
        for (const PageElement* row : view->FindAll([](const PageElement& e) { return e.HasClass("line"); }))
            lines[std::stoi(row->children.at(0)->text)] = row->children.at(2)->text;
        return lines;
    }
};

// Walks the list and the comparison side by side: row i must describe difference i, in the same
// order.
TEST(HtmlPage, OrderPairHasOneListRowPerDifferenceWithItsKindPathsAndLinkedMarks)
{
    const Page page(ReadFile(QEL_EXAMPLES_DIR "/order-v1.xml"), ReadFile(QEL_EXAMPLES_DIR "/order-v2.xml"));
    ASSERT_NE(page.root, nullptr);
    const auto rows = page.All("tr", "difference");
    ASSERT_EQ(rows.size(), page.comparison.differences.size());
    // Without a lower bound, an empty comparison with an empty list would pass everything below.
    ASSERT_GE(rows.size(), 3u);
    // Every element that carries a kind is a row of the list: one per difference.
    EXPECT_EQ(page.root->FindAll([](const PageElement& e) { return e.Has("data-kind"); }).size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
    {
        SCOPED_TRACE(index);
        const qelxml::Difference& difference = page.comparison.differences[index];
        const PageElement& row = *rows[index];
        EXPECT_EQ(row.Attribute("data-kind"), qelxml::KindName(difference.kind));
        // A difference may have a place in one document only. The path of the other side must then
        // be absent, not merely empty.
        EXPECT_EQ(row.Has("data-first-path"), difference.first.has_value());
        EXPECT_EQ(row.Has("data-second-path"), difference.second.has_value());
        if (difference.first)
        {
            EXPECT_EQ(row.Attribute("data-first-path"), difference.first->path);
        }
        if (difference.second)
        {
            EXPECT_EQ(row.Attribute("data-second-path"), difference.second->path);
        }
        // Ids count from 1 while the index counts from 0: the difference at index 0 has the marks
        // d1-1 and d1-2 and the list row list-1.
        const std::string number = std::to_string(index + 1);
        for (int side = 1; side <= 2; ++side)
        {
            const auto& place = side == 1 ? difference.first : difference.second;
            const PageElement* mark = page.ById("d" + number + "-" + std::to_string(side));
            ASSERT_EQ(mark != nullptr, place.has_value()) << "side " << side;
            if (mark == nullptr)
                continue;
            const auto& other = side == 1 ? difference.second : difference.first;
            // A mark links to its partner on the other side, 3 - side turning 1 into 2 and 2 into
            // 1. With no partner it links back to its row in the list.
            EXPECT_EQ(mark->Attribute("href"),
                      other ? "#d" + number + "-" + std::to_string(3 - side) : "#list-" + number);
        }
    }
    EXPECT_NE(
        page.root->FindAll([](const PageElement& e) { return e.name == "title"; })[0]->text.find("a.xml vs b.xml"),
        std::string::npos);
}

TEST(HtmlPage, NothingOutsideThePageIsReferenced)
{
    const Page page(ReadFile(QEL_EXAMPLES_DIR "/order-v1.xml"), ReadFile(QEL_EXAMPLES_DIR "/order-v2.xml"));
    ASSERT_NE(page.root, nullptr);
    for (const PageElement* element : page.root->FindAll([](const PageElement&) { return true; }))
    {
        EXPECT_FALSE(element->Has("src")) << element->name;
        if (element->Has("href"))
        {
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 just when the link begins with '#' and stays within the page.
            EXPECT_EQ(element->Attribute("href").rfind('#', 0), 0u) << element->Attribute("href");
        }
        if (element->name == "style")
        {
            // A style sheet can fetch files too, through url(), which no check of attributes would
            // notice.
            EXPECT_EQ(element->text.find("url("), std::string::npos);
        }
        EXPECT_FALSE(element->name == "link" || element->name == "iframe" || element->name == "img") << element->name;
    }
}

TEST(HtmlPage, QuotedTextKeepsEveryCharacterAndShowsBrokenBytesAsReplacement)
{
    // Markup characters in text, CDATA holding "]]" and '&', quotes in values, a comment with '<',
    // and in the names the page's own quotes.
    const std::string first =
        "<r a='x\"y&amp;&lt;'>one &lt; two &amp; &quot;3&quot; ]]&gt;<![CDATA[<&]]]]><![CDATA[>]]>"
        "<!-- <b>&amp; --></r>\n";
    const std::string second = "<r a=\"x'y\">one</r>\n";
    const Page page(first, second, EveryDifference(), "<a&\"'>.xml", "b.xml");
    ASSERT_NE(page.root, nullptr);
    // The page was parsed back, so its escapes are undone and the source can be searched for as
    // written. The last character is dropped because it is the line feed, which is not part of the
    // line's text.
    EXPECT_NE(page.CodeLines(1).at(1).find(first.substr(0, first.size() - 1)), std::string::npos)
        << page.CodeLines(1).at(1);
    EXPECT_NE(page.CodeLines(2).at(1).find("<r a=\"x'y\">one</r>"), std::string::npos);
    const auto headings = page.All("h1", "");
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_NE(headings[0]->text.find("<a&\"'>.xml"), std::string::npos);
}

struct SourceCase
{
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // The first document; the second has "2" for its last "1".
    std::string first;
    // The line of the difference, and the text the page quotes on it.
    int line;
    // Written in UTF-8 whatever the document's encoding: the Latin-1 byte E9 is expected as C3 A9.
    std::string quoted;
};

class QuotedSource : public ::testing::TestWithParam<SourceCase>
{
};

// Whatever its encoding and line ends, a document is quoted in its characters, line by line as the
// parser counts lines, so that each mark stands on its difference's line; read in pieces of any size.
TEST_P(QuotedSource, MarksTheLineTheParserNamesAndQuotesItsCharacters)
{
    const SourceCase& test = GetParam();
    std::string second = test.first;
    // A NUL byte in the document tells the UTF-16 cases from the rest. It needs its explicit
    // length: as a plain literal it would be an empty string, which is found in every document,
    // and all cases would be encoded as UTF-16.
    const auto encodedOne = [&](const std::string& text)
    { return test.first.find(std::string("\0", 1)) == std::string::npos ? text : Encode(text, "UTF-16LE"); };
    // The last "1" is replaced because earlier ones may stand in the XML declaration, as in
    // version='1.0' or ISO-8859-1. Both digits take the same number of bytes, so nothing after
    // them moves.
    second.replace(second.rfind(encodedOne("1")), encodedOne("1").size(), encodedOne("2"));
    // Pieces of one byte split every character of several bytes and every CR LF pair between
    // reads, pieces of three split them unevenly, and SIZE_MAX hands over all that fits. The page
    // must come out the same each time.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, SIZE_MAX})
    {
        SCOPED_TRACE(piece);
        const Page page(test.first, second, EveryDifference(), "a.xml", "b.xml", piece);
        ASSERT_NE(page.root, nullptr);
        ASSERT_EQ(page.comparison.differences.size(), 1u);
        // Pins the parser's own line first, so the checks below test whether the page counts lines
        // as the parser does.
        ASSERT_EQ(page.comparison.differences[0].first->line, static_cast<std::uint32_t>(test.line));
        const PageElement* mark = page.ById("d1-1");
        ASSERT_NE(mark, nullptr);
        const std::map<int, std::string> lines = page.CodeLines(1);
        ASSERT_EQ(lines.count(test.line), 1u);
        // Compares the whole line, so a leftover carriage return or a lost tab fails here.
        EXPECT_EQ(lines.at(test.line), test.quoted);
        const auto marked = page.All("tr", "marked");
        // One marked row per side, the first document's first.
        ASSERT_EQ(marked.size(), 2u);
        EXPECT_EQ(marked[0]->children.at(0)->text, std::to_string(test.line));
    }
}

INSTANTIATE_TEST_SUITE_P(
    HtmlPage, QuotedSource,
    ::testing::Values(
        SourceCase{"LineFeeds", "<r>\n<a>x</a>\n<b>1</b></r>\n", 3, "<b>1</b></r>"},
        SourceCase{"CarriageReturnsAlone", "<r>\r<a>x</a>\r<b>1</b></r>\r", 3, "<b>1</b></r>"},
        SourceCase{"CarriageReturnLineFeeds", "<r>\r\n<a>x</a>\r\n<b>1</b></r>\r\n", 3, "<b>1</b></r>"},
        SourceCase{"TabsAndCharactersOfSeveralBytes", "<r>\n\t<a>\xC3\xA9\xF0\x9F\x98\x80</a>\t<b>1</b>\n</r>", 2,
                   "\t<a>\xC3\xA9\xF0\x9F\x98\x80</a>\t<b>1</b>"},
        SourceCase{"Latin1", "<?xml version='1.0' encoding='ISO-8859-1'?>\n<r>\n<a>caf\xE9 1</a></r>", 3,
                   "<a>caf\xC3\xA9 1</a></r>"},
        SourceCase{"Utf8WithAByteOrderMark", "\xEF\xBB\xBF<r>\n<a>1</a></r>", 2, "<a>1</a></r>"},
        // U+010A and U+0A0A hold the byte of a line feed, which ends no line.
        SourceCase{"Utf16WithAByteOrderMark",
                   "\xFF\xFE" +
                       Encode("<?xml version='1.0' encoding='UTF-16'?>\r\n<r>\xC4\x8A\xE0\xA8\x8A\r\n<a>1</a></r>",
                              "UTF-16LE"),
                   3, "<a>1</a></r>"},
        SourceCase{"Utf16WithoutAByteOrderMark",
                   Encode("<?xml version='1.0' encoding='UTF-16LE'?>\n<r>\n<a>\xC3\xA9 1</a></r>", "UTF-16LE"), 3,
                   "<a>\xC3\xA9 1</a></r>"}),
    [](const ::testing::TestParamInfo<SourceCase>& param) { return std::string(param.param.name); });

// An attribute's place is its element's; its mark stands where its name is written.
TEST(HtmlPage, AnAttributesMarkStandsOnTheLineOfItsName)
{
    std::string manyLines;
    for (int line = 0; line < 20; ++line)
        manyLines += "  a" + std::to_string(line) + "=\"" + std::to_string(line) + "\"\n";
    const std::string longValue(1000, 'v');
    const struct
    {
        const char* name;
        std::string first, second;
        // Counted from 1 in the first document; the marked row of that side must carry this
        // number.
        int line;
        // Text the marked line shows.
        std::string shown;
    } cases[] = {
        {"a start tag over many lines", "<r>\n<b\n" + manyLines + "  text=\"1\"/>\n</r>",
         "<r>\n<b\n" + manyLines + "  text=\"2\"/>\n</r>", 23, "text=\"1\""},
        // The name stands in another value and ends another name; values hold '>' and line breaks.
        {"names in values and longer names", "<r><b xtext='text=1' v='>\n' text='1'/></r>",
         "<r><b xtext='text=1' v='>\n' text='2'/></r>", 2, "text='1'"},
        {"a prefixed name on a long line",
         "<r xmlns:p='urn:p'><b a='" + longValue + "'\n p:id='1' c='" + longValue + "'/></r>",
         "<r xmlns:p='urn:p'><b a='" + longValue + "'\n p:id='2' c='" + longValue + "'/></r>", 2, "p:id='1'"},
        {"a long line", "<r><b a='" + longValue + "' id='1' c='" + longValue + "'/></r>",
         "<r><b a='" + longValue + "' id='2' c='" + longValue + "'/></r>", 1, "id='1'"},
        // A huge value is cut around where its versions part, references counted as what they stand for.
        {"deep in a huge value", "<r><b a='&amp;&#x20AC;" + longValue + "1" + longValue + "'/></r>",
         "<r><b a='&amp;&#x20AC;" + longValue + "2" + longValue + "'/></r>", 1, "vv1vv"},
        {"the first of two on a long line", "<r><e a='" + longValue + "' b='1' c='" + longValue + "' d='1'/></r>",
         "<r><e a='" + longValue + "' b='2' c='" + longValue + "' d='2'/></r>", 1, "b='1'"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const Page page(test.first, test.second);
        ASSERT_NE(page.root, nullptr);
        // Not exactly one, because the last case changes two attributes. Both stand on the same
        // line, so there is still one marked row per side.
        ASSERT_FALSE(page.comparison.differences.empty());
        const auto marked = page.All("tr", "marked");
        ASSERT_EQ(marked.size(), 2u);
        EXPECT_EQ(marked[0]->children.at(0)->text, std::to_string(test.line));
        // Searched for rather than compared whole, since the long lines are cut and show only a
        // part around the mark.
        EXPECT_NE(page.CodeLines(1).at(test.line).find(test.shown), std::string::npos)
            << page.CodeLines(1).at(test.line);
    }
}

// A text, comment or instruction is placed at its start; its mark stands where the versions part.
TEST(HtmlPage, AChangeInsideAWrittenNodeIsMarkedWhereTheVersionsPart)
{
    std::string lines;
    for (int line = 1; line <= 20; ++line)
        lines += "step " + std::to_string(line) + "\n";
    const std::string longText(5000, 't');
    // Works on a copy and replaces the first match only. The text sought must occur, or replace
    // throws for a position past the end.
    const auto changed = [](std::string text, const std::string& from, const std::string& to)
    { return text.replace(text.find(from), from.size(), to); };
    const struct
    {
        const char* name;
        std::string first, second;
        int line;
        std::string shown;
    } cases[] = {
        {"a text over many lines", "<r><s>\n" + lines + "</s></r>",
         "<r><s>\n" + changed(lines, "step 18", "step X") + "</s></r>", 19, "step 18"},
        {"a comment over many lines", "<r><!--\n" + lines + "--></r>",
         "<r><!--\n" + changed(lines, "step 17", "step X") + "--></r>", 18, "step 17"},
        {"a text with CR LF line ends", "<r>\r\n<s>a\r\nb\r\nc 1</s></r>", "<r>\r\n<s>a\r\nb\r\nc 2</s></r>", 4, "c 1"},
        // References and CDATA marks count as what they stand for; a referenced line feed ends no line.
        {"references that stand for line feeds", "<r><s>a&#10;b&#xA;c 1</s>\n<x/>\n<y/></r>",
         "<r><s>a&#10;b&#xA;c 2</s>\n<x/>\n<y/></r>", 1, "c 1"},
        {"references and CDATA over lines", "<r><s>x &amp; y\n<![CDATA[a\nb]]>\nc &#x20AC; 1</s></r>",
         "<r><s>x &amp; y\n<![CDATA[a\nb]]>\nc &#x20AC; 2</s></r>", 4, "c &#x20AC; 1"},
        {"far into a long line", "<r><s>" + longText + " 1 " + longText + "</s></r>",
         "<r><s>" + longText + " 2 " + longText + "</s></r>", 1, " 1 "},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const Page page(test.first, test.second);
        ASSERT_NE(page.root, nullptr);
        // However long the node is, a change inside it counts as one difference, so there is one
        // mark to look for.
        ASSERT_EQ(page.comparison.differences.size(), 1u);
        const auto marked = page.All("tr", "marked");
        ASSERT_EQ(marked.size(), 2u);
        EXPECT_EQ(marked[0]->children.at(0)->text, std::to_string(test.line));
        // The map is a temporary, so [] may add to it: a line missing from the page reads as empty
        // and fails the check instead of throwing.
        EXPECT_NE(page.CodeLines(1)[test.line].find(test.shown), std::string::npos);
    }
}

// 1,000 lines that differ on line 500 only.
std::string NumberedLines(const std::string& line500)
{
    std::string document = "<r>\n";
    for (int line = 2; line < 1000; ++line)
        document += line == 500 ? line500 + "\n" : "<v>" + std::to_string(line) + "</v>\n";
    return document + "</r>\n";
}

TEST(HtmlPage, ALongDocumentWritesContextAndFoldsAndCountsTheRest)
{
    const Page page(NumberedLines("<v>500</v>"), NumberedLines("<v>five hundred</v>"));
    ASSERT_NE(page.root, nullptr);
    const std::map<int, std::string> lines = page.CodeLines(1);
    // Lines are written this far on both sides of the marked one, some shown as context and the
    // rest folded, which makes 2 * reach + 1 lines with the marked line itself.
    const int reach = static_cast<int>(LineFolding::kContextLines + LineFolding::kFoldedLines);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * reach + 1));
    EXPECT_EQ(lines.begin()->first, 500 - reach);
    EXPECT_EQ(lines.rbegin()->first, 500 + reach);
    EXPECT_NE(lines.at(500).find("<v>500</v>"), std::string::npos);
    // Shown: the marked line and its context; folded: the next ones out.
    const auto shown = page.All("tbody", "shown");
    const auto folded = page.All("tbody", "folded");
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(folded.empty());
    const auto gaps = page.All("tbody", "gap");
    ASSERT_EQ(gaps.size(), 4u); // two per side: before the difference's stretch and after it
    EXPECT_NE(gaps[0]->text.find(std::to_string(500 - reach - 1) + " lines left out"), std::string::npos)
        << gaps[0]->text;
    EXPECT_NE(gaps[1]->text.find(std::to_string(1000 - 500 - reach) + " lines left out"), std::string::npos)
        << gaps[1]->text;
    EXPECT_LT(page.html.size(), 64u * 1024);
}

TEST(HtmlPage, ALongLineIsCutToAWindowAroundEachDifference)
{
    // Columns count characters: before the difference, characters of one, two and four bytes.
    for (const std::string& character : {std::string("x"), std::string("\xC3\xA9"), std::string("\xF0\x9F\x98\x80")})
    {
        // The same 100,000 characters take 100,000, 200,000 or 400,000 bytes. A column taken for a
        // byte offset would place the window inside the run of two-byte or four-byte characters,
        // far short of the changed attribute.
        std::string head;
        for (int count = 0; count < 100000; ++count)
            head += character;
        const std::string first = "<r><a>" + head + "</a><b c='1'/></r>";
        const std::string second = "<r><a>" + head + "</a><b c='2'/></r>";
        const Page page(first, second);
        ASSERT_NE(page.root, nullptr);
        // The run alone is longer than this limit even at one byte a character, so the page can
        // pass only if the line was cut.
        EXPECT_LT(page.html.size(), 32u * 1024);
        const std::string line = page.CodeLines(1).at(1);
        EXPECT_NE(line.find("c='1'"), std::string::npos) << character;
        // The bytes E2 80 A6 are an ellipsis: the cut text leaves a note that counts bytes.
        EXPECT_NE(line.find("bytes\xE2\x80\xA6"), std::string::npos);
    }
    // One line holding a whole document, with differences far apart: a window around each.
    const std::string filler = "<a>" + std::string(100000, 'x') + "</a>";
    // Puts 100,000 characters before, between and after the two attributes, so no window of a
    // modest size can cover both.
    const auto minified = [&](const char* one, const char* two)
    { return "<r>" + filler + "<b c='" + one + "'/>" + filler + "<b c='" + two + "'/>" + filler + "</r>"; };
    const Page page(minified("1", "2"), minified("3", "4"));
    ASSERT_NE(page.root, nullptr);
    EXPECT_LT(page.html.size(), 32u * 1024);
    const std::string line = page.CodeLines(1).at(1);
    // Both values must show: a single window around the first difference would lose the second.
    EXPECT_NE(line.find("c='1'"), std::string::npos);
    EXPECT_NE(line.find("c='2'"), std::string::npos);
}

TEST(HtmlPage, EquivalentAndFailedComparisonsMakePagesToo)
{
    // An empty-element tag and a start tag closed at once mean the same in XML, so the spelling
    // must not count as a difference.
    const Page equivalent("<r/>", "<r></r>");
    ASSERT_NE(equivalent.root, nullptr);
    EXPECT_NE(equivalent.root->text.find("equivalent"), std::string::npos);
    EXPECT_TRUE(equivalent.All("tr", "difference").empty());

    // The first document never closes its element, so it cannot be parsed. The page then names
    // that document and line, and has no sides, since there is nothing to mark.
    const Page failed("<r>", "<r/>");
    ASSERT_NE(failed.root, nullptr);
    EXPECT_NE(failed.root->text.find("Cannot compare: a.xml:1:"), std::string::npos);
    EXPECT_TRUE(failed.All("section", "side").empty());
}

TEST(HtmlPage, OptionsAreNamedAsTheirFlags)
{
    qelxml::Options options;
    EXPECT_EQ(OptionsSummary(options), "none");
    options.ignoreWhitespace = options.ignoreComments = true;
    options.ignore = {"//stamp"};
    options.unordered = {{"/r/item", "id"}};
    options.numericTolerance = 0.01;
    // The key attribute is given as "id" but written "@id" after the path, and every part is
    // separated by one space.
    EXPECT_EQ(OptionsSummary(options), "-w -c --ignore=//stamp --unordered=/r/item=@id --numeric=0.01");
}

} // namespace
