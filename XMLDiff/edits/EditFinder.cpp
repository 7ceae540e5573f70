/*
 * Finds the edits that turn the base document into the other one by walking both trees from the
 * top, a pair of parents at a time. Steps aligns the children of a pair, and each step that is not
 * equal becomes an insert, a delete, a replaced leaf or, for two elements, attribute edits and a
 * new frame for their children. An element whose content cannot be edited piece by piece is
 * replaced whole, and its children are not visited. Deletes are noted in the base document as soon
 * as children are aligned, because the ranges of later inserts depend on them.
 */
#include "edits/EditFinder.h"

#include "alignment/RuledValues.h"
#include "edits/StartTagScanner.h"
#include "edits/SubtreeFingerprint.h"
#include "events/SAXStartElementEvent.h"
#include "string/QELUnicodeString.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
using qelxml::EditKind;

std::string Utf8(std::u16string_view text) { return QELUnicodeString(text.data(), text.size()).ToUTF8(); }

// The prefixes that the element and attribute names of markup use ("" for an unprefixed element),
// declarations left out.
std::set<std::string> UsedPrefixes(const std::string& markup)
{
    // Reads the markup as text, from one "<" to the next, and so covers the descendants' names as
    // well as the outer element's.
    std::set<std::string> prefixes;
    DocumentBytes text;
    text.bytes = markup;
    const auto prefixOf = [](const std::string& name) -> std::string
    {
        const std::size_t colon = name.find(':');
        return colon == std::string::npos ? std::string() : name.substr(0, colon);
    };
    for (std::size_t at = markup.find('<'); at != std::string::npos; at = markup.find('<', at + 1))
    {
        // The order matters: "<!" also begins comments and CDATA sections, so it comes last.
        // Matched first, it would end a comment at its first ">" and the rest of the comment could
        // be read as tags.
        static const char* const kSkipped[][2] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
        const auto skipped =
            std::find_if(std::begin(kSkipped), std::end(kSkipped),
                         [&](const auto& pair) { return markup.compare(at, std::strlen(pair[0]), pair[0]) == 0; });
        if (skipped != std::end(kSkipped))
        {
            // The search goes on from the closing mark, so a "<" inside the skipped part is not
            // taken for a tag.
            at = markup.find((*skipped)[1], at);
            if (at == std::string::npos)
                break;
            continue;
        }
        if (markup.compare(at, 2, "</") == 0)
            continue;
        const std::size_t nameEnd = markup.find_first_of(" \t\r\n/>", at);
        // <p:a x="1"> adds "p" and <a> adds the empty prefix, which stands for the default
        // namespace.
        prefixes.insert(prefixOf(markup.substr(at + 1, nameEnd - at - 1)));
        StartTagScanner scanner;
        if (!scanner.Scan(text, at, markup.size()))
            continue;
        for (const StartTagScanner::Attribute& attribute : scanner.Attributes())
        {
            const std::string name = markup.substr(attribute.nameBegin, attribute.nameEnd - attribute.nameBegin);
            const std::string prefix = prefixOf(name);
            // An unprefixed attribute is in no namespace, so unlike an unprefixed element it adds
            // nothing; xml is bound by definition.
            if (!prefix.empty() && prefix != "xmlns" && prefix != "xml")
                prefixes.insert(prefix);
        }
    }
    return prefixes;
}

// The qualified name as written of an attribute path's last step (.../@p:name).
std::string AttributeName(const std::string& path) { return path.substr(path.rfind("/@") + 2); }
} // namespace

// Walks depth first with its own stack instead of recursion: a pair of elements found by Take puts
// its frame on top, and the parent's remaining steps wait until that frame is used up. False means
// that a needed piece of the other document could not be converted to UTF-8; edits added up to
// then stay in the list.
bool EditFinder::Run()
{
    _Frames.push_back(Frame{-1, -1, Steps(-1, -1)});
    while (!_Frames.empty())
    {
        Frame& frame = _Frames.back();
        if (frame.next == frame.steps.size())
        {
            _Frames.pop_back();
            continue;
        }
        // Take may push a frame, which moves this one: it gets copies.
        const AlignStep step = frame.steps[frame.next++];
        if (step.first < 0)
        {
            // Nodes inserted at one place are one insert, in the other document's order, so that
            // its texts and elements keep their order and a text does not join its neighbour.
            std::vector<std::int32_t> inserted{step.second};
            // Only steps that follow each other and name the same base child are joined; Steps has
            // put the inserts in the other document's order before.
            while (frame.next < frame.steps.size() && frame.steps[frame.next].first < 0 &&
                   frame.steps[frame.next].other == step.other)
                inserted.push_back(frame.steps[frame.next++].second);
            if (!Insert(frame.parent1, step.other, inserted))
                return false;
            continue;
        }
        if (!Take(step))
            return false;
    }
    return true;
}

// Adds one edit that replaces the base's root element with the other's, leaving what stands around
// the root alone. Fails when either document has no element at its top or the new root cannot be
// converted.
bool EditFinder::ReplaceRoots()
{
    const auto rootOf = [](const DocumentTree& tree)
    {
        for (const std::int32_t node : tree.Children(-1))
            if (tree.Node(node).Type() == SAXStartElementEventType)
                return node;
        return std::int32_t(-1);
    };
    const std::int32_t root1 = rootOf(_Base.Tree());
    const std::int32_t root2 = rootOf(_Other.Tree());
    return root1 >= 0 && root2 >= 0 && ReplaceElement(root1, root2);
}

// Aligns the children of a pair of parents, then adjusts where the inserts go and in which order.
// Though const, it changes the base document by noting the deleted children, which InsertNeighbour
// skips when an insert goes to the end.
std::vector<AlignStep> EditFinder::Steps(std::int32_t parent1, std::int32_t parent2) const
{
    std::vector<AlignStep> steps = _Aligner.Align(parent1, parent2);
    for (const AlignStep& step : steps)
        if (step.first >= 0 && step.second < 0)
            _Base.NoteDeleted(step.first);
    // Both lists hold indexes into steps, so a step can be changed in place; only elements are
    // listed as deletes, since only they lend their place to an inserted element.
    std::vector<std::size_t> inserts;
    std::vector<std::size_t> deletes;
    for (std::size_t at = 0; at < steps.size(); ++at)
    {
        if (steps[at].first < 0)
            inserts.push_back(at);
        else if (steps[at].second < 0 && _Base.Tree().Node(steps[at].first).Type() == SAXStartElementEventType)
            deletes.push_back(at);
    }
    // Where children pair in any order, an inserted element takes the place of a deleted one, where
    // the texts around it stay apart; elsewhere a text around a deleted node would join the next one.
    if (parent1 >= 0 && _Matching.Unordered(parent1, parent2))
    {
        const std::vector<std::int32_t> children1 = _Base.Tree().Children(parent1);
        std::size_t taken = 0;
        for (const std::size_t insert : inserts)
        {
            if (taken == deletes.size() || _Other.Tree().Node(steps[insert].second).Type() != SAXStartElementEventType)
                continue;
            // The insert is placed before the child that follows the deleted one: with children a,
            // b, c and b deleted, the new element goes before c, and with c deleted it goes to the
            // end (-1). The first inserted element takes the first deleted one's place, the second
            // the next, until the deletes run out.
            const auto deleted = std::find(children1.begin(), children1.end(), steps[deletes[taken++]].first);
            steps[insert].other = deleted + 1 == children1.end() ? -1 : *(deleted + 1);
        }
    }
    // Inserts at one place go in the other document's order, which keeps its texts apart too.
    std::vector<AlignStep> inserted;
    // Only the slots that held inserts are filled again, so the other steps keep their positions.
    // Slots 2 and 5 holding nodes 9 and 7 end up with 7 and 9, each with its own place to go.
    for (const std::size_t insert : inserts)
        inserted.push_back(steps[insert]);
    std::stable_sort(inserted.begin(), inserted.end(),
                     [](const AlignStep& a, const AlignStep& b) { return a.second < b.second; });
    for (std::size_t at = 0; at < inserts.size(); ++at)
        steps[inserts[at]] = inserted[at];
    return steps;
}

// Expects a step with a base node, as Run handles the pure inserts itself. Two leaves that are not
// marked equal are compared once more under the matching before an edit is made.
bool EditFinder::Take(AlignStep step)
{
    if (step.equal)
        return true;
    if (step.second < 0)
    {
        Delete(step.first);
        return true;
    }
    if (_Matching.Tree1().Node(step.first).Type() == SAXStartElementEventType)
    {
        TakeElements(step.first, step.second);
        return true;
    }
    return _Matching.NodesEqual(step.first, step.second) || ReplaceLeaf(step.first, step.second);
}

// Joins the source markup of nodes2, which must not be empty, into one edit. The nodes are
// children of one parent and so see the same outer bindings, which is why dropping equal pairs is
// enough to keep one URI per prefix.
bool EditFinder::Insert(std::int32_t parent1, std::int32_t other, const std::vector<std::int32_t>& nodes2)
{
    std::string markup;
    std::vector<std::pair<std::string, std::string>> namespaces;
    for (const std::int32_t node2 : nodes2)
    {
        std::string node;
        // Conversion comes before Add, so a failure leaves no half-filled edit behind.
        if (!_Other.Utf8Of(_Other.RangeOf(node2), node))
            return false;
        if (_Other.Tree().Node(node2).Type() == SAXStartElementEventType)
            for (auto& binding : NeededBindings(node2, node))
                if (std::find(namespaces.begin(), namespaces.end(), binding) == namespaces.end())
                    namespaces.push_back(std::move(binding));
        markup += node;
    }
    qelxml::Edit& edit = Add(EditKind::Insert, _Base.Paths().Of(parent1));
    const auto isText = [this](std::int32_t node) { return _Other.Tree().Node(node).Type() == SAXCharactersEventType; };
    const bool text = isText(nodes2.front());
    const bool endsWithText = isText(nodes2.back());
    // Left unset, before means that the insert goes to the end of the parent.
    if (other >= 0)
        edit.before = _Base.Paths().Of(other);
    // The first and last nodes decide whether the markup would join a blank text on either side,
    // which the range then takes in.
    edit.range = _Base.InsertRange(parent1, other, _IgnoreWhitespace, text, endsWithText);
    edit.namespaces = std::move(namespaces);
    edit.newValue = std::move(markup);
    return true;
}

// Keeps a fingerprint of the whole subtree as the old value, so that a change anywhere below the
// node can be noticed when the edit is applied.
void EditFinder::Delete(std::int32_t node1)
{
    qelxml::Edit& edit = Add(EditKind::Delete, _Base.Paths().Of(node1));
    edit.oldValue = SubtreeFingerprint(_Base.Tree().Node(node1));
    edit.range = _Base.RangeOf(node1);
}

// A text is edited by its value, joined over its records, and any other leaf by its source markup.
// Only the second kind needs the other document's bytes, so only it can fail here.
bool EditFinder::ReplaceLeaf(std::int32_t node1, std::int32_t node2)
{
    const TreeNode& leaf1 = _Base.Tree().Node(node1);
    if (leaf1.Type() == SAXCharactersEventType)
    {
        qelxml::Edit& edit = Add(EditKind::ReplaceText, _Base.Paths().Of(node1));
        edit.oldValue = Utf8(JoinedText(_Base.Tree(), leaf1));
        edit.newValue = Utf8(JoinedText(_Other.Tree(), _Other.Tree().Node(node2)));
        edit.range = _Base.RangeOf(node1);
        return true;
    }
    std::string markup;
    if (!_Other.Utf8Of(_Other.RangeOf(node2), markup))
        return false;
    qelxml::Edit& edit = Add(EditKind::ReplaceNode, _Base.Paths().Of(node1));
    edit.oldValue = _Base.Places().Of(node1).node;
    edit.newValue = std::move(markup);
    edit.range = _Base.RangeOf(node1);
    return true;
}

void EditFinder::TakeElements(std::int32_t element1, std::int32_t element2)
{
    // The hashes rule out most unequal pairs cheaply; equal hashes are confirmed by a real
    // comparison, since different subtrees can share one.
    if (_Matching.Tree1().Node(element1).hash == _Matching.Tree2().Node(element2).hash &&
        _Matching.SubtreesEqual(element1, element2))
        return;
    // The steps are needed before the choice below, as three of its tests look at them.
    std::vector<AlignStep> steps = Steps(element1, element2);
    // A CDATA mark is no node that a path can name, texts that a splice would join are one text where
    // the other document has two, and a declaration removed would unbind what stays: such content is
    // replaced whole.
    const bool loneMark =
        std::any_of(steps.begin(), steps.end(), [this](const AlignStep& step) { return IsLoneMark(step); });
    // Content that an entity reference brought in has no bytes of its own: its element is replaced.
    if (loneMark || !KeepsTextsApart(element1, element2, steps) || !StepsSpliceable(steps) ||
        (_KeepDeclarations && DropsDeclarations(element1, element2)))
    {
        // The new markup brings its own attributes and children, so neither attribute edits nor a
        // frame may follow.
        ReplaceElement(element1, element2);
        return;
    }
    TakeAttributes(element1, element2);
    _Frames.push_back(Frame{element1, element2, std::move(steps)});
}

// Plays the steps through on the base's children to see whether two texts would end up side by
// side. Only unordered children need this; there, a text that is itself inserted or deleted is
// refused at once, as its neighbours are not fixed.
bool EditFinder::KeepsTextsApart(std::int32_t element1, std::int32_t element2,
                                 const std::vector<AlignStep>& steps) const
{
    if (!_Matching.Unordered(element1, element2))
        return true;
    std::vector<bool> deleted;
    const std::vector<std::int32_t> children1 = _Base.Tree().Children(element1);
    const auto indexOf = [&children1](std::int32_t node)
    { return static_cast<std::size_t>(std::find(children1.begin(), children1.end(), node) - children1.begin()); };
    // Per child of the base, the number of nodes inserted before it (the last entry: at the end).
    std::vector<int> insertedBefore(children1.size() + 1, 0);
    deleted.resize(children1.size(), false);
    for (const AlignStep& step : steps)
    {
        if (step.first < 0)
        {
            if (_Other.Tree().Node(step.second).Type() == SAXCharactersEventType)
                return false;
            // The step's place is a base child, counted at that child's index, or the end, counted
            // in the extra last entry.
            ++insertedBefore[step.other >= 0 ? indexOf(step.other) : children1.size()];
        }
        else if (step.second < 0)
        {
            if (_Base.Tree().Node(step.first).Type() == SAXCharactersEventType)
                return false;
            deleted[indexOf(step.first)] = true;
        }
    }
    // The children as they stand after the edits: two texts side by side would be one.
    bool lastIsText = false;
    // For text, b, text with b deleted, the second text meets the first and the result is false.
    // With an element inserted before the second text, insertedBefore[2] is 1, which parts them,
    // and the result is true.
    for (std::size_t at = 0; at < children1.size(); ++at)
    {
        if (insertedBefore[at] > 0)
            lastIsText = false;
        if (deleted[at])
            continue;
        const bool text = _Base.Tree().Node(children1[at]).Type() == SAXCharactersEventType;
        if (text && lastIsText)
            return false;
        lastIsText = text;
    }
    return true;
}

// A prefix bound to another URI counts as dropped too: p bound to u1 in the base and to u2 in the
// other gives true. Declarations that only the other element makes do not matter.
bool EditFinder::DropsDeclarations(std::int32_t element1, std::int32_t element2) const
{
    const std::map<std::string, std::string> declared2 = _Other.DeclarationsOf(element2);
    for (const auto& [prefix, uri] : _Base.DeclarationsOf(element1))
    {
        const auto kept = declared2.find(prefix);
        if (kept == declared2.end() || kept->second != uri)
            return true;
    }
    return false;
}

// Checks the base nodes that the edits would touch: those deleted, replaced or gone into, and the
// child an insert goes before. An insert at the end names no child, so there is nothing to check
// for it.
bool EditFinder::StepsSpliceable(const std::vector<AlignStep>& steps) const
{
    for (const AlignStep& step : steps)
    {
        if (step.equal)
            continue;
        if (step.first >= 0 && !_Base.Spliceable(step.first))
            return false;
        if (step.first < 0 && step.other >= 0 && !_Base.Spliceable(step.other))
            return false;
    }
    return true;
}

// A mark that is paired with a node of the other document needs no edit of its own; only one that
// is inserted or deleted counts.
bool EditFinder::IsLoneMark(const AlignStep& step) const
{
    const auto isMark = [](const TreeNode& node)
    { return node.Type() == SAXStartCDATAEventType || node.Type() == SAXEndCDATAEventType; };
    return (step.first < 0 && isMark(_Other.Tree().Node(step.second))) ||
           (step.second < 0 && isMark(_Base.Tree().Node(step.first)));
}

// Also serves ReplaceRoots. The old value is the fingerprint of the whole base element, as for a
// delete.
bool EditFinder::ReplaceElement(std::int32_t element1, std::int32_t element2)
{
    std::string markup;
    if (!_Other.Utf8Of(_Other.RangeOf(element2), markup))
        return false;
    qelxml::Edit& edit = Add(EditKind::ReplaceNode, _Base.Paths().Of(element1));
    edit.oldValue = SubtreeFingerprint(_Base.Tree().Node(element1));
    // Has to read markup before the next line moves it into the edit.
    edit.namespaces = NeededBindings(element2, markup);
    edit.newValue = std::move(markup);
    edit.range = _Base.RangeOf(element1);
    return true;
}

// Merges the two attribute lists by name, which works only while both are sorted in that order.
// With a and c in the base and b and c in the other, a is removed, b is added and the values of c
// are compared.
void EditFinder::TakeAttributes(std::int32_t element1, std::int32_t element2)
{
    const std::vector<KeptAttribute> attributes1 = KeptAttributes(_Base.Tree(), element1);
    const std::vector<KeptAttribute> attributes2 = KeptAttributes(_Other.Tree(), element2);
    const ComparisonRules* rules = _Base.Tree().Rules();
    // Under rules, values that the rules hold equal make no edit, even when their characters
    // differ.
    const auto valuesDiffer = [&](const CanonicalAttribute& attribute1, const CanonicalAttribute& attribute2)
    {
        return rules != nullptr ? !rules->Values().Equal(attribute1.value, attribute2.value, false)
                                : attribute1.value != attribute2.value;
    };
    // The attribute's own name serves for matching; the edit takes the qualified name from the end
    // of the attribute's path in the base.
    const auto name1 = [&](const CanonicalAttribute& attribute)
    { return AttributeName(_Base.Places().AttributeOf(element1, attribute.name, attribute.value).path); };
    std::size_t at1 = 0;
    std::size_t at2 = 0;
    while (at1 < attributes1.size() || at2 < attributes2.size())
    {
        const bool has1 = at1 < attributes1.size();
        const bool has2 = at2 < attributes2.size();
        if (has1 && (!has2 || attributes1[at1].attribute.name < attributes2[at2].attribute.name))
        {
            const CanonicalAttribute& attribute = attributes1[at1++].attribute;
            qelxml::Edit& edit = Add(EditKind::RemoveAttribute, _Base.Paths().Of(element1));
            edit.attribute = name1(attribute);
            edit.oldValue = Utf8(attribute.value);
            edit.range = _Base.StartTagOf(element1);
        }
        else if (has2 && (!has1 || attributes2[at2].attribute.name < attributes1[at1].attribute.name))
        {
            const CanonicalAttribute& attribute = attributes2[at2++].attribute;
            qelxml::Edit& edit = Add(EditKind::AddAttribute, _Base.Paths().Of(element1));
            // The name is the one the other document uses, whose prefix may mean nothing in the
            // base, so the binding goes along with the edit.
            edit.attribute = AttributeName(_Other.Places().AttributeOf(element2, attribute.name, attribute.value).path);
            edit.newValue = Utf8(attribute.value);
            edit.range = _Base.StartTagOf(element1);
            edit.namespaces = AttributeBinding(element2, edit.attribute);
        }
        else
        {
            const CanonicalAttribute& attribute1 = attributes1[at1++].attribute;
            const CanonicalAttribute& attribute2 = attributes2[at2++].attribute;
            if (!valuesDiffer(attribute1, attribute2))
                continue;
            qelxml::Edit& edit = Add(EditKind::SetAttribute, _Base.Paths().Of(element1));
            edit.attribute = name1(attribute1);
            edit.oldValue = Utf8(attribute1.value);
            edit.newValue = Utf8(attribute2.value);
            edit.range = _Base.StartTagOf(element1);
        }
    }
}

// Lists the bindings that markup takes from outside node2. For <p:a><q:b xmlns:q="u"/></p:a>, p is
// listed when an ancestor binds it, while q is left out unless an ancestor binds it as well.
std::vector<std::pair<std::string, std::string>> EditFinder::NeededBindings(std::int32_t node2,
                                                                            const std::string& markup)
{
    std::vector<std::pair<std::string, std::string>> needed;
    const std::int32_t parent2 = _Other.Tree().Node(node2).parent;
    const std::map<std::string, std::string> outside =
        parent2 >= 0 ? _Other.BindingsOf(parent2) : std::map<std::string, std::string>();
    const std::map<std::string, std::string> own = _Other.DeclarationsOf(node2);
    for (const std::string& prefix : UsedPrefixes(markup))
    {
        // Declared on the node itself, the markup carries it.
        if (own.count(prefix) != 0)
            continue;
        const auto inScope = outside.find(prefix);
        const std::string uri = inScope != outside.end() ? inScope->second : std::string();
        // An empty prefix is listed even without a URI, which records that the unprefixed names
        // are in no namespace; a prefix that nothing outside binds is left out.
        if (!uri.empty() || prefix.empty())
            needed.emplace_back(prefix, uri);
    }
    return needed;
}

std::vector<std::pair<std::string, std::string>> EditFinder::AttributeBinding(std::int32_t element2,
                                                                              const std::string& name) const
{
    const std::size_t colon = name.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
    if (prefix.empty() || prefix == "xml" || prefix == "xmlns")
        return {};
    // Starts at the element itself, unlike NeededBindings, because the edit carries only the
    // attribute and not the tag that may declare its prefix.
    const std::map<std::string, std::string> bindings = _Other.BindingsOf(element2);
    const auto bound = bindings.find(prefix);
    if (bound == bindings.end())
        return {};
    return {{prefix, bound->second}};
}

// Callers fill the returned edit before they add another, as a further push may move the edits and
// leave the reference dangling.
qelxml::Edit& EditFinder::Add(qelxml::EditKind kind, std::string target)
{
    _Edits.push_back(qelxml::Edit());
    qelxml::Edit& edit = _Edits.back();
    edit.kind = kind;
    edit.target = std::move(target);
    return edit;
}
