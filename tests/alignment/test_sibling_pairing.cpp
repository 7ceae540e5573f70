#include <QelXmlTools/Compare.h>

#include "support/TestOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using qelxml::Compare;
using qelxml::Comparison;
using qelxml::DifferenceKind;
using qelxml::Document;

std::string PathOf(const std::optional<qelxml::Place>& place) { return place ? place->path : "-"; }

// The one-sided differences with their node's path, then how many of each other kind: what tells an
// alignment that slipped from one that did not.
std::string Summary(const Comparison& comparison)
{
    std::string summary;
    std::map<std::string, int> counts;
    for (const qelxml::Difference& difference : comparison.differences)
    {
        const std::string kind = qelxml::KindName(difference.kind);
        if (difference.kind == DifferenceKind::OnlyInFirst)
            summary += kind + " " + PathOf(difference.first) + "; ";
        else if (difference.kind == DifferenceKind::OnlyInSecond)
            summary += kind + " " + PathOf(difference.second) + "; ";
        else
            ++counts[kind];
    }
    for (const auto& [kind, count] : counts)
        summary += kind + " x" + std::to_string(count) + "; ";
    return summary.empty() ? summary : summary.substr(0, summary.size() - 2);
}

std::string Compared(const std::string& first, const std::string& second, unsigned flags)
{
    const Comparison comparison =
        Compare(Document::Bytes(first, "1.xml"), Document::Bytes(second, "2.xml"), CompareOptions(flags, 0));
    EXPECT_FALSE(comparison.failure.has_value());
    EXPECT_TRUE(comparison.complete);
    return Summary(comparison);
}

enum class Edit
{
    Insert,
    Delete,
    Move
};

// How the second document's sections look beside the edit: each text edited, a comment before each
// section, indentation around each.
constexpr unsigned kEdited = 1;
constexpr unsigned kCommented = 2;
constexpr unsigned kIndented = 4;

// A list of sections <section title='Tk'><p>part k</p></section>, edited at a position (moved to
// another) in the second document.
struct ListEdit
{
    const char* name;
    int count;
    Edit edit;
    int at;
    int to;
    unsigned shape;
    // Flags: 1 white space, 4 comments.
    unsigned flags;
    const char* expected;
};

constexpr int kFresh = -1;

std::string Section(int label, unsigned shape, bool edited)
{
    const std::string title = label == kFresh ? "Fresh" : "T" + std::to_string(label);
    const std::string text = label == kFresh ? "brand new content" : "part " + std::to_string(label);
    std::string section = (shape & kIndented) != 0 ? "\n  " : "";
    if ((shape & kCommented) != 0)
        section += "<!--" + title + "-->";
    return section + "<section title='" + title + "'><p>" + text + (edited ? " edited" : "") + "</p></section>";
}

std::string ListDocument(const std::vector<int>& labels, unsigned shape, bool edited)
{
    std::string document = "<r>";
    for (int label : labels)
        document += Section(label, shape, edited && label != kFresh);
    return document + ((shape & kIndented) != 0 ? "\n</r>" : "</r>");
}

std::vector<int> Edited(std::vector<int> labels, const ListEdit& edit)
{
    const auto at = labels.begin() + edit.at;
    switch (edit.edit)
    {
    case Edit::Insert: labels.insert(at, kFresh); break;
    case Edit::Delete: labels.erase(at); break;
    case Edit::Move:
    {
        const int moved = *at;
        labels.erase(at);
        labels.insert(labels.begin() + edit.to, moved);
        break;
    }
    }
    return labels;
}

class EditedList : public ::testing::TestWithParam<ListEdit>
{
};

TEST_P(EditedList, DiffersByExactlyItsEdits)
{
    const ListEdit& edit = GetParam();
    std::vector<int> labels;
    for (int label = 0; label < edit.count; ++label)
        labels.push_back(label);
    const std::string first = ListDocument(labels, edit.shape, false);
    const std::string second = ListDocument(Edited(labels, edit), edit.shape, (edit.shape & kEdited) != 0);
    EXPECT_EQ(Compared(first, second, edit.flags), edit.expected);
}

const ListEdit kListEdits[] = {
    {"Inserted", 20, Edit::Insert, 10, 0, 0, 0, "only-in-second /r[1]/section[11]"},
    {"Deleted", 20, Edit::Delete, 5, 0, 0, 0, "only-in-first /r[1]/section[6]"},
    {"Moved", 20, Edit::Move, 3, 15, 0, 0, "moved x1"},
    {"InsertedAmongEdited", 20, Edit::Insert, 10, 0, kEdited, 0, "only-in-second /r[1]/section[11]; text x20"},
    {"InsertedAmong200Edited", 200, Edit::Insert, 100, 0, kEdited, 0, "only-in-second /r[1]/section[101]; text x200"},
    {"DeletedAmongEdited", 20, Edit::Delete, 5, 0, kEdited, 0, "only-in-first /r[1]/section[6]; text x19"},
    {"MovedAmongEdited", 20, Edit::Move, 3, 15, kEdited, 0,
     "only-in-first /r[1]/section[4]; only-in-second /r[1]/section[16]; text x19"},
    {"InsertedAmongEditedAndComments", 20, Edit::Insert, 10, 0, kEdited | kCommented, 0,
     "only-in-second /r[1]/comment()[11]; only-in-second /r[1]/section[11]; text x20"},
    {"InsertedAmongEditedCommentsSkipped", 20, Edit::Insert, 10, 0, kEdited | kCommented, 4,
     "only-in-second /r[1]/section[11]; text x20"},
    // The inserted section brings its own indentation.
    {"InsertedAmongEditedIndented", 20, Edit::Insert, 10, 0, kEdited | kIndented, 0,
     "only-in-second /r[1]/section[11]; only-in-second /r[1]/text()[12]; text x20"},
    {"InsertedAmongEditedIndentedSkipped", 200, Edit::Insert, 100, 0, kEdited | kIndented | kCommented, 5,
     "only-in-second /r[1]/section[101]; text x200"},
};

INSTANTIATE_TEST_SUITE_P(Lists, EditedList, ::testing::ValuesIn(kListEdits),
                         [](const ::testing::TestParamInfo<ListEdit>& parameter)
                         { return std::string(parameter.param.name); });

struct PairCase
{
    const char* name;
    const char* first;
    const char* second;
    const char* expected;
};

class Siblings : public ::testing::TestWithParam<PairCase>
{
};

TEST_P(Siblings, PairByLikeness)
{
    const PairCase& pair = GetParam();
    EXPECT_EQ(Compared(pair.first, pair.second, 0), pair.expected);
}

const PairCase kPairCases[] = {
    // The second s of each side shares nothing but its name: not one element edited, but one gone and
    // another come.
    {"TooUnlikeIsDeletionAndInsertion", "<r><s id='a'><p>one</p></s><s id='b'><p>two</p></s></r>",
     "<r><s id='a'><p>one!</p></s><s id='z'><list>other</list></s></r>",
     "only-in-first /r[1]/s[2]; only-in-second /r[1]/s[2]; text x1"},
    // Alone in its gap on both sides, a pair has nothing else to pair with and is compared inside.
    {"LonePairIsComparedHoweverUnlike", "<r><s id='a'/><s id='b'><p>two</p></s></r>",
     "<r><s id='a'/><s id='z'><list>other</list></s></r>",
     "only-in-first /r[1]/s[2]/p[1]; only-in-second /r[1]/s[2]/list[1]; attribute-value x1"},
    {"LoneAmongOtherNamesIsComparedHoweverUnlike", "<r><t>1</t><s id='b'><p>two</p></s></r>",
     "<r><t>2</t><s id='z'><list>other</list></s></r>",
     "only-in-first /r[1]/s[1]/p[1]; only-in-second /r[1]/s[1]/list[1]; attribute-value x1; text x1"},
    // Leaves whose texts all changed are equally alike: they pair in order, the surplus last.
    {"TiesPairInOrder", "<r><i>apple</i><i>pear</i></r>", "<r><i>apples</i><i>pears</i><i>plum</i></r>",
     "only-in-second /r[1]/i[3]; text x2"},
    {"TiesPairInOrderAcrossBlanks", "<r>\n <i>apple</i>\n <i>pear</i>\n</r>",
     "<r>\n <i>apples</i>\n <i>pears</i>\n <i>plum</i>\n</r>",
     "only-in-second /r[1]/text()[3]; only-in-second /r[1]/i[3]; text x2"},
    // The same identifier outweighs three equal attributes.
    {"IdentifierOutweighsOtherAttributes", "<r><item id='a' x='1' y='1' z='1'/></r>",
     "<r><item id='b' x='1' y='1' z='1'/><item id='a' x='2' y='2' z='2'/></r>",
     "only-in-second /r[1]/item[1]; attribute-value x3"},
    {"NamespacedIdentifier", "<r xmlns:p='u'><item p:Key='a' x='1' y='1' z='1'/></r>",
     "<r xmlns:p='u'><item p:Key='b' x='1' y='1' z='1'/><item p:Key='a' x='2' y='2' z='2'/></r>",
     "only-in-second /r[1]/item[1]; attribute-value x3"},
    {"XmlIdentifier", "<r><item xml:id='a' x='1' y='1' z='1'/></r>",
     "<r><item xml:id='b' x='1' y='1' z='1'/><item xml:id='a' x='2' y='2' z='2'/></r>",
     "only-in-second /r[1]/item[1]; attribute-value x3"},
    // Without identifiers, the shared paragraph decides.
    {"SharedContentDecides", "<r><s><h>Intro</h><p>kept</p></s></r>",
     "<r><s><h>Other</h><p>new</p></s><s><h>Intro!</h><p>kept</p></s></r>", "only-in-second /r[1]/s[1]; text x1"},
};

INSTANTIATE_TEST_SUITE_P(Gaps, Siblings, ::testing::ValuesIn(kPairCases),
                         [](const ::testing::TestParamInfo<PairCase>& parameter)
                         { return std::string(parameter.param.name); });

// count children <e key='k'>v</e>, with texts edited and a child inserted before position inserted.
std::string Keyed(int count, bool edited, int inserted = -1)
{
    std::string document = "<r>";
    for (int k = 0; k < count; ++k)
    {
        if (k == inserted)
            document += "<e key='fresh'>new</e>";
        document += "<e key='k" + std::to_string(k) + "'>" + std::to_string(k) + (edited ? "!" : "") + "</e>";
    }
    return document + "</r>";
}

// 1,100 x 1,101 children are past the table: identifiers still pair them in one linear pass.
TEST(SiblingsBeyondTheTable, PairByIdentifiersFirst)
{
    EXPECT_EQ(Compared(Keyed(1100, false), Keyed(1100, true, 500), 0), "only-in-second /r[1]/e[501]; text x1100");
}

// Keys of unordered elements decide the pairs, whatever the likeness of the rest.
TEST(SiblingsUnordered, KeysStillDecide)
{
    qelxml::Options options = CompareOptions(0, 0);
    options.unordered.push_back({"r", "@id"});
    const Comparison comparison =
        Compare(Document::Bytes("<r><i id='1'>a b c</i><i id='2'>x</i></r>", "1.xml"),
                Document::Bytes("<r><i id='2'>a b c</i><i id='1'>y</i></r>", "2.xml"), options);
    EXPECT_EQ(Summary(comparison), "text x2");
}

} // namespace
