#pragma once

#include "placeholders/MatchedPlaceholder.h"
#include <QelXmlTools/Compare.h>

#include <vector>

namespace qelxml
{

// How a comparison holds its documents: chosen from the options, or set, so that tests can
// hold both ways against each other.
enum class ComparisonPath
{
    // Windows for the first difference, whole lists otherwise.
    Chosen,
    // Both documents recorded whole, then walked.
    WholeLists,
    // Records compared as they are made, when only the first difference is asked for.
    Windows
};

// Compare along path.
Comparison CompareAlong(const Document& first, const Document& second, const Options& options, ComparisonPath path);
// Compare along path, listing in matched (when not null) the placeholders of first that second matched.
Comparison CompareAlongKeeping(const Document& first, const Document& second, const Options& options,
                               ComparisonPath path, std::vector<MatchedPlaceholder>* matched);
// Compare with both documents recorded whole, listing the placeholders of first that second matched.
Comparison CompareKeepingPlaceholders(const Document& first, const Document& second, const Options& options,
                                      std::vector<MatchedPlaceholder>& matched);

} // namespace qelxml
