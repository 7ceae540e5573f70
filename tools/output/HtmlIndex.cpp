/*
 * Builds the index page of a tree comparison as one string: a header with both roots and the
 * summary, then a table with a row for each entry, in the order given. Names, links and problems
 * are escaped as they are written. Links arrive ready made in the rows; PagePath and RelativeLink
 * are the helpers for forming them.
 */
#include "output/HtmlIndex.h"

#include "output/HtmlAssets.h"
#include "output/HtmlEscape.h"

#include <cstdio>

namespace
{

bool Unreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

std::string Row(const IndexRow& row)
{
    // The verdict is written unescaped, here and in its cell, so it must stay one of the fixed
    // words that need no escaping.
    std::string out = "<tr class=\"pair\" data-verdict=\"" + row.verdict + "\" data-path=\"" +
                      HtmlEscaped(row.relativePath) + "\"><td class=\"path\">";
    if (row.link.empty())
        out += HtmlEscaped(row.relativePath);
    else
        out += "<a href=\"" + HtmlEscaped(row.link) + "\">" + HtmlEscaped(row.relativePath) + "</a>";
    out += "</td><td>" + row.verdict + "</td><td>";
    if (row.verdict == "different")
        out += std::to_string(row.differences);
    out += "</td><td>" + HtmlEscaped(row.problem) + "</td></tr>";
    return out;
}

} // namespace

// The result is a plain path, not percent-encoded, so it needs RelativeLink before it can serve as
// a link.
std::string PagePath(const std::string& relativePath) { return "pages/" + relativePath + ".html"; }

std::string RelativeLink(const std::string& path)
{
    std::string link;
    for (const char c : path)
    {
        if (Unreserved(c))
        {
            link += c;
            continue;
        }
        // Room for the percent sign, two hex digits and the terminator. The cast keeps bytes from
        // 0x80 up from turning negative and printing more digits. "a b#1.xml" becomes
        // "a%20b%231.xml".
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        link += escape;
    }
    return link;
}

std::string HtmlIndexPage(const std::string& firstRoot, const std::string& secondRoot,
                          const std::vector<IndexRow>& rows, const std::string& summary)
{
    const std::string names = HtmlEscaped(firstRoot) + " <span class=\"versus\">vs</span> " + HtmlEscaped(secondRoot);
    std::string out =
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head>"
        "<meta charset=\"utf-8\"/><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>"
        "<title>qelxmldiff: " +
        HtmlEscaped(firstRoot) + " vs " + HtmlEscaped(secondRoot) + "</title><style>";
    out += kHtmlStyle;
    out += "</style></head><body><header><h1>" + names + "</h1><p>" + HtmlEscaped(summary) + "</p></header>";
    out += "<section class=\"list\"><table class=\"differences\"><thead><tr><th>file</th><th>verdict</th>"
           "<th>differences</th><th>problem</th></tr></thead><tbody>";
    for (const IndexRow& row : rows)
        out += Row(row);
    return out + "</tbody></table></section></body></html>\n";
}
