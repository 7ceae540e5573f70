// The installed GoogleTest matcher, as a caller's test suite uses it.
#include <QelXmlTools/gtest.h>

#include <gtest/gtest.h>

TEST(Consumer, MatcherComparesDocuments)
{
    EXPECT_THAT(qelxml::testing::Xml("<order id='7'><item/></order>"),
                qelxml::testing::IsEquivalentXml("<order id='7'><item></item></order>"));
}
