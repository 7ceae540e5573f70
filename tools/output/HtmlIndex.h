#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One row of the index of a tree comparison: a pair (or a file on one side only) and its verdict.
struct IndexRow
{
    // The path below both roots.
    std::string relativePath;
    // "equivalent", "different", "failed", "only-in-first" or "only-in-second".
    std::string verdict;
    std::size_t differences = 0;
    // The link to the pair's page, relative to the index; empty when it has none.
    std::string link;
    // Why the pair failed, as standard error tells it.
    std::string problem;
};

// The index page of -r --format=html: both roots, the counts, and one row per entry of the walk.
std::string HtmlIndexPage(const std::string& firstRoot, const std::string& secondRoot,
                          const std::vector<IndexRow>& rows, const std::string& summary);

// Where the page of the pair at relativePath is written below the output directory ("pages/sub/a.xml.html").
std::string PagePath(const std::string& relativePath);

// path as a relative link: bytes other than letters, digits, "-._~/" percent-encoded, so that no file
// name reads as a scheme, a query or a fragment.
std::string RelativeLink(const std::string& path);
