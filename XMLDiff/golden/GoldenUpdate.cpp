/*
 * Works out the new text of a golden file from actual output, and writes it when there is a
 * difference. An existing file is read, compared and rewritten so that its matched placeholders
 * stay; a missing one gets the actual text with placeholder literals escaped. The comparison and
 * any problem travel back in the GoldenUpdate.
 */
#include <QelXmlTools/Golden.h>

#include "comparison/ComparisonPath.h"
#include "golden/GoldenFile.h"
#include "placeholders/GoldenRewrite.h"

#include <new>

namespace
{

TextJoins JoinsOf(const qelxml::Options& options) { return TextJoins{options.ignoreComments, options.ignoreCData}; }

// actual with its literal "${qel." escaped, when placeholders are read.
std::string Escaped(const std::string& actual, const qelxml::Options& options)
{
    // With an empty golden text and no matches there is nothing to keep, so only the escaping
    // takes effect.
    return RewriteKeepingPlaceholders(std::string_view(), actual, {}, JoinsOf(options), options.placeholders);
}

} // namespace

namespace qelxml
{

std::string UpdatedGolden(const std::string& golden, const std::string& actual, const Options& options,
                          Comparison& comparison)
{
    Options every = options;
    // Every matched placeholder is wanted, so the list is never cut short.
    every.maxDifferences = 0;
    std::vector<MatchedPlaceholder> matched;
    comparison = CompareKeepingPlaceholders(Document::Bytes(golden, "golden"), Document::Bytes(actual, "actual"), every,
                                            matched);
    // A failed comparison gives no placeholders to carry over. UpdateGoldenFile does not write
    // this text, as it goes on only for Different.
    if (comparison.verdict == Verdict::Failed)
        return actual;
    try
    {
        return RewriteKeepingPlaceholders(golden, actual, matched, JoinsOf(options), options.placeholders);
    }
    catch (const std::bad_alloc&)
    {
        return actual;
    }
}

GoldenUpdate UpdateGoldenFile(const std::string& path, const std::string& actual, const std::string& actualName,
                              const Options& options)
{
    GoldenUpdate update;
    try
    {
        const GoldenFile file(path);
        std::string golden;
        std::string updated;
        if (!file.Exists())
        {
            update.comparison = Compare(Document::File(path), Document::Bytes(actual, actualName), options);
            // When Check returns a result for the actual text, no golden file is made from it; the
            // comparison above still goes back.
            if (Check(Document::Bytes(actual, actualName)))
                return update;
            updated = Escaped(actual, options);
        }
        else
        {
            if (!file.Read(golden, update.problem))
            {
                update.comparison = Compare(Document::File(path), Document::Bytes(actual, actualName), options);
                return update;
            }
            updated = UpdatedGolden(golden, actual, options, update.comparison);
            // UpdatedGolden compares under the plain names golden and actual, so the caller's
            // names are put in here, a failure's by its document number: 1 is the golden file.
            update.comparison.firstName = path;
            update.comparison.secondName = actualName;
            if (update.comparison.failure)
                update.comparison.failure->name = update.comparison.failure->document == 1 ? path : actualName;
            // Equal texts need no write, and after a failure the file keeps its bytes.
            if (update.comparison.verdict != Verdict::Different)
                return update;
        }
        update.written = file.Replace(updated, update.problem);
    }
    catch (const std::bad_alloc&)
    {
        update.problem = "out of memory";
    }
    return update;
}

} // namespace qelxml
