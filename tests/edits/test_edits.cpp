/*
 * Checks the edit scripts that turn one XML document into another: Diff computes a script from two
 * documents, and Apply runs it on the first one or on a different copy. Most inputs are made by
 * Replaced, which swaps one substring of kBase, so a test's two documents differ in a known spot
 * and the expected bytes can be built the same way. The round trip tests leave the checking to
 * ExpectPatchRoundTrips and use the patched text it returns. The others look into the script
 * itself, or into the conflicts and failures that Apply reports.
 */
#include <QelXmlTools/Compare.h>
#include <QelXmlTools/Edits.h>

#include "support/Encodings.h"
#include "support/PatchRoundTrip.h"
#include "support/TestOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using qelxml::Apply;
using qelxml::Diff;
using qelxml::Document;
using qelxml::EditKind;
using qelxml::Options;

// A document of the kind people patch: a declaration, comments, indentation, both quotes, entity
// references, a keyed list and namespaced elements.
const std::string kBase = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- stock list -->
<stock xmlns:d="urn:detail" updated='2027-01-01'>
  <item sku="YST-01" qty='3'>Yeast &amp; sugar</item>
  <item sku="FLR-02" qty="10">Flour</item>
  <!-- seasonal -->
  <item sku="SLT-03" qty="1"><d:origin>sea</d:origin></item>
  <?review done?>
</stock>
)";

// Replaces the first occurrence of from in text.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    // A pattern that is not found fails the test but does not stop it, since the fatal ASSERT
    // macros cannot be used in a function that returns a value. The text then comes back
    // unchanged, so a mistyped pattern shows up here and not as a puzzling result of the
    // comparison.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Options under which the children of stock are matched by their sku attribute, whatever their
// order. The flags are passed on to CompareOptions, so Keyed(WS) adds the white space relaxation
// to the rule.
Options Keyed(unsigned flags = 0)
{
    Options options = CompareOptions(flags, 0);
    options.unordered.push_back({"stock", "@sku"});
    return options;
}

// One change to kBase: the first occurrence of from becomes to. The name labels failures, and
// Mutated also compares it with "Moved", so renaming that entry would turn it into a plain
// deletion.
struct Mutation
{
    const char* name;
    std::string from;
    std::string to;
};

// Each from must occur in kBase exactly as written, with its quotes and indentation, or Replaced
// fails the test. Entries that add or drop a whole line include its indentation and line break, so
// that no blank line is left behind.
const Mutation kMutations[] = {
    {"Text", "Flour", "Rye flour"},
    {"TextWithMarkupCharacters", "Flour", "Flour &lt;fine> &amp; \"dry\" ]]&gt;"},
    {"AttributeValue", "qty='3'", "qty='4'"},
    {"AttributeAdded", "qty=\"10\"", "qty=\"10\" unit=\"kg\""},
    {"AttributeRemoved", " updated='2027-01-01'", ""},
    {"ElementInserted", "  <!-- seasonal -->", "  <item sku=\"OAT-04\" qty=\"2\">Oats</item>\n  <!-- seasonal -->"},
    {"ElementDeleted", "  <item sku=\"FLR-02\" qty=\"10\">Flour</item>\n", ""},
    {"ElementRenamed", "<?review done?>", "<note>done</note>"},
    {"CommentChanged", "<!-- seasonal -->", "<!-- all year -->"},
    {"CommentDeleted", "  <!-- seasonal -->\n", ""},
    {"InstructionChanged", "<?review done?>", "<?review pending?>"},
    {"NamespacedChildChanged", "<d:origin>sea</d:origin>", "<d:origin>mine</d:origin><d:grade>fine</d:grade>"},
    {"Moved", "  <item sku=\"YST-01\" qty='3'>Yeast &amp; sugar</item>\n", ""},
    {"CDataAdded", "Flour", "<![CDATA[Flour]]>"},
    {"IntoAnEmptyDocumentEnd", "</stock>\n", "</stock>\n<!-- end -->\n"},
};

// The Moved mutation also puts the item back at the end.
std::string Mutated(const Mutation& mutation)
{
    std::string text = Replaced(kBase, mutation.from, mutation.to);
    // The first replacement took the YST-01 item out of the top of the list. This one puts the
    // same text back in front of the review instruction, so the item is unchanged and only its
    // position differs. The comparison goes through std::string because == on two char pointers
    // would compare addresses.
    if (std::string(mutation.name) == "Moved")
        text = Replaced(text, "  <?review", "  <item sku=\"YST-01\" qty='3'>Yeast &amp; sugar</item>\n  <?review");
    return text;
}

TEST(PatchRoundTrip, EachMutationUnderEachOptionSet)
{
    // The same mutation can give a different script under each set: strict options see the white
    // space between elements, and the keyed ones pair items by sku and not by position. With 15
    // mutations and 5 sets this makes 75 round trips.
    const std::vector<std::pair<const char*, Options>> optionSets = {
        {"strict", CompareOptions(0, 0)},  {"white space", CompareOptions(WS, 0)},
        {"all", CompareOptions(ALL, 0)},   {"keyed", Keyed()},
        {"keyed, white space", Keyed(WS)},
    };
    for (const Mutation& mutation : kMutations)
        for (const auto& [name, options] : optionSets)
        {
            // Names the mutation and the option set in any failure raised inside the helper, which
            // could not otherwise be told apart in the loop.
            SCOPED_TRACE(std::string(mutation.name) + ", " + name);
            ExpectPatchRoundTrips(kBase, Mutated(mutation), options);
        }
}

TEST(PatchRoundTrip, EveryMutationAtOnce)
{
    // Five changes in one script: a text, an attribute, a comment, and an instruction that gives
    // way to an element. They alter the length of the document at several places, for example
    // "Flour" to "Rye flour" adds four bytes, so an edit that upset the position of another would
    // show.
    std::string other = kBase;
    other = Replaced(other, "Flour", "Rye flour");
    other = Replaced(other, "qty='3'", "qty='4'");
    other = Replaced(other, "<!-- seasonal -->", "<!-- all year -->");
    other = Replaced(other, "<?review done?>", "<item sku=\"OAT-04\">Oats</item>");
    ExpectPatchRoundTrips(kBase, other, CompareOptions(0, 0));
    ExpectPatchRoundTrips(kBase, other, Keyed(WS));
}

TEST(PatchEdits, ChangedValuesKeepTheirQuotesAndEverythingElseItsBytes)
{
    const std::string other = Replaced(Replaced(kBase, "qty='3'", "qty='4'"), "Flour", "Rye");
    const std::string patched = ExpectPatchRoundTrips(kBase, other, CompareOptions(0, 0));
    // Byte equality is stricter than equivalence: qty='4' must keep its single quotes although the
    // neighbouring items use double ones, and the comments, entity references and indentation must
    // come through as they were.
    EXPECT_EQ(patched, other);
}

TEST(PatchEdits, InsertsIntoAnEmptyElementTagWriteItsEndTag)
{
    // Two edits meet in one tag here: the attribute value changes and children arrive, so "/>" has
    // to become ">" with "</a>" after the children. The untouched <e/> must stay in its short
    // form.
    const std::string base = "<r><a x='1'/><e/></r>";
    const std::string other = "<r><a x='2'><b/>t<c/></a><e/></r>";
    EXPECT_EQ(ExpectPatchRoundTrips(base, other, CompareOptions(0, 0)), other);
    EXPECT_EQ(ExpectPatchRoundTrips(base, other, CompareOptions(WS, 0)), other);
}

TEST(PatchEdits, NodesInsertedAtOnePlaceKeepTheirOrderAndTheirTextsApart)
{
    // Between a and b come a text, c, another text and d, all at one place in the base. If their
    // order were lost, or the texts x and y were joined, the result would differ from other.
    // Ignoring white space must give the same bytes.
    const std::string base = "<r>\n  <a/>\n  <b/>\n</r>";
    const std::string other = "<r>\n  <a/>\n  x<c/>y?>\n  <d/>\n  <b/>\n</r>";
    EXPECT_EQ(ExpectPatchRoundTrips(base, other, CompareOptions(0, 0)), other);
    EXPECT_EQ(ExpectPatchRoundTrips(base, other, CompareOptions(WS, 0)),
              "<r>\n  <a/>\n  x<c/>y?>\n  <d/>\n  <b/>\n</r>");
}

TEST(PatchEdits, KeyedStepsNameListItemsByTheirKey)
{
    const std::string other = Replaced(kBase, "qty=\"10\"", "qty=\"12\"");
    const qelxml::EditScript script = Diff(Document::Bytes(kBase, "a"), Document::Bytes(other, "b"), Keyed());
    ASSERT_EQ(script.edits.size(), 1u);
    EXPECT_EQ(script.edits[0].kind, EditKind::SetAttribute);
    // The stock step stays positional because the rule covers only the children of stock. The item
    // step carries the key instead of the position 2 that the strict script below gives.
    EXPECT_EQ(script.edits[0].target, "/stock[1]/item[@sku='FLR-02']");
    EXPECT_EQ(script.edits[0].attribute, "qty");
    EXPECT_EQ(script.edits[0].oldValue, "10");
    EXPECT_EQ(script.edits[0].newValue, "12");
    // The range is a half-open span of offsets into the base, and for an attribute edit it covers
    // the whole start tag, not just the attribute.
    EXPECT_EQ(kBase.substr(script.edits[0].range.begin, script.edits[0].range.end - script.edits[0].range.begin),
              "<item sku=\"FLR-02\" qty=\"10\">");
    // Without the rule the step is positional.
    const qelxml::EditScript positional =
        Diff(Document::Bytes(kBase, "a"), Document::Bytes(other, "b"), CompareOptions(0, 0));
    ASSERT_EQ(positional.edits.size(), 1u);
    EXPECT_EQ(positional.edits[0].target, "/stock[1]/item[2]");
}

TEST(PatchEdits, CompositeKeysNameItemsByEveryPart)
{
    // Both items share g, so only g and a together tell them apart. The other document swaps the
    // items and raises the version of z from 1 to 2; the swap must give no edit, which leaves the
    // single text change.
    const std::string base =
        "<deps><dep><g>org.x</g><a>y</a><v>1</v></dep><dep><g>org.x</g><a>z</a><v>1</v></dep></deps>";
    const std::string other =
        "<deps><dep><g>org.x</g><a>z</a><v>2</v></dep><dep><g>org.x</g><a>y</a><v>1</v></dep></deps>";
    Options options = CompareOptions(0, 0);
    options.unordered.push_back({"deps", "g+a"});
    const qelxml::EditScript script = Diff(Document::Bytes(base, "a"), Document::Bytes(other, "b"), options);
    ASSERT_EQ(script.edits.size(), 1u);
    EXPECT_EQ(script.edits[0].target, "/deps[1]/dep[g='org.x' and a='z']/v[1]/text()[1]");
    ExpectPatchRoundTrips(base, other, options);
}

TEST(PatchEdits, KeyValuesHoldingASlashStillNameTheirItem)
{
    // The item moves from first to second place and its text goes from 1 to 3. Its key contains
    // the character that separates path steps, so the round trip also shows that a slash inside
    // the quoted value does not split the step.
    const std::string base = "<list><i k='a/b'>1</i><i k='c'>2</i></list>";
    const std::string other = "<list><i k='c'>2</i><i k='a/b'>3</i></list>";
    Options options = CompareOptions(0, 0);
    options.unordered.push_back({"list", "@k"});
    const qelxml::EditScript script = Diff(Document::Bytes(base, "a"), Document::Bytes(other, "b"), options);
    ASSERT_EQ(script.edits.size(), 1u);
    EXPECT_EQ(script.edits[0].target, "/list[1]/i[@k='a/b']/text()[1]");
    ExpectPatchRoundTrips(base, other, options);
}

TEST(PatchEdits, DocumentsNestedDeeperThanTheStackGiveTheirPatch)
{
    // Deep enough that code recursing once per level would risk running out of stack, in the
    // comparison, in building the path or in applying the edit.
    const int depth = 50000;
    std::string open;
    std::string close;
    for (int level = 0; level < depth; ++level)
    {
        open += "<a>";
        close += "</a>";
    }
    const std::string base = open + "x" + close;
    const std::string other = open + "y" + close;
    const qelxml::EditScript script =
        Diff(Document::Bytes(base, "a"), Document::Bytes(other, "b"), CompareOptions(0, 0));
    ASSERT_EQ(script.edits.size(), 1u);
    // Each level adds the 5 characters of "/a[1]" and the text step adds 10, so the path is 50000
    // * 5 + 10 = 250010 characters long. Checking the length avoids printing such a path on
    // failure.
    EXPECT_EQ(script.edits[0].target.size(), depth * std::string("/a[1]").size() + std::string("/text()[1]").size());
    EXPECT_EQ(ExpectPatchRoundTrips(base, other, CompareOptions(0, 0)), other);
}

// A third copy of the list, reordered and extended, indented otherwise.
const std::string kReordered = R"(<stock xmlns:d="urn:detail" updated='2027-01-01'>
    <item sku="SLT-03" qty="1"><d:origin>sea</d:origin></item>
    <item sku="NEW-09" qty="5">Salt</item>
    <item sku="FLR-02" qty="10">Flour</item>
    <item sku="YST-01" qty='3'>Yeast &amp; sugar</item>
</stock>)";

TEST(PatchOnAnotherCopy, KeyedEditsFindTheirItemsWhereTheListWasReordered)
{
    // Two items change: the quantity and text of FLR-02, and the origin inside SLT-03. In
    // kReordered they stand third and first, not second and third, so only the keys lead to them.
    const std::string other = Replaced(Replaced(kBase, "qty=\"10\">Flour", "qty=\"11\">Fine flour"), ">sea<", ">lake<");
    const Options options = Keyed(WS);
    const qelxml::EditScript script = Diff(Document::Bytes(kBase, "a"), Document::Bytes(other, "b"), options);
    const qelxml::Patched patched = Apply(script.edits, Document::Bytes(kReordered, "c"), options);
    for (const qelxml::Conflict& conflict : patched.conflicts)
        ADD_FAILURE() << conflict.target << ": " << conflict.reason;
    // The expected text is kReordered with the same replacements, so its own order, deeper
    // indentation and additional NEW-09 item must survive.
    EXPECT_EQ(patched.bytes,
              Replaced(Replaced(kReordered, "qty=\"10\">Flour", "qty=\"11\">Fine flour"), ">sea<", ">lake<"));
    // Positional steps point at other items there: the old values tell, and nothing is changed silently.
    const qelxml::EditScript positional =
        Diff(Document::Bytes(kBase, "a"), Document::Bytes(other, "b"), CompareOptions(WS, 0));
    const qelxml::Patched refused = Apply(positional.edits, Document::Bytes(kReordered, "c"), CompareOptions(WS, 0));
    ASSERT_FALSE(refused.conflicts.empty());
    // The second item of kReordered is NEW-09 with quantity 5, while the script expects the 10 of
    // FLR-02, so the old value exposes the wrong target.
    EXPECT_EQ(refused.conflicts[0].target, "/stock[1]/item[2]");
    EXPECT_EQ(refused.conflicts[0].reason, "the value is \"5\", not \"10\"");
}

TEST(PatchOnAnotherCopy, AnOldValueThatDiffersIsAConflictAndTheOtherEditsStillApply)
{
    const std::string other = Replaced(Replaced(kBase, "Flour", "Rye"), "qty='3'", "qty='4'");
    // The third copy already has another text where the script expects "Flour", but still has the
    // old quantity of YST-01. One edit must therefore conflict and the other apply.
    const std::string third = Replaced(kBase, "Flour", "Spelt");
    const qelxml::EditScript script = Diff(Document::Bytes(kBase, "a"), Document::Bytes(other, "b"), Keyed());
    ASSERT_EQ(script.edits.size(), 2u);
    const qelxml::Patched patched = Apply(script.edits, Document::Bytes(third, "c"), Keyed());
    ASSERT_EQ(patched.conflicts.size(), 1u);
    EXPECT_EQ(patched.conflicts[0].target, "/stock[1]/item[@sku='FLR-02']/text()[1]");
    EXPECT_EQ(patched.conflicts[0].reason, "the text is \"Spelt\", not \"Flour\"");
    EXPECT_EQ(patched.applied, 1u);
    // The conflicting text keeps the third copy's "Spelt"; only the quantity changes.
    EXPECT_EQ(patched.bytes, Replaced(third, "qty='3'", "qty='4'"));
}

TEST(PatchOnAnotherCopy, ATargetThatIsGoneIsAConflict)
{
    const std::string other = Replaced(kBase, "<!-- seasonal -->", "<!-- spring -->");
    const qelxml::EditScript script = Diff(Document::Bytes(kBase, "a"), Document::Bytes(other, "b"), {});
    const qelxml::Patched patched = Apply(script.edits, Document::Bytes("<stock/>", "c"), {});
    ASSERT_EQ(patched.conflicts.size(), 1u);
    EXPECT_EQ(patched.conflicts[0].reason, "no node at this path");
    // A conflict is not a failure: the document still comes back, here byte for byte as it was
    // given.
    EXPECT_EQ(patched.bytes, "<stock/>");
}

// Encodings: the base in an encoding, the other document in UTF-8 with characters the encoding lacks.
TEST(PatchEncodings, EditsAreWrittenInTheDocumentsEncoding)
{
    struct EncodingCase
    {
        // The label goes into the XML declaration and iconvName to the converter. They differ for
        // UTF-16, where the byte order is fixed as little-endian and the mark is put in front by
        // hand.
        const char* label;
        const char* iconvName;
        const char* mark;
    };
    const EncodingCase cases[] = {
        {"UTF-16", "UTF-16LE", "\xFF\xFE"}, {"ISO-8859-1", "ISO-8859-1", ""}, {"EUC-JP", "EUC-JP", ""}};
    const std::string text = "<?xml version=\"1.0\" encoding=\"%s\"?>\n<r a=\"é\">\n <t>日本é</t>\n <u>x</u>\n</r>\n";
    for (const EncodingCase& encoding : cases)
    {
        SCOPED_TRACE(encoding.label);
        std::string declared = Replaced(text, "%s", encoding.label);
        // ISO-8859-1 has no Japanese characters, so they must go before the base can be encoded; é
        // stays, as that encoding has it.
        if (std::string(encoding.label) == "ISO-8859-1")
            declared = Replaced(declared, "日本", "");
        const std::string base = encoding.mark + Encode(declared, encoding.iconvName);
        std::string other =
            Replaced(Replaced(declared, "<u>x</u>", "<u>€ ü 한</u>\n <v w=\"€\"/>"), "a=\"é\"", "a=\"ü\"");
        // The first occurrence of the label is the one in the declaration, which must name the
        // encoding the other document is really held in.
        other = Replaced(other, encoding.label, "UTF-8");
        const std::string patched = ExpectPatchRoundTrips(Document::Bytes(base, "base"), base,
                                                          Document::Bytes(other, "other"), CompareOptions(0, 0));
        // The byte order mark must survive patching. For the encodings without one the length is 0
        // and the check holds trivially.
        EXPECT_EQ(patched.compare(0, std::strlen(encoding.mark), encoding.mark), 0);
        if (std::string(encoding.label) == "ISO-8859-1")
        {
            // ü exists in ISO-8859-1 and is written as the single byte FC, while the euro sign and
            // the Korean syllable do not and become character references.
            EXPECT_NE(patched.find("<u>&#x20AC; \xFC &#xD55C;</u>"), std::string::npos) << patched;
        }
    }
}

TEST(PatchNamespaces, InsertedMarkupDeclaresThePrefixesTheDocumentDoesNotBindThere)
{
    const std::string base = "<r xmlns:p='urn:p' xmlns='urn:default'><a/></r>";
    const std::string other = "<r xmlns:p='urn:p' xmlns='urn:default'><a/><p:b><c/></p:b></r>";
    // The same patch applied where neither the prefix nor the default namespace is declared.
    const std::string third = "<r><a/></r>";
    const qelxml::EditScript script = Diff(Document::Bytes(base, "a"), Document::Bytes(other, "b"), {});
    ASSERT_EQ(script.edits.size(), 1u);
    EXPECT_EQ(script.edits[0].kind, EditKind::Insert);
    const qelxml::Patched onBase = Apply(script.edits, Document::Bytes(base, "a"), {});
    // The base already binds both prefix and default namespace at that place, so the insertion
    // must not repeat the declarations.
    EXPECT_EQ(onBase.bytes, other);
    const qelxml::Patched onThird = Apply(script.edits, Document::Bytes(third, "c"), {});
    // The default namespace is needed for the inner c, although p:b itself uses only the prefix.
    // Without the declaration c would end up in no namespace.
    EXPECT_EQ(onThird.bytes, "<r><a/><p:b xmlns=\"urn:default\" xmlns:p=\"urn:p\"><c/></p:b></r>");
    ExpectPatchRoundTrips(base, other, CompareOptions(0, 0));
}

TEST(PatchFailures, ADocumentThatIsNotWellFormedIsNamed)
{
    const qelxml::EditScript script = Diff(Document::Bytes("<a/>", "a"), Document::Bytes("<a>", "b"), {});
    ASSERT_TRUE(script.failure);
    // Documents are counted from 1 in argument order, so 2 is the unclosed second argument of
    // Diff. Apply reads a single document and reports 1.
    EXPECT_EQ(script.failure->document, 2);
    const qelxml::Patched patched = Apply({}, Document::Bytes("<a", "c"), {});
    ASSERT_TRUE(patched.failure);
    EXPECT_EQ(patched.failure->document, 1);
    EXPECT_TRUE(patched.bytes.empty());
    const struct
    {
        const char* path;
        // These are the system's own error texts on POSIX platforms. The second path exists but is
        // a directory, so existence alone does not make a document readable.
        const char* message;
    } unreadable[] = {{"/nonexistent/x.xml", "No such file or directory"}, {".", "Is a directory"}};
    for (const auto& file : unreadable)
    {
        const qelxml::Patched missing = Apply({}, Document::File(file.path), {});
        // Stops the test when no failure is set, since the lines below dereference it.
        ASSERT_TRUE(missing.failure) << file.path;
        EXPECT_EQ(missing.failure->document, 1);
        EXPECT_EQ(missing.failure->name, file.path);
        EXPECT_EQ(missing.failure->message, file.message);
    }
}

} // namespace
