/*
 * Produces the edits that turn one XML document into another, and applies such edits to a
 * document. Diff reads and records both documents, builds a tree of each, matches the trees and
 * lets EditFinder list the edits, which are then sorted by byte range and tried on the base. If
 * the trial does not give an equivalent document, one replacement of the root element takes over
 * from the edits inside it. Apply builds a tree of its single document the same way and hands the
 * edits to EditApplier. Errors come back as a Failure in the result, and then the edits or the
 * patched bytes are empty.
 */
#include <QelXmlTools/Edits.h>

#include "alignment/NodeMatching.h"
#include "comparison/RecordedPair.h"
#include "documents/ParseFailure.h"
#include "edits/DeletedIndentation.h"
#include "edits/EditApplier.h"
#include "edits/EditFinder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
using namespace qelxml;

// The failure of a document whose bytes could not be read: a parse of it tells why.
Failure UnreadableFailure(const Document& document, int number)
{
    // The fallback covers a document that Check finds nothing wrong with although its bytes could
    // not be read, so a failure is returned either way.
    Failure failure = Check(document).value_or(CommonFailure(QEL_E_SAX_CANNOT_READ));
    failure.document = number;
    failure.name = document.Name();
    return failure;
}

// Empty means success. The number, 1 for the base and 2 for the other document, ends up in the
// failure to tell which input it concerns.
std::optional<Failure> ReadBytes(const Document& document, int number, DocumentBytes& bytes)
{
    if (!ReadDocumentBytes(document, bytes))
        return UnreadableFailure(document, number);
    return std::nullopt;
}

Failure OptionsFailure(const std::string& message)
{
    Failure failure = CommonFailure(E_INVALIDARG);
    failure.message = message;
    return failure;
}

// True when edits applied to base give a document equivalent to other under options.
bool Reproduces(EditDocument& base, const std::vector<Edit>& edits, const Document& other, const Options& options)
{
    Patched trial;
    EditApplier(base, options.ignoreCData, options.ignoreWhitespace).Apply(edits, trial);
    if (!trial.conflicts.empty())
        return false;
    // Only the verdict matters here, so the comparison may stop at one difference. Any verdict but
    // Equivalent counts as not reproduced.
    Options check = options;
    check.maxDifferences = 1;
    return Compare(Document::Bytes(std::move(trial.bytes), "patched"), other, check).verdict == Verdict::Equivalent;
}

std::optional<Failure> FindEdits(const Document& base, const Document& other, const Options& options,
                                 std::vector<Edit>& edits)
{
    ComparisonRules rules;
    std::string problem;
    if (!rules.Build(options, problem))
        return OptionsFailure(problem);
    DocumentBytes bytes1;
    DocumentBytes bytes2;
    if (std::optional<Failure> failure = ReadBytes(base, 1, bytes1))
        return failure;
    if (std::optional<Failure> failure = ReadBytes(other, 2, bytes2))
        return failure;
    RecordedPair pair(Relaxations::Of(options), options.ignorePrefix, true);
    if (std::optional<Failure> failure = pair.Record(*bytes1.parsed, *bytes2.parsed))
        return failure;
    // Copied before bytes2 is moved into document2, because the trial at the end still needs the
    // other document.
    const Document otherAgain = *bytes2.parsed;
    EditDocument document1(std::move(bytes1), pair.List1(), pair.Spans1(), pair.Names1(), pair.Relaxed());
    EditDocument document2(std::move(bytes2), pair.List2(), pair.Spans2(), pair.Names2(), pair.Relaxed());
    // A null pointer stands for no rules, and EditPaths tests for it. The trees refer to these
    // rules, so rules is declared before the documents and outlives them.
    const ComparisonRules* ruled = rules.Any() ? &rules : nullptr;
    if (QELFailed(document1.Build(ruled, pair.Relaxed())) || QELFailed(document2.Build(ruled, pair.Relaxed())))
        return CommonFailure(E_FAIL);
    const NodeMatching matching(document1.Tree(), document2.Tree(), pair.Relaxed());
    if (!EditFinder(matching, document1, document2, options.ignoreWhitespace, !options.ignoreNsAttributes, edits).Run())
        return CommonFailure(QEL_E_SAX_UNSUPPORTED_ENCODING);
    // The alignment walks a list whose order does not count in its own order: edits go in the base's.
    // As Apply orders its splices: an insert goes before what an edit at its place replaces.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) {
                         // An insert has an empty range, so one at 40 to 40 sorts before a
                         // replacement of 40 to 52. Edits with equal ranges keep the order in
                         // which they were found.
                         return a.range.begin != b.range.begin ? a.range.begin < b.range.begin
                                                               : a.range.end < b.range.end;
                     });
    if (options.ignoreWhitespace)
    {
        // These point into edits, which must not grow or be reordered until the call below
        // returns.
        std::vector<ByteRange*> ranges;
        std::vector<bool> deletes;
        for (Edit& edit : edits)
        {
            ranges.push_back(&edit.range);
            deletes.push_back(edit.kind == EditKind::Delete);
        }
        TakeIndentationOfDeletes(document1, ranges, deletes);
    }
    // The edits are checked on the base itself; where they do not give the other document (a case
    // the splices do not foresee), the root is replaced whole, which always does.
    if (!Reproduces(document1, edits, otherAgain, options))
    {
        std::vector<Edit> coarse;
        // Writes to a list of its own, so edits stays as it was if ReplaceRoots returns false.
        EditFinder finder(matching, document1, document2, options.ignoreWhitespace, !options.ignoreNsAttributes,
                          coarse);
        if (finder.ReplaceRoots())
        {
            const ByteRange root = coarse.back().range;
            // Edits wholly outside the root survive, such as those to a comment before it. With a
            // root at 30 to 900, an edit at 10 to 20 stays and one at 100 to 120 is dropped, since
            // the new root already contains its result.
            for (const Edit& edit : edits)
                if (edit.range.end <= root.begin || edit.range.begin >= root.end)
                    coarse.push_back(edit);
            std::stable_sort(coarse.begin(), coarse.end(),
                             [](const Edit& a, const Edit& b) { return a.range.begin < b.range.begin; });
            edits = std::move(coarse);
        }
    }
    return std::nullopt;
}

// The options should be those given to Diff: under a keyed unordered rule a target is named like
// item[@sku='YST-01'], without it by position, so other rules can give the same node another path.
std::optional<Failure> ApplyEdits(const std::vector<Edit>& edits, const Document& document, const Options& options,
                                  Patched& patched)
{
    ComparisonRules rules;
    std::string problem;
    if (!rules.Build(options, problem))
        return OptionsFailure(problem);
    DocumentBytes bytes;
    if (std::optional<Failure> failure = ReadBytes(document, 1, bytes))
        return failure;
    RecordedPair pair(Relaxations::Of(options), options.ignorePrefix, true);
    if (std::optional<Failure> failure = pair.RecordFirst(*bytes.parsed))
        return failure;
    EditDocument edited(std::move(bytes), pair.List1(), pair.Spans1(), pair.Names1(), pair.Relaxed());
    if (QELFailed(edited.Build(rules.Any() ? &rules : nullptr, pair.Relaxed())))
        return CommonFailure(E_FAIL);
    // Conflicts are left in patched for the caller and do not count as a failure.
    EditApplier(edited, options.ignoreCData, options.ignoreWhitespace).Apply(edits, patched);
    return std::nullopt;
}

// Indexed by the value of EditKind, in both directions, so the order must follow the enumeration.
const char* const kKindNames[] = {"replace-text", "set-attribute", "remove-attribute", "add-attribute",
                                  "replace-node", "delete",        "insert",           "move"};
} // namespace

namespace qelxml
{

const char* EditKindName(EditKind kind) noexcept
{
    const std::size_t index = static_cast<std::size_t>(kind);
    return index < std::size(kKindNames) ? kKindNames[index] : "unknown";
}

std::optional<EditKind> EditKindOf(const std::string& name) noexcept
{
    for (std::size_t index = 0; index < std::size(kKindNames); ++index)
        if (name == kKindNames[index])
            return static_cast<EditKind>(index);
    return std::nullopt;
}

EditScript Diff(const Document& base, const Document& other, const Options& options)
{
    EditScript script;
    script.failure = Guarded([&] { return FindEdits(base, other, options, script.edits); });
    // Finding can fail after some edits were listed, and a partial script must not be returned.
    if (script.failure)
        script.edits.clear();
    return script;
}

Patched Apply(const std::vector<Edit>& edits, const Document& document, const Options& options)
{
    Patched patched;
    patched.failure = Guarded([&] { return ApplyEdits(edits, document, options, patched); });
    // Drops partial output. The failure is moved into the new value before that replaces patched.
    if (patched.failure)
        patched = Patched{std::string(), {}, 0, std::move(patched.failure)};
    return patched;
}

} // namespace qelxml
