#pragma once

// Merge: a three-way merge of XML documents. The edits that turn the base into theirs are found as
// Diff finds them and carried onto ours, byte for byte as Apply splices them, so that every byte of
// ours that theirs did not change stays as it was. Nothing is printed and no exception leaves a call.

#include "Compare.h"
#include "Edits.h"
#include "QELXMLToolsExport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qelxml
{

// How a conflict is written into the merged document.
enum class ConflictStyle
{
    // Lines of '<', '=' and '>' around ours's and theirs's version, as git writes them; the result is
    // no longer well-formed until someone resolves it.
    Git,
    // Processing instructions around both versions, so that the result stays well-formed; two
    // versions of the root element stand, with the instructions, inside one element
    // <qelxmlmerge-conflict>.
    Xml
};

struct MergeOptions
{
    // What counts as a change: relaxations and rules, as for Compare and Diff (maxDifferences and
    // placeholders are not read).
    Options comparison;
    ConflictStyle style = ConflictStyle::Git;
    // The length of git's markers.
    std::size_t markerSize = 7;
    // The labels after the opening and closing markers.
    std::string oursLabel = "ours";
    std::string theirsLabel = "theirs";
};

// A place where ours and theirs changed the base in ways that do not agree.
struct MergeConflict
{
    // The path in the base of the element whose two versions the conflict shows ("/" for the whole
    // document).
    std::string path;
    // Why: "both changed the text", "ours deleted what theirs changed", ...
    std::string reason;
};

struct Merged
{
    // The merged document in ours's encoding, with each conflict written as options.style says; empty
    // on a failure.
    std::string bytes;
    // In document order of the base; none when the merge is clean.
    std::vector<MergeConflict> conflicts;
    // Set when a document could not be read (document 1 is the base, 2 ours, 3 theirs) or the options
    // are not sound.
    std::optional<Failure> failure;
};

// Merges theirs's changes of base into ours. Two changes agree when they are the same change. They
// conflict when they change the same text, attribute or node differently, when one deletes what the
// other changes, or when both insert at one place of content whose order counts; where an unordered
// rule covers the parent, both insertions are kept, ours's first.
QEL_XMLTOOLS_API Merged Merge(const Document& base, const Document& ours, const Document& theirs,
                              const MergeOptions& options = {});

} // namespace qelxml
