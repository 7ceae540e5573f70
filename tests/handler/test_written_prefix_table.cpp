/*
 * Checks the table that turns an attribute list into its written prefixes, each paired with the
 * key of the attribute's URI and local name. Fake attribute lists go in, and the lists that come
 * back are flattened by a helper and compared with keys computed separately through KeyOf. The
 * tests cover sharing between equal name lists, telling apart lists that differ only in prefix or
 * URI, and the lifetime of a list beyond its table.
 */
#include "handler/AttributeNameBook.h"
#include "handler/WrittenPrefixTable.h"
#include "support/SAXTestFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

const std::string kXmlns = "http://www.w3.org/2000/xmlns/";

// prefix:key pairs, in the order of the attributes.
std::vector<std::pair<std::u16string, std::uint64_t>> Entries(const SharedWrittenPrefixes& shared)
{
    std::vector<std::pair<std::u16string, std::uint64_t>> entries;
    // A null list means that no prefix was written; it becomes an empty vector here, so tests that
    // care about null check Get() themselves.
    if (shared.Get() != nullptr)
        for (const WrittenPrefix& written : *shared.Get())
            entries.emplace_back(written.prefix, written.key);
    return entries;
}

// Each entry gives qualified name, value, URI and local name. Only p:a and q:c should yield
// entries: xmlns:p is a declaration and b has no prefix.
const std::vector<FakeAttribute> kPrefixed = {
    {"xmlns:p", "urn:x", kXmlns, "p"}, {"p:a", "1", "urn:x", "a"}, {"b", "2", "", "b"}, {"q:c", "3", "urn:y", "c"}};

TEST(WrittenPrefixTable, StartTagsWithTheSameNamesShareOneListOfTheirPrefixesAsWritten)
{
    WrittenPrefixTable table;
    QELISAXAttributes_var attributes = MakeViewingAttributes(kPrefixed);
    const SharedWrittenPrefixes first = table.Of(*attributes);
    const SharedWrittenPrefixes second = table.Of(*attributes);
    ASSERT_NE(first.Get(), nullptr);
    // Compares addresses, not contents: an equal copy would fail. Since first is still held, its
    // address cannot have been reused for second.
    EXPECT_EQ(first.Get(), second.Get());
    const std::vector<std::pair<std::u16string, std::uint64_t>> expected = {
        {u"p", AttributeNameBook::KeyOf(u"urn:x", u"a")}, {u"q", AttributeNameBook::KeyOf(u"urn:y", u"c")}};
    EXPECT_EQ(Entries(first), expected);
}

TEST(WrittenPrefixTable, GivesWhatTheAttributesWriteWhetherTheyOfferViewsOrNot)
{
    struct Case
    {
        const char* name;
        std::vector<FakeAttribute> attributes;
        std::vector<std::pair<std::u16string, std::uint64_t>> expected;
    };
    // The last two cases each change one thing about p:a in urn:x. r:a keeps the key but must
    // report r, while p:a in urn:z keeps the prefix but needs another key.
    const std::vector<Case> cases = {
        {"declarations and unprefixed names only", {{"xmlns:p", "urn:x", kXmlns, "p"}, {"b", "2", "", "b"}}, {}},
        {"no attributes", {}, {}},
        {"another prefix for the same name",
         {{"r:a", "1", "urn:x", "a"}},
         {{u"r", AttributeNameBook::KeyOf(u"urn:x", u"a")}}},
        {"the same prefix bound elsewhere",
         {{"p:a", "1", "urn:z", "a"}},
         {{u"p", AttributeNameBook::KeyOf(u"urn:z", u"a")}}},
    };
    WrittenPrefixTable table;
    // The names of kPrefixed are in the table first, so that look-ups must tell the others apart.
    QELISAXAttributes_var known = MakeViewingAttributes(kPrefixed);
    table.Of(*known);
    for (const Case& tested : cases)
    {
        QELISAXAttributes_var viewing = MakeViewingAttributes(tested.attributes);
        QELISAXAttributes_var querying = MakeAttributes(tested.attributes);
        EXPECT_EQ(Entries(table.Of(*viewing)), tested.expected) << tested.name;
        EXPECT_EQ(Entries(table.Of(*querying)), tested.expected) << tested.name;
        // Null is required exactly when nothing is expected, which Entries alone cannot tell from
        // an empty list.
        EXPECT_EQ(table.Of(*viewing).Get() == nullptr, tested.expected.empty()) << tested.name;
    }
}

// Attributes whose views show the strings given, so that two lists can share a name's buffer.
class SharedNameAttributes : public FakeAttributes
{
public:
    SharedNameAttributes(QELUnicodeString qName, QELUnicodeString localName, QELUnicodeString uri)
        : _QName(std::move(qName)), _LocalName(std::move(localName)), _URI(std::move(uri))
    {
        // Reads the members because the parameters have already been moved from.
        items.push_back({_QName.ToUTF8(), "v", _URI.ToUTF8(), _LocalName.ToUTF8()});
    }
    HRESULT GetView(std::int32_t index, QELSAXAttributeView& view) override
    {
        if (index != 0)
            return E_INVALIDARG;
        // The view points into this object, so it must not be used after the object is gone.
        view.QName = &_QName;
        view.LocalName = &_LocalName;
        view.URI = &_URI;
        view.Value = u"v";
        view.ValueLength = 1;
        return S_OK;
    }

private:
    QELUnicodeString _QName;
    QELUnicodeString _LocalName;
    QELUnicodeString _URI;
};

TEST(WrittenPrefixTable, OneQualifiedNameBoundToAnotherURIIsAnotherList)
{
    const QELUnicodeString qName("p:a");
    const QELUnicodeString localName("a");
    WrittenPrefixTable table;
    QELISAXAttributes_var first =
        QELISAXAttributes_var::Adopt(new SharedNameAttributes(qName, localName, QELUnicodeString("urn:x")));
    QELISAXAttributes_var second =
        QELISAXAttributes_var::Adopt(new SharedNameAttributes(qName, localName, QELUnicodeString("urn:y")));
    // On an empty list at(0) throws and fails the test, where indexing would be undefined.
    EXPECT_EQ(Entries(table.Of(*first)).at(0).second, AttributeNameBook::KeyOf(u"urn:x", u"a"));
    EXPECT_EQ(Entries(table.Of(*second)).at(0).second, AttributeNameBook::KeyOf(u"urn:y", u"a"));
    // Asks for the first list again to show that adding the second did not replace its entry.
    EXPECT_EQ(Entries(table.Of(*first)).at(0).second, AttributeNameBook::KeyOf(u"urn:x", u"a"));
}

TEST(WrittenPrefixTable, ListsOutliveTheTableThatMadeThem)
{
    // Declared outside the block so that it outlives both the table and the attributes, which end
    // at the closing brace.
    SharedWrittenPrefixes kept;
    {
        auto table = std::make_unique<WrittenPrefixTable>();
        QELISAXAttributes_var attributes = MakeViewingAttributes(kPrefixed);
        kept = table->Of(*attributes);
    }
    ASSERT_NE(kept.Get(), nullptr);
    EXPECT_EQ(kept.Get()->front().prefix, u"p");
}

} // namespace
