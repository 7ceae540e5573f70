#pragma once

#include <QelXmlTools/Compare.h>

#include <cstddef>
#include <string>
#include <string_view>

// text as the value of a workflow command's property (file=..., title=...): '%', CR, LF, ':' and ','
// as %25, %0D, %0A, %3A and %2C.
std::string GithubProperty(std::string_view text);
// text as a workflow command's message: '%', CR and LF as %25, %0D and %0A.
std::string GithubMessage(std::string_view text);

// One GitHub workflow command per difference, so that a pull request shows each at its line:
//   ::error file=NAME1,line=L,col=C,title=KIND::PATH: NODE1 | NODE2 (NAME2:L:C)
// at the first document's place, or at the second's for a difference the first has no place for;
// nodes escaped and cut as in the text list (width characters, 0: never). A failed comparison is one
// command at the failing document's place, titled "failed"; an equivalent one is nothing.
std::string GithubReport(const qelxml::Comparison& comparison, std::string_view name1, std::string_view name2,
                         std::size_t width);
