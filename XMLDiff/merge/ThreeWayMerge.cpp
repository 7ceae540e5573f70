/*
 * Merges by patching ours: edits of theirs that do not clash are rewritten to ours's paths and
 * applied, and in the same patch each conflicting region gets a mark, which is then exchanged for
 * both versions. Run reads the two sides, judges the edits and collects the regions, keyed by base
 * node. Attempt drops nested regions, translates and applies; when something misses its place it
 * grows the regions and Run tries again. Marks are numbered in the order of the regions, so the
 * map must stay unchanged between applying the patch and WriteRegions.
 */
#include "merge/ThreeWayMerge.h"

#include "edits/SubtreeFingerprint.h"
#include "merge/ConflictMarkers.h"

#include <algorithm>

namespace
{
using qelxml::Edit;
using qelxml::EditKind;

// A failure of one side's reading, with the documents numbered as the merge names them.
qelxml::Failure Renumbered(qelxml::Failure failure, int sideNumber)
{
    // Each side's reading numbers the base 1 and the side 2, so only theirs really changes, from 2
    // to 3.
    if (failure.document == 2)
        failure.document = sideNumber;
    return failure;
}

bool IsAttributeEdit(EditKind kind)
{
    return kind == EditKind::SetAttribute || kind == EditKind::RemoveAttribute || kind == EditKind::AddAttribute;
}

// The bytes of a document's top-level nodes, from the first after its document type declaration
// (the declaration and the type cannot stand inside an element) to the end of the last.
qelxml::ByteRange TopLevelContent(EditDocument& document)
{
    const std::vector<std::int32_t> nodes = document.Tree().Children(-1);
    std::string doctype;
    // The search runs over raw bytes, so the text sought must be in the document's own encoding.
    document.Codec().FromUtf8("<!DOCTYPE", false, doctype);
    const std::string& bytes = document.Bytes().bytes;
    std::size_t first = 0;
    std::uint64_t gap = 0;
    for (std::size_t at = 0; at < nodes.size(); ++at)
    {
        // For a comment, a document type, a second comment and the root, the type is found in the
        // gap before node 1, so the content starts at the second comment.
        const qelxml::ByteRange range = document.RangeOf(nodes[at]);
        // Only white space, the declarations and nodes the options leave out stand between nodes.
        if (bytes.substr(gap, range.begin - gap).find(doctype) != std::string::npos)
            first = at;
        gap = range.end;
    }
    return qelxml::ByteRange{document.RangeOf(nodes[first]).begin, document.RangeOf(nodes.back()).end};
}

// Each attempt that fails grows the regions.
constexpr int kMaxAttempts = 64;
} // namespace

std::optional<qelxml::Failure> ThreeWayMerge::Run(const qelxml::Document& base, const qelxml::Document& ours,
                                                  const qelxml::Document& theirs, qelxml::Merged& merged)
{
    if (std::optional<qelxml::Failure> failure = _Ours.Read(base, ours, _Options.comparison))
        return Renumbered(*failure, 2);
    if (std::optional<qelxml::Failure> failure = _Theirs.Read(base, theirs, _Options.comparison))
        return Renumbered(*failure, 3);
    _BaseNodes = std::make_unique<NodesByStep>(_Ours.Base());
    // Node numbers of ours's base tree are also used with theirs's counterparts. That works
    // because both sides read the same base with the same options, and it must stay so.
    _Fates = EditClashes(_Ours.Base().Tree(), *_BaseNodes).Judge(_Ours.Edits(), _Theirs.Edits());
    Regions regions;
    for (const TheirsEdit& fate : _Fates)
        if (fate.fate == TheirsEdit::Fate::Conflict)
            Mark(regions, fate.region, fate.reason, fate.startTag);
    std::optional<qelxml::Failure> failure;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt)
    {
        // Edits that keep missing their places leave both documents whole to choose from.
        if (attempt + 1 == kMaxAttempts)
            regions.emplace(-1, Region{"the changes could not be placed in ours", false});
        // True means finished, with either merged or failure filled in; false means that the
        // regions have grown.
        if (Attempt(ours, regions, merged, failure))
            return failure;
    }
    // The last attempt holds the document's region, with which Attempt always finishes, so the
    // loop returns before this point.
    return CommonFailure(E_FAIL);
}

std::int32_t ThreeWayMerge::Settle(std::int32_t node)
{
    const DocumentTree& tree = _Ours.Base().Tree();
    // A region must be an element that both sides still have, since both versions are shown and
    // ours must take the mark. A text 7 in an element 5 that theirs deleted, below an element 2
    // that both kept, settles on 2.
    while (node >= 0 && (tree.Node(node).Type() != SAXStartElementEventType ||
                         _Ours.Counterparts().Of(node) == NodeCorrespondence::kNone ||
                         _Theirs.Counterparts().Of(node) == NodeCorrespondence::kNone))
        node = tree.Node(node).parent;
    return node;
}

void ThreeWayMerge::Mark(Regions& regions, std::int32_t node, std::string reason, bool startTag)
{
    const std::int32_t settled = Settle(node);
    // The tag alone is enough only if the region did not move up. In the processing instructions'
    // style two start tags for one end tag would not be well-formed, so the whole element is
    // shown.
    const bool tagAlone = startTag && settled == node && _Options.style == qelxml::ConflictStyle::Git;
    const auto [region, added] = regions.emplace(settled, Region{std::move(reason), tagAlone});
    // A second clash on the same element keeps the first reason, and widens the region to the
    // element unless both concern the tag alone.
    if (!added)
        region->second.startTag = region->second.startTag && tagAlone;
}

bool ThreeWayMerge::Inside(std::int32_t node, std::int32_t region)
{
    if (region < 0)
        return true;
    return node >= region && node < region + _Ours.Base().Tree().Node(region).size;
}

bool ThreeWayMerge::Holds(std::int32_t region, const Region& held, const TheirsEdit& fate, EditKind kind)
{
    // Edits to the element's content, and inserts into it, can still be carried when only its
    // start tag is in conflict.
    if (held.startTag)
        return fate.node == region && IsAttributeEdit(kind);
    return Inside(fate.node, region);
}

bool ThreeWayMerge::HeldByAny(const TheirsEdit& fate, EditKind kind, const Regions& regions)
{
    // Once held regions are dropped, no region stands inside a whole element's: only the whole
    // document's and the nearest region at or before the node can hold it.
    if (const auto whole = regions.find(-1); whole != regions.end() && Holds(-1, whole->second, fate, kind))
        return true;
    // With regions at 3 and 10, node 12 is checked against 10. A node before the first region has
    // none to check.
    auto nearest = regions.upper_bound(fate.node);
    if (nearest == regions.begin())
        return false;
    --nearest;
    return Holds(nearest->first, nearest->second, fate, kind);
}

void ThreeWayMerge::DropHeld(Regions& regions)
{
    // Regions in document order, with the ends of the whole elements' regions that enclose the next.
    std::vector<std::int64_t> enclosing;
    for (auto at = regions.begin(); at != regions.end();)
    {
        // If region 2 has size 6, its end is 8: region 4 is erased as enclosed, and region 9 first
        // removes that end and then stays.
        while (!enclosing.empty() && at->first >= enclosing.back())
            enclosing.pop_back();
        if (!enclosing.empty())
        {
            at = regions.erase(at);
            continue;
        }
        // A start tag's region encloses nothing, so regions below its element remain. The
        // document's encloses all that follow.
        if (!at->second.startTag)
            enclosing.push_back(at->first < 0 ? INT64_MAX
                                              : std::int64_t{at->first} + _Ours.Base().Tree().Node(at->first).size);
        ++at;
    }
}

std::string ThreeWayMerge::OursPathOf(std::int32_t baseNode)
{
    const std::int32_t node = _Ours.Counterparts().Of(baseNode);
    // The empty path tells Translate that the edit has no target in ours.
    if (node == NodeCorrespondence::kNone)
        return std::string();
    return node < 0 ? std::string("/") : _Ours.Side().Paths().Of(node);
}

bool ThreeWayMerge::Translate(const Edit& edit, Edit& translated)
{
    translated = edit;
    const std::optional<std::int32_t> target = _BaseNodes->Find(edit.target);
    translated.target = edit.target == "/" ? "/" : target ? OursPathOf(*target) : "";
    if (translated.target.empty())
        return false;
    // No following child means an insert at the end, or an edit that is no insert.
    if (edit.before.empty())
        return true;
    // An insert goes before a child, never before the document.
    const std::optional<std::int32_t> before = edit.before == "/" ? std::nullopt : _BaseNodes->Find(edit.before);
    if (!before)
        return false;
    // An empty place is valid here, unlike an empty target: it puts the insert at the end.
    translated.before = OursPlaceOf(*before);
    return true;
}

std::string ThreeWayMerge::OursPlaceOf(std::int32_t baseBefore)
{
    if (_Ours.Counterparts().Of(baseBefore) != NodeCorrespondence::kNone)
        return OursPathOf(baseBefore);
    // Built on first need and kept for later attempts, as the trees it reads do not change between
    // them.
    if (!_Places)
        _Places = std::make_unique<InsertPlaces>(_Ours.Base().Tree(), _Ours.Side().Tree(), _Ours.Counterparts(),
                                                 _Ours.Side().Paths());
    return _Places->Before(baseBefore);
}

std::string ThreeWayMerge::Mark(std::size_t index)
{
    // The stem is chosen once, so that WriteRegions looks for the same marks that Attempt placed.
    if (_MarkStem.empty())
    {
        _MarkStem = "qelxmlmerge-region";
        std::string probe;
        // The stem must not stand in ours already, or a mark could be found in ours's own bytes.
        while (_Ours.Side().Codec().FromUtf8(_MarkStem, true, probe) &&
               _Ours.Side().Bytes().bytes.find(probe) != std::string::npos)
        {
            _MarkStem += "-";
            probe.clear();
        }
    }
    return _MarkStem + "-" + std::to_string(index);
}

Edit ThreeWayMerge::Marking(std::int32_t region, const Region& kind, const std::string& mark)
{
    // Settle chose the region, so it has a counterpart in ours, and Attempt has already dealt with
    // the document's region.
    const std::int32_t node = _Ours.Counterparts().Of(region);
    Edit marking;
    marking.target = _Ours.Side().Paths().Of(node);
    if (kind.startTag)
    {
        // A start tag cannot be replaced on its own, so an added attribute marks it, and FindMark
        // widens the match to the whole tag.
        marking.kind = EditKind::AddAttribute;
        marking.attribute = mark;
        return marking;
    }
    marking.kind = EditKind::ReplaceNode;
    marking.oldValue = SubtreeFingerprint(_Ours.Side().Tree().Node(node));
    marking.newValue = "<?" + mark + "?>";
    return marking;
}

bool ThreeWayMerge::Attempt(const qelxml::Document& ours, Regions& regions, qelxml::Merged& merged,
                            std::optional<qelxml::Failure>& failure)
{
    // HeldByAny looks at the nearest region only, which is enough once nested ones are gone.
    DropHeld(regions);
    // With the whole document in conflict no edit is applied. A failed write still returns true,
    // because a larger region does not exist.
    if (regions.count(-1) != 0)
        return WriteRegions(regions, merged) || (failure = CommonFailure(QEL_E_SAX_UNSUPPORTED_ENCODING), true);
    std::vector<Edit> edits;
    std::vector<std::size_t> origins;
    // Skipped edits shift positions in the patch, so origins keeps the index of each carried edit
    // in _Fates.
    for (std::size_t index = 0; index < _Fates.size(); ++index)
    {
        const TheirsEdit& fate = _Fates[index];
        if (fate.fate != TheirsEdit::Fate::Carry || HeldByAny(fate, _Theirs.Edits()[index].kind, regions))
            continue;
        Edit translated;
        if (!Translate(_Theirs.Edits()[index], translated))
        {
            // Ours has no place for the edit, so its surroundings become a conflict and the
            // attempt starts over.
            Mark(regions, fate.node, "theirs changed what ours has no more", false);
            return false;
        }
        edits.push_back(std::move(translated));
        origins.push_back(index);
    }
    std::size_t marks = 0;
    // Marks come after all carried edits: with 5 edits and 2 regions, positions 5 and 6 in the
    // patch are marks.
    for (const auto& [region, kind] : regions)
        edits.push_back(Marking(region, kind, Mark(marks++)));
    const qelxml::Patched patched = qelxml::Apply(edits, ours, _Options.comparison);
    if (patched.failure)
    {
        failure = Renumbered(*patched.failure, 2);
        return true;
    }
    for (const qelxml::Conflict& conflict : patched.conflicts)
    {
        if (conflict.edit >= origins.size())
        {
            // A mark that could not be made: the start tag's region grows to the element, the
            // element's to its parent.
            const auto at = std::next(regions.begin(), static_cast<std::ptrdiff_t>(conflict.edit - origins.size()));
            const std::int32_t region = at->first;
            if (at->second.startTag)
                at->second.startTag = false;
            else
                Mark(regions, _Ours.Base().Tree().Node(region).parent, "the conflict could not be marked", false);
            continue;
        }
        const TheirsEdit& fate = _Fates[origins[conflict.edit]];
        const EditKind kind = _Theirs.Edits()[origins[conflict.edit]].kind;
        // Attribute edits and inserts target an element that can itself be the region. Other kinds
        // change or remove their target, so the parent is shown.
        const bool onNode = IsAttributeEdit(kind) || kind == EditKind::Insert;
        const std::int32_t region = onNode || fate.node < 0 ? fate.node : _Ours.Base().Tree().Node(fate.node).parent;
        Mark(regions, region, "theirs's change does not apply to ours: " + conflict.reason, false);
    }
    // Returning only after the loop lets one retry take account of every conflict Apply reported.
    if (!patched.conflicts.empty())
        return false;
    merged.bytes = patched.bytes;
    if (!WriteRegions(regions, merged))
        failure = CommonFailure(QEL_E_SAX_UNSUPPORTED_ENCODING);
    return true;
}

bool ThreeWayMerge::FindMark(const std::string& merged, const std::string& mark, bool startTag, std::size_t from,
                             std::size_t& at, std::size_t& length)
{
    const TextCodec& codec = _Ours.Side().Codec();
    std::string written;
    std::string opening;
    std::string closing;
    // The closing "=" or "?>" belongs to the text sought, so that the mark numbered 1 is not found
    // inside the one numbered 10.
    if (!codec.FromUtf8(startTag ? " " + mark + "=" : "<?" + mark + "?>", false, written) ||
        !codec.FromUtf8("<", false, opening) || !codec.FromUtf8(">", false, closing))
        return false;
    // The width is 1 byte in UTF-8 and 2 in UTF-16, where a match at offset 7 would straddle two
    // characters.
    const std::size_t width = opening.size();
    // Markup is found on whole code units only.
    const auto aligned = [&](std::size_t found) { return found == std::string::npos || found % width == 0; };
    std::size_t found = merged.find(written, from);
    while (!aligned(found))
        found = merged.find(written, found + 1);
    if (found == std::string::npos)
        return false;
    if (!startTag)
    {
        at = found;
        length = written.size();
        return true;
    }
    // An attribute value holds no "<": the tag begins at the last one before the mark.
    std::size_t begin = merged.rfind(opening, found);
    // Offset 0 counts as aligned, so begin - 1 cannot wrap around.
    while (!aligned(begin))
        begin = merged.rfind(opening, begin - 1);
    std::size_t end = merged.find(closing, found);
    while (!aligned(end))
        end = merged.find(closing, end + 1);
    if (begin == std::string::npos || end == std::string::npos)
        return false;
    at = begin;
    length = end + width - begin;
    return true;
}

bool ThreeWayMerge::WriteRegions(const Regions& regions, qelxml::Merged& merged)
{
    EditDocument& ours = _Ours.Side();
    EditDocument& theirs = _Theirs.Side();
    const std::string& oursBytes = ours.Bytes().bytes;
    std::string crlf;
    ours.Codec().FromUtf8("\r\n", false, crlf);
    // One CRLF anywhere in ours is enough for the marker lines to end in CRLF.
    const ConflictMarkers markers(_Options, ours.Codec(), oursBytes.find(crlf) != std::string::npos ? "\r\n" : "\n");
    merged.conflicts.clear();
    for (const auto& [region, kind] : regions)
        merged.conflicts.push_back(
            qelxml::MergeConflict{region < 0 ? std::string("/") : _Ours.Base().Paths().Of(region), kind.reason});
    if (regions.count(-1) != 0 && _Options.style == qelxml::ConflictStyle::Xml)
        return WriteRoots(markers, merged);
    if (regions.count(-1) != 0)
    {
        std::string theirsUtf8;
        // Theirs may be in another encoding, so it goes through UTF-8 and the markers write it in
        // ours's.
        return theirs.Utf8Of(qelxml::ByteRange{0, theirs.Bytes().bytes.size()}, theirsUtf8) &&
               markers.Whole(oursBytes, theirsUtf8, merged.bytes);
    }
    std::size_t marks = 0;
    // Marks mostly stand in the order of their regions: each search starts after the last one found.
    std::size_t searched = 0;
    for (const auto& [region, kind] : regions)
    {
        // The document's region was handled above and Settle ensured a counterpart on both sides,
        // so both numbers are real nodes.
        const std::int32_t oursNode = _Ours.Counterparts().Of(region);
        const std::int32_t theirsNode = _Theirs.Counterparts().Of(region);
        const qelxml::ByteRange oursRange = kind.startTag ? ours.StartTagOf(oursNode) : ours.RangeOf(oursNode);
        const qelxml::ByteRange theirsRange =
            kind.startTag ? theirs.StartTagOf(theirsNode) : theirs.RangeOf(theirsNode);
        // A document may have only one root, so two versions of it need an enclosing element in
        // the processing instructions' style.
        const bool roots = !kind.startTag && ours.Tree().Node(oursNode).parent < 0;
        std::size_t at = 0;
        std::size_t length = 0;
        std::string theirsUtf8;
        // Counting again in the map's order gives each region the mark that Attempt gave it.
        const std::string mark = Mark(marks++);
        if (!FindMark(merged.bytes, mark, kind.startTag, searched, at, length) &&
            !FindMark(merged.bytes, mark, kind.startTag, 0, at, length))
            return false;
        searched = at;
        // Ours's version is cut from its original bytes, since merged holds only the mark in that
        // place.
        if (!theirs.Utf8Of(theirsRange, theirsUtf8) ||
            !markers.Replace(merged.bytes, at, length,
                             oursBytes.substr(oursRange.begin, oursRange.end - oursRange.begin), theirsUtf8, roots))
            return false;
    }
    return true;
}

bool ThreeWayMerge::WriteRoots(const ConflictMarkers& markers, qelxml::Merged& merged)
{
    // Processing instructions around two whole documents would leave two roots, and a declaration
    // that no longer opens the document: ours's prolog stays, and both sides' top-level nodes stand
    // in place of ours's.
    EditDocument& ours = _Ours.Side();
    EditDocument& theirs = _Theirs.Side();
    const qelxml::ByteRange oursRange = TopLevelContent(ours);
    std::string theirsUtf8;
    merged.bytes = ours.Bytes().bytes;
    // Ours's content is passed as a copy, because Replace changes merged.bytes while it still
    // needs that text.
    return theirs.Utf8Of(TopLevelContent(theirs), theirsUtf8) &&
           markers.Replace(merged.bytes, oursRange.begin, oursRange.end - oursRange.begin,
                           merged.bytes.substr(oursRange.begin, oursRange.end - oursRange.begin), theirsUtf8, true);
}
