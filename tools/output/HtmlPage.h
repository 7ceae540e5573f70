#pragma once

#include "output/SourceExcerpt.h"

#include <QelXmlTools/Compare.h>

#include <string>

// One comparison as one self-contained page (style and script inline, nothing fetched): a header with
// both names, the options and the counts by kind; both documents side by side as written, read through
// first and second, with each difference marked on both sides; and the list of differences, one row
// per difference carrying data-kind and data-first-path / data-second-path. The page is well-formed
// XML as well as HTML, so that strict tools can read it back.
std::string HtmlPage(const qelxml::Comparison& comparison, const qelxml::Options& options, const ByteReader& first,
                     const ByteReader& second);

// The options as the command-line flags that set them ("-w --ignore=//stamp"), or "none".
std::string OptionsSummary(const qelxml::Options& options);
