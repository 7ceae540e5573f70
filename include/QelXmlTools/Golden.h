#pragma once

// Golden files: an expected document kept in a file, rewritten from the actual document when a
// test is told to update it. Placeholders of the golden file that the actual document matches are
// kept as they were written, so that an update does not replace ${qel.ignore} by today's value.

#include "Compare.h"

#include <string>

namespace qelxml
{

// The bytes a golden document holds once updated to actual: actual's bytes, with each placeholder of
// golden that actual matched written as golden writes it (a text, an attribute's value, an element's
// content). With options.placeholders, a literal "${qel." that actual's texts and attribute values
// hold elsewhere is written "$${qel." (in any encoding but UTF-32), so that the result compares equal
// to actual under options. Both are compared under options, every difference listed; comparison
// receives it. When either document cannot be read the result is actual as it is; when placeholders
// cannot be placed (an encoding other than UTF-8), actual with its literals escaped.
QEL_XMLTOOLS_API std::string UpdatedGolden(const std::string& golden, const std::string& actual, const Options& options,
                                           Comparison& comparison);

// What UpdateGoldenFile did.
struct GoldenUpdate
{
    // The golden file (first) against the actual document (second); Failed when either could not be
    // read, and then nothing is written (except for a golden file that does not exist).
    Comparison comparison;
    // True when the golden file was written: it did not exist, or the documents differ.
    bool written = false;
    // Why writing failed (the system's reason); empty when it worked or was not needed.
    std::string problem;
};

// Compares the golden file at path with actual, a document held as bytes and named actualName, and
// writes the updated golden document (UpdatedGolden) in the file's place when they differ, or when
// the file does not exist and actual is well-formed. The file is written whole to a temporary file
// beside it and renamed over it, so that a reader never sees half of it.
QEL_XMLTOOLS_API GoldenUpdate UpdateGoldenFile(const std::string& path, const std::string& actual,
                                               const std::string& actualName, const Options& options);

} // namespace qelxml
