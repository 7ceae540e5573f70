/*
 * Writes a comparison as GitHub workflow commands, one line for each difference or a single line
 * for a failure. DifferenceCommand and FailureCommand choose the document and place to point at,
 * Command builds the part up to the second "::", and the message follows it. Names, titles and
 * messages go through the escaping here, because a raw line break would end the command early.
 */
#include "output/GithubReport.h"

#include "output/TextReport.h"
#include "output/Utf8Sequences.h"

#include <optional>

namespace
{

// Bytes that start no UTF-8 sequence (a file name's, say) become U+FFFD: a workflow command is UTF-8.
std::string Escaped(std::string_view text, bool property)
{
    std::string out;
    AppendUtf8Escaped(out, text, Utf8SequenceLength,
                      [property](std::string& escaped, char c)
                      {
                          // Each input character is looked at once, so the '%' of an escape is not
                          // escaped again. "50%: a" becomes "50%25%3A a" as a property and "50%25:
                          // a" as a message, where ':' and ',' separate nothing.
                          switch (c)
                          {
                          case '%': escaped += "%25"; break;
                          case '\r': escaped += "%0D"; break;
                          case '\n': escaped += "%0A"; break;
                          case ':': escaped += property ? "%3A" : ":"; break;
                          case ',': escaped += property ? "%2C" : ","; break;
                          default: escaped += c; break;
                          }
                      });
    return out;
}

// "::error file=NAME,line=L,col=C,title=TITLE::", the place left out when there is none.
std::string Command(std::string_view name, const std::optional<qelxml::Place>& place, std::string_view title)
{
    std::string command = "::error ";
    // The optional parts end in a comma and the title, which is always there, comes last, so no
    // comma is left over whichever parts are missing.
    if (!name.empty())
        command += "file=" + GithubProperty(name) + ",";
    if (place && place->line != 0)
        command += "line=" + std::to_string(place->line) + ",col=" + std::to_string(place->column) + ",";
    return command + "title=" + GithubProperty(title) + "::";
}

std::string DifferenceCommand(const qelxml::Difference& difference, std::string_view name1, std::string_view name2,
                              std::size_t width)
{
    const bool atFirst = difference.first.has_value();
    // The command points at the first document if it has a place, otherwise at the second; other
    // is the opposite side and may be empty.
    const std::optional<qelxml::Place>& anchor = atFirst ? difference.first : difference.second;
    const std::optional<qelxml::Place>& other = atFirst ? difference.second : difference.first;
    const NodeWindows nodes = ShownNodes(difference, width);
    // Without a place on either side the path falls back to "/", the document's root.
    std::string message = (anchor ? anchor->path : std::string("/")) + ": " + nodes.first + " | " + nodes.second;
    // Names the other document's place only if it has one, as in " (b.xml:4:2)".
    if (other)
        message += " (" + std::string(atFirst ? name2 : name1) + ":" + std::to_string(other->line) + ":" +
                   std::to_string(other->column) + ")";
    // The message is escaped after it has been put together, so the path, the nodes and the other
    // name are all covered.
    return Command(atFirst ? name1 : name2, anchor, qelxml::KindName(difference.kind)) + GithubMessage(message) + "\n";
}

std::string FailureCommand(const qelxml::Failure& failure, std::string_view name1, std::string_view name2)
{
    // Stays empty when the failure has no line, and Command then leaves line and col out.
    std::optional<qelxml::Place> place;
    if (failure.line != 0)
    {
        place.emplace();
        place->line = failure.line;
        place->column = failure.column;
    }
    // Document 0 is a failure of neither input: no file is given, and the message names both
    // instead.
    if (failure.document == 0)
        return Command(std::string_view(), std::nullopt, "failed") +
               GithubMessage("cannot compare " + std::string(name1) + " and " + std::string(name2) + ": " +
                             failure.message) +
               "\n";
    // Document 1 is the first name; any other number that gets here means the second.
    return Command(failure.document == 1 ? name1 : name2, place, "failed") + GithubMessage(failure.message) + "\n";
}

} // namespace

std::string GithubProperty(std::string_view text) { return Escaped(text, true); }

std::string GithubMessage(std::string_view text) { return Escaped(text, false); }

std::string GithubReport(const qelxml::Comparison& comparison, std::string_view name1, std::string_view name2,
                         std::size_t width)
{
    // A failure is reported alone: differences that the comparison may also hold are not listed.
    if (comparison.failure)
        return FailureCommand(*comparison.failure, name1, name2);
    std::string report;
    for (const qelxml::Difference& difference : comparison.differences)
        report += DifferenceCommand(difference, name1, name2, width);
    return report;
}
