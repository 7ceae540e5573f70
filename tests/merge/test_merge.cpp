// qelxml::Merge: theirs's changes of a base carried onto ours, agreement, conflicts and their markers.
#include <QelXmlTools/Merge.h>

#include "support/Encodings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using qelxml::Document;
using qelxml::Merged;
using qelxml::MergeOptions;

// The three texts go to Merge in the fixed order base, ours, theirs, so a test swaps the sides by
// exchanging the last two arguments. Each is wrapped as an in-memory document with a name of its
// own, and whatever Merge reports comes back unchanged for the test to judge.
Merged MergeTexts(const std::string& base, const std::string& ours, const std::string& theirs,
                  const MergeOptions& options = {})
{
    return qelxml::Merge(Document::Bytes(base, "base"), Document::Bytes(ours, "ours"),
                         Document::Bytes(theirs, "theirs"), options);
}

// The rule and the white space setting come together: documents laid out over several lines have
// blank texts between their children, which would otherwise count as content of the unordered
// element. With no key given, the rule is pushed with an empty one. A test that compares against
// default options therefore changes both settings at once.
MergeOptions Unordered(const std::string& pattern, const std::string& key = std::string())
{
    MergeOptions options;
    options.comparison.ignoreWhitespace = true;
    options.comparison.unordered.push_back({pattern, key});
    return options;
}

// Judges by the comparison's verdict and not by bytes, for merges whose spelling may depend on
// which side was ours. A caller that merged under special comparison options has to pass the same
// ones here, or the check is stricter than the merge was.
bool Equivalent(const std::string& first, const std::string& second, const qelxml::Options& options = {})
{
    return qelxml::Compare(Document::Bytes(first, "1"), Document::Bytes(second, "2"), options).verdict ==
           qelxml::Verdict::Equivalent;
}

// The expected result is held as exact bytes, so a case also pins quotes, spacing and comments
// that an equivalence check would let through.
struct CleanCase
{
    const char* name;
    std::string base;
    std::string ours;
    std::string theirs;
    std::string merged;
};

class CleanMerge : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanMerge, CarriesTheirsOntoOursAndKeepsOursBytes)
{
    const CleanCase& test = GetParam();
    const Merged merged = MergeTexts(test.base, test.ours, test.theirs);
    // The message is read through the failure only when the assertion does not hold, which is just
    // when there is a failure to read. The same goes for front() on the conflicts in the next
    // check, which is evaluated only if the list is not empty.
    ASSERT_FALSE(merged.failure) << merged.failure->message;
    EXPECT_TRUE(merged.conflicts.empty()) << merged.conflicts.front().path << ": " << merged.conflicts.front().reason;
    EXPECT_EQ(merged.bytes, test.merged);
}

// In DifferentAttributesOfOneElement ours sets x to 2 while theirs sets y to 2 and adds z, so each
// attribute has one changer and the result holds all three changes. In
// TheirsInsertsBeforeAChildOursDeleted the new n was placed before b; with b gone from ours it
// lands before c, the next child that remains.
INSTANTIATE_TEST_SUITE_P(
    Merge, CleanMerge,
    ::testing::Values(
        // Ours's quotes, spacing, entity reference and comment stay; theirs's value goes in its place.
        CleanCase{"DisjointEditsBothAppear", "<a><b x=\"1\">t</b><c y=\"2\"/></a>",
                  "<a>\n  <b x='1'  >t &amp; u</b><!-- ours -->\n  <c y='2'/>\n</a>",
                  "<a><b x=\"1\">t</b><c y=\"3\"/></a>",
                  "<a>\n  <b x='1'  >t &amp; u</b><!-- ours -->\n  <c y='3'/>\n</a>"},
        CleanCase{"TheSameChangeOnBothSidesIsMadeOnce", "<a><b>1</b></a>", "<a><b>2</b></a>", "<a><b>2</b></a>",
                  "<a><b>2</b></a>"},
        CleanCase{"BothDeletingOneNodeAgree", "<a><b/><c/></a>", "<a><c/></a>", "<a><c/></a>", "<a><c/></a>"},
        CleanCase{"TheirsDeletesWhatOursLeftAlone", "<a><b/><c>1</c></a>", "<a><b/><c>2</c></a>", "<a><c>1</c></a>",
                  "<a><c>2</c></a>"},
        CleanCase{"DifferentAttributesOfOneElement", "<a x=\"1\" y=\"1\"/>", "<a x=\"2\" y=\"1\"/>",
                  "<a x=\"1\" y=\"2\" z=\"3\"/>", "<a x=\"2\" y=\"2\" z=\"3\"/>"},
        CleanCase{"TheirsInsertsBeforeAChildOursDeleted", "<a><b/><c/></a>", "<a><c/></a>", "<a><n/><b/><c/></a>",
                  "<a><n/><c/></a>"}),
    [](const ::testing::TestParamInfo<CleanCase>& param) { return std::string(param.param.name); });

// No merged text is given: these cases pin only where the conflict is reported and that the
// markers are there. Exact layouts are checked by the MergeConflicts tests.
struct ConflictCase
{
    const char* name;
    std::string base;
    std::string ours;
    std::string theirs;
    // The element whose two versions are shown.
    std::string path;
};

class ConflictingMerge : public ::testing::TestWithParam<ConflictCase>
{
};

// One clash must give exactly one conflict, and the count is asserted before the first entry is
// read.
TEST_P(ConflictingMerge, ShowsBothVersionsOfTheSmallestElement)
{
    const ConflictCase& test = GetParam();
    const Merged merged = MergeTexts(test.base, test.ours, test.theirs);
    ASSERT_FALSE(merged.failure) << merged.failure->message;
    ASSERT_EQ(merged.conflicts.size(), 1u) << merged.bytes;
    EXPECT_EQ(merged.conflicts[0].path, test.path);
    // The opening marker may be the very first bytes of the output, as when the root itself
    // clashes, so no line end is asked for before it. The separator must have a line to itself,
    // and the closing marker must start one.
    EXPECT_NE(merged.bytes.find("<<<<<<< ours\n"), std::string::npos) << merged.bytes;
    EXPECT_NE(merged.bytes.find("\n=======\n"), std::string::npos) << merged.bytes;
    EXPECT_NE(merged.bytes.find("\n>>>>>>> theirs"), std::string::npos) << merged.bytes;
}

// The path shows how far up a conflict reaches. Two changes to the text of b are reported at b,
// since both sides still have that element. When one side deleted b, or both inserted siblings at
// one place, no single child has two versions, so the parent /a[1] is reported. A clash over the
// root itself goes up to the document, "/".
INSTANTIATE_TEST_SUITE_P(Merge, ConflictingMerge,
                         ::testing::Values(ConflictCase{"BothChangeOneText", "<a><b>1</b></a>", "<a><b>2</b></a>",
                                                        "<a><b>3</b></a>", "/a[1]/b[1]"},
                                           ConflictCase{"BothChangeOneAttribute", "<a><b x=\"1\"/></a>",
                                                        "<a><b x=\"2\"/></a>", "<a><b x=\"3\"/></a>", "/a[1]/b[1]"},
                                           ConflictCase{"BothAddOneAttributeDifferently", "<a><b/></a>",
                                                        "<a><b x=\"2\"/></a>", "<a><b x=\"3\"/></a>", "/a[1]/b[1]"},
                                           ConflictCase{"OursDeletesWhatTheirsChanged", "<a><b><c>1</c></b></a>",
                                                        "<a></a>", "<a><b><c>2</c></b></a>", "/a[1]"},
                                           ConflictCase{"TheirsDeletesWhatOursChanged", "<a><b><c>1</c></b><d/></a>",
                                                        "<a><b><c>2</c></b><d/></a>", "<a><d/></a>", "/a[1]"},
                                           ConflictCase{"BothInsertAtOnePlaceOfOrderedContent", "<a><b/></a>",
                                                        "<a><b/><x/></a>", "<a><b/><y/></a>", "/a[1]"},
                                           // Each new root stands before a different top-level node.
                                           ConflictCase{"BothReplaceTheRootDifferently", "<r/><!--end-->",
                                                        "<s/><!--end-->", "<!--top--><s a=\"1\"/>", "/"}),
                         [](const ::testing::TestParamInfo<ConflictCase>& param)
                         { return std::string(param.param.name); });

// Only b clashes, so the markers enclose its line alone, and each version keeps the two spaces of
// indentation in front of it. The attribute z, which only theirs added to c, must appear below the
// markers as an ordinary carried change.
TEST(MergeConflicts, GitMarkersStandOnLinesOfTheirOwnWithTheIndentationAndTheMarkerSize)
{
    const std::string base = "<a>\n  <b>1</b>\n  <c/>\n</a>\n";
    MergeOptions options;
    // Three characters instead of the seven that the tests without this setting expect, so a size
    // fixed in the writer would show up here.
    options.markerSize = 3;
    const Merged merged =
        MergeTexts(base, "<a>\n  <b>2</b>\n  <c/>\n</a>\n", "<a>\n  <b>3</b>\n  <c z=\"1\"/>\n</a>\n", options);
    ASSERT_EQ(merged.conflicts.size(), 1u);
    // Theirs's change outside the conflict is carried; its version of <b> is shown as theirs wrote it.
    EXPECT_EQ(merged.bytes, "<a>\n"
                            "<<< ours\n"
                            "  <b>2</b>\n"
                            "===\n"
                            "  <b>3</b>\n"
                            ">>> theirs\n"
                            "  <c z=\"1\"/>\n"
                            "</a>\n");
}

// Base has x as 1, ours 2 and theirs 3, so only the start tag is in dispute. The content changed
// on one side only, from k to K, and is therefore merged once, after the closing marker. It starts
// on a new line with the indentation of b, because the markers need whole lines.
TEST(MergeConflicts, AnAttributeClashShowsBothStartTagsAloneAndTheirsContentIsCarried)
{
    const Merged merged = MergeTexts("<a>\n  <b x=\"1\" y=\"1\">text <i>k</i></b>\n</a>\n",
                                     "<a>\n  <b x=\"2\" y=\"1\">text <i>k</i></b>\n</a>\n",
                                     "<a>\n  <b x=\"3\" y=\"1\">text <i>K</i></b>\n</a>\n");
    ASSERT_EQ(merged.conflicts.size(), 1u);
    EXPECT_EQ(merged.conflicts[0].reason, "both changed the attribute x");
    EXPECT_EQ(merged.bytes, "<a>\n"
                            "<<<<<<< ours\n"
                            "  <b x=\"2\" y=\"1\">\n"
                            "=======\n"
                            "  <b x=\"3\" y=\"1\">\n"
                            ">>>>>>> theirs\n"
                            "  text <i>K</i></b>\n"
                            "</a>\n");
}

// Processing instructions serve as markers because they may stand among an element's children
// without breaking the syntax. At the top level that is not enough: two versions of the root would
// be two roots, which XML forbids, so an element is put around both. The XML declaration and the
// document type must stay outside it, as neither may occur inside an element.
TEST(MergeConflicts, TheXmlStyleKeepsTheDocumentWellFormed)
{
    const struct
    {
        const char* name;
        std::string base, ours, theirs, merged;
    } cases[] = {
        {"inside an element", "<a><b>1</b></a>", "<a><b>2</b></a>", "<a><b>3</b></a>",
         "<a><?qelxmlmerge ours?><b>2</b><?qelxmlmerge =======?><b>3</b><?qelxmlmerge theirs?></a>"},
        // Two versions of the root stand inside one element, after ours's declaration, type and comment.
        {"at the root's attribute", "<a x=\"1\"><b/></a>",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- c -->\n<a x=\"2\"><b/></a>\n", "<a x=\"3\"><b/></a>",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- c -->\n<qelxmlmerge-conflict><?qelxmlmerge ours?><a "
         "x=\"2\"><b/></a>"
         "<?qelxmlmerge =======?><a x=\"3\"><b/></a><?qelxmlmerge theirs?></qelxmlmerge-conflict>\n"},
        {"between renamed roots", "<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\"?><b/>",
         "<?xml version=\"1.0\"?>\n<c/>",
         "<?xml version=\"1.0\"?><qelxmlmerge-conflict><?qelxmlmerge ours?><b/><?qelxmlmerge =======?><c/>"
         "<?qelxmlmerge theirs?></qelxmlmerge-conflict>"},
        // A clash outside the root: both sides' top-level nodes, those before ours's type declaration kept.
        {"between top-level comments", "<!-- b --><a/>",
         "<?xml version=\"1.0\"?>\n<!-- x -->\n<!DOCTYPE a>\n<!-- o --><a/>\n", "<!-- t --><a/><!-- after -->",
         "<?xml version=\"1.0\"?>\n<!-- x -->\n<!DOCTYPE a>\n<qelxmlmerge-conflict><?qelxmlmerge ours?><!-- o --><a/>"
         "<?qelxmlmerge =======?><!-- t --><a/><!-- after --><?qelxmlmerge theirs?></qelxmlmerge-conflict>\n"},
    };
    // The same options serve the table and the labelled merge after it, where only the labels are
    // changed.
    MergeOptions options;
    options.style = qelxml::ConflictStyle::Xml;
    for (const auto& test : cases)
    {
        const Merged merged = MergeTexts(test.base, test.ours, test.theirs, options);
        ASSERT_EQ(merged.conflicts.size(), 1u) << test.name;
        EXPECT_EQ(merged.bytes, test.merged) << test.name;
        // Comparing bytes shows the expected layout; this separately puts the result through the
        // library's own check, where a value that tests false means nothing was found wrong.
        EXPECT_FALSE(qelxml::Check(Document::Bytes(merged.bytes, "merged"))) << test.name;
    }
    // Labels that hold the end of an instruction do not end it.
    options.oursLabel = "a?>&<b";
    options.theirsLabel = "?>";
    // In XML the first "?>" ends a processing instruction, so a label copied as it stands would
    // leave its remainder as text or markup. Only the well-formedness of the result is asked for
    // here, not how the labels are spelled.
    const Merged labelled = MergeTexts("<a><b>1</b></a>", "<a><b>2</b></a>", "<a><b>3</b></a>", options);
    EXPECT_FALSE(qelxml::Check(Document::Bytes(labelled.bytes, "merged"))) << labelled.bytes;
}

// None of the three inputs ends with a line end, yet each version and each marker gets one, since
// otherwise "=======" would run on from the b element.
TEST(MergeConflicts, AClashAtTheTopShowsBothDocumentsWhole)
{
    const Merged merged = MergeTexts("<a/>", "<b/>", "<c/>");
    ASSERT_EQ(merged.conflicts.size(), 1u);
    EXPECT_EQ(merged.conflicts[0].path, "/");
    EXPECT_EQ(merged.bytes, "<<<<<<< ours\n<b/>\n=======\n<c/>\n>>>>>>> theirs\n");
}

// Both sides add one dep after a. In an unordered element neither order is wrong, so both are
// kept, b from ours and then c from theirs, each on a line of its own.
TEST(MergeUnordered, InsertionsOfBothSidesAreKeptOursFirst)
{
    const std::string base = "<deps>\n  <dep id=\"a\"/>\n</deps>\n";
    const std::string ours = "<deps>\n  <dep id=\"a\"/>\n  <dep id=\"b\"/>\n</deps>\n";
    const std::string theirs = "<deps>\n  <dep id=\"a\"/>\n  <dep id=\"c\"/>\n</deps>\n";
    // Once without a key and once with the id attribute as key; the outcome must not depend on
    // which way the children are paired.
    for (const std::string& key : {std::string(), std::string("@id")})
    {
        const Merged merged = MergeTexts(base, ours, theirs, Unordered("deps", key));
        EXPECT_TRUE(merged.conflicts.empty()) << key;
        EXPECT_EQ(merged.bytes, "<deps>\n  <dep id=\"a\"/>\n  <dep id=\"b\"/>\n  <dep id=\"c\"/>\n</deps>\n") << key;
    }
    // Without the rule, the two insertions at one place conflict.
    EXPECT_EQ(MergeTexts(base, ours, theirs).conflicts.size(), 1u);
}

// Theirs changes the item with k 1 from a to A in first place, while ours has moved that item to
// second place. Pairing by position would meet the item with k 2; pairing by key puts A in the
// second item and leaves ours's order alone.
TEST(MergeUnordered, AKeyedChangeFindsItsElementInAReorderedOurs)
{
    const std::string base = "<r><i k=\"1\" v=\"a\"/><i k=\"2\" v=\"b\"/></r>";
    const Merged merged = MergeTexts(base, "<r><i k=\"2\" v=\"b\"/><i k=\"1\" v=\"a\"/></r>",
                                     "<r><i k=\"1\" v=\"A\"/><i k=\"2\" v=\"b\"/></r>", Unordered("r", "@k"));
    EXPECT_TRUE(merged.conflicts.empty());
    EXPECT_EQ(merged.bytes, "<r><i k=\"2\" v=\"b\"/><i k=\"1\" v=\"A\"/></r>");
}

// The key joins two child elements with a plus sign, and both must agree for a pair. The base
// dependencies share the group g, so the group alone could not tell a from b.
TEST(MergeUnordered, ChildElementKeysPairDependenciesByTheirCoordinates)
{
    const auto pom = [](const std::string& dependencies)
    { return "<project><dependencies>" + dependencies + "</dependencies></project>"; };
    const auto dependency = [](const std::string& group, const std::string& artifact, const std::string& version)
    {
        return "<dependency><groupId>" + group + "</groupId><artifactId>" + artifact + "</artifactId><version>" +
               version + "</version></dependency>";
    };
    const MergeOptions options = Unordered("dependencies", "groupId+artifactId");
    // Ours reorders and adds; theirs changes the version of one by its coordinates and adds another.
    const std::string base = pom(dependency("g", "a", "1") + dependency("g", "b", "1"));
    // Expected from these two: b and a in ours's order, a with version 2 from theirs, then the
    // additions, c from ours before d from theirs.
    const std::string ours = pom(dependency("g", "b", "1") + dependency("g", "a", "1") + dependency("h", "c", "1"));
    const std::string theirs = pom(dependency("g", "a", "2") + dependency("g", "b", "1") + dependency("h", "d", "1"));
    const Merged merged = MergeTexts(base, ours, theirs, options);
    EXPECT_TRUE(merged.conflicts.empty());
    EXPECT_EQ(merged.bytes, pom(dependency("g", "b", "1") + dependency("g", "a", "2") + dependency("h", "c", "1") +
                                dependency("h", "d", "1")));
    // Both changing that version differently conflict there, named by the key.
    const Merged clash = MergeTexts(base, pom(dependency("g", "a", "3") + dependency("g", "b", "1")), theirs, options);
    // Ours sets version 3 and theirs 2 where base has 1. In the path the dependency is named by
    // its key values and not by a position, since positions in an unordered element can differ
    // between the documents.
    ASSERT_EQ(clash.conflicts.size(), 1u);
    EXPECT_EQ(clash.conflicts[0].path,
              "/project[1]/dependencies[1]/dependency[groupId='g' and artifactId='a']/version[1]");
}

// The three texts are compared as characters, not bytes: é is the single byte E9 in ISO-8859-1 and
// the pair C3 A9 in UTF-8. In the result theirs's é becomes E9 again, and the euro sign, which
// ISO-8859-1 does not have, becomes the reference &#x20AC;.
TEST(MergeEncodings, TheirsTextIsWrittenInOursEncodingWithReferencesForWhatItLacks)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    const std::string base = declaration + "<a><b>x</b><c>caf\xe9</c></a>";
    const std::string ours = declaration + "<a><b>y</b><c>caf\xe9</c></a>";
    // With no encoding declared and no byte order mark, XML takes the text as UTF-8. A hex escape
    // in a C++ literal runs on over every hex digit that follows, so the character after one must
    // not be such a digit; here it is t, a space or a bracket.
    const std::string theirs = "<?xml version=\"1.0\"?>\n<a><b>x</b><c>\xc3\xa9t\xc3\xa9 \xe2\x82\xac</c></a>";
    const Merged merged = MergeTexts(base, ours, theirs);
    EXPECT_TRUE(merged.conflicts.empty());
    EXPECT_EQ(merged.bytes, declaration + "<a><b>y</b><c>\xe9t\xe9 &#x20AC;</c></a>");
}

TEST(MergeEncodings, AUtf16OursKeepsItsEncodingAndItsLineEndsAroundMarkers)
{
    // FF FE is the byte order mark of little-endian UTF-16, put in front here before the encoded
    // text.
    const auto utf16 = [](const std::string& text) { return "\xff\xfe" + Encode(text, "UTF-16LE"); };
    const std::string base = "<a>\r\n  <b x=\"1\">1</b>\r\n  <c>1</c>\r\n</a>\r\n";
    const std::string ours = "<a>\r\n  <b x=\"2\">1</b>\r\n  <c>2</c>\r\n</a>\r\n";
    // Theirs differs in encoding and line ends as well as in content. XML reads CR LF as a single
    // LF, so the line ends alone are no change against base. The lines written for the conflict
    // must still end in CR LF like the rest of ours, and é must come out in UTF-16.
    const std::string theirs = "<a>\n  <b x=\"3\">\xc3\xa9</b>\n  <c>1</c>\n</a>\n";
    const Merged merged = MergeTexts(utf16(base), utf16(ours), theirs);
    ASSERT_FALSE(merged.failure) << merged.failure->message;
    ASSERT_EQ(merged.conflicts.size(), 1u);
    EXPECT_EQ(merged.bytes, utf16("<a>\r\n"
                                  "<<<<<<< ours\r\n"
                                  "  <b x=\"2\">\r\n"
                                  "=======\r\n"
                                  "  <b x=\"3\">\r\n"
                                  ">>>>>>> theirs\r\n"
                                  "  \xc3\xa9</b>\r\n"
                                  "  <c>2</c>\r\n"
                                  "</a>\r\n"));
}

// Ours binds the same namespace to q where base and theirs use p. The inserted p:n keeps its
// prefix, so it has to bring its own declaration; without it p would be unbound in ours's document
// and the element would lose its namespace.
TEST(MergeNamespaces, AnInsertedElementDeclaresThePrefixOursLacks)
{
    const std::string base = "<a xmlns:p=\"urn:p\"><b/></a>";
    const std::string ours = "<a xmlns:q=\"urn:p\"><b/><c/></a>";
    const std::string theirs = "<a xmlns:p=\"urn:p\"><p:n/><b/></a>";
    MergeOptions options;
    // Both settings are needed for ours's renamed prefix not to count as a change: one for the
    // prefixes in names, the other for the xmlns attributes themselves.
    options.comparison.ignorePrefix = true;
    options.comparison.ignoreNsAttributes = true;
    const Merged merged = MergeTexts(base, ours, theirs, options);
    EXPECT_TRUE(merged.conflicts.empty());
    EXPECT_EQ(merged.bytes, "<a xmlns:q=\"urn:p\"><p:n xmlns:p=\"urn:p\"/><b/><c/></a>");
}

// At five characters a level, as in "/a[1]", the deepest path is about 250,000 characters long,
// and one for every level adds up to some 6 billion. The two edits sit in neighbouring leaves at
// the very bottom, so the merge must go through the whole depth to combine them.
TEST(MergeDepth, ADeeplyNestedTripleMergesWithoutAPathPerNode)
{
    // Paths as long as the depth, kept for every node, would take memory by the square of the depth.
    constexpr int kDepth = 50000;
    // Builds all three inputs and the expected result, so they can differ only in the texts of x
    // and y. Ours changes x to 2 and theirs y to 3, and the merge must equal the document with
    // both.
    const auto nested = [&](const std::string& x, const std::string& y)
    {
        std::string document;
        for (int level = 0; level < kDepth; ++level)
            document += "<a>";
        document += "<x k='1/2'>" + x + "</x><y>" + y + "</y>";
        for (int level = 0; level < kDepth; ++level)
            document += "</a>";
        return document;
    };
    const Merged merged = MergeTexts(nested("1", "1"), nested("2", "1"), nested("1", "3"), Unordered("x", "@k"));
    ASSERT_FALSE(merged.failure) << merged.failure->message;
    EXPECT_TRUE(merged.conflicts.empty());
    EXPECT_EQ(merged.bytes, nested("2", "3"));
}

// Each case breaks one document and leaves the other two well-formed, so the number reported can
// only come from the broken one: 1 is base, 2 is ours and 3 is theirs. On failure the merged bytes
// must be empty, not a partial result.
TEST(MergeFailures, ADocumentThatIsNotWellFormedFailsAndNamesItself)
{
    const std::string good = "<a/>";
    const struct
    {
        std::string base, ours, theirs;
        int document;
    } cases[] = {{"<a>", good, good, 1}, {good, "<a></b>", good, 2}, {good, good, "<a", 3}};
    for (const auto& test : cases)
    {
        const Merged merged = MergeTexts(test.base, test.ours, test.theirs);
        // Must stop the test when there is no failure, because the next line reads through it.
        ASSERT_TRUE(merged.failure) << test.document;
        EXPECT_EQ(merged.failure->document, test.document);
        EXPECT_EQ(merged.bytes, "");
    }
}

// A single expected text serves both orders, so a case fits here only if the result does not
// depend on which side is ours.
struct SwapCase
{
    const char* name;
    std::string base;
    std::string ours;
    std::string theirs;
    // What the merge gives whichever side is ours.
    std::string merged;
    bool ignoreWhitespace;
};

class InsertionsWhereBothDeleted : public ::testing::TestWithParam<SwapCase>
{
};

// Both sides delete around one place and insert there; the insertions land between the same kept
// children, and stand in the order of the base children they were made before.
TEST_P(InsertionsWhereBothDeleted, StandInTheBaseOrderWhicheverSideIsOurs)
{
    const SwapCase& test = GetParam();
    MergeOptions options;
    options.comparison.ignoreWhitespace = test.ignoreWhitespace;
    const Merged merged = MergeTexts(test.base, test.ours, test.theirs, options);
    // The same merge with the sides exchanged. Both results are held to the same bytes, which is
    // stricter than the equivalence the generated tests ask for.
    const Merged swapped = MergeTexts(test.base, test.theirs, test.ours, options);
    EXPECT_TRUE(merged.conflicts.empty()) << merged.bytes;
    EXPECT_TRUE(swapped.conflicts.empty()) << swapped.bytes;
    EXPECT_EQ(merged.bytes, test.merged);
    EXPECT_EQ(swapped.bytes, test.merged);
}

// In BothDeleteAllButOneKeepsTheLast theirs made y before b, while x in ours stands at the end,
// after everything deleted. So y comes first even though x belongs to ours, and b goes because
// ours deleted it and theirs left it as it was.
INSTANTIATE_TEST_SUITE_P(
    Merge, InsertionsWhereBothDeleted,
    ::testing::Values(
        // x was made before c, which theirs deleted; y at the end.
        SwapCase{"OneSideDeletesFurther", "<r><a/><b/><c/><d/></r>", "<r><a/><x/><c/></r>", "<r><a/><y/></r>",
                 "<r><a/><x/><y/></r>", false},
        SwapCase{"BothDeleteAllButOneKeepsTheLast", "<r><a/><b/></r>", "<r><x/></r>", "<r><y/><b/></r>",
                 "<r><y/><x/></r>", false},
        // Both insert <x/>, theirs <y/> before it as well, where the blank texts between were.
        SwapCase{"AnInsertionBothMadeAndOneOfTheirsBeforeIt", "<r>\n  <a/>\n  <b/>\n  <c/>\n  <d/>\n  <e/>\n</r>\n",
                 "<r>\n  <a/>\n  <x/>\n  <e/>\n</r>\n", "<r>\n  <a/>\n  <y/>\n  <x/>\n  <e/>\n</r>\n",
                 "<r>\n  <a/>\n  <y/><x/>\n  <e/>\n</r>\n", false},
        // Where white space does not count, an insertion at the end comes after one before a
        // child that is deleted there.
        SwapCase{"AnInsertionAtTheEndFollowsOneBeforeADeletedChild", "<r>\n  <a/>\n  <b/>\n  <c/>\n  <d/>\n</r>\n",
                 "<r>\n  <a/>\n  <c/>\n</r>\n", "<r>\n  <a/>\n  <p/>\n  <b/>\n  <q/>\n  <d/>\n</r>\n",
                 "<r>\n  <a/>\n  <p/>\n  <q/>\n</r>\n", true}),
    [](const ::testing::TestParamInfo<SwapCase>& param) { return std::string(param.param.name); });

// A base of items with attributes and texts, and two sides that change disjoint items of it.
class GeneratedTriples : public ::testing::TestWithParam<unsigned>
{
protected:
    // Each item is one whole line, line end included. The property test relies on this when it
    // cuts a side into lines and looks for them in the merge.
    static std::string Item(int index, int value, const std::string& text)
    {
        return "  <item n=\"" + std::to_string(index) + "\" v=\"" + std::to_string(value) + "\">" + text + "</item>\n";
    }
    // Items whose index modulo 2 is side are changed: value, text, or dropped.
    static std::string Side(unsigned seed, int side, int count)
    {
        // Twice the seed plus the side gives every pair of seed and side its own generator: seed 1
        // uses 2 and 3, seed 2 uses 4 and 5. The same seed always gives the same document within a
        // run of the tests.
        std::mt19937 random(seed * 2 + static_cast<unsigned>(side));
        std::string document = "<list>\n";
        for (int index = 0; index < count; ++index)
        {
            // An item of the other side's parity gets 3, which leaves it as in base, and draws no
            // number. A side's own items draw 0 to 3: 0 drops the item, 1 sets its value to 100
            // plus the side, 2 changes its text, and 3 leaves it alone too. With fewer than 100
            // items the new value cannot equal the index that base uses.
            const unsigned change = index % 2 == side ? random() % 4 : 3;
            if (change == 0)
                continue;
            document +=
                Item(index, change == 1 ? 100 + side : index, change == 2 ? "changed" + std::to_string(side) : "t");
        }
        return document + "</list>\n";
    }
    // Written through the same Item as Side, with the index as value and "t" as text, so an item
    // that a side leaves alone is byte for byte the one in base.
    static std::string Base(int count)
    {
        std::string document = "<list>\n";
        for (int index = 0; index < count; ++index)
            document += Item(index, index, "t");
        return document + "</list>\n";
    }
};

TEST_P(GeneratedTriples, HoldTheMergeProperties)
{
    // Gives each side six items to change, the even ones for ours and the odd ones for theirs, so
    // no item is touched by both.
    const int count = 12;
    const std::string base = Base(count);
    const std::string ours = Side(GetParam(), 0, count);
    const std::string theirs = Side(GetParam(), 1, count);
    // Nothing from theirs: ours byte for byte; nothing from ours: theirs.
    EXPECT_EQ(MergeTexts(base, ours, base).bytes, ours);
    // Ours is base here, so the bytes around theirs's changes follow base, and only equivalence
    // with theirs is asked for.
    EXPECT_TRUE(Equivalent(MergeTexts(base, base, theirs).bytes, theirs));
    // Disjoint edits both appear, and the sides swap to an equivalent merge.
    const Merged merged = MergeTexts(base, ours, theirs);
    ASSERT_TRUE(merged.conflicts.empty()) << merged.bytes;
    const Merged swapped = MergeTexts(base, theirs, ours);
    ASSERT_TRUE(swapped.conflicts.empty()) << swapped.bytes;
    EXPECT_TRUE(Equivalent(merged.bytes, swapped.bytes)) << merged.bytes << swapped.bytes;
    // Walks a side line by line. Every side must end with a line end: the last step then lands on
    // size() and stops the loop, while without one find would give npos, and npos + 1 wraps to 0
    // and starts over.
    for (const std::string& side : {ours, theirs})
        for (std::size_t line = 0; line < side.size(); line = side.find('\n', line) + 1)
        {
            const std::string item = side.substr(line, side.find('\n', line) - line + 1);
            // A line that base lacks is an item this side changed, and it must stand in the merge
            // unaltered. Dropped items leave no line behind, so this loop does not look at them.
            if (base.find(item) == std::string::npos)
            {
                EXPECT_NE(merged.bytes.find(item), std::string::npos) << item << merged.bytes;
            }
        }
}

// Each base item is kept, deleted by both sides or by one; each side inserts items of its own
// before items that some side deletes, and at the end.
TEST_P(GeneratedTriples, InsertionsWhereItemsWereDeletedSwapToTheSameMerge)
{
    const int count = 8;
    // One generator supplies the deletions first and then the insertions of both sides, so a draw
    // added or moved changes all the documents that follow for that seed.
    std::mt19937 random(GetParam());
    std::vector<unsigned> deleted(count);
    for (unsigned& by : deleted)
        by = random() % 4; // 0: kept, 1: both, 2: ours, 3: theirs.
    std::string sides[2];
    for (int side = 0; side < 2; ++side)
    {
        // Index runs one past the last item to allow an insertion at the end.
        sides[side] = "<list>\n";
        for (int index = 0; index <= count; ++index)
        {
            // The test for the end comes first, so deleted is not read past its last element. The
            // side and the place are written into the new element, so no two insertions in a
            // triple are alike and none can pass for a change both sides made.
            if ((index == count || deleted[index] != 0) && random() % 2 == 0)
                sides[side] += "  <new side=\"" + std::to_string(side) + "\" at=\"" + std::to_string(index) + "\"/>\n";
            // An item is left out when both sides delete it, or when its number is 2 plus this
            // side. With 3, side 0 looks for 2 and keeps the item, while side 1 looks for 3 and
            // drops it.
            if (index < count && deleted[index] != 1 && deleted[index] != 2u + static_cast<unsigned>(side))
                sides[side] += Item(index, index, "t");
        }
        sides[side] += "</list>\n";
    }
    const std::string base = Base(count);
    // Run both ways because the line breaks between items are content of their own when white
    // space counts, and so take part in where an insertion lands.
    for (const bool ignoreWhitespace : {false, true})
    {
        MergeOptions options;
        options.comparison.ignoreWhitespace = ignoreWhitespace;
        const Merged merged = MergeTexts(base, sides[0], sides[1], options);
        const Merged swapped = MergeTexts(base, sides[1], sides[0], options);
        // These triples may conflict; what must hold is that swapping the sides gives the same
        // number of conflicts, at the same paths in the same order. Asserting equal sizes first
        // keeps the index valid for both lists.
        ASSERT_EQ(merged.conflicts.size(), swapped.conflicts.size()) << merged.bytes << swapped.bytes;
        for (std::size_t at = 0; at < merged.conflicts.size(); ++at)
            EXPECT_EQ(merged.conflicts[at].path, swapped.conflicts[at].path);
        // With conflicts the outputs show ours's version before theirs's, so swapped sides give
        // different texts, and only clean merges are compared.
        if (merged.conflicts.empty())
        {
            EXPECT_TRUE(Equivalent(merged.bytes, swapped.bytes, options.comparison)) << ignoreWhitespace << "\n"
                                                                                     << merged.bytes << swapped.bytes;
        }
    }
}

// The end of the range is not included: the seeds are 1 to 20, and each runs both generated tests.
INSTANTIATE_TEST_SUITE_P(Merge, GeneratedTriples, ::testing::Range(1u, 21u));

} // namespace
