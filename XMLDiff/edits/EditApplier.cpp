/*
 * Applies a patch to a document by splicing new bytes into the old ones, so that whatever no edit
 * touches is copied byte for byte. Each edit is first planned alone: its target is located, the
 * old content is compared with what the patch expects, and a Splice records the byte range to
 * replace and the bytes to put there. An edit that cannot be planned becomes a conflict and the
 * others go on. The splices are then sorted, joined, freed of overlaps and, where white space does
 * not count, widened over indentation, before one pass writes the result. Planning relies on the
 * tree and offsets of the unchanged document, with the patch's namespace declarations and deletes
 * noted beforehand.
 */
#include "edits/EditApplier.h"

#include "alignment/RuledValues.h"
#include "edits/DeletedIndentation.h"
#include "edits/MarkupOutline.h"
#include "edits/MarkupText.h"
#include "edits/StartTagScanner.h"
#include "edits/SubtreeFingerprint.h"
#include "string/QELUnicodeString.h"

#include <algorithm>

namespace
{
using qelxml::EditKind;

std::string Utf8(std::u16string_view text) { return QELUnicodeString(text.data(), text.size()).ToUTF8(); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Builds messages such as: the text is "b", not "a".
std::string Unexpected(const char* what, const std::string& found, const std::string& expected)
{
    return std::string(what) + " is " + Quoted(found) + ", not " + Quoted(expected);
}
} // namespace

EditApplier::EditApplier(EditDocument& document, bool ignoreCData, bool ignoreWhitespace)
    : _Document(document), _IgnoreCData(ignoreCData), _IgnoreWhitespace(ignoreWhitespace), _Nodes(document)
{
}

void EditApplier::Apply(const std::vector<qelxml::Edit>& edits, qelxml::Patched& patched)
{
    // Both notes are taken over the whole patch before any edit is planned, because planning one
    // edit may depend on a declaration or a delete that stands later in the list.
    NotePatchDeclarations(edits);
    for (const qelxml::Edit& edit : edits)
        if (const std::optional<std::int32_t> node = Locate(edit.target); node && edit.kind == EditKind::Delete)
            _Document.NoteDeleted(*node);
    std::vector<Splice> splices;
    for (std::size_t index = 0; index < edits.size(); ++index)
    {
        Splice splice;
        splice.edit = index;
        // An Outcome holds the words of a conflict, and an empty one means the splice is ready.
        if (Outcome conflict = Plan(edits[index], splice))
            patched.conflicts.push_back(qelxml::Conflict{index, edits[index].target, std::move(*conflict)});
        else
            splices.push_back(std::move(splice));
    }
    // Inserts at one place keep the patch's order, and come before what an edit there replaces.
    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b)
                     { return a.begin != b.begin ? a.begin < b.begin : a.end < b.end; });
    // Needs the sorted order, in which inserts at the same range stand next to each other. It runs
    // before DropOverlaps, which would otherwise take two inserts into one empty element for
    // rivals when their ranges are not empty.
    JoinInserts(splices);
    DropOverlaps(splices, edits, patched.conflicts);
    // Comes after the overlaps are gone, since TakeIndentationOfDeletes compares a range only with
    // its direct neighbours and expects them in order.
    if (_IgnoreWhitespace)
        TakeIndentation(splices);
    // Planning reports conflicts in the patch's order but DropOverlaps in the order of position,
    // so they are sorted together by edit.
    std::sort(patched.conflicts.begin(), patched.conflicts.end(),
              [](const qelxml::Conflict& a, const qelxml::Conflict& b) { return a.edit < b.edit; });
    const std::string& bytes = _Document.Bytes().bytes;
    // The end of the last range replaced, up to which the old bytes are dealt with. The splices
    // are sorted and do not overlap, so begin is at least copied and the unsigned subtraction
    // below cannot wrap. With 30 bytes and one splice from 10 to 20 that writes 3, the loop copies
    // 0 to 10 and writes the 3, and the last append adds 20 to 30, giving 23.
    std::uint64_t copied = 0;
    for (const Splice& splice : splices)
    {
        patched.bytes.append(bytes, copied, splice.begin - copied);
        patched.bytes += splice.opening + splice.bytes + splice.closing;
        copied = splice.end;
    }
    patched.bytes.append(bytes, copied, std::string::npos);
    // An edit enters the conflicts at most once, either from Plan or from DropOverlaps, so the
    // difference cannot go below zero.
    patched.applied = edits.size() - patched.conflicts.size();
}

// Lends the splices to TakeIndentationOfDeletes as plain ranges and copies the widened ranges
// back. The three vectors share their indexes with splices, and the pointers are taken only once
// ranges has stopped growing, because growth would move its elements.
void EditApplier::TakeIndentation(std::vector<Splice>& splices) const
{
    std::vector<qelxml::ByteRange> ranges;
    std::vector<bool> deletes;
    for (const Splice& splice : splices)
    {
        ranges.push_back(splice.Range());
        deletes.push_back(splice.deletes);
    }
    std::vector<qelxml::ByteRange*> pointers;
    for (qelxml::ByteRange& range : ranges)
        pointers.push_back(&range);
    TakeIndentationOfDeletes(_Document, pointers, deletes);
    for (std::size_t at = 0; at < splices.size(); ++at)
    {
        splices[at].begin = ranges[at].begin;
        splices[at].end = ranges[at].end;
    }
}

// Merges inserts into the same empty-element tag. Each of them carries the opening and closing
// that turn the tag into a pair, and these may be written only once, so the later insert adds just
// its bytes to the earlier one. A splice without a closing is left as it is.
void EditApplier::JoinInserts(std::vector<Splice>& splices)
{
    std::vector<Splice> joined;
    for (Splice& splice : splices)
    {
        if (!joined.empty() && !splice.closing.empty() && joined.back().closing == splice.closing &&
            joined.back().begin == splice.begin && joined.back().end == splice.end)
        {
            joined.back().bytes += splice.bytes;
            continue;
        }
        joined.push_back(std::move(splice));
    }
    splices = std::move(joined);
}

// Keeps the first of the splices that overlap, in sorted order, and reports the others. After 10
// to 20, a splice from 15 to 18 is dropped while one that begins at 20 stays. Of two that begin at
// the same place the shorter is kept, unless it is empty, when both are. An edit inside a deleted
// node is dropped this way too.
void EditApplier::DropOverlaps(std::vector<Splice>& splices, const std::vector<qelxml::Edit>& edits,
                               std::vector<qelxml::Conflict>& conflicts) const
{
    std::vector<Splice> kept;
    for (Splice& splice : splices)
    {
        if (!kept.empty() && splice.begin < kept.back().end)
        {
            conflicts.push_back(qelxml::Conflict{splice.edit, edits[splice.edit].target, "overlaps another edit"});
            continue;
        }
        kept.push_back(std::move(splice));
    }
    splices = std::move(kept);
}

// Checks what holds for every kind of edit and passes on to the method for its kind, which fills
// splice. When words are returned instead, Apply discards the splice, so a half-filled one does no
// harm.
EditApplier::Outcome EditApplier::Plan(const qelxml::Edit& edit, Splice& splice)
{
    const std::optional<std::int32_t> node = Locate(edit.target);
    if (!node)
        return std::string("no node at this path");
    // Inserts go first because the document itself, a negative node, may be their parent, while
    // the other kinds need a real node.
    if (edit.kind == EditKind::Insert)
        return Insert(*node, edit, splice);
    if (*node < 0)
        return std::string("the document itself cannot be changed so");
    // Text that comes from an entity reference has no bytes of its own at this place in the
    // document that could be replaced.
    if (!_Document.Spliceable(*node))
        return std::string("the node comes from an entity reference");
    const SAXEventType type = _Document.Tree().Node(*node).Type();
    switch (edit.kind)
    {
    case EditKind::ReplaceText:
        if (type != SAXCharactersEventType)
            return std::string("not a text");
        return ReplaceText(*node, edit, splice);
    case EditKind::SetAttribute:
    case EditKind::RemoveAttribute:
    case EditKind::AddAttribute:
        if (type != SAXStartElementEventType)
            return std::string("not an element");
        return ChangeAttribute(*node, edit, splice);
    case EditKind::ReplaceNode: return ReplaceNode(*node, edit, splice);
    case EditKind::Delete:
    // A move is carried out here as the removal of the node at the target, with the same
    // comparison as a delete.
    case EditKind::Move: return Delete(*node, edit, splice);
    case EditKind::Insert: break;
    }
    return std::string("an edit of an unknown kind");
}

std::optional<std::int32_t> EditApplier::Locate(const std::string& path) const { return _Nodes.Find(path); }

EditApplier::Outcome EditApplier::ReplaceText(std::int32_t node, const qelxml::Edit& edit, Splice& splice)
{
    const TreeNode& text = _Document.Tree().Node(node);
    // Compares the joined text of the tree with the patch's old value, so both sides are free of
    // escapes and section marks.
    const std::string found = Utf8(JoinedText(_Document.Tree(), text));
    if (found != edit.oldValue)
        return Unexpected("the text", found, edit.oldValue);
    const qelxml::ByteRange range = _Document.RangeOf(node);
    splice.begin = range.begin;
    splice.end = range.end;
    // Inside a section that counts, the new text stays there; joined, the range took the marks in.
    const bool inCData = !_IgnoreCData && _Document.RecordIs(text.position - 1, SAXStartCDATAEventType);
    const std::string written = inCData ? CDataText(edit.newValue) : EscapedText(edit.newValue);
    // Character references are not recognised inside a CDATA section, so they are allowed only
    // outside one.
    if (!Encode(written, !inCData, splice.bytes))
        return std::string("the new text cannot be written in the document's encoding");
    return std::nullopt;
}

// Finds the attribute by scanning the bytes of the start tag, as an edit needs the exact places of
// its name, value and quotes. Adding requires that the attribute is absent; changing and removing
// require that it is present with the old value.
EditApplier::Outcome EditApplier::ChangeAttribute(std::int32_t element, const qelxml::Edit& edit, Splice& splice)
{
    const qelxml::ByteRange tag = _Document.StartTagOf(element);
    StartTagScanner scanner;
    std::string name;
    // The name is put into the document's encoding because the scanner compares it with the raw
    // bytes of the tag.
    if (!scanner.Scan(_Document.Bytes(), tag.begin, tag.end) || !Encode(edit.attribute, false, name))
        return std::string("the start tag cannot be read");
    const StartTagScanner::Attribute* attribute = scanner.Find(_Document.Bytes(), name);
    if (edit.kind == EditKind::AddAttribute)
    {
        if (attribute != nullptr)
            return "the attribute " + edit.attribute + " is there already";
        // Follows the quote style of the tag's first attribute, with a double quote where there is
        // none.
        const char quote = scanner.Attributes().empty() ? '"' : scanner.Attributes().front().quote;
        const std::string written =
            BoundAttribute(element, edit, quote) + "=" + quote + EscapedAttributeValue(edit.newValue, quote) + quote;
        // An empty range: nothing is replaced and the attribute goes in just before the tag
        // closes.
        splice.begin = splice.end = scanner.CloseAt();
        return Encode(written, true, splice.bytes) ? std::nullopt : Outcome("the value cannot be written");
    }
    if (attribute == nullptr)
        return "no attribute " + edit.attribute;
    std::string value;
    _Document.Utf8Of(qelxml::ByteRange{attribute->valueBegin, attribute->valueEnd}, value);
    // The bytes are decoded first and unescaped second, since the patch holds the value as a
    // parser would report it.
    value = UnescapedAttributeValue(value);
    if (value != edit.oldValue)
        return Unexpected("the value", value, edit.oldValue);
    if (edit.kind == EditKind::RemoveAttribute)
    {
        splice.begin = attribute->spaceBegin;
        // The value ends before its closing quote, so one code unit more is taken. With the space
        // at byte 12 and b="1" after it, valueEnd is 17 and bytes 12 to 18 go; in UTF-16 the quote
        // adds 2.
        splice.end = attribute->valueEnd + static_cast<std::uint64_t>(_Document.Bytes().unitWidth);
        return std::nullopt;
    }
    splice.begin = attribute->valueBegin;
    splice.end = attribute->valueEnd;
    if (!Encode(EscapedAttributeValue(edit.newValue, attribute->quote), true, splice.bytes))
        return std::string("the value cannot be written");
    return std::nullopt;
}

// Gives the attribute as it must be written to mean the namespace the patch names, with a leading
// space to part it from what stands before. It stays as it is when its prefix is bound to that
// URI, and otherwise takes another prefix bound to it or brings a declaration along. Only the
// first entry of namespaces is used.
std::string EditApplier::BoundAttribute(std::int32_t element, const qelxml::Edit& edit, char quote) const
{
    if (edit.namespaces.empty())
        return " " + edit.attribute;
    const auto& [prefix, uri] = edit.namespaces.front();
    const std::map<std::string, std::string> bindings = BindingsAfterEdits(element);
    const auto bound = bindings.find(prefix);
    if (bound != bindings.end() && bound->second == uri)
        return " " + edit.attribute;
    // Cuts off the prefix and its colon: p:id with the prefix p leaves id.
    const std::string local = edit.attribute.substr(prefix.size() + 1);
    // The empty prefix is passed over because a default namespace does not apply to attributes.
    for (const auto& [other, otherUri] : bindings)
        if (!other.empty() && otherUri == uri)
            return " " + other + ":" + local;
    return " xmlns:" + prefix + "=" + quote + EscapedAttributeValue(uri, quote) + quote + " " + edit.attribute;
}

EditApplier::Outcome EditApplier::ReplaceNode(std::int32_t node, const qelxml::Edit& edit, Splice& splice)
{
    const TreeNode& replaced = _Document.Tree().Node(node);
    if (replaced.Type() == SAXStartElementEventType)
    {
        // An element is compared by the fingerprint of its whole subtree, so a change deep inside
        // it also makes a conflict; other nodes are compared by their description.
        if (SubtreeFingerprint(replaced) != edit.oldValue)
            return std::string("the element differs from the one replaced");
    }
    else if (const std::string found = _Document.Places().Of(node).node; found != edit.oldValue)
        return Unexpected("the node", found, edit.oldValue);
    const qelxml::ByteRange range = _Document.RangeOf(node);
    splice.begin = range.begin;
    splice.end = range.end;
    // Declarations are worked out from the parent, as those on the replaced element disappear with
    // it.
    if (!Encode(Declared(edit.newValue, replaced.parent, edit.namespaces), true, splice.bytes))
        return std::string("the new node cannot be written in the document's encoding");
    return std::nullopt;
}

EditApplier::Outcome EditApplier::Delete(std::int32_t node, const qelxml::Edit& edit, Splice& splice)
{
    if (SubtreeFingerprint(_Document.Tree().Node(node)) != edit.oldValue)
        return std::string("the node differs from the one deleted");
    const qelxml::ByteRange range = _Document.RangeOf(node);
    splice.begin = range.begin;
    splice.end = range.end;
    // Marks the splice for TakeIndentation, which may widen only the ranges of deleted nodes.
    splice.deletes = true;
    return std::nullopt;
}

// Plans new markup under parent, before the child the patch names or at the end when it names
// none. The place and the indentation come from PlaceInsert.
EditApplier::Outcome EditApplier::Insert(std::int32_t parent, const qelxml::Edit& edit, Splice& splice)
{
    if (parent >= 0 && _Document.Tree().Node(parent).Type() != SAXStartElementEventType)
        return std::string("not an element");
    std::int32_t before = -1;
    if (!edit.before.empty())
    {
        const std::optional<std::int32_t> found = Locate(edit.before);
        // The node found must be a direct child of parent; one deeper down or elsewhere would put
        // the markup under another element.
        if (!found || *found < 0 || _Document.Tree().Node(*found).parent != parent)
            return "no child at " + edit.before;
        // May come back as -1 when no later child is kept, and the insert then counts as one at
        // the end.
        before = KeptFrom(parent, *found);
    }
    std::string indentation;
    // A text at either end of the markup takes no indentation there: it would join it.
    const std::vector<MarkupNode> nodes = TopLevelNodes(edit.newValue);
    const bool startsWithText = !nodes.empty() && nodes.front().kind == MarkupNode::Kind::Text;
    const bool endsWithText = !nodes.empty() && nodes.back().kind == MarkupNode::Kind::Text;
    PlaceInsert(parent, before, startsWithText, endsWithText, splice, indentation);
    std::string markup;
    if (!Encode(Declared(edit.newValue, parent, edit.namespaces), true, markup))
        return std::string("the markup cannot be written in the document's encoding");
    // Before a child the indentation follows the markup, because the child's own indentation
    // already stands ahead of the insert. At the end it goes in front, to part the markup from
    // what precedes it.
    if (before >= 0)
        splice.bytes = endsWithText ? markup : markup + indentation;
    else
        splice.bytes = startsWithText ? markup : indentation + markup;
    if (parent >= 0 && _Document.IsEmptyElementTag(parent))
    {
        // <a/> becomes <a>markup</a>; the end tag's name is the start tag's, as written.
        std::string close;
        if (!Encode(">", false, splice.opening) || !Encode("</", false, close))
            return std::string("the markup cannot be written in the document's encoding");
        std::string greater = splice.opening;
        // Uses the name's bytes as they stand in the document, already in its encoding, so the end
        // tag matches the start tag exactly.
        splice.closing = close + _Document.NameBytesOf(parent) + greater;
    }
    return std::nullopt;
}

std::int32_t EditApplier::KeptFrom(std::int32_t parent, std::int32_t child) const
{
    if (!_IgnoreWhitespace || !_Document.IsDeleted(child))
        return child;
    // Where white space does not count, an insert at the end goes after the last child kept, so an
    // insert before a deleted child goes before the next child kept: the two keep their order.
    const DocumentTree& tree = _Document.Tree();
    const std::int32_t end =
        parent < 0 ? static_cast<std::int32_t>(tree.Nodes().size()) : parent + tree.Node(parent).size;
    // Nodes lie in document order with each subtree in one run, so adding a node's size leads to
    // its next sibling. A deleted child at 5 with size 3 leads to 8, and the search stops at the
    // parent's end.
    for (std::int32_t sibling = child; sibling < end; sibling += tree.Node(sibling).size)
        if (!_Document.IsDeleted(sibling))
            return sibling;
    return -1;
}

// Sets the range of an insert and finds the indentation to repeat beside it. Indentation stays
// empty when white space counts or when there is no neighbour to copy from.
void EditApplier::PlaceInsert(std::int32_t parent, std::int32_t before, bool startsWithText, bool endsWithText,
                              Splice& splice, std::string& indentation) const
{
    const qelxml::ByteRange range =
        _Document.InsertRange(parent, before, _IgnoreWhitespace, startsWithText, endsWithText);
    splice.begin = range.begin;
    splice.end = range.end;
    const std::int32_t neighbour = _Document.InsertNeighbour(parent, before, _IgnoreWhitespace);
    if (!_IgnoreWhitespace || neighbour < 0)
        return;
    // The indentation is a blank text of its own: the white space that ends a text is the text's.
    const qelxml::ByteRange blank = _Document.BlankTextBefore(_Document.RangeOf(neighbour).begin);
    indentation = _Document.Bytes().bytes.substr(blank.begin, blank.end - blank.begin);
}

// Collects the prefixes in force at an element, mapped to their URIs, by walking from it up to the
// root. Both emplace and merge leave an existing entry alone, so what is added first wins. A
// negative element gives an empty map.
std::map<std::string, std::string> EditApplier::BindingsAfterEdits(std::int32_t element) const
{
    std::map<std::string, std::string> bindings;
    // The nearest declaration wins, and on one element the patch's wins over the document's.
    for (std::int32_t at = element; at >= 0; at = _Document.Tree().Node(at).parent)
    {
        const auto declared = _PatchDeclarations.find(_Document.Paths().Of(at));
        if (declared != _PatchDeclarations.end())
            for (const auto& [prefix, uri] : declared->second)
                bindings.emplace(prefix, uri);
        bindings.merge(_Document.DeclarationsOf(at));
    }
    return bindings;
}

void EditApplier::NotePatchDeclarations(const std::vector<qelxml::Edit>& edits)
{
    for (const qelxml::Edit& edit : edits)
    {
        const bool declares = edit.attribute == "xmlns" || edit.attribute.compare(0, 6, "xmlns:") == 0;
        if (!declares || (edit.kind != EditKind::AddAttribute && edit.kind != EditKind::SetAttribute))
            continue;
        // For xmlns:p the prefix is p; plain xmlns has five characters and gives the empty prefix,
        // the default namespace.
        const std::string prefix = edit.attribute.size() > 5 ? edit.attribute.substr(6) : std::string();
        _PatchDeclarations[edit.target].emplace_back(prefix, edit.newValue);
    }
}

// Adds to the markup the namespace declarations it needs but would not inherit from parent. The
// result is still UTF-8 and has to be encoded by the caller.
std::string EditApplier::Declared(const std::string& markup, std::int32_t parent,
                                  const std::vector<std::pair<std::string, std::string>>& namespaces) const
{
    const std::map<std::string, std::string> bindings = BindingsAfterEdits(parent);
    std::string declarations;
    for (const auto& [prefix, uri] : namespaces)
    {
        const auto bound = bindings.find(prefix);
        // An unbound prefix counts as bound to the empty URI, so a default namespace that is empty
        // on both sides adds nothing, while one inherited from parent is cancelled with an empty
        // declaration.
        const std::string current = bound != bindings.end() ? bound->second : std::string();
        if (current == uri)
            continue;
        declarations +=
            " xmlns" + (prefix.empty() ? std::string() : ":" + prefix) + "=\"" + EscapedAttributeValue(uri, '"') + "\"";
    }
    if (declarations.empty())
        return markup;
    // On each element at the top of the markup, from the last, so that the earlier places stand.
    DocumentBytes text;
    // The defaults of DocumentBytes, UTF-8 with one-byte units, fit the markup, which is scanned
    // before it is encoded.
    text.bytes = markup;
    std::string declared = markup;
    const std::vector<MarkupNode> nodes = TopLevelNodes(markup);
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
    {
        StartTagScanner scanner;
        if (node->kind == MarkupNode::Kind::Element && scanner.Scan(text, node->begin, markup.size()))
            declared.insert(scanner.CloseAt(), declarations);
    }
    return declared;
}

// Callers set references for text, attribute values and whole markup, and clear it for names, tag
// delimiters and CDATA sections, where XML knows no character references.
bool EditApplier::Encode(const std::string& utf8, bool references, std::string& bytes) const
{
    return _Document.Codec().FromUtf8(utf8, references, bytes);
}
