#pragma once

#include <QelXmlTools/Compare.h>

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

} // namespace qelxml
