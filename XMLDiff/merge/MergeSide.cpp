/*
 * Reads the base and one side, records them as a pair and derives from it the trees, the
 * counterparts and the edits. The order is fixed: the matching needs both built trees, and the
 * correspondence needs the matching. The accessors dereference what Read creates, so they may be
 * used only after it succeeded.
 */
#include "merge/MergeSide.h"

#include "documents/ParseFailure.h"
#include "edits/DocumentBytes.h"

namespace
{
std::optional<qelxml::Failure> Unreadable(const qelxml::Document& document, int number)
{
    qelxml::Failure failure = qelxml::Check(document).value_or(CommonFailure(QEL_E_SAX_CANNOT_READ));
    failure.document = number;
    failure.name = document.Name();
    return failure;
}
} // namespace

std::optional<qelxml::Failure> MergeSide::Read(const qelxml::Document& base, const qelxml::Document& side,
                                               const qelxml::Options& options)
{
    DocumentBytes baseBytes;
    DocumentBytes sideBytes;
    if (!ReadDocumentBytes(base, baseBytes))
        return Unreadable(base, 1);
    if (!ReadDocumentBytes(side, sideBytes))
        return Unreadable(side, 2);
    if (std::optional<qelxml::Failure> failure = _Pair.Record(*baseBytes.parsed, *sideBytes.parsed))
        return failure;
    // The bytes are moved away only now, as Record had to read the parsed documents first.
    _Base = std::make_unique<EditDocument>(std::move(baseBytes), _Pair.List1(), _Pair.Spans1(), _Pair.Names1(),
                                           _Pair.Relaxed());
    _Side = std::make_unique<EditDocument>(std::move(sideBytes), _Pair.List2(), _Pair.Spans2(), _Pair.Names2(),
                                           _Pair.Relaxed());
    const ComparisonRules* ruled = _Rules.Any() ? &_Rules : nullptr;
    if (QELFailed(_Base->Build(ruled, _Pair.Relaxed())) || QELFailed(_Side->Build(ruled, _Pair.Relaxed())))
        return CommonFailure(E_FAIL);
    _Matching = std::make_unique<NodeMatching>(_Base->Tree(), _Side->Tree(), _Pair.Relaxed());
    _Counterparts = std::make_unique<NodeCorrespondence>(*_Matching);
    // Diff reads both documents again, so they must allow more than one reading. Its edits are
    // tied to the trees above by their paths alone.
    qelxml::EditScript script = qelxml::Diff(base, side, options);
    if (script.failure)
        return script.failure;
    _Edits = std::move(script.edits);
    return std::nullopt;
}
