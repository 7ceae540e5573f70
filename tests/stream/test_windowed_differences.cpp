#include "comparison/ComparisonPath.h"
#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

using qelxml::Comparison;
using qelxml::Document;
using qelxml::Options;

std::string Described(const std::optional<qelxml::Place>& place)
{
    if (!place)
        return "-";
    return std::to_string(place->line) + ":" + std::to_string(place->column) + " " + place->path + " " + place->node;
}

std::string Described(const Comparison& comparison)
{
    std::string text = std::to_string(int(comparison.verdict)) + (comparison.complete ? " complete\n" : " cut\n");
    for (const qelxml::Difference& difference : comparison.differences)
        text += std::string(qelxml::KindName(difference.kind)) + " | " + Described(difference.first) + " | " +
                Described(difference.second) + "\n";
    if (comparison.failure)
        text += "failure " + std::to_string(comparison.failure->document) + " " +
                std::to_string(comparison.failure->line) + ":" + std::to_string(comparison.failure->column) + " " +
                comparison.failure->message + "\n";
    return text;
}

// The first line where two descriptions part, both sides, or "" when they are equal: the lists are long.
std::string FirstLineApart(const std::string& windows, const std::string& whole)
{
    std::size_t line = 0;
    std::size_t at1 = 0;
    std::size_t at2 = 0;
    while (at1 < windows.size() || at2 < whole.size())
    {
        const std::size_t end1 = std::min(windows.find('\n', at1), windows.size());
        const std::size_t end2 = std::min(whole.find('\n', at2), whole.size());
        if (windows.compare(at1, end1 - at1, whole, at2, end2 - at2) != 0)
            return "line " + std::to_string(line) + "\nwindows: " + windows.substr(at1, end1 - at1) +
                   "\nwhole:   " + whole.substr(at2, end2 - at2);
        at1 = end1 + 1;
        at2 = end2 + 1;
        ++line;
    }
    return "";
}

// One record of an export: an identified item with a few fields and a nested list.
struct Item
{
    int id;
    std::string name;
    std::string price;
    std::string stamp;
    std::vector<std::string> tags;
    std::string element = "item";
};

std::string Written(const std::vector<Item>& items)
{
    std::string text = "<?xml version='1.0'?>\n<export>\n";
    for (const Item& item : items)
    {
        text += "  <" + item.element + " id='" + std::to_string(item.id) + "' stamp='" + item.stamp + "'>";
        text += "<name>" + item.name + "</name><price>" + item.price + "</price><seen>" + item.stamp + "</seen><tags>";
        for (const std::string& tag : item.tags)
            text += "<t>" + tag + "</t>";
        text += "</tags></" + item.element + ">\n";
    }
    return text + "</export>\n";
}

std::vector<Item> Items(int count)
{
    std::vector<Item> items;
    for (int id = 0; id < count; ++id)
        items.push_back(Item{id,
                             "n" + std::to_string(id),
                             std::to_string(id % 97) + ".5",
                             "t" + std::to_string(id),
                             {"a", "b" + std::to_string(id % 5), "c"}});
    return items;
}

enum class Change
{
    Text,
    Attribute,
    DeepText,
    Inserted,
    Removed,
    Renamed,
    TagAdded
};

// Applies change to the item at index (an insertion goes before it).
void Apply(std::vector<Item>& items, std::size_t index, Change change)
{
    Item& item = items[index];
    switch (change)
    {
    case Change::Text: item.name += "x"; break;
    case Change::Attribute: item.id += 100000; break;
    case Change::DeepText: item.tags[1] += "y"; break;
    case Change::Inserted:
        items.insert(items.begin() + std::ptrdiff_t(index), Item{-1 - int(index), "new", "0", "s", {"z"}});
        break;
    case Change::Removed: items.erase(items.begin() + std::ptrdiff_t(index)); break;
    case Change::Renamed: item.element = "entry"; break;
    case Change::TagAdded: item.tags.push_back("d"); break;
    }
}

// A pair of exports of count items, the second with changes at seeded positions, or, spread, at
// seeded positions at least count / (changes + 1) / 2 items apart.
std::pair<std::string, std::string> ChangedPair(int count, int changes, unsigned seed, std::vector<Change> kinds,
                                                bool spread = false)
{
    std::vector<Item> items = Items(count);
    const std::string first = Written(items);
    std::mt19937 random(seed);
    const std::size_t stride = std::size_t(count / (changes + 1));
    for (int change = 0; change < changes; ++change)
    {
        const std::size_t at = spread ? stride * std::size_t(changes - change) + random() % (stride / 2)
                                      : std::size_t(random() % items.size());
        Apply(items, at, kinds[random() % kinds.size()]);
    }
    return {first, Written(items)};
}

Comparison Along(const std::pair<std::string, std::string>& pair, const Options& options, qelxml::ComparisonPath path,
                 int lookAhead = 0)
{
    return qelxml::CompareAlong(Document::Bytes(pair.first, "1.xml"), Document::Bytes(pair.second, "2.xml"), options,
                                path, lookAhead);
}

// Windows on one thread and on two, with the look-ahead given, list what the whole lists list.
void ExpectAsWholeLists(const std::pair<std::string, std::string>& pair, Options options, int lookAhead,
                        const std::string& label)
{
    for (std::size_t limit : {std::size_t(0), std::size_t(7)})
    {
        options.maxDifferences = limit;
        const std::string whole = Described(Along(pair, options, qelxml::ComparisonPath::WholeLists));
        for (unsigned threads : {1u, 2u})
        {
            options.threads = threads;
            const std::string windows = Described(Along(pair, options, qelxml::ComparisonPath::Windows, lookAhead));
            ASSERT_EQ(FirstLineApart(windows, whole), "")
                << label << " | look-ahead " << lookAhead << " | threads " << threads << " | limit " << limit;
        }
    }
}

const std::vector<Change> kLocalChanges = {Change::Text, Change::Attribute, Change::DeepText, Change::TagAdded};
const std::vector<Change> kEveryChange = {Change::Text,    Change::Attribute, Change::DeepText, Change::Inserted,
                                          Change::Removed, Change::Renamed,   Change::TagAdded};

// Within the look-ahead the rest of both documents is held and aligned whole: any change, any
// number of them, gives the whole lists' differences, across many batches of records.
TEST(WindowedDifferences, WithinTheLookAheadAreTheWholeListsOnes)
{
    for (unsigned seed = 1; seed <= 6; ++seed)
        ExpectAsWholeLists(ChangedPair(400, int(seed * 3), seed, kEveryChange), Options(), 0,
                           "seed " + std::to_string(seed));
    ExpectAsWholeLists(ChangedPair(400, 0, 1, kEveryChange), Options(), 0, "equal");
}

// Past the look-ahead each difference is aligned in the innermost element where the documents
// part: changes inside items still give the whole lists' differences, wherever the window and
// batch edges fall.
TEST(WindowedDifferences, PastTheLookAheadLocalChangesAreTheWholeListsOnes)
{
    for (int lookAhead : {1, 40, 333, 5000})
        for (unsigned seed = 1; seed <= 4; ++seed)
            ExpectAsWholeLists(ChangedPair(3000, 40, seed, kLocalChanges), Options(), lookAhead,
                               "seed " + std::to_string(seed));
}

// Every occurrence of from in text replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// With prefixes ignored, attributes are named as written: the items' ids are written with prefixes
// that the two documents bind to one namespace, declared on the root (open where every window
// begins) or on each item, and each side's differences name its own prefix wherever the windows cut.
TEST(WindowedDifferences, IgnoredPrefixesNameAttributesAsWritten)
{
    struct Declared
    {
        const char* label;
        std::string (*written)(const std::string& text, const std::string& prefix);
    };
    const Declared placements[] = {
        {"on the root",
         [](const std::string& text, const std::string& prefix)
         {
             const std::string declared = Replaced(text, "<export>", "<export xmlns:" + prefix + "='urn:x'>");
             return Replaced(declared, " id='", " " + prefix + ":id='");
         }},
        {"on each item", [](const std::string& text, const std::string& prefix)
         { return Replaced(text, " id='", " xmlns:" + prefix + "='urn:x' " + prefix + ":id='"); }},
    };
    // Declarations aside, as with -a, so that only the changes made differ.
    Options options;
    options.ignorePrefix = true;
    options.ignoreNsAttributes = true;
    for (const Declared& placement : placements)
        for (int lookAhead : {0, 40, 5000})
            for (unsigned seed = 1; seed <= 3; ++seed)
            {
                const auto plain = ChangedPair(3000, 40, seed, kLocalChanges);
                const std::pair<std::string, std::string> pair{placement.written(plain.first, "s"),
                                                               placement.written(plain.second, "t")};
                const std::string label = std::string(placement.label) + " | seed " + std::to_string(seed);
                ExpectAsWholeLists(pair, options, lookAhead, label);
                options.maxDifferences = 0;
                const std::string windows = Described(Along(pair, options, qelxml::ComparisonPath::Windows, lookAhead));
                EXPECT_NE(windows.find("s:id="), std::string::npos) << label;
                EXPECT_NE(windows.find("t:id="), std::string::npos) << label;
                EXPECT_NE(windows.find("/@s:id "), std::string::npos) << label;
            }
}

// Rules with prefixes ignored: their patterns' prefixes stand for what the options give, else for
// what the first document declares anywhere, before either is compared; a prefix bound twice or not
// at all fails as on the whole lists, behind a document that cannot be read.
TEST(WindowedDifferences, PatternPrefixesBindAsOnTheWholeLists)
{
    const auto plain = ChangedPair(800, 12, 4, kLocalChanges);
    auto prefixed = [](const std::string& text, const std::string& root, const std::string& item)
    {
        const std::string rooted = Replaced(text, "<export>", "<export" + root + ">");
        return Replaced(Replaced(rooted, " stamp='", " s:stamp='"), "<item ", "<item" + item + " ");
    };
    const std::string onRoot = " xmlns:s='urn:x'";
    const std::string onItems = " xmlns:s='urn:x'";
    struct Case
    {
        std::string label;
        std::string first;
        std::string second;
        std::map<std::string, std::string> given;
        std::string pattern;
    };
    const std::string first = prefixed(plain.first, onRoot, "");
    const std::string second = prefixed(plain.second, onRoot, "");
    const std::string twice =
        Replaced(prefixed(plain.first, onRoot, ""), "<item id='500'", "<item xmlns:s='urn:y' id='500'");
    const std::vector<Case> cases = {
        {"given", first, second, {{"g", "urn:x"}}, "//@g:stamp"},
        {"declared on the root", first, second, {}, "//@s:stamp"},
        {"declared on each item",
         prefixed(plain.first, "", onItems),
         prefixed(plain.second, "", onItems),
         {},
         "//@s:stamp"},
        {"declared twice", twice, second, {}, "//@s:stamp"},
        {"declared twice, given", twice, second, {{"s", "urn:x"}}, "//@s:stamp"},
        {"not bound", first, second, {}, "//@z:stamp"},
        {"not bound, first not well-formed", first + "<", second, {}, "//@z:stamp"},
        {"declared twice, second not well-formed", twice, second + "<", {}, "//@s:stamp"},
    };
    for (const Case& bound : cases)
    {
        Options options;
        options.ignorePrefix = true;
        options.namespaces = bound.given;
        options.ignore = {bound.pattern};
        options.unordered = {{"export", "name"}};
        for (int lookAhead : {1, 0})
            ExpectAsWholeLists({bound.first, bound.second}, options, lookAhead, bound.label);
    }
}

// Items inserted and removed among unique siblings, past the look-ahead: the part held is aligned
// up to its last children equal on both sides, so each change is its item and the line break
// after it on one side only, and the walk picks up the pairing after it. (Beyond the LCS table's
// limit the whole lists pair greedily, which may pair shifted items instead.)
TEST(WindowedDifferences, PastTheLookAheadInsertedAndRemovedItemsStandAlone)
{
    for (int lookAhead : {333, 5000})
        for (unsigned seed = 1; seed <= 4; ++seed)
        {
            const auto pair = ChangedPair(3000, 12, seed, {Change::Inserted, Change::Removed}, true);
            Options options;
            options.maxDifferences = 0;
            for (unsigned threads : {1u, 2u})
            {
                options.threads = threads;
                const Comparison windows = Along(pair, options, qelxml::ComparisonPath::Windows, lookAhead);
                EXPECT_EQ(windows.differences.size(), 24u) << Described(windows).substr(0, 2000);
                for (const qelxml::Difference& difference : windows.differences)
                    EXPECT_TRUE(difference.kind == qelxml::DifferenceKind::OnlyInFirst ||
                                difference.kind == qelxml::DifferenceKind::OnlyInSecond)
                        << "seed " << seed << " look-ahead " << lookAhead << ": " << Described(difference.first)
                        << " | " << Described(difference.second);
            }
        }
}

// The root's children pair again from the first that differs, by their whole content: where the
// records part inside one of them, that child is held from its start tag, so that content the walk
// found equal before the parting still pairs it as on the whole lists (here with a later sibling).
TEST(WindowedDifferences, ARootChildIsHeldFromItsStartTag)
{
    // Children of x: 300 equal fillers first, so that x spans many records.
    std::string fillers;
    for (int filler = 0; filler < 300; ++filler)
        fillers += "<f/>";
    const std::string s1 = "<s><p/><q>1</q></s>";
    struct Case
    {
        const char* label;
        std::string first;
        std::string second;
    };
    const Case cases[] = {
        {"parting inside the first of two equal-named children",
         "<r><x><p/><q>2</q></x><x><p/><q>2</q><!--c--></x><y a='1'/></r>",
         "<r><x><p/><q>3</q></x><x><p/><q>2</q></x><y a='2'/></r>"},
        {"after an equal sibling", "<r><x><p/><q>2</q></x><x><p/><q>2</q></x><x><p/><q>2</q><!--c--></x></r>",
         "<r><x><p/><q>2</q></x><x><p/><q>3</q></x><x><p/><q>2</q></x></r>"},
        {"deeper, inside the second of several siblings of a long child",
         "<r><a/><x>" + fillers + s1 + "<s><p/><q>2</q></s><s><p/><q>2</q><!--c--></s></x><y a='1'/></r>",
         "<r><a/><x>" + fillers + s1 + "<s><p/><q>3</q></s><s><p/><q>2</q></s></x><y a='2'/></r>"},
        {"at the child's end", "<r><x><p/><q>2</q></x><x><p/><q>2</q><z/></x><y/></r>",
         "<r><x><p/><q>2</q><w/></x><x><p/><q>2</q></x><y/></r>"},
    };
    for (const Case& test : cases)
        for (int lookAhead : {0, 1000})
            ExpectAsWholeLists({test.first, test.second}, Options(), lookAhead, test.label);
    // A root child past the look-ahead is held from where the records part, as before.
    const Case& deep = cases[2];
    Options options;
    options.maxDifferences = 0;
    const Comparison windows = Along({deep.first, deep.second}, options, qelxml::ComparisonPath::Windows, 100);
    ASSERT_FALSE(windows.differences.empty());
    EXPECT_EQ(windows.differences.front().kind, qelxml::DifferenceKind::Text) << Described(windows);
    EXPECT_EQ(Described(windows.differences.front().first), "1:1240 /r[1]/x[1]/s[2]/q[1]/text()[1] \"2\"");
}

// A difference deep in a subtree much larger than the look-ahead: the innermost element is held
// until it ends on both sides.
TEST(WindowedDifferences, ADeepDifferingSubtreeIsHeldUntilItEnds)
{
    auto deep = [](const std::string& leaf, int extra)
    {
        std::string text = "<r><keep/>";
        for (int level = 0; level < 50; ++level)
            text += "<d n='" + std::to_string(level) + "'>";
        for (int child = 0; child < 2000; ++child)
            text += "<c>" + std::string(child == 1000 ? leaf : "v") + "</c>";
        for (int child = 0; child < extra; ++child)
            text += "<e/>";
        for (int level = 0; level < 50; ++level)
            text += "</d>";
        return text + "<keep/></r>";
    };
    for (int lookAhead : {1, 100, 0})
    {
        ExpectAsWholeLists({deep("v", 0), deep("w", 0)}, Options(), lookAhead, "text");
        ExpectAsWholeLists({deep("v", 0), deep("v", 3000)}, Options(), lookAhead, "more children");
    }
    // Both changes in one list of children: within the look-ahead, as the whole lists pair them.
    ExpectAsWholeLists({deep("v", 3000), deep("w", 0)}, Options(), 0, "fewer children");
}

// A long list shuffled past the look-ahead holds no more than the look-ahead: the differences then
// pair what each window holds, and the verdict and the document's end stay right.
TEST(WindowedDifferences, AShuffledListPastTheLookAheadStaysBounded)
{
    std::vector<Item> items = Items(3000);
    const std::string first = Written(items);
    std::mt19937 random(7);
    std::shuffle(items.begin(), items.end(), random);
    const std::pair<std::string, std::string> pair{first, Written(items)};
    Options options;
    options.maxDifferences = 0;
    const Comparison windows = Along(pair, options, qelxml::ComparisonPath::Windows, 200);
    EXPECT_EQ(windows.verdict, qelxml::Verdict::Different);
    EXPECT_TRUE(windows.complete);
    ASSERT_FALSE(windows.differences.empty());
    for (const qelxml::Difference& difference : windows.differences)
        EXPECT_TRUE(difference.first || difference.second);
    // Within a look-ahead that holds both documents it is the whole lists' list.
    ExpectAsWholeLists(pair, options, 1 << 20, "shuffled");
}

Options WithRules()
{
    Options options;
    options.ignore = {"//@stamp", "/export/item/seen"};
    options.normalizeSpace = true;
    options.numericTolerance = 0.0;
    return options;
}

// Rules in windows: the volatile parts left out and the values compared as the rules say, against
// the same rules on the whole lists: any change within the look-ahead, changes inside items past it.
TEST(WindowedDifferences, RulesInWindowsAreTheWholeListsOnes)
{
    auto pair = [](int count, unsigned seed, bool local)
    {
        std::vector<Item> items = Items(count);
        const std::string first = Written(items);
        std::mt19937 random(seed);
        for (Item& item : items)
        {
            item.stamp = "u" + std::to_string(random() % 1000);
            if (random() % 7 == 0)
                item.price = " " + item.price + "0 ";
            if (random() % 11 == 0)
                item.name = item.name + " \n x";
        }
        for (int change = 0; change < 10; ++change)
            Apply(items, random() % items.size(),
                  local ? kLocalChanges[random() % kLocalChanges.size()]
                        : kEveryChange[random() % kEveryChange.size()]);
        return std::pair<std::string, std::string>{first, Written(items)};
    };
    for (unsigned seed = 1; seed <= 3; ++seed)
    {
        ExpectAsWholeLists(pair(300, seed, false), WithRules(), 0, "every " + std::to_string(seed));
        for (int lookAhead : {0, 64, 1000})
            ExpectAsWholeLists(pair(3000, seed, true), WithRules(), lookAhead, "local " + std::to_string(seed));
    }
}

// Children paired by an attribute regardless of order: their parent is held until it ends on both
// sides and aligned whole, so a shuffled keyed list with changes inside its children gives the whole
// lists' differences whatever the look-ahead.
TEST(WindowedDifferences, UnorderedChildrenAreHeldUntilTheirParentEnds)
{
    std::vector<Item> items = Items(1500);
    const std::string first = Written(items);
    std::mt19937 random(3);
    std::shuffle(items.begin(), items.end(), random);
    for (int change = 0; change < 10; ++change)
        Apply(items, random() % items.size(), kLocalChanges[random() % kLocalChanges.size()]);
    Options keyed;
    keyed.unordered = {{"export", "@id"}};
    for (int lookAhead : {1, 64, 0})
    {
        ExpectAsWholeLists({first, Written(items)}, keyed, lookAhead, "shuffled");
        ExpectAsWholeLists(ChangedPair(1500, 10, 5, kLocalChanges), keyed, lookAhead, "in order");
    }
}

// Children paired by their content or by a child element's text: the child open where the documents
// part is held from its start tag, whose content before that point the walk has let go, so shuffled
// children and changes deep inside them (past the key, inside nested lists) give the whole lists'
// differences; so do children past an ignored element and unordered lists nested in each other.
TEST(WindowedDifferences, ChildrenPairedByContentAreHeldWhole)
{
    // Alike but for one tag deep inside, so that the walk parts past the children's first children.
    std::vector<Item> items = Items(600);
    for (Item& item : items)
        item = Item{7, "n" + std::to_string(item.id % 3), "1", "s", {"a", "b" + std::to_string(item.id), "c"}};
    const std::string first = Written(items);
    std::mt19937 random(11);
    std::shuffle(items.begin(), items.end(), random);
    for (int change = 0; change < 8; ++change)
        Apply(items, random() % items.size(), kLocalChanges[random() % kLocalChanges.size()]);
    const std::string shuffled = Written(items);
    struct Case
    {
        std::string label;
        std::vector<Options::Unordered> rules;
    };
    const std::vector<Case> cases = {
        {"by content", {{"export", ""}}},
        {"by name", {{"export", "name"}}},
        {"by name and id", {{"export", "name+@id"}}},
        {"nested, by content", {{"export", "@id"}, {"tags", ""}}},
        {"every element, by content", {{"*", ""}}},
    };
    for (const Case& rules : cases)
    {
        Options options;
        options.unordered = rules.rules;
        options.ignore = {"//seen"};
        for (int lookAhead : {1, 64, 0})
        {
            ExpectAsWholeLists({first, shuffled}, options, lookAhead, rules.label + " | shuffled");
            ExpectAsWholeLists(ChangedPair(600, 10, 9, kEveryChange), options, lookAhead, rules.label + " | in order");
        }
    }
}

// Placeholders in the first document: each value that mentions one is compared under the rules
// wherever the walk is (a placeholder written on both sides is no match for itself, an escaped one
// matches its literal only), and the first malformed one fails the comparison at its place, as on
// the whole lists: wherever it is, past the differences listed, behind a document not well-formed.
TEST(WindowedDifferences, PlaceholdersAreTheWholeListsOnes)
{
    std::vector<Item> items = Items(400);
    const std::string actual = Written(items);
    std::vector<Item> expected = items;
    for (std::size_t at = 0; at < expected.size(); at += 3)
    {
        expected[at].price = "${qel.number}";
        expected[at].stamp = "${qel.ignore}";
        expected[at].name = "${qel.matches(n[0-9]+)}";
    }
    const std::string golden = Written(expected);
    std::vector<Item> changed = items;
    for (std::size_t at = 0; at < changed.size(); at += 7)
        changed[at].price = "free";
    auto with = [&](std::size_t at, const std::string& name)
    {
        std::vector<Item> written = expected;
        written[at].name = name;
        return Written(written);
    };
    struct Case
    {
        std::string label;
        std::string first;
        std::string second;
    };
    const std::vector<Case> cases = {
        {"matching", golden, actual},
        {"not matching", golden, Written(changed)},
        {"written on both sides", golden, golden},
        {"escaped", with(5, "$${qel.x}"), Replaced(with(5, "$${qel.x}"), "$${qel.x}", "${qel.x}")},
        {"escaped on both sides", with(5, "$${qel.x}"), with(5, "$${qel.x}")},
        {"malformed early", with(1, "${qel.nothing}"), Written(changed)},
        {"malformed late", with(398, "${qel.matches(n}"), Written(changed)},
        {"malformed in a part left out", Replaced(golden, "<seen>t7</seen>", "<seen>${qel.}</seen>"), actual},
        {"malformed in an attribute", Replaced(golden, "stamp='t8'", "stamp='${qel.number'"), Written(changed)},
        {"malformed, second not well-formed", with(3, "${qel.nothing}"), actual + "<"},
        {"ignored, any content", with(9, "${qel.ignore}"), Replaced(actual, "<name>n9</name>", "<name><b/>x</name>")},
        {"ignored beside an element", Replaced(with(9, "${qel.ignore}"), "<name>", "<name><a/>"),
         Replaced(actual, "<name>n9</name>", "<name><a/><b/></name>")},
    };
    Options options;
    options.placeholders = true;
    options.ignore = {"//seen"};
    for (const Case& placed : cases)
        for (int lookAhead : {1, 64, 0})
            ExpectAsWholeLists({placed.first, placed.second}, options, lookAhead, placed.label);
}

// Which elements pair their children by content is told as the records go, by the patterns with
// their predicates on attributes written with prefixes declared around them or on them, prefixes
// ignored or not.
TEST(WindowedDifferences, UnorderedParentsAreToldAsTheRecordsGo)
{
    std::vector<Item> items = Items(300);
    for (Item& item : items)
        item = Item{7, "n", "1", "s", {"a", "b" + std::to_string(item.id), "c"}};
    const std::string first = Written(items);
    std::mt19937 random(5);
    std::shuffle(items.begin(), items.end(), random);
    auto rooted = [](const std::string& text, const std::string& attributes)
    { return Replaced(text, "<export>", "<wrap xmlns:s='urn:x'><export " + attributes + ">") + "</wrap>"; };
    struct Case
    {
        std::string label;
        std::string attributes;
        std::string pattern;
        bool ignorePrefix;
    };
    const std::vector<Case> cases = {
        {"prefixed, as written", "s:kind='list'", "export[@s:kind='list']", false},
        {"prefixed, by namespace", "s:kind='list'", "//export[@s:kind='list']", true},
        {"declared on the element", "xmlns:t='urn:x' t:kind='list'", "export[@s:kind='list']", true},
    };
    for (const Case& told : cases)
    {
        Options options;
        options.ignorePrefix = told.ignorePrefix;
        options.unordered = {{told.pattern, ""}};
        for (int lookAhead : {64, 0})
            ExpectAsWholeLists({rooted(first, told.attributes), rooted(Written(items), told.attributes)}, options,
                               lookAhead, told.label);
    }
}

// A pair equal under the rules has no difference, whatever the look-ahead.
TEST(WindowedDifferences, RulesLeaveNothingOfVolatileParts)
{
    std::vector<Item> items = Items(2000);
    const std::string first = Written(items);
    for (Item& item : items)
        item.stamp += "later";
    Options options = WithRules();
    options.maxDifferences = 0;
    for (int lookAhead : {1, 0})
    {
        const Comparison comparison =
            Along({first, Written(items)}, options, qelxml::ComparisonPath::Windows, lookAhead);
        EXPECT_EQ(comparison.verdict, qelxml::Verdict::Equivalent) << Described(comparison);
    }
}

} // namespace
