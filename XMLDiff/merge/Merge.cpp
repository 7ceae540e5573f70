/*
 * Runs a three-way merge from the caller's documents: it checks the options, holds all three
 * documents as bytes and passes them to ThreeWayMerge. The whole run goes through Guarded, and a
 * result with a failure carries nothing else.
 */
#include <QelXmlTools/Merge.h>

#include "documents/ParseFailure.h"
#include "edits/DocumentBytes.h"
#include "merge/ThreeWayMerge.h"

#include <new>

namespace
{
using namespace qelxml;

// The document held as bytes, so that the merge can read it more than once (a stream reads once).
std::optional<Failure> Held(const Document& document, int number, std::optional<Document>& held)
{
    DocumentBytes bytes;
    if (!ReadDocumentBytes(document, bytes))
    {
        // Check is asked for the specific reason; the general read failure stands in when it finds
        // none. The number is 1 for base, 2 for ours and 3 for theirs.
        Failure failure = Check(document).value_or(CommonFailure(QEL_E_SAX_CANNOT_READ));
        failure.document = number;
        failure.name = document.Name();
        return failure;
    }
    held = bytes.parsed;
    return std::nullopt;
}

std::optional<Failure> MergeHeld(const Document& base, const Document& ours, const Document& theirs,
                                 const MergeOptions& options, Merged& merged)
{
    // Checked before any document is read, so wrong options are reported first.
    if (std::optional<std::string> problem = CheckOptions(options.comparison))
    {
        Failure failure = CommonFailure(E_INVALIDARG);
        failure.message = *problem;
        return failure;
    }
    std::optional<Document> held[3];
    const Document* documents[] = {&base, &ours, &theirs};
    for (int at = 0; at < 3; ++at)
        if (std::optional<Failure> failure = Held(*documents[at], at + 1, held[at]))
            return failure;
    ComparisonRules rules;
    std::string problem;
    rules.Build(options.comparison, problem);
    const Relaxations relaxations = Relaxations::Of(options.comparison);
    ThreeWayMerge merge(options, relaxations, rules);
    return merge.Run(*held[0], *held[1], *held[2], merged);
}
} // namespace

namespace qelxml
{

Merged Merge(const Document& base, const Document& ours, const Document& theirs, const MergeOptions& options)
{
    Merged merged;
    merged.failure = Guarded([&] { return MergeHeld(base, ours, theirs, options, merged); });
    // The merge may have written bytes or conflicts before it failed; they are dropped here.
    if (merged.failure)
        merged = Merged{std::string(), {}, std::move(merged.failure)};
    return merged;
}

} // namespace qelxml
