#pragma once

#include <QelXmlTools/Compare.h>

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

} // namespace qelxml
