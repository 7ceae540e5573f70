#pragma once

#include <QelXmlTools/Compare.h>

#include <string>
#include <string_view>

// text as a JSON string, quotes included: quotes, backslashes and control characters escaped, other
// characters kept as UTF-8; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// One comparison as one JSON object on one line (JSON Lines), newline included:
// {"first":NAME1,"second":NAME2,"verdict":"different","complete":true,"differences":[...]}, or with
// "verdict":"failed" and the failure instead of the differences.
std::string JsonReport(const qelxml::Comparison& comparison, std::string_view name1, std::string_view name2);
