// Golden files that update: the actual document written over the golden one, its placeholders kept.
#include "support/TemporaryFiles.h"
#include "support/TextOfFiles.h"

#include <QelXmlTools/Golden.h>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace
{

using qelxml::Comparison;
using qelxml::Options;
using qelxml::Verdict;

// Starts from default Options and changes one field, so a test that needs more, such as
// UpdatedGoldenOf with its two ignore flags, sets it on its own copy.
Options WithPlaceholders()
{
    Options options;
    options.placeholders = true;
    return options;
}

// One row of the table: two whole documents and the exact bytes the update must give. The name
// becomes the suffix of the test's name, so it must be unique in its table and made of letters,
// digits or underscores.
struct RewriteCase
{
    const char* name;
    const char* golden;
    const char* actual;
    // Compared byte for byte, so quotes and white space count. In the first row the id attribute
    // comes back in the golden document's single quotes with its placeholder, while the attribute
    // new keeps the actual document's double quotes.
    const char* updated;
};

class Rewrites : public ::testing::TestWithParam<RewriteCase>
{
};

// A placeholder survives where the actual value still matches it and gives way where it doesn't:
// against <n>x</n><m>3</m>, the ${qel.number} in n becomes x, and the one in m stays.
TEST_P(Rewrites, KeepThePlaceholdersTheActualDocumentMatched)
{
    Comparison comparison;
    EXPECT_EQ(qelxml::UpdatedGolden(GetParam().golden, GetParam().actual, WithPlaceholders(), comparison),
              GetParam().updated);
    // Rules out only a comparison that could not be made. A row need not say whether its documents
    // differ, and as a non-fatal check it is reported together with a mismatch in the text.
    EXPECT_NE(comparison.verdict, Verdict::Failed);
}

// Rows with several bytes to a character test positions: the accented letter takes two bytes and
// the emoji four, so an offset counted in characters would put the placeholder in the wrong place.
// In the row of the moved node, i goes from first to third and is still paired with its golden
// counterpart. In the last row, in ISO-8859-1, no placeholder is kept and the result is the actual
// document unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, Rewrites,
    ::testing::Values(
        RewriteCase{
            "TextAttributeAndContent",
            "<r id='${qel.matches(R-\\d+)}'>\n  <at>${qel.datetime}</at>\n  <items>${qel.ignore}</items>\n"
            "  <n>1</n>\n</r>\n",
            "<r id=\"R-7\" new=\"1\">\n  <at>2027-01-03T10:00:00Z</at>\n  <items><i/><i>2</i></items>\n"
            "  <n>2</n>\n</r>\n",
            "<r id='${qel.matches(R-\\d+)}' new=\"1\">\n  <at>${qel.datetime}</at>\n  <items>${qel.ignore}</items>\n"
            "  <n>2</n>\n</r>\n"},
        RewriteCase{"ContentOfAnEmptyElementTag", "<r><items>${qel.ignore}</items><n>1</n></r>",
                    "<r><items/><n>2</n></r>", "<r><items>${qel.ignore}</items><n>2</n></r>"},
        RewriteCase{"PlaceholderThatNoLongerMatchesGoes", "<r><n>${qel.number}</n><m>${qel.number}</m></r>",
                    "<r><n>x</n><m>3</m></r>", "<r><n>x</n><m>${qel.number}</m></r>"},
        RewriteCase{"EscapedLiteralStaysEscaped", "<r a='$${qel.ignore}'>$${qel.number}<b/></r>",
                    "<r a='${qel.ignore}'>${qel.number}<c/></r>", "<r a='$${qel.ignore}'>$${qel.number}<c/></r>"},
        RewriteCase{"TextAfterNonAsciiAndAcrossLines", "<r>\xC3\xA9<a>\n${qel.ignore}</a><b>1</b></r>",
                    "<r>\xC3\xA9<a>\ntoday</a><b>2</b></r>", "<r>\xC3\xA9<a>\n${qel.ignore}</a><b>2</b></r>"},
        RewriteCase{"NonAsciiBeforeOnTheSameLine",
                    "<r>\xC3\xA9\xF0\x9F\x98\x80<a>${qel.ignore}</a><b x='${qel.ignore}'/></r>",
                    "<r>\xC3\xA9\xF0\x9F\x98\x80<a>now</a><b x='1'/><c/></r>",
                    "<r>\xC3\xA9\xF0\x9F\x98\x80<a>${qel.ignore}</a><b x='${qel.ignore}'/><c/></r>"},
        RewriteCase{"MovedNodeKeepsItsPlaceholder", "<l><i>${qel.number}</i><j/><k/></l>",
                    "<l><j/><k/><i>5</i><z/></l>", "<l><j/><k/><i>${qel.number}</i><z/></l>"},
        RewriteCase{"OtherEncodingsAreWrittenAsTheyCame",
                    "<?xml version='1.0' encoding='ISO-8859-1'?><r><a>${qel.ignore}</a><b>1</b></r>",
                    "<?xml version='1.0' encoding='ISO-8859-1'?><r><a>x</a><b>2</b></r>",
                    "<?xml version='1.0' encoding='ISO-8859-1'?><r><a>x</a><b>2</b></r>"}),
    [](const ::testing::TestParamInfo<RewriteCase>& parameter) { return std::string(parameter.param.name); });

// Whatever the actual document holds, the golden document an update makes from it compares equal to
// it under the same options.
struct UpdateCase
{
    const char* name;
    const char* golden;
    const char* actual;
    // The escape goes where the dollar is written, even when a literal forms only on expansion.
    // With entity d as '$' and f as '&d;{qel.', d becomes '$$' and f stays as it is, so &f;
    // expands to $${qel. in the result.
    const char* updated;
    // Off unless a row says otherwise. The flags are positional, so a row that wants only
    // ignoreCData has to spell out false, true.
    bool ignoreComments = false;
    bool ignoreCData = false;
};

// Holds no state; it gives the two tables below, Literals and TextEnds, one shared test body.
// Their prefixes keep the generated test names apart.
class UpdatedGoldenOf : public ::testing::TestWithParam<UpdateCase>
{
};

// Checks the exact text first, then that the text still means the same when read as a golden
// document. An actual $${qel.x is itself literal text, so it gains one more dollar and becomes
// $$${qel.x; left alone, it would be read back as ${qel.x and differ.
TEST_P(UpdatedGoldenOf, ComparesEqualToTheActualDocument)
{
    Options options = WithPlaceholders();
    // Decides where a text ends. In 1<!--c-->2 a comment that counts splits the text, so the
    // placeholder replaces just the 1; an ignored comment joins it into 12, and the placeholder
    // replaces all of it, comment included.
    options.ignoreComments = GetParam().ignoreComments;
    // Also decides what is a literal: $<![CDATA[{qel.]]> reads as ${qel. and needs its dollar
    // doubled only when the marks are ignored. Otherwise it is two texts, neither of which holds
    // the literal.
    options.ignoreCData = GetParam().ignoreCData;
    Comparison comparison;
    const std::string updated = qelxml::UpdatedGolden(GetParam().golden, GetParam().actual, options, comparison);
    EXPECT_EQ(updated, GetParam().updated);
    // The updated text has to come first, in the golden document's place, because escapes are
    // undone there: $${qel. on this side equals a bare ${qel. on the other. The options must be
    // those of the update, since they settle which texts are joined.
    const Comparison again = qelxml::Compare(qelxml::Document::Bytes(updated, "updated"),
                                             qelxml::Document::Bytes(GetParam().actual, "actual"), options);
    // The failure is there to print only when a document could not be compared, so it is tested
    // before its message is read.
    EXPECT_EQ(again.verdict, Verdict::Equivalent) << (again.failure ? again.failure->message : std::string());
}

// A literal "${qel." taken from the actual document is written "$${qel." where placeholders are read
// (texts, attribute values), and as it is elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Literals, UpdatedGoldenOf,
    ::testing::Values(
        UpdateCase{"InText", "<r/>", "<r>cost ${qel.number} and ${qel.x</r>",
                   "<r>cost $${qel.number} and $${qel.x</r>"},
        UpdateCase{"InAnAttribute", "<r/>", "<r a=\"${qel.ignore}\" b='x ${qel.'/>",
                   "<r a=\"$${qel.ignore}\" b='x $${qel.'/>"},
        UpdateCase{"AlreadyEscaped", "<r/>", "<r a='$${qel.x'>$${qel.ignore}</r>",
                   "<r a='$$${qel.x'>$$${qel.ignore}</r>"},
        UpdateCase{"WrittenWithReferences", "<r/>", "<r a='&#36;{qel.'>&#x24;&#123;qel.&amp;${q&#101;l.</r>",
                   "<r a='$&#36;{qel.'>$&#x24;&#123;qel.&amp;$${q&#101;l.</r>"},
        UpdateCase{"InsideCData", "<r/>", "<r><![CDATA[${qel.ignore}]]></r>", "<r><![CDATA[$${qel.ignore}]]></r>"},
        UpdateCase{"AcrossCDataMarksThatCount", "<r/>", "<r>$<![CDATA[{qel.]]></r>", "<r>$<![CDATA[{qel.]]></r>"},
        UpdateCase{"AcrossCDataMarksThatDoNotCount", "<r/>", "<r>$<![CDATA[{qel.]]></r>", "<r>$$<![CDATA[{qel.]]></r>",
                   false, true},
        UpdateCase{"InACommentOrInstruction", "<r/>", "<r><!-- ${qel.ignore} --><?p ${qel.?>x</r>",
                   "<r><!-- ${qel.ignore} --><?p ${qel.?>x</r>"},
        UpdateCase{"AcrossACommentThatDoesNotCount", "<r/>", "<r>${<!-- -->qel.</r>", "<r>$${<!-- -->qel.</r>", true},
        UpdateCase{"InTheDocumentType", "<r/>", "<!DOCTYPE r [<!ENTITY e '${qel.'>]><r>x</r>",
                   "<!DOCTYPE r [<!ENTITY e '${qel.'>]><r>x</r>"},
        UpdateCase{"InAnEntityValue", "<r/>",
                   "<!DOCTYPE r [<!ENTITY d '$'><!ENTITY e 'a${qel.'><!ENTITY f '&d;{qel.'>]><r a='&e;'>&e;&f;</r>",
                   "<!DOCTYPE r [<!ENTITY d '$$'><!ENTITY e 'a$${qel.'><!ENTITY f '&d;{qel.'>]><r a='&e;'>&e;&f;</r>"},
        UpdateCase{"InAnEntityValueWithMarkup", "<r/>",
                   "<!DOCTYPE r [<!ENTITY m \"<b c='${qel.'>${qel.<!-- ${qel. --></b>\">]><r>&m;&m;</r>",
                   "<!DOCTYPE r [<!ENTITY m \"<b c='$${qel.'>$${qel.<!-- ${qel. --></b>\">]><r>&m;&m;</r>"},
        UpdateCase{"BesideAKeptPlaceholder", "<r a='${qel.ignore}'><n>${qel.number}</n><t>1</t></r>",
                   "<r a='${qel.x' b='${qel.'><n>7</n><t>${qel.</t></r>",
                   "<r a='${qel.ignore}' b='$${qel.'><n>${qel.number}</n><t>$${qel.</t></r>"},
        UpdateCase{"InAnotherEncoding", "<?xml version='1.0' encoding='ISO-8859-1'?><r/>",
                   "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9${qel.</r>",
                   "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9$${qel.</r>"}),
    [](const ::testing::TestParamInfo<UpdateCase>& parameter) { return std::string(parameter.param.name); });

// A kept text placeholder replaces the whole text the comparison read, no more and no less.
INSTANTIATE_TEST_SUITE_P(
    TextEnds, UpdatedGoldenOf,
    ::testing::Values(
        UpdateCase{"AtACommentThatCounts", "<r><a>${qel.number}</a><b>1</b></r>", "<r><a>1<!--c-->2</a><b>2</b></r>",
                   "<r><a>${qel.number}<!--c-->2</a><b>2</b></r>"},
        UpdateCase{"PastACommentThatDoesNot", "<r><a>${qel.number}</a><b>1</b></r>", "<r><a>1<!--c-->2</a><b>2</b></r>",
                   "<r><a>${qel.number}</a><b>2</b></r>", true},
        UpdateCase{"AtCDataMarksThatCount", "<r><a>${qel.ignore}<![CDATA[t]]></a><b>1</b></r>",
                   "<r><a>x<![CDATA[u]]></a><b>2</b></r>", "<r><a>${qel.ignore}<![CDATA[u]]></a><b>2</b></r>"},
        UpdateCase{"PastCDataMarksThatDoNot", "<r><a>${qel.number}</a><b>1</b></r>",
                   "<r><a>1<![CDATA[2]]></a><b>2</b></r>", "<r><a>${qel.number}</a><b>2</b></r>", false, true},
        UpdateCase{"AtTheEndOfACDataSection", "<r><a><![CDATA[${qel.ignore}]]>t</a><b>1</b></r>",
                   "<r><a><![CDATA[x]]>u</a><b>2</b></r>", "<r><a><![CDATA[${qel.ignore}]]>u</a><b>2</b></r>"},
        UpdateCase{"FromACDataSectionThatJoins", "<r><a><![CDATA[${qel.number}]]></a><b>1</b></r>",
                   "<r><a>5</a><b>2</b></r>", "<r><a><![CDATA[${qel.number}]]></a><b>2</b></r>", false, true},
        UpdateCase{"IntoACDataSectionThatJoins", "<r><a>${qel.number}</a><b>1</b></r>",
                   "<r><a><![CDATA[5]]>1</a><b>2</b></r>", "<r><a>${qel.number}</a><b>2</b></r>", false, true},
        UpdateCase{"WithMarkupCharactersIntoACDataSection", "<r><a>${qel.matches(a&lt;b)}</a><b>1</b></r>",
                   "<r><a><![CDATA[a<b]]></a><b>2</b></r>", "<r><a><![CDATA[a<b]]></a><b>2</b></r>"},
        UpdateCase{"AtAnInstruction", "<r><a>${qel.number}</a><b>1</b></r>", "<r><a>1<?p?>2</a><b>2</b></r>",
                   "<r><a>${qel.number}<?p?>2</a><b>2</b></r>", true, true}),
    [](const ::testing::TestParamInfo<UpdateCase>& parameter) { return std::string(parameter.param.name); });

// ASCII text in UTF-16, each unit in the byte order asked for.
std::string Utf16(const std::string& ascii, bool littleEndian)
{
    // Works for ASCII alone, as the high byte is always zero: '<' gives 3C 00 or 00 3C. The braces
    // build a string of exactly two chars; a constructor taking a C string would stop at the zero
    // byte.
    std::string units;
    for (const char c : ascii)
        units += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return units;
}

TEST(UpdatedGoldenInUtf16, EscapesLiteralsInEitherByteOrder)
{
    // The name UTF-16 leaves the byte order open, so it has to be found from the mark or from the
    // first bytes of the document.
    const std::string declaration = "<?xml version='1.0' encoding='UTF-16'?>";
    for (const bool littleEndian : {true, false})
    {
        // A byte order mark in one, none in the other: either way the order is found.
        const std::string mark = littleEndian ? "\xFF\xFE" : "";
        // The mark is already in bytes and is put in front after the conversion; passed through
        // Utf16 it would be widened to four bytes.
        const std::string actual = mark + Utf16(declaration + "<r a='${qel.'>&#36;{qel.</r>", littleEndian);
        Comparison comparison;
        const std::string updated = qelxml::UpdatedGolden("<r/>", actual, WithPlaceholders(), comparison);
        // The result follows the actual document's encoding, mark and byte order, though the
        // golden <r/> is plain ASCII. Each of the two added dollars is a full unit, so the text
        // grows by four bytes, and the reference &#36; stays as written behind its new dollar.
        EXPECT_EQ(updated, mark + Utf16(declaration + "<r a='$${qel.'>$&#36;{qel.</r>", littleEndian));
        EXPECT_EQ(qelxml::Compare(qelxml::Document::Bytes(updated, "updated"),
                                  qelxml::Document::Bytes(actual, "actual"), WithPlaceholders())
                      .verdict,
                  Verdict::Equivalent);
    }
}

class GoldenFile : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on to build paths
    // from an empty directory name.
    void SetUp() override { ASSERT_FALSE(_Scratch.Path().empty()); }
    // Gives just the path. A test that needs the file to exist writes it first, and
    // IsCreatedWhenMissing relies on its absence.
    std::string Golden() const { return _Scratch.PathOf("golden.xml"); }

    ScratchDirectory _Scratch{"qel-golden"};
};

TEST_F(GoldenFile, IsRewrittenWhenTheDocumentsDiffer)
{
    ASSERT_TRUE(_Scratch.Write("golden.xml", "<r at='${qel.datetime}'><n>1</n></r>"));
    // Set explicitly after the write, so the umask has no say in it. A file created anew with the
    // common mode 0644 would show up as a difference below.
    ASSERT_EQ(::chmod(Golden().c_str(), 0640), 0);
    const qelxml::GoldenUpdate update =
        qelxml::UpdateGoldenFile(Golden(), "<r at='2027-01-03T00:00:00'><n>2</n></r>", "actual", WithPlaceholders());
    EXPECT_TRUE(update.written);
    EXPECT_EQ(update.problem, "");
    // The verdict describes the golden file as it was before the update, so it stays Different
    // even though the file now matches.
    EXPECT_EQ(update.comparison.verdict, Verdict::Different);
    EXPECT_EQ(update.comparison.firstName, Golden());
    EXPECT_EQ(ReadFile(Golden()), "<r at='${qel.datetime}'><n>2</n></r>");
    struct stat status;
    ASSERT_EQ(::stat(Golden().c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // A temporary or backup file left beside the golden one would appear as a second entry.
    EXPECT_EQ(_Scratch.Entries(), std::set<std::string>{"golden.xml"});
}

TEST_F(GoldenFile, IsLeftAloneWhenTheDocumentsAreEquivalent)
{
    const std::string golden = "<r>\n  <at>${qel.datetime}</at>\n</r>";
    ASSERT_TRUE(_Scratch.Write("golden.xml", golden));
    // Taken after the file is written and before the update, so that a change of inode can come
    // only from the update.
    struct stat before;
    ASSERT_EQ(::stat(Golden().c_str(), &before), 0);
    const qelxml::GoldenUpdate update =
        qelxml::UpdateGoldenFile(Golden(), "<r>\n  <at>2027-01-03T00:00:00</at>\n</r>", "actual", WithPlaceholders());
    EXPECT_FALSE(update.written);
    EXPECT_EQ(update.comparison.verdict, Verdict::Equivalent);
    struct stat after;
    ASSERT_EQ(::stat(Golden().c_str(), &after), 0);
    // The same inode shows that no new file was moved into place, even one with identical content;
    // the content check after it covers writing in place.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(ReadFile(Golden()), golden);
}

// With no golden file there are no placeholders to keep, so the actual document is written whole.
// Its literals are still escaped, or the next comparison would misread them.
TEST_F(GoldenFile, IsCreatedWhenMissing)
{
    const qelxml::GoldenUpdate update =
        qelxml::UpdateGoldenFile(Golden(), "<r a='${qel.'/>", "actual", WithPlaceholders());
    EXPECT_TRUE(update.written);
    EXPECT_EQ(ReadFile(Golden()), "<r a='$${qel.'/>");
}

TEST_F(GoldenFile, IsNeverReplacedByADocumentThatIsNotWellFormed)
{
    ASSERT_TRUE(_Scratch.Write("golden.xml", "<r/>"));
    const qelxml::GoldenUpdate update = qelxml::UpdateGoldenFile(Golden(), "<r>", "actual", WithPlaceholders());
    EXPECT_FALSE(update.written);
    // Fatal, because the lines after it dereference failure, which a successful comparison need
    // not set.
    ASSERT_EQ(update.comparison.verdict, Verdict::Failed);
    // Documents are counted from one: the golden is 1 and the actual is 2, named by the label
    // passed to the call.
    EXPECT_EQ(update.comparison.failure->document, 2);
    EXPECT_EQ(update.comparison.failure->name, "actual");
    EXPECT_EQ(ReadFile(Golden()), "<r/>");
    // The same refusal without a golden file: the entries checked next show that missing.xml was
    // not created and nothing was left behind.
    EXPECT_FALSE(qelxml::UpdateGoldenFile(_Scratch.PathOf("missing.xml"), "<r>", "actual", WithPlaceholders()).written);
    EXPECT_EQ(_Scratch.Entries(), std::set<std::string>{"golden.xml"});
}

TEST_F(GoldenFile, ThatCannotBeWrittenTellsWhy)
{
    // The directories no/such do not exist, and the update is expected to report that and not
    // create them.
    const qelxml::GoldenUpdate update =
        qelxml::UpdateGoldenFile(_Scratch.PathOf("no/such/golden.xml"), "<r/>", "actual", WithPlaceholders());
    EXPECT_FALSE(update.written);
    // This is the system's own wording for ENOENT, so the check depends on the C library's
    // messages and locale. After a successful write, problem is empty.
    EXPECT_EQ(update.problem, "No such file or directory");
}

} // namespace
