/*
 * Finds the place in ours for an insertion whose following sibling is gone, by way of the nearest
 * earlier sibling that ours kept. Before calls Index when the parent changes and otherwise reuses
 * its maps.
 */
#include "merge/InsertPlaces.h"

void InsertPlaces::Index(std::int32_t parent)
{
    _Parent = parent;
    _KeptBefore.clear();
    _OursIndex.clear();
    std::int32_t kept = NodeCorrespondence::kNone;
    for (const std::int32_t child : _Base.Children(parent))
    {
        // Recorded before kept moves on: of children A, B, C with B deleted, both B and C map to
        // A's counterpart.
        _KeptBefore[child] = kept;
        if (_Counterparts.Of(child) != NodeCorrespondence::kNone)
            kept = _Counterparts.Of(child);
    }
    _OursChildren = _Ours.Children(_Counterparts.Of(parent));
    for (std::size_t at = 0; at < _OursChildren.size(); ++at)
        _OursIndex[_OursChildren[at]] = at;
}

std::string InsertPlaces::Before(std::int32_t deletedChild)
{
    const std::int32_t parent = _Base.Node(deletedChild).parent;
    if (parent != _Parent)
        Index(parent);
    const auto before = _KeptBefore.find(deletedChild);
    const auto kept = before == _KeptBefore.end() ? _OursIndex.end() : _OursIndex.find(before->second);
    // With no earlier child kept, the place is the front.
    std::size_t next = kept == _OursIndex.end() ? 0 : kept->second + 1;
    // A CDATA section's closing mark shares its text's path; the place is after it.
    while (next < _OursChildren.size() && _Ours.Node(_OursChildren[next]).Type() == SAXEndCDATAEventType)
        ++next;
    return next == _OursChildren.size() ? std::string() : _OursPaths.Of(_OursChildren[next]);
}
