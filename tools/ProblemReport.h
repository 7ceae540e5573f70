#pragma once

#include "Documents.h"
#include "QELStatus.h"

#include <string>

// Parses the document again from a fresh source (Document::MakeSource), as the comparison reads it, with
// an error handler of its own, and tells what stops it: "NAME:LINE:COLUMN: MESSAGE" for a document that is
// not well-formed, "NAME: REASON" for one that cannot be read (the system's reason), and so on. Empty when
// the document parses.
std::string FindDocumentProblem(const Document& document);

// Words for a failure status when no document showed a problem: "not well-formed", "status 0x80004005".
std::string DescribeStatus(HRESULT status);
