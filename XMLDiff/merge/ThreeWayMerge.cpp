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
    if (failure.document == 2)
        failure.document = sideNumber;
    return failure;
}

bool IsAttributeEdit(EditKind kind)
{
    return kind == EditKind::SetAttribute || kind == EditKind::RemoveAttribute || kind == EditKind::AddAttribute;
}

// Attempts grow the regions; each attempt adds at least one, so they end.
constexpr int kMaxAttempts = 64;
} // namespace

std::optional<qelxml::Failure> ThreeWayMerge::Run(const qelxml::Document& base, const qelxml::Document& ours,
                                                  const qelxml::Document& theirs, qelxml::Merged& merged)
{
    if (std::optional<qelxml::Failure> failure = _Ours.Read(base, ours, _Options.comparison))
        return Renumbered(*failure, 2);
    if (std::optional<qelxml::Failure> failure = _Theirs.Read(base, theirs, _Options.comparison))
        return Renumbered(*failure, 3);
    IndexBasePaths();
    _Fates = EditClashes(_Ours.Base().Tree(), _BaseNodes).Judge(_Ours.Edits(), _Theirs.Edits());
    Regions regions;
    for (const TheirsEdit& fate : _Fates)
        if (fate.fate == TheirsEdit::Fate::Conflict)
            regions.emplace(Settle(fate.region), fate.reason);
    std::optional<qelxml::Failure> failure;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt)
        if (Attempt(ours, regions, merged, failure))
            return failure;
    return CommonFailure(E_FAIL);
}

void ThreeWayMerge::IndexBasePaths()
{
    EditDocument& base = _Ours.Base();
    const std::int32_t count = static_cast<std::int32_t>(base.Tree().Nodes().size());
    // A CDATA mark shares its text's path.
    for (std::int32_t node = 0; node < count; ++node)
        if (base.Tree().Node(node).Type() != SAXStartCDATAEventType &&
            base.Tree().Node(node).Type() != SAXEndCDATAEventType)
            _BaseNodes.emplace(base.Paths().Of(node), node);
}

std::int32_t ThreeWayMerge::Settle(std::int32_t node)
{
    const DocumentTree& tree = _Ours.Base().Tree();
    while (node >= 0 && (tree.Node(node).Type() != SAXStartElementEventType ||
                         _Ours.Counterparts().Of(node) == NodeCorrespondence::kNone ||
                         _Theirs.Counterparts().Of(node) == NodeCorrespondence::kNone))
        node = tree.Node(node).parent;
    return node;
}

bool ThreeWayMerge::Inside(std::int32_t node, std::int32_t region)
{
    if (region < 0)
        return true;
    return node >= region && node < region + _Ours.Base().Tree().Node(region).size;
}

bool ThreeWayMerge::InsideAny(std::int32_t node, const Regions& regions)
{
    for (const auto& [region, reason] : regions)
        if (Inside(node, region))
            return true;
    return false;
}

std::string ThreeWayMerge::OursPathOf(std::int32_t baseNode)
{
    const std::int32_t node = _Ours.Counterparts().Of(baseNode);
    if (node == NodeCorrespondence::kNone)
        return std::string();
    return node < 0 ? std::string("/") : _Ours.Side().Paths().Of(node);
}

bool ThreeWayMerge::Translate(const Edit& edit, Edit& translated)
{
    translated = edit;
    const auto target = _BaseNodes.find(edit.target);
    translated.target = edit.target == "/" ? "/" : target == _BaseNodes.end() ? "" : OursPathOf(target->second);
    if (translated.target.empty())
        return false;
    if (edit.before.empty())
        return true;
    const auto before = _BaseNodes.find(edit.before);
    if (before == _BaseNodes.end())
        return false;
    // Where ours deleted the child theirs inserts before, the insert goes before the next one ours kept.
    const DocumentTree& tree = _Ours.Base().Tree();
    const std::vector<std::int32_t> siblings = tree.Children(tree.Node(before->second).parent);
    translated.before.clear();
    for (auto at = std::find(siblings.begin(), siblings.end(), before->second); at != siblings.end(); ++at)
        if (_Ours.Counterparts().Of(*at) != NodeCorrespondence::kNone)
        {
            translated.before = OursPathOf(*at);
            break;
        }
    return true;
}

std::string ThreeWayMerge::Placeholder(std::size_t index)
{
    std::string stem = "qelxmlmerge-region";
    std::string probe;
    // The stem must not stand in ours already, or a placeholder could be found in ours's own bytes.
    while (_Ours.Side().Codec().FromUtf8(stem, true, probe) &&
           _Ours.Side().Bytes().bytes.find(probe) != std::string::npos)
    {
        stem += "-";
        probe.clear();
    }
    return "<?" + stem + "-" + std::to_string(index) + "?>";
}

bool ThreeWayMerge::Attempt(const qelxml::Document& ours, Regions& regions, qelxml::Merged& merged,
                            std::optional<qelxml::Failure>& failure)
{
    // A region inside another shows in the outer one's versions.
    for (auto at = regions.begin(); at != regions.end();)
    {
        bool held = false;
        for (const auto& [other, reason] : regions)
            held = held || (other != at->first && Inside(at->first, other));
        at = held ? regions.erase(at) : std::next(at);
    }
    if (regions.count(-1) != 0)
        return WriteRegions(regions, {}, merged) || (failure = CommonFailure(QEL_E_SAX_UNSUPPORTED_ENCODING), true);
    std::vector<Edit> edits;
    std::vector<std::size_t> origins;
    for (std::size_t index = 0; index < _Fates.size(); ++index)
    {
        const TheirsEdit& fate = _Fates[index];
        if (fate.fate != TheirsEdit::Fate::Carry || InsideAny(fate.node, regions))
            continue;
        Edit translated;
        if (!Translate(_Theirs.Edits()[index], translated))
        {
            regions.emplace(Settle(fate.node), "theirs changed what ours has no more");
            return false;
        }
        edits.push_back(std::move(translated));
        origins.push_back(index);
    }
    std::vector<std::string> placeholders;
    for (const auto& [region, reason] : regions)
    {
        const std::int32_t node = _Ours.Counterparts().Of(region);
        Edit marked;
        marked.kind = EditKind::ReplaceNode;
        marked.target = _Ours.Side().Paths().Of(node);
        marked.oldValue = SubtreeFingerprint(_Ours.Side().Tree().Node(node));
        marked.newValue = Placeholder(placeholders.size());
        placeholders.push_back(marked.newValue);
        edits.push_back(std::move(marked));
    }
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
            const std::int32_t region = std::next(regions.begin(), conflict.edit - origins.size())->first;
            regions.emplace(Settle(_Ours.Base().Tree().Node(region).parent), "the conflict could not be marked");
            continue;
        }
        const TheirsEdit& fate = _Fates[origins[conflict.edit]];
        const EditKind kind = _Theirs.Edits()[origins[conflict.edit]].kind;
        const bool onNode = IsAttributeEdit(kind) || kind == EditKind::Insert;
        const std::int32_t region = onNode || fate.node < 0 ? fate.node : _Ours.Base().Tree().Node(fate.node).parent;
        regions.emplace(Settle(region), "theirs's change does not apply to ours: " + conflict.reason);
    }
    if (!patched.conflicts.empty())
        return false;
    merged.bytes = patched.bytes;
    if (!WriteRegions(regions, placeholders, merged))
        failure = CommonFailure(QEL_E_SAX_UNSUPPORTED_ENCODING);
    return true;
}

bool ThreeWayMerge::WriteRegions(const Regions& regions, const std::vector<std::string>& placeholders,
                                 qelxml::Merged& merged)
{
    EditDocument& ours = _Ours.Side();
    EditDocument& theirs = _Theirs.Side();
    const std::string& oursBytes = ours.Bytes().bytes;
    std::string crlf;
    ours.Codec().FromUtf8("\r\n", false, crlf);
    const ConflictMarkers markers(_Options, ours.Codec(), oursBytes.find(crlf) != std::string::npos ? "\r\n" : "\n");
    merged.conflicts.clear();
    for (const auto& [region, reason] : regions)
        merged.conflicts.push_back(
            qelxml::MergeConflict{region < 0 ? std::string("/") : _Ours.Base().Paths().Of(region), reason});
    if (regions.count(-1) != 0)
    {
        std::string theirsUtf8;
        return theirs.Utf8Of(qelxml::ByteRange{0, theirs.Bytes().bytes.size()}, theirsUtf8) &&
               markers.Whole(oursBytes, theirsUtf8, merged.bytes);
    }
    std::size_t index = 0;
    for (const auto& [region, reason] : regions)
    {
        std::string placeholder;
        ours.Codec().FromUtf8(placeholders[index++], false, placeholder);
        const std::size_t at = merged.bytes.find(placeholder);
        const qelxml::ByteRange oursRange = ours.RangeOf(_Ours.Counterparts().Of(region));
        std::string theirsUtf8;
        if (at == std::string::npos || !theirs.Utf8Of(theirs.RangeOf(_Theirs.Counterparts().Of(region)), theirsUtf8))
            return false;
        if (!markers.Replace(merged.bytes, at, placeholder.size(),
                             oursBytes.substr(oursRange.begin, oursRange.end - oursRange.begin), theirsUtf8))
            return false;
    }
    return true;
}
