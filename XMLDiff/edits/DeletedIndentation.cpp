/*
 * Widens the ranges of deleted nodes in place over neighbouring blank text, checking each one
 * against the ranges beside it.
 */
#include "edits/DeletedIndentation.h"

void TakeIndentationOfDeletes(const EditDocument& document, std::vector<qelxml::ByteRange*>& ranges,
                              const std::vector<bool>& deletes)
{
    for (std::size_t at = 0; at < ranges.size(); ++at)
    {
        if (!deletes[at])
            continue;
        qelxml::ByteRange& range = *ranges[at];
        const qelxml::ByteRange before = document.BlankTextBefore(range.begin);
        // The previous range may itself have been widened already. If it now ends at 40, a blank
        // text from 30 to 45 begins too early and is not taken twice.
        const std::uint64_t previousEnd = at > 0 ? ranges[at - 1]->end : 0;
        if (before.begin < range.begin && before.begin >= previousEnd)
        {
            range.begin = before.begin;
            continue;
        }
        // With a text before the node, the blank text after it would join that text instead.
        const qelxml::ByteRange after = document.BlankTextAfter(range.end);
        // Without a next edit the limit is the largest 64-bit value, so the blank text after is
        // free to take.
        const std::uint64_t nextBegin = at + 1 < ranges.size() ? ranges[at + 1]->begin : ~std::uint64_t(0);
        if (after.end > range.end && nextBegin >= after.end)
            range.end = after.end;
    }
}
