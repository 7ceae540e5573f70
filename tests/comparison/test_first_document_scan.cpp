#include "comparison/FirstDocumentScan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Declarations = std::set<std::pair<std::u16string, std::u16string>>;

Declarations DeclarationsOf(const FirstDocumentScan::Found& found)
{
    Declarations declarations;
    found.declarations.ForEachDeclaration([&](std::u16string_view prefix, std::u16string_view uri)
                                          { declarations.emplace(prefix, uri); });
    return declarations;
}

// Every prefixed declaration, however deep and however often, once per prefix and URI; the default
// namespace is none.
TEST(FirstDocumentScan, NotesEveryPrefixedDeclarationOnce)
{
    const std::string bytes = "<r xmlns='urn:d' xmlns:a='urn:1'><x xmlns:a='urn:2'><y xmlns:b='urn:3' b:k='v'/></x>"
                              "<x xmlns:a='urn:1'/></r>";
    FirstDocumentScan::Found found;
    ASSERT_TRUE(FirstDocumentScan::Read(qelxml::Document::Bytes(bytes, "1.xml"), found));
    EXPECT_EQ(DeclarationsOf(found), (Declarations{{u"a", u"urn:1"}, {u"a", u"urn:2"}, {u"b", u"urn:3"}}));
    FirstDocumentScan::Found text;
    ASSERT_TRUE(FirstDocumentScan::Read(qelxml::Document::Utf16(u"<r xmlns:a='urn:1'/>", "2.xml"), text));
    EXPECT_EQ(DeclarationsOf(text), (Declarations{{u"a", u"urn:1"}}));
}

// A text that ignores its value beside any other child of its element, before or after it, split
// or whole; alone, in an attribute or escaped it is none.
TEST(FirstDocumentScan, FindsAnIgnoredTextBesideOtherChildren)
{
    struct Case
    {
        const char* document;
        bool beside;
    };
    const std::vector<Case> cases = {
        {"<r><a/>${qel.ignore}</r>", true},
        {"<r>${qel.ignore}<a/></r>", true},
        {"<r><!--c--> ${qel.ignore} </r>", true},
        {"<r><?p?>${qel.ignore}</r>", true},
        {"<r><![CDATA[${qel.ignore}]]></r>", true},
        {"<r>${qel.ig&#110;ore}<a/></r>", true},
        {"<r><v>${qel.ignore}</v><v> ${qel.ignore} </v></r>", false},
        {"<r a='${qel.ignore}'><b/></r>", false},
        {"<r><a/>${qel.number}</r>", false},
    };
    for (const Case& scanned : cases)
    {
        FirstDocumentScan::Found found;
        ASSERT_TRUE(FirstDocumentScan::Read(qelxml::Document::Bytes(scanned.document, "1.xml"), found))
            << scanned.document;
        EXPECT_EQ(found.ignoredTextBesideOthers, scanned.beside) << scanned.document;
    }
}

// A document that cannot be read whole is no scan: its comparison reads it for its failure.
TEST(FirstDocumentScan, FailsOnADocumentThatCannotBeRead)
{
    for (const qelxml::Document& document : {qelxml::Document::Bytes("<r xmlns:a='urn:1'><x></r>", "broken.xml"),
                                             qelxml::Document::File("/nonexistent/qel/missing.xml")})
    {
        FirstDocumentScan::Found found;
        EXPECT_FALSE(FirstDocumentScan::Read(document, found)) << document.Name();
    }
}

} // namespace
