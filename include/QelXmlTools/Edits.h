#pragma once

// Edits: the changes that turn one XML document (the base) into another, as operations on the nodes
// of the base, and their application to a document by splicing its bytes. The edits are found by the
// alignment that Compare makes when it lists every difference, under the same options and rules, so
// that applying the edits of base and other to base gives a document that Compare finds equivalent
// to other under those options. Nothing is printed and no exception leaves a call. Strings are UTF-8.

#include "Compare.h"
#include "QELXMLToolsExport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelxml
{

// What an edit does to its target.
enum class EditKind
{
    // A text node's value becomes newValue.
    ReplaceText,
    // An existing attribute's value becomes newValue.
    SetAttribute,
    // An attribute goes.
    RemoveAttribute,
    // An attribute the element lacks is added with newValue.
    AddAttribute,
    // A comment, a processing instruction, or an element that edits of its parts cannot change alone
    // (its content gains or loses CDATA marks, a namespace declaration of it goes or changes, an
    // unordered list would join two of its texts, an entity reference brought its content in), is
    // replaced by the markup in newValue.
    ReplaceNode,
    // A node goes with its subtree.
    Delete,
    // The markup in newValue goes into the element target, before the child before (or at its end).
    Insert,
    // A subtree goes to another place. Not made yet: a move is a Delete and an Insert.
    Move
};

// The name of a kind as patches write it: "replace-text", "set-attribute", ...
QEL_XMLTOOLS_API const char* EditKindName(EditKind kind) noexcept;
// The kind of a name, or nothing for a name that is none.
QEL_XMLTOOLS_API std::optional<EditKind> EditKindOf(const std::string& name) noexcept;

// Bytes [begin, end) of a document, counted in the document's own encoding.
struct ByteRange
{
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// One operation on one node of the base.
//
// Paths are absolute XPath location paths as Compare's places write them (/order[1]/item[2]), except
// that a step among the children of an element that an unordered rule with a key covers names the
// child by its key where the key is unique among them (item[@sku='YST-01']), so that the edit still
// finds its node in a document where the list was reordered.
struct Edit
{
    EditKind kind = EditKind::ReplaceText;
    // The node the edit changes: a text, comment, instruction or element; for an attribute edit, its
    // element; for an insert, the element the markup goes into ("/" for the document itself).
    std::string target;
    // For an insert: the path of the child the markup goes before; empty for the end of target.
    std::string before;
    // For an attribute edit: the attribute's qualified name as written.
    std::string attribute;
    // What the edit expects to find, which Apply checks before it changes anything: the text
    // (replace-text), the value (set-attribute, remove-attribute), the text form of a comment or
    // instruction as Compare's places show it (replace-node), or the fingerprint of the subtree under
    // the options (delete, and replace-node of an element). Empty for add-attribute and insert.
    std::string oldValue;
    // What the edit puts there: the new text or value, or the markup of the new node (replace-node,
    // insert) as the other document has it.
    std::string newValue;
    // For an add-attribute with a prefix: that prefix and its URI, which Apply binds if the element
    // does not. For an insert or replace-node: the namespace declarations the markup relies on (prefix, or empty for the
    // default namespace, and URI) that the other document made outside it. Apply declares on the
    // inserted markup those that the document does not already make where the markup goes.
    std::vector<std::pair<std::string, std::string>> namespaces;
    // Where target stands in the base: a node's bytes from its first to its last, an element's start
    // tag for an attribute edit, and for an insert the empty range where the markup goes. A view of
    // the base or a merge may rely on it; Apply finds its targets by path.
    ByteRange range;
};

// The result of Diff.
struct EditScript
{
    // In document order of the base.
    std::vector<Edit> edits;
    // Set when a document could not be read or the options are not sound; edits are then empty.
    std::optional<Failure> failure;
};

// The edits that turn base into other under options (maxDifferences is not read: every difference
// becomes an edit). They are checked on base: where they would not give other (texts that splices
// join in a way they do not foresee), one replace-node of the root element takes their place. The
// failure names base as document 1 and other as document 2.
QEL_XMLTOOLS_API EditScript Diff(const Document& base, const Document& other, const Options& options = {});

// An edit that Apply could not make.
struct Conflict
{
    // The 0-based index of the edit in the list given.
    std::size_t edit = 0;
    // Its target, and why it conflicts ("no such node", "the value is \"b\", not \"a\"", ...).
    std::string target;
    std::string reason;
};

// The result of Apply.
struct Patched
{
    // The document with every edit that did not conflict applied, in the document's own encoding:
    // every byte outside the nodes an edit touches is the document's. Empty on a failure.
    std::string bytes;
    // The edits that conflicted, in the order given; none were made.
    std::vector<Conflict> conflicts;
    // The number of edits made.
    std::size_t applied = 0;
    // Set when the document could not be read (document 1) or the options are not sound.
    std::optional<Failure> failure;
};

// Applies edits, found by Diff under options, to document. Each edit is located by its path and
// checked against its old value; one that does not find what it expects is a conflict, and the others
// are still made (a caller that wants all or nothing looks at conflicts). Inserted markup is written in
// the document's encoding, with character references for what the encoding cannot hold; a changed
// attribute keeps the quote character the document used.
QEL_XMLTOOLS_API Patched Apply(const std::vector<Edit>& edits, const Document& document, const Options& options = {});

} // namespace qelxml
