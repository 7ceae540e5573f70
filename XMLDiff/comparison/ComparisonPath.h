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
    // Windows where they serve, whole lists otherwise.
    Chosen,
    // Both documents recorded whole, then walked.
    WholeLists,
    // Records compared as they are made, where they serve.
    Windows
};

// Compare along path; lookAhead is the records held on each side in windows before the innermost
// element where the documents part decides (0: the default).
Comparison CompareAlong(const Document& first, const Document& second, const Options& options, ComparisonPath path,
                        int lookAhead = 0);
// Compare along path, listing in matched (when not null) the placeholders of first that second matched.
Comparison CompareAlongKeeping(const Document& first, const Document& second, const Options& options,
                               ComparisonPath path, std::vector<MatchedPlaceholder>* matched, int lookAhead = 0);
// Compare with both documents recorded whole, listing the placeholders of first that second matched.
Comparison CompareKeepingPlaceholders(const Document& first, const Document& second, const Options& options,
                                      std::vector<MatchedPlaceholder>& matched);

} // namespace qelxml
