#include "comparison/DeclarationScan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace
{

using Declarations = std::set<std::pair<std::u16string, std::u16string>>;

Declarations Scanned(const qelxml::Document& document, bool& read)
{
    AttributeNameBook names;
    read = DeclarationScan::Read(document, names);
    Declarations declarations;
    names.ForEachDeclaration([&](std::u16string_view prefix, std::u16string_view uri)
                             { declarations.emplace(prefix, uri); });
    return declarations;
}

// Every prefixed declaration, however deep and however often, once per prefix and URI; the default
// namespace is none.
TEST(DeclarationScan, NotesEveryPrefixedDeclarationOnce)
{
    const std::string text = "<r xmlns='urn:d' xmlns:a='urn:1'><x xmlns:a='urn:2'><y xmlns:b='urn:3' b:k='v'/></x>"
                             "<x xmlns:a='urn:1'/></r>";
    const Declarations expected = {{u"a", u"urn:1"}, {u"a", u"urn:2"}, {u"b", u"urn:3"}};
    for (const qelxml::Document& document :
         {qelxml::Document::Bytes(text, "1.xml"), qelxml::Document::Utf16(u"<r xmlns:a='urn:1'/>", "2.xml")})
    {
        bool read = false;
        const Declarations declarations = Scanned(document, read);
        EXPECT_TRUE(read);
        if (document.Name() == "1.xml")
            EXPECT_EQ(declarations, expected);
        else
            EXPECT_EQ(declarations, (Declarations{{u"a", u"urn:1"}}));
    }
}

// A document that cannot be read whole is no scan: its comparison reads it for its failure.
TEST(DeclarationScan, FailsOnADocumentThatCannotBeRead)
{
    for (const qelxml::Document& document : {qelxml::Document::Bytes("<r xmlns:a='urn:1'><x></r>", "broken.xml"),
                                             qelxml::Document::File("/nonexistent/qel/missing.xml")})
    {
        bool read = true;
        Scanned(document, read);
        EXPECT_FALSE(read) << document.Name();
    }
}

} // namespace
