/*
 * Exercises SAX2Handler in two ways: BuildAttributeList is called directly to check how attributes
 * become sorted canonical strings, and the SAX callbacks are driven to check which events land in
 * a SAXEventList. Fake attributes and a fake locator return chosen statuses and log or count the
 * queries made to them, so the tests pin the order of queries and the status passed back as well
 * as the result. A recording callback asks the locator for line, then column, and needs a locator
 * to succeed. The handler deletes the records it made but leaves the list itself to its owner, so
 * the list has to outlive the handler.
 */
#include "QELPlatformExtensions.h"
#include "QELXMLDiffOptions.h"
#include "SAXEventList.h"
#include "events/SAXCharactersEvent.h"
#include "handler/SAX2Handler.h"
#include "string/QELListValQELUnicodeString.h"
#include "support/SAXTestFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// Copies the list into UTF-8 strings so that a whole result can be compared in one expectation,
// order included. The list is indexed from 1, so the loop runs from 1 up to and including Size().
std::vector<std::string> Strings(const QELListValQELUnicodeString& list)
{
    std::vector<std::string> strings;
    for (int position = 1; position <= list.Size(); ++position)
        strings.push_back(list[position].ToUTF8());
    return strings;
}

// Gives the text form of each recorded event in recording order. Every entry is dereferenced, so
// the list must hold no null entries when this is called.
std::vector<std::string> TextForms(const SAXEventList& list)
{
    std::vector<std::string> forms;
    for (int position = 1; position <= list.Size(); ++position)
        forms.push_back(static_cast<const SAXEvent*>(list[position])->ToString().ToUTF8());
    return forms;
}

// ---------------------------------------------------------------- canonical attribute forms

struct CanonicalCase
{
    // Also becomes the suffix of the generated test name, so it has to be unique within the suite
    // and made of characters that are valid in an identifier.
    const char* name;
    std::vector<FakeAttribute> attributes;
    // Bytes rather than bools, because any non-zero value has to switch the option on; the table
    // uses 255 here and 7 for ignoreNsAttributes.
    unsigned char ignorePrefix;
    unsigned char ignoreNsAttributes;
    // Compared position by position, so the strings must be written in sorted order, not in the
    // order of the attributes.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of a dump of the object's bytes. It must stay in the same namespace as CanonicalCase.
void PrintTo(const CanonicalCase& c, std::ostream* out) { *out << c.name; }

class CanonicalAttributes : public ::testing::TestWithParam<CanonicalCase>
{
};

TEST_P(CanonicalAttributes, BuildsTheSortedCanonicalStrings)
{
    const CanonicalCase& c = GetParam();
    // The second argument is IgnorePrefix and the fourth is IgnoreNsAttributes; the remaining
    // three stay 0 throughout these tests.
    QELXMLDiffOptions options(0, c.ignorePrefix, 0, c.ignoreNsAttributes, 0);
    // From the four queries per attribute, and from views of a list that offers them.
    for (const QELISAXAttributes_var& attributes : {MakeAttributes(c.attributes), MakeViewingAttributes(c.attributes)})
    {
        QELListValQELUnicodeString list;
        // Puts an entry in the list first, so the comparison below also proves that
        // BuildAttributeList discards old content instead of appending to it.
        list.Append("left over from an earlier tag");
        EXPECT_EQ(SAX2Handler::BuildAttributeList(attributes, options, list), S_OK);
        EXPECT_EQ(Strings(list), c.expected);
    }
}

TEST_P(CanonicalAttributes, RecordsTheSameStringsInAStartTag)
{
    // The recorder makes the strings of its records in an arena of its own.
    const CanonicalCase& c = GetParam();
    QELXMLDiffOptions options(0, c.ignorePrefix, 0, c.ignoreNsAttributes, 0);
    // Assembles the text form of the whole tag from the same expected strings. For the forms a="1"
    // and b="2" it becomes <e a="1" b="2">, and with no attributes just <e>.
    std::string expected = "<e";
    for (const std::string& form : c.expected)
        expected += " " + form;
    expected += ">";
    for (const QELISAXAttributes_var& attributes : {MakeAttributes(c.attributes), MakeViewingAttributes(c.attributes)})
    {
        // Declared outside the inner block so that it is still there after the handler has gone;
        // the size check after the block then shows that the handler's destructor removed its
        // records.
        SAXEventList list(0);
        {
            ComponentPtr<SAX2Handler> handler(new SAX2Handler(&options, &list));
            // Without a locator StartElement would return E_FAIL and record nothing, so one is
            // installed even though the positions are not checked here.
            handler->SetDocumentLocator(QELISAXLocator_var::Adopt(new FakeLocator()));
            EXPECT_EQ(handler->StartElement("", "e", "e", attributes), S_OK);
            EXPECT_EQ(TextForms(list), (std::vector<std::string>{expected}));
        }
        EXPECT_EQ(list.Size(), 0);
    }
}

// The reader's URI and local name of a declaration are replaced, whatever they were.
const FakeAttribute kDefaultDecl{"xmlns", "u", "reader-uri", "reader-local"};
// Under IgnorePrefix the declared prefix takes the place of the local name, giving the reserved
// namespace in braces followed by p="u"; neither reader-uri nor reader-local may show up in a
// result.
const FakeAttribute kPrefixDecl{"xmlns:p", "u", "reader-uri", "reader-local"};
// Comes out as p:x="v" by qualified name and as {u}x="v" under IgnorePrefix, which makes two
// documents that use different prefixes for one URI compare equal.
const FakeAttribute kPrefixedAttr{"p:x", "v", "u", "x"};
const FakeAttribute kPlainAttr{"x", "v", "", "x"};

// count attributes in reverse order, with names and values of every length up to past
// 64 units, under IgnorePrefix: more than a record block or the stack holds, for larger counts.
CanonicalCase ManyAttributes(const char* name, int count)
{
    // The fixed 1 and 0 switch IgnorePrefix on and IgnoreNsAttributes off; the expected strings
    // below are right only for that pair.
    CanonicalCase c{name, {}, 1, 0, {}};
    for (int i = count - 1; i >= 0; --i)
    {
        // Varies the name length with i while the number keeps names unique. For i = 13 the local
        // name is ann113 and the value is 91 % 71 = 20 letters long; i = 10 gives the longest
        // value, 70 letters, and i = 0 gives an empty one.
        const std::string local = "a" + std::string(static_cast<std::size_t>(i % 11), 'n') + std::to_string(100 + i);
        const std::string value = std::string(static_cast<std::size_t>(i * 7 % 71), 'v');
        // Even indexes get a prefix and a namespace, odd ones neither, so both shapes are mixed in
        // one tag. For i = 2 the attribute is p:ann102 in urn:u, expected as {urn:u}ann102.
        c.attributes.push_back({i % 2 == 0 ? "p:" + local : local, value, i % 2 == 0 ? "urn:u" : "", local});
    }
    for (int i = 0; i < count; ++i)
    {
        // Repeats the name and value formulas of the first loop; the two loops must be changed
        // together or the expected strings no longer belong to the attributes.
        const std::string local = "a" + std::string(static_cast<std::size_t>(i % 11), 'n') + std::to_string(100 + i);
        c.expected.push_back((i % 2 == 0 ? "{urn:u}" : "") + local + "=\"" +
                             std::string(static_cast<std::size_t>(i * 7 % 71), 'v') + "\"");
    }
    // Byte order of std::string stands in for code unit order here, which holds because every
    // character is ASCII. The brace sorts after the letter a, so all unprefixed attributes come
    // before the namespaced ones.
    std::sort(c.expected.begin(), c.expected.end());
    return c;
}

// Each row gives name, attributes, IgnorePrefix, IgnoreNsAttributes and expected strings. The
// xmlnsx rows pin that a qualified name merely beginning with xmlns is treated as a declaration:
// what follows the first colon is its local name, so xmlns:a:b yields a:b and xmlnsx, having no
// colon, yields an empty one. The code unit row relies on A (0x41) sorting before z (0x7A) and z
// before the opening brace (0x7B).
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CanonicalAttributes,
    ::testing::Values(
        CanonicalCase{
            "DocumentOrderDoesNotMatter", {{"b", "2", "", "b"}, {"a", "1", "", "a"}}, 0, 0, {"a=\"1\"", "b=\"2\""}},
        CanonicalCase{"DocumentOrderDoesNotMatterUnderIgnorePrefix",
                      {{"b", "2", "", "b"}, {"a", "1", "", "a"}},
                      1,
                      0,
                      {"a=\"1\"", "b=\"2\""}},
        CanonicalCase{"PrefixedAttributeByQualifiedName", {kPrefixedAttr}, 0, 0, {"p:x=\"v\""}},
        CanonicalCase{"PrefixedAttributeByNamespaceUnderIgnorePrefix", {kPrefixedAttr}, 1, 0, {"{u}x=\"v\""}},
        CanonicalCase{"AnyNonZeroByteSetsIgnorePrefix", {kPrefixedAttr}, 255, 0, {"{u}x=\"v\""}},
        CanonicalCase{"UnprefixedAttribute", {kPlainAttr}, 0, 0, {"x=\"v\""}},
        CanonicalCase{"UnprefixedAttributeUnderIgnorePrefixHasNoBraces", {kPlainAttr}, 1, 0, {"x=\"v\""}},
        CanonicalCase{"DefaultDeclaration", {kDefaultDecl}, 0, 0, {"xmlns=\"u\""}},
        CanonicalCase{"DefaultDeclarationUnderIgnorePrefix", {kDefaultDecl}, 1, 0, {"{" + kXmlnsNamespace + "}=\"u\""}},
        CanonicalCase{"PrefixDeclaration", {kPrefixDecl}, 0, 0, {"xmlns:p=\"u\""}},
        CanonicalCase{"PrefixDeclarationUnderIgnorePrefix", {kPrefixDecl}, 1, 0, {"{" + kXmlnsNamespace + "}p=\"u\""}},
        CanonicalCase{"DeclarationsOfTwoPrefixesForOneUriStillDiffer",
                      {{"xmlns:q", "u", "", "q"}, kPrefixDecl},
                      1,
                      0,
                      {"{" + kXmlnsNamespace + "}p=\"u\"", "{" + kXmlnsNamespace + "}q=\"u\""}},
        CanonicalCase{
            "IgnoreNsAttributesDropsDeclarations", {kDefaultDecl, kPlainAttr, kPrefixDecl}, 0, 1, {"x=\"v\""}},
        CanonicalCase{"IgnoreNsAttributesDropsDeclarationsUnderIgnorePrefix",
                      {kDefaultDecl, kPlainAttr, kPrefixDecl},
                      1,
                      1,
                      {"x=\"v\""}},
        CanonicalCase{"OnlyDeclarationsIgnoredGiveAnEmptyList", {kDefaultDecl, kPrefixDecl}, 1, 7, {}},
        CanonicalCase{"XmlnsxCountsAsDeclaration", {{"xmlnsx", "v", "", "xmlnsx"}}, 0, 0, {"xmlnsx=\"v\""}},
        CanonicalCase{"XmlnsxGetsReservedNamespaceAndEmptyLocalName",
                      {{"xmlnsx", "v", "", "xmlnsx"}},
                      1,
                      0,
                      {"{" + kXmlnsNamespace + "}=\"v\""}},
        CanonicalCase{"XmlnsxIsDroppedUnderIgnoreNsAttributes", {{"xmlnsx", "v", "", "xmlnsx"}}, 0, 1, {}},
        CanonicalCase{"DeclarationSplitsAtTheFirstColon",
                      {{"xmlns:a:b", "u", "", "b"}},
                      1,
                      0,
                      {"{" + kXmlnsNamespace + "}a:b=\"u\""}},
        CanonicalCase{"AttributeMerelyContainingXmlnsIsNoDeclaration",
                      {{"p:xmlns", "v", "u", "xmlns"}},
                      1,
                      1,
                      {"{u}xmlns=\"v\""}},
        CanonicalCase{
            "ValuesStandUnescaped", {{"a", "say \"hi\" & <bye>", "", "a"}}, 0, 0, {"a=\"say \"hi\" & <bye>\""}},
        CanonicalCase{"ValuesStandUnescapedUnderIgnorePrefix", {{"p:a", "\"&<", "u", "a"}}, 1, 0, {"{u}a=\"\"&<\""}},
        CanonicalCase{"EmptyValue", {{"a", "", "", "a"}}, 0, 0, {"a=\"\""}},
        CanonicalCase{"SortedByCodeUnits",
                      {{"p:a", "1", "u", "a"}, {"z", "1", "", "z"}, {"A", "1", "", "A"}},
                      1,
                      0,
                      {"A=\"1\"", "z=\"1\"", "{u}a=\"1\""}},
        CanonicalCase{"NoAttributes", {}, 1, 1, {}}, ManyAttributes("EightAttributes", 8),
        ManyAttributes("TwelveAttributes", 12), ManyAttributes("FortyAttributes", 40)),
    [](const ::testing::TestParamInfo<CanonicalCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- BuildAttributeList statuses

class AttributeListStatus : public ::testing::Test
{
protected:
    // Adds a stale entry before every call, so each status test also shows that the list was
    // emptied, on failure as well as on success.
    HRESULT Build()
    {
        list.Append("stale");
        return SAX2Handler::BuildAttributeList(attributes, options, list);
    }

    QELXMLDiffOptions options{0, 0, 0, 0, 0};
    // Must be declared before attributes: members are initialised in declaration order, and the
    // null initialiser would otherwise wipe the pointer that MakeAttributes stores here. It only
    // observes the object held by attributes.
    FakeAttributes* fake = nullptr;
    QELISAXAttributes_var attributes =
        MakeAttributes({{"a", "1", "", "a"}, {"b", "2", "", "b"}, {"c", "3", "", "c"}}, &fake);
    QELListValQELUnicodeString list;
};

TEST_F(AttributeListStatus, QueriesEachAttributeInOrderAndReturnsTheLastStatus)
{
    // A positive HRESULT counts as success, so 3 does not stop the queries, yet it can be told
    // apart from S_OK when it comes back.
    fake->queryStatus = 3;
    EXPECT_EQ(Build(), 3);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a=\"1\"", "b=\"2\"", "c=\"3\""}));
    EXPECT_EQ(fake->log,
              (std::vector<std::string>{"GetLength", "GetQName(0)", "GetValue(0)", "GetURI(0)", "GetLocalName(0)",
                                        "GetQName(1)", "GetValue(1)", "GetURI(1)", "GetLocalName(1)", "GetQName(2)",
                                        "GetValue(2)", "GetURI(2)", "GetLocalName(2)"}));
}

TEST_F(AttributeListStatus, FailingLengthEmptiesTheListAndReturnsItsStatus)
{
    // The three attributes are still there, but without a length none of them may be asked for;
    // the log therefore ends after GetLength.
    fake->lengthStatus = E_OUTOFMEMORY;
    EXPECT_EQ(Build(), E_OUTOFMEMORY);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(fake->log, (std::vector<std::string>{"GetLength"}));
}

TEST_F(AttributeListStatus, NoAttributesReturnsTheLengthStatus)
{
    // Hides the three attributes behind a length of 0. With no attribute query to replace it, the
    // length query's own success status, 5, is what comes back.
    fake->lengthOverride = 0;
    fake->lengthStatus = 5;
    EXPECT_EQ(Build(), 5);
    EXPECT_EQ(list.Size(), 0);
}

TEST_F(AttributeListStatus, FailureForAnEarlierAttributeLeavesOnlyItOut)
{
    // Indexes count from 0, so this fails the value of b. The attribute c is queried afterwards
    // and its success replaces the error, which is why the call still returns S_OK.
    fake->FailAt(1, AttributeQuery::Value, E_INVALIDARG);
    EXPECT_EQ(Build(), S_OK);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a=\"1\"", "c=\"3\""}));
    // The failing attribute's later queries are not made.
    EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "GetURI(1)"), 0);
    EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "GetQName(2)"), 1);
}

TEST_F(AttributeListStatus, FailureForTheLastAttributeIsReturned)
{
    const std::pair<AttributeQuery, const char*> queries[] = {{AttributeQuery::QName, "GetQName(2)"},
                                                              {AttributeQuery::Value, "GetValue(2)"},
                                                              {AttributeQuery::URI, "GetURI(2)"},
                                                              {AttributeQuery::LocalName, "GetLocalName(2)"}};
    for (const auto& [query, name] : queries)
    {
        SCOPED_TRACE(name);
        fake->log.clear();
        // Has to replace the failure set in the previous pass. If the query for the name still
        // failed, the log would end at GetQName(2) and the later queries would never be reached.
        fake->FailAt(2, query, E_INVALIDARG);
        EXPECT_EQ(Build(), E_INVALIDARG);
        EXPECT_EQ(Strings(list), (std::vector<std::string>{"a=\"1\"", "b=\"2\""}));
        // The failing query is the last one made.
        EXPECT_EQ(fake->log.back(), name);
    }
}

TEST_F(AttributeListStatus, DroppedDeclarationKeepsTheStatusOfItsLastQuery)
{
    // Turns the last attribute into a declaration that the options then drop. It leaves no string,
    // but its queries were made last, so their status 2 is the result and not S_OK.
    fake->items[2] = {"xmlns:p", "u", "", "p"};
    fake->queryStatus = 2;
    options = QELXMLDiffOptions(0, 0, 0, 1, 0);
    EXPECT_EQ(Build(), 2);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a=\"1\"", "b=\"2\""}));
}

// When the attribute list offers views, each attribute is read through one GetView call in place
// of the four single queries. The result must be the same canonical strings, here with b before
// the braced name.
TEST(AttributeListViews, AreTakenInsteadOfTheQueries)
{
    ViewingFakeAttributes* fake = nullptr;
    QELISAXAttributes_var attributes = MakeViewingAttributes({{"b", "2", "", "b"}, {"p:a", "1", "u", "a"}}, &fake);
    QELXMLDiffOptions options(0, 1, 0, 0, 0);
    QELListValQELUnicodeString list;
    EXPECT_EQ(SAX2Handler::BuildAttributeList(attributes, options, list), S_OK);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"b=\"2\"", "{u}a=\"1\""}));
    // Searching backwards from position 0 can only match at the start, so this accepts GetView
    // with any index and rejects every single query.
    for (const std::string& call : fake->log)
        EXPECT_TRUE(call == "GetLength" || call.rfind("GetView(", 0) == 0) << call << " was asked";
}

// Only the attribute whose view fails is asked again through the four queries. A failure among
// those is then handled as for a list without views: the attribute is left out and, being the last
// one, decides the returned status.
TEST(AttributeListViews, AFailingViewFallsBackToTheQueriesOfThatAttribute)
{
    for (bool queryFails : {false, true})
    {
        SCOPED_TRACE(queryFails ? "and its query fails" : "and its queries succeed");
        ViewingFakeAttributes* fake = nullptr;
        QELISAXAttributes_var attributes =
            MakeViewingAttributes({{"a", "1", "", "a"}, {"b", "2", "", "b"}, {"c", "3", "", "c"}}, &fake);
        fake->viewFailIndex = 2;
        if (queryFails)
            fake->FailAt(2, AttributeQuery::URI, E_INVALIDARG);
        QELXMLDiffOptions options(0, 0, 0, 0, 0);
        QELListValQELUnicodeString list;
        EXPECT_EQ(SAX2Handler::BuildAttributeList(attributes, options, list), queryFails ? E_INVALIDARG : S_OK);
        EXPECT_EQ(Strings(list), queryFails ? (std::vector<std::string>{"a=\"1\"", "b=\"2\""})
                                            : (std::vector<std::string>{"a=\"1\"", "b=\"2\"", "c=\"3\""}));
        // The name of attribute 2 is asked once, by the fallback, while attribute 1 is never asked
        // because its view succeeded.
        EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "GetQName(2)"), 1);
        EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "GetQName(1)"), 0);
    }
}

// ---------------------------------------------------------------- CompareAttributeStrings

TEST(CompareAttributeStrings, OrdersAndTreatsNullAsEqual)
{
    const QELUnicodeString a("a=\"1\"");
    // Built separately from a, so a result of 0 comes from comparing the contents and not the
    // addresses.
    const QELUnicodeString alsoA("a=\"1\"");
    const QELUnicodeString b("b=\"1\"");
    EXPECT_EQ(SAX2Handler::CompareAttributeStrings(&a, &alsoA), 0);
    EXPECT_EQ(SAX2Handler::CompareAttributeStrings(&a, &b), -1);
    EXPECT_EQ(SAX2Handler::CompareAttributeStrings(&b, &a), 1);
    EXPECT_EQ(SAX2Handler::CompareAttributeStrings(nullptr, &a), 0);
    EXPECT_EQ(SAX2Handler::CompareAttributeStrings(&a, nullptr), 0);
    EXPECT_EQ(SAX2Handler::CompareAttributeStrings(nullptr, nullptr), 0);
}

// ---------------------------------------------------------------- the recording pattern

// A handler recording into its own list, with a fake locator when asked for.
class Recorder : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running with a null handler.
    void SetUp() override { ASSERT_NE(handler, nullptr); }

    // The handler takes the reference through Adopt; the returned pointer is only for adjusting
    // statuses and reading counters, and is valid until another locator is installed or the
    // handler is destroyed.
    FakeLocator* InstallLocator(std::int32_t line = 4, std::int32_t column = 9)
    {
        auto* locator = new FakeLocator();
        locator->line = line;
        locator->column = column;
        EXPECT_EQ(handler->SetDocumentLocator(QELISAXLocator_var::Adopt(locator)), S_OK);
        return locator;
    }

    // These three members depend on their order. The handler keeps pointers to options and list,
    // and members are destroyed in reverse, so the handler goes first and can still delete its
    // records from a living list.
    QELXMLDiffOptions options{0, 0, 0, 0, 0};
    SAXEventList list{0};
    ComponentPtr<SAX2Handler> handler{new SAX2Handler(&options, &list)};
};

struct RecordingCase
{
    const char* name;
    // Takes the handler as a parameter so that one case can be run both on the fixture's handler
    // and on one a test builds itself, such as the handler without a list.
    std::function<HRESULT(SAX2Handler&)> call;
    SAXEventType type;
    std::string textForm;
    // The column query's status, except for StartElement: that of its attribute queries.
    HRESULT successStatus;
};

void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }

// Recorder already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RecordingCallback : public Recorder, public ::testing::WithParamInterface<RecordingCase>
{
};

TEST_P(RecordingCallback, RecordsOneStampedEventAndReturnsItsSuccessStatus)
{
    FakeLocator* locator = InstallLocator(4, 9);
    // Line and column get different success statuses, 1 and 2, so the returned value shows which
    // query came last. StartElement queries its attributes after both and therefore returns S_OK.
    locator->lineStatus = 1;
    locator->columnStatus = 2;
    EXPECT_EQ(GetParam().call(*handler), GetParam().successStatus);
    ASSERT_EQ(list.Size(), 1);
    const auto* event = static_cast<const SAXEvent*>(list[1]);
    EXPECT_EQ(event->GetType(), GetParam().type);
    EXPECT_EQ(event->GetLine(), 4);
    EXPECT_EQ(event->GetColumn(), 9);
    EXPECT_EQ(event->ToString().ToUTF8(), GetParam().textForm);
}

TEST_P(RecordingCallback, WithoutLocatorFailsAndRecordsNothing)
{
    EXPECT_EQ(GetParam().call(*handler), E_FAIL);
    EXPECT_EQ(list.Size(), 0);
}

TEST_P(RecordingCallback, FailingLineQueryIsReturnedAndTheColumnNotAsked)
{
    // The line is asked first, so its failure ends the callback before the column query and before
    // anything is recorded.
    FakeLocator* locator = InstallLocator();
    locator->lineStatus = E_INVALIDARG;
    EXPECT_EQ(GetParam().call(*handler), E_INVALIDARG);
    EXPECT_EQ(locator->columnQueries, 0);
    EXPECT_EQ(list.Size(), 0);
}

TEST_P(RecordingCallback, FailingColumnQueryIsReturned)
{
    FakeLocator* locator = InstallLocator();
    locator->columnStatus = E_POINTER;
    EXPECT_EQ(GetParam().call(*handler), E_POINTER);
    EXPECT_EQ(locator->lineQueries, 1);
    EXPECT_EQ(list.Size(), 0);
}

// A missing list is not an error: the position is still queried and the column status returned,
// StartElement included, since its attributes do not change the result here.
TEST_P(RecordingCallback, WithoutListStillQueriesTheLocator)
{
    ComponentPtr<SAX2Handler> listless(new SAX2Handler(&options, nullptr));
    auto* locator = new FakeLocator();
    locator->columnStatus = 6;
    listless->SetDocumentLocator(QELISAXLocator_var::Adopt(locator));
    EXPECT_EQ(GetParam().call(*listless), 6);
    // The second call shows that no position is kept between callbacks; two calls make two line
    // and two column queries.
    EXPECT_EQ(GetParam().call(*listless), 6);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(locator->lineQueries, 2);
    EXPECT_EQ(locator->columnQueries, 2);
}

// Given in the order b, a so that the expected tag, which has a first, also proves the sorting
// inside StartElement.
QELISAXAttributes_var TwoAttributes() { return MakeAttributes({{"b", "2", "", "b"}, {"a", "1", "", "a"}}); }

// Expected tags show the qualified name p:a and not the namespace u. The last field is 2, the
// column status set by the test, for every callback except StartElement.
INSTANTIATE_TEST_SUITE_P(
    EveryRecordingCallback, RecordingCallback,
    ::testing::Values(
        RecordingCase{"StartElement", [](SAX2Handler& h) { return h.StartElement("u", "a", "p:a", TwoAttributes()); },
                      SAXStartElementEventType, "<p:a a=\"1\" b=\"2\">", S_OK},
        RecordingCase{"EndElement", [](SAX2Handler& h) { return h.EndElement("u", "a", "p:a"); },
                      SAXEndElementEventType, "</p:a>", 2},
        RecordingCase{"Characters", [](SAX2Handler& h) { return h.Characters(" t "); }, SAXCharactersEventType,
                      "\" t \"", 2},
        RecordingCase{"ProcessingInstruction", [](SAX2Handler& h) { return h.ProcessingInstruction("pi", "d"); },
                      SAXProcessingInstructionEventType, "<?pi d?>", 2},
        RecordingCase{"Comment", [](SAX2Handler& h) { return h.Comment("c"); }, SAXCommentEventType, "<!--c-->", 2},
        RecordingCase{"StartCDATA", [](SAX2Handler& h) { return h.StartCDATA(); }, SAXStartCDATAEventType, "<![CDATA[",
                      2},
        RecordingCase{"EndCDATA", [](SAX2Handler& h) { return h.EndCDATA(); }, SAXEndCDATAEventType, "]]>", 2}),
    [](const ::testing::TestParamInfo<RecordingCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- start tags

TEST_F(Recorder, StartElementWithoutOptionsRecordsNothing)
{
    ComponentPtr<SAX2Handler> optionless(new SAX2Handler(nullptr, &list));
    auto* locator = new FakeLocator();
    locator->columnStatus = 3;
    optionless->SetDocumentLocator(QELISAXLocator_var::Adopt(locator));
    EXPECT_EQ(optionless->StartElement("", "a", "a", TwoAttributes()), 3);
    EXPECT_EQ(list.Size(), 0);
    // The other callbacks do not need the options.
    EXPECT_EQ(optionless->EndElement("", "a", "a"), 3);
    EXPECT_EQ(list.Size(), 1);
}

TEST_F(Recorder, StartElementWithoutAttributesReturnsTheLengthStatus)
{
    InstallLocator();
    FakeAttributes* fake = nullptr;
    QELISAXAttributes_var attributes = MakeAttributes({}, &fake);
    // A success status other than S_OK: with no attributes to query, the length query is the last
    // one made, so 4 is returned and the tag is still recorded.
    fake->lengthStatus = 4;
    EXPECT_EQ(handler->StartElement("", "a", "a", attributes), 4);
    EXPECT_EQ(TextForms(list), (std::vector<std::string>{"<a>"}));
}

TEST_F(Recorder, StartElementFailingLengthRecordsNothing)
{
    InstallLocator();
    FakeAttributes* fake = nullptr;
    QELISAXAttributes_var attributes = MakeAttributes({{"a", "1", "", "a"}}, &fake);
    fake->lengthStatus = E_FAIL;
    EXPECT_EQ(handler->StartElement("", "a", "a", attributes), E_FAIL);
    EXPECT_EQ(list.Size(), 0);
}

// The error for the last attribute becomes the status of the whole list, and StartElement then
// drops the tag altogether, including the good attribute a.
TEST_F(Recorder, StartElementFailingQueryForTheLastAttributeRecordsNothing)
{
    InstallLocator();
    FakeAttributes* fake = nullptr;
    QELISAXAttributes_var attributes = MakeAttributes({{"a", "1", "", "a"}, {"b", "2", "", "b"}}, &fake);
    fake->FailAt(1, AttributeQuery::LocalName, E_INVALIDARG);
    EXPECT_EQ(handler->StartElement("", "t", "t", attributes), E_INVALIDARG);
    EXPECT_EQ(list.Size(), 0);
}

// The counterpart of the previous test: the status of b, which succeeds, replaces the error for a.
// The tag is recorded without a and the caller sees S_OK.
TEST_F(Recorder, StartElementFailingQueryForAnEarlierAttributeRecordsTheRest)
{
    InstallLocator();
    FakeAttributes* fake = nullptr;
    QELISAXAttributes_var attributes = MakeAttributes({{"a", "1", "", "a"}, {"b", "2", "", "b"}}, &fake);
    fake->FailAt(0, AttributeQuery::QName, E_INVALIDARG);
    EXPECT_EQ(handler->StartElement("", "t", "t", attributes), S_OK);
    EXPECT_EQ(TextForms(list), (std::vector<std::string>{"<t b=\"2\">"}));
}

TEST_F(Recorder, StartElementUsesTheOptionsAtEachCall)
{
    InstallLocator();
    QELISAXAttributes_var attributes = MakeAttributes({{"p:x", "v", "u", "x"}, {"xmlns:p", "u", "", "p"}});
    EXPECT_EQ(handler->StartElement("u", "a", "p:a", attributes), S_OK);
    // Assigned in place after the handler was built; the handler reads through its pointer, so the
    // next tag already follows the new settings. The prefixed attribute becomes {u}x="v" and the
    // declaration of p disappears.
    options = QELXMLDiffOptions(0, 1, 0, 1, 0);
    EXPECT_EQ(handler->StartElement("u", "a", "p:a", attributes), S_OK);
    EXPECT_EQ(TextForms(list), (std::vector<std::string>{"<p:a p:x=\"v\" xmlns:p=\"u\">", "<p:a {u}x=\"v\">"}));
}

// ---------------------------------------------------------------- callbacks that record nothing

TEST_F(Recorder, NonRecordingCallbacksSucceedWithOrWithoutLocator)
{
    // Run once before and once after a locator is installed. These callbacks must return S_OK even
    // without one, and afterwards must not query it.
    auto callNonRecording = [this]
    {
        EXPECT_EQ(handler->StartDocument(), S_OK);
        EXPECT_EQ(handler->StartDTD("d", "p", "s"), S_OK);
        EXPECT_EQ(handler->EndDTD(), S_OK);
        EXPECT_EQ(handler->StartEntity("e"), S_OK);
        EXPECT_EQ(handler->EndEntity("e"), S_OK);
        EXPECT_EQ(handler->EndDocument(), S_OK);
        EXPECT_EQ(handler->IgnorableWhiteSpace(" "), S_OK);
        EXPECT_EQ(handler->StartPrefixMapping("p", "u"), S_OK);
        EXPECT_EQ(handler->EndPrefixMapping("p"), S_OK);
        EXPECT_EQ(handler->SkippedEntity("e"), S_OK);
    };
    callNonRecording();
    FakeLocator* locator = InstallLocator();
    callNonRecording();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(locator->lineQueries, 0);
}

// ---------------------------------------------------------------- lifecycle and ownership

TEST_F(Recorder, RecordsAppearInCallOrder)
{
    InstallLocator();
    handler->StartCDATA();
    handler->Characters("a");
    handler->Characters("b");
    handler->EndCDATA();
    EXPECT_EQ(TextForms(list), (std::vector<std::string>{"<![CDATA[", "\"a\"", "\"b\"", "]]>"}));
}

// StartDocument records nothing itself but clears what an earlier document left, so one handler
// can be used for several documents in turn.
TEST_F(Recorder, StartDocumentDeletesTheRecordsOfAFilledList)
{
    InstallLocator();
    handler->Characters("a");
    handler->Comment("c");
    EXPECT_EQ(handler->StartDocument(), S_OK);
    EXPECT_EQ(list.Size(), 0);
    // A second document starts from an empty list.
    handler->Characters("b");
    EXPECT_EQ(TextForms(list), (std::vector<std::string>{"\"b\""}));
}

TEST_F(Recorder, StartDocumentWithoutListDoesNothing)
{
    ComponentPtr<SAX2Handler> listless(new SAX2Handler(&options, nullptr));
    EXPECT_EQ(listless->StartDocument(), S_OK);
}

TEST_F(Recorder, ClearEventsSkipsEmptiedEntries)
{
    InstallLocator();
    handler->Characters("a");
    handler->Characters("b");
    // Removes the first record by hand and nulls its entry; ClearEvents must pass over the null
    // and still delete the second record. Without the null the first record would be deleted
    // twice.
    delete static_cast<SAXEvent*>(list[1]);
    list[1] = nullptr;
    handler->ClearEvents();
    EXPECT_EQ(list.Size(), 0);
}

TEST_F(Recorder, DestroyingTheHandlerDeletesItsRecordsButLeavesTheList)
{
    InstallLocator();
    handler->Characters("a");
    handler->StartElement("", "a", "a", TwoAttributes());
    handler.reset();
    EXPECT_EQ(list.Size(), 0);
    // The list belongs to the fixture and not to the handler, so it must still accept entries
    // after the handler has gone.
    list.Append(nullptr);
    EXPECT_EQ(list.Size(), 1);
}

TEST_F(Recorder, TextsAreKeptBySharingUnlessTheyAreLoneHeapStrings)
{
    // A lone heap string is copied into the recorder's arena; a shared one, a carved one
    // (the reader decodes each run into a fresh one) and one too long to carve are shared.
    InstallLocator();
    QELUnicodeStringArena arena;
    const std::string longText(QELUnicodeStringArena::kLongestCarved + 1, 'l');
    const QELUnicodeString held("held");
    // A second holder of the same text is what makes held a shared string instead of a lone one.
    const QELUnicodeString holder = held;
    const struct
    {
        QELUnicodeString text;
        bool shared;
    } cases[] = {{QELUnicodeString("lone"), false},
                 {held, true},
                 {arena.DecodeUtf8("carved", 6), true},
                 {QELUnicodeString(longText.data(), longText.size()), true}};
    // Bound by reference on purpose: copying a case would give the lone string a second holder and
    // change what is being tested.
    for (const auto& c : cases)
    {
        ASSERT_EQ(handler->Characters(c.text), S_OK);
        // The newest record is at index Size(), because the list counts from 1 and each Characters
        // call appends one record.
        const auto* recorded = static_cast<const SAXCharactersEvent*>(list[list.Size()]);
        EXPECT_EQ(recorded->Text(), c.text);
        // Equal addresses of the code units mean that the record uses the caller's buffer;
        // different addresses mean that the text was copied.
        EXPECT_EQ(recorded->Text().ConvertToUCChar() == c.text.ConvertToUCChar(), c.shared) << c.text.ToUTF8();
    }
}

TEST_F(Recorder, TextsTakenOverAreKeptAsCharactersKeepsThem)
{
    // Handed over, a lone heap string is still copied into the arena and a shared one still
    // shared; a carved run is kept as it is.
    InstallLocator();
    QELUnicodeStringArena arena;
    const QELUnicodeString holder("held");
    struct
    {
        QELUnicodeString text;
        bool kept;
    } cases[] = {{QELUnicodeString("lone"), false}, {holder, true}, {arena.DecodeUtf8("carved", 6), true}};
    // Needs a non-const reference, since std::move on a const string would select a copy and the
    // text would not be handed over.
    for (auto& c : cases)
    {
        // The text and its address are taken before the call, because c.text is moved from
        // afterwards and can no longer be relied on for the comparison.
        const std::string utf8 = c.text.ToUTF8();
        const auto* units = c.text.ConvertToUCChar();
        ASSERT_EQ(handler->CharactersTaking(std::move(c.text)), S_OK);
        const auto* recorded = static_cast<const SAXCharactersEvent*>(list[list.Size()]);
        EXPECT_EQ(recorded->Text().ToUTF8(), utf8);
        EXPECT_EQ(recorded->Text().ConvertToUCChar() == units, c.kept) << utf8;
    }
}

TEST_F(Recorder, NewLocatorReplacesAndReleasesTheEarlierOne)
{
    // Live locators are counted across all tests, so the checks use the difference from this
    // starting value.
    const int before = FakeLocator::LiveCount();
    FakeLocator* first = InstallLocator(1, 1);
    EXPECT_EQ(FakeLocator::LiveCount(), before + 1);
    // The count stays at one more than before, which shows that installing the second locator
    // released the first. From here on first points to a destroyed object and must not be
    // dereferenced.
    FakeLocator* second = InstallLocator(7, 8);
    EXPECT_EQ(FakeLocator::LiveCount(), before + 1);
    handler->Characters("x");
    EXPECT_EQ(static_cast<const SAXEvent*>(list[1])->GetLine(), 7);
    EXPECT_EQ(second->lineQueries, 1);
    (void)first;
    // Destroying the handler releases the locator it still holds, so the count returns to its
    // starting value and second becomes invalid too.
    handler.reset();
    EXPECT_EQ(FakeLocator::LiveCount(), before);
}
} // namespace
