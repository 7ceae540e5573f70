#include "edits/DeletedIndentation.h"

void TakeIndentationOfDeletes(const EditDocument& document, std::vector<qelxml::ByteRange*>& ranges,
                              const std::vector<bool>& deletes)
{
    for (std::size_t at = 0; at < ranges.size(); ++at)
    {
        if (!deletes[at])
            continue;
        qelxml::ByteRange& range = *ranges[at];
        const qelxml::ByteRange blank = document.BlankTextBefore(range.begin);
        const std::uint64_t previousEnd = at > 0 ? ranges[at - 1]->end : 0;
        if (blank.begin < range.begin && blank.begin >= previousEnd)
            range.begin = blank.begin;
    }
}
