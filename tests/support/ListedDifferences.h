#pragma once

#include <QelXmlTools/Compare.h>

#include <string>
#include <string_view>
#include <vector>

// "kind path1 | path2" for each difference of a comparison, "-" for a side it has not; between
// joins the two paths.
inline std::vector<std::string> ListedDifferences(const qelxml::Comparison& comparison,
                                                  std::string_view between = " | ")
{
    std::vector<std::string> lines;
    for (const qelxml::Difference& difference : comparison.differences)
        lines.push_back(std::string(qelxml::KindName(difference.kind)) + " " +
                        (difference.first ? difference.first->path : "-") + std::string(between) +
                        (difference.second ? difference.second->path : "-"));
    return lines;
}

// "kind path1" for each difference: where it stands in the first document.
inline std::vector<std::string> ListedFirstSides(const qelxml::Comparison& comparison)
{
    std::vector<std::string> lines;
    for (const qelxml::Difference& difference : comparison.differences)
        lines.push_back(std::string(qelxml::KindName(difference.kind)) + " " +
                        (difference.first ? difference.first->path : "-"));
    return lines;
}
