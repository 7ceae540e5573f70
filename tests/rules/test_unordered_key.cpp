// Keys of unordered rules: attributes, child elements' text, and both joined by '+'.
#include "rules/UnorderedKey.h"

#include "support/ListedDifferences.h"
#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using qelxml::Comparison;
using qelxml::Document;
using qelxml::Options;

// "@" for an attribute part, "child" for a child element part, joined by '+'; or the parse's complaint.
std::string Parsed(const std::string& text)
{
    // Parts show only as their kind, so a wrong name inside a part would pass here;
    // PartsSelectTheNamesTheyWrite covers the names.
    UnorderedKey key;
    std::string why;
    // A refusal comes back as false with the reason in why. The "error: " prefix keeps it apart
    // from a parsed shape.
    if (!UnorderedKey::Parse(text, key, why))
        return "error: " + why;
    std::string shown;
    // The '+' goes in only once something is shown, so a key without parts gives "" and one part
    // gives no separator.
    for (const UnorderedKey::Part& part : key.Parts())
        shown += (shown.empty() ? "" : "+") + std::string(part.IsAttribute() ? "@" : "child");
    return shown;
}

TEST(UnorderedKeyParse, ReadsAttributesChildrenAndComposites)
{
    // Empty text is a valid key with no parts, unlike an empty part beside a '+', which is
    // refused.
    EXPECT_EQ(Parsed(""), "");
    EXPECT_EQ(Parsed("@id"), "@");
    EXPECT_EQ(Parsed("artifactId"), "child");
    EXPECT_EQ(Parsed("groupId+artifactId"), "child+child");
    EXPECT_EQ(Parsed("@ns+@id"), "@+@");
    // A namespace in braces and a wildcard prefix are both accepted in a part, although '*' alone
    // is no element name.
    EXPECT_EQ(Parsed("{urn:x}code+@*:lang"), "child+@");
}

TEST(UnorderedKeyParse, PartsSelectTheNamesTheyWrite)
{
    UnorderedKey key;
    std::string why;
    // Asserted, not merely expected: the lines below index Parts(), which would be out of range
    // after a failed parse.
    ASSERT_TRUE(UnorderedKey::Parse("groupId+@id", key, why)) << why;
    ASSERT_EQ(key.Parts().size(), 2u);
    EXPECT_TRUE(key.Parts()[0].Selects(PatternName{u"groupId", u"", u"groupId"}));
    EXPECT_FALSE(key.Parts()[0].Selects(PatternName{u"artifactId", u"", u"artifactId"}));
    // The '@' only marks the kind of part, so the attribute is selected by the bare name "id".
    EXPECT_TRUE(key.Parts()[1].Selects(PatternName{u"id", u"", u"id"}));
}

TEST(UnorderedKeyParse, RefusesEmptyPartsAndWhatIsNoName)
{
    // A lone '@' has a complaint of its own, while "a+" and "+a" split into "a" and an empty part.
    EXPECT_EQ(Parsed("@"), "error: the key after '@' is empty");
    EXPECT_EQ(Parsed("a+"), "error: a part of the key is empty");
    EXPECT_EQ(Parsed("+a"), "error: a part of the key is empty");
    // The first '@' is taken as the attribute mark, so the message quotes what is left, '@a'.
    EXPECT_EQ(Parsed("@@a"), "error: '@a' is not an attribute name");
    EXPECT_EQ(Parsed("a b"), "error: 'a b' is not an element name");
    EXPECT_EQ(Parsed("a/b"), "error: 'a/b' is not an element name");
    EXPECT_EQ(Parsed("*"), "error: '*' is not an element name");
}

TEST(UnorderedKeyOptions, AMalformedKeyFailsTheComparison)
{
    // CheckOptions returns its complaint as text and needs no documents. The message writes the
    // rule as pattern=key, so "//l" and "a+" show as '//l=a+', followed by the key parser's own
    // reason.
    Options options;
    options.unordered.push_back({"//l", "a+"});
    EXPECT_EQ(qelxml::CheckOptions(options), "invalid unordered pattern '//l=a+': a part of the key is empty");
}

// Compares two documents under a single unordered rule and returns the differences as lines of
// text. A comparison that fails is reported here, so an empty result in a passing test means that
// no difference was found.
std::vector<std::string> Listed(const std::string& first, const std::string& second, const std::string& pattern,
                                const std::string& key)
{
    Options options;
    // Zero lifts the limit instead of asking for no differences, so the expected lists below are
    // complete.
    options.maxDifferences = 0;
    // Without this the indentation between the elements of the two POMs would count as text and
    // add differences.
    options.ignoreWhitespace = true;
    options.unordered.push_back({pattern, key});
    const Comparison comparison =
        qelxml::Compare(Document::Bytes(first, "1.xml"), Document::Bytes(second, "2.xml"), options);
    // The failure is read only when this expectation fails, because gtest evaluates the streamed
    // message only then.
    EXPECT_NE(comparison.verdict, qelxml::Verdict::Failed) << comparison.failure->message;
    return ListedDifferences(comparison);
}

// Dependencies 2 and 4 share a groupId and differ in artifactId, which makes groupId alone
// ambiguous. The literal opens directly with the XML declaration, since nothing, not even a line
// break, may stand before it.
const char* const kPom1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<project xmlns="http://maven.apache.org/POM/4.0.0">
  <modelVersion>4.0.0</modelVersion>
  <groupId>org.example</groupId>
  <artifactId>shop</artifactId>
  <version>1.4.0</version>
  <dependencies>
    <dependency>
      <groupId>org.slf4j</groupId>
      <artifactId>slf4j-api</artifactId>
      <version>2.0.9</version>
    </dependency>
    <dependency>
      <groupId>com.fasterxml.jackson.core</groupId>
      <artifactId>jackson-databind</artifactId>
      <version>2.15.2</version>
    </dependency>
    <dependency>
      <groupId>org.junit.jupiter</groupId>
      <artifactId>junit-jupiter</artifactId>
      <version>5.10.0</version>
      <scope>test</scope>
    </dependency>
    <dependency>
      <groupId>com.fasterxml.jackson.core</groupId>
      <artifactId>jackson-core</artifactId>
      <version>2.15.2</version>
    </dependency>
  </dependencies>
</project>
)";

// The same dependencies reordered, jackson-databind upgraded and guava added.
const char* const kPom2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<project xmlns="http://maven.apache.org/POM/4.0.0">
  <modelVersion>4.0.0</modelVersion>
  <groupId>org.example</groupId>
  <artifactId>shop</artifactId>
  <version>1.4.0</version>
  <dependencies>
    <dependency>
      <groupId>org.junit.jupiter</groupId>
      <artifactId>junit-jupiter</artifactId>
      <version>5.10.0</version>
      <scope>test</scope>
    </dependency>
    <dependency>
      <groupId>com.fasterxml.jackson.core</groupId>
      <artifactId>jackson-core</artifactId>
      <version>2.15.2</version>
    </dependency>
    <dependency>
      <groupId>com.google.guava</groupId>
      <artifactId>guava</artifactId>
      <version>32.1.2-jre</version>
    </dependency>
    <dependency>
      <artifactId>jackson-databind</artifactId>
      <groupId>com.fasterxml.jackson.core</groupId>
      <version>2.16.0</version>
    </dependency>
    <dependency>
      <groupId>org.slf4j</groupId>
      <artifactId>slf4j-api</artifactId>
      <version>2.0.9</version>
    </dependency>
  </dependencies>
</project>
)";

TEST(UnorderedByChildText, PairsMavenDependenciesByGroupAndArtifact)
{
    EXPECT_EQ(Listed(kPom1, kPom2, "//dependencies", "groupId+artifactId"),
              (std::vector<std::string>{
                  // Inside a dependency order still counts: the swapped groupId is a move.
                  "moved /project[1]/dependencies[1]/dependency[2]/groupId[1] | "
                  "/project[1]/dependencies[1]/dependency[4]/groupId[1]",
                  "text /project[1]/dependencies[1]/dependency[2]/version[1]/text()[1] | "
                  "/project[1]/dependencies[1]/dependency[4]/version[1]/text()[1]",
                  "only-in-second /project[1]/dependencies[1] | /project[1]/dependencies[1]/dependency[3]"}));
}

TEST(UnorderedByChildText, OnePartIsNotEnoughWhereItRepeats)
{
    // By groupId alone, jackson-core and jackson-databind share a key: they pair in order, so the
    // comparison sees the artifacts themselves differ.
    const std::vector<std::string> listed = Listed(kPom1, kPom2, "//dependencies", "groupId");
    // The first document's jackson-databind meets jackson-core, and the other way round. Only a
    // lower bound is checked, so how such mismatched pairs align inside is left open.
    EXPECT_GT(listed.size(), 2u);
}

// Item 1 pairs with item 3, and the one difference is the text of k itself: trimming serves the
// key only, and ignoring white space does not trim a text that holds other characters. The pairs
// for "2" and for the unkeyed "c" are equal and list nothing.
TEST(UnorderedByChildText, TrimsTheTextAndPairsChildrenWithoutAKeyAsUnkeyed)
{
    // The keys " 1 " and "1" pair their items, whose texts still differ; the items without a key
    // pair with each other.
    EXPECT_EQ(Listed("<l><i><k> 1 </k>a</i><i><k>2</k>b</i><i>c</i></l>",
                     "<l><i>c</i><i><k>2</k>b</i><i><k>1</k>a</i></l>", "l", "k"),
              std::vector<std::string>{"text /l[1]/i[1]/k[1]/text()[1] | /l[1]/i[3]/k[1]/text()[1]"});
}

TEST(UnorderedByComposite, AttributesAndChildrenMix)
{
    // Both items have id 1, so only ns tells them apart. By @id alone they would pair in order, a
    // with b, and differ.
    EXPECT_TRUE(Listed("<l><i ns='a' id='1'/><i ns='b' id='1'/></l>", "<l><i ns='b' id='1'/><i ns='a' id='1'/></l>",
                       "l", "@ns+@id")
                    .empty());
    // The key joins the attribute ns with the text of the child id: "a" and "1" bring item 1 to
    // item 2, where x has become z. The listed text is the item's own, as the text of id lies one
    // level deeper.
    EXPECT_EQ(Listed("<l><i ns='a'><id>1</id>x</i><i ns='b'><id>1</id>y</i></l>",
                     "<l><i ns='b'><id>1</id>y</i><i ns='a'><id>1</id>z</i></l>", "l", "@ns+id"),
              std::vector<std::string>{"text /l[1]/i[1]/text()[1] | /l[1]/i[2]/text()[1]"});
}

} // namespace
