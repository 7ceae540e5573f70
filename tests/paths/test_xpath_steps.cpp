/*
 * Checks how plain text becomes parts of an XPath expression: string literals first, then element
 * and attribute steps. The steps rely on the same quoting, so a namespace URI with an apostrophe
 * comes out in double quotes.
 */
#include "paths/XPathSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(XPathSteps, LiteralsQuoteWhatTheTextDoesNotHold)
{
    struct Case
    {
        std::string text;
        std::string literal;
    };
    // A text holding both quote marks is joined by concat from pieces, each quoted with the mark
    // it lacks: it's "hi" splits into three at its apostrophe, while '" gives two, with no empty
    // piece in front.
    const std::vector<Case> cases = {
        {"", "''"},
        {"plain", "'plain'"},
        {"it's", "\"it's\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's \"hi\"", "concat('it',\"'\",'s \"hi\"')"},
        {"'\"", "concat(\"'\",'\"')"},
        {"\"''", "concat('\"',\"''\")"},
    };
    for (const Case& tested : cases)
        EXPECT_EQ(XPathLiteral(tested.text), tested.literal) << tested.text;
}

TEST(XPathSteps, StepsNameByLocalNameAndURIInUTF8)
{
    struct Case
    {
        std::u16string uri;
        std::u16string local;
        std::string element;
        std::string attribute;
    };
    const std::vector<Case> cases = {
        {u"", u"order", "order[3]", "@order"},
        {u"", u"ordre-é", "ordre-\xC3\xA9[3]", "@ordre-\xC3\xA9"},
        {u"urn:x", u"a", "*[local-name()='a' and namespace-uri()='urn:x'][3]",
         "@*[local-name()='a' and namespace-uri()='urn:x']"},
        {u"urn:caf\u00E9's", u"\u540D", "*[local-name()='\xE5\x90\x8D' and namespace-uri()=\"urn:caf\xC3\xA9's\"][3]",
         "@*[local-name()='\xE5\x90\x8D' and namespace-uri()=\"urn:caf\xC3\xA9's\"]"},
    };
    for (const Case& tested : cases)
    {
        // The position comes last, so [3] counts among the elements that already matched by name
        // and URI.
        EXPECT_EQ(ElementXPathStep(tested.uri, tested.local, 3), tested.element) << tested.element;
        EXPECT_EQ(AttributeXPathStep(tested.uri, tested.local), tested.attribute) << tested.attribute;
    }
}

} // namespace
