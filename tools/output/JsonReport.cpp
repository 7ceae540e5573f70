/*
 * Builds the JSON text of one comparison by appending to a single string, with no tree of values
 * in between. JsonReport writes the names and the verdict, then hands over to AppendFailure or
 * AppendDifferences, and all text values go through JsonString. Commas are the caller's task
 * between plain fields, while those two functions begin with their own, as they follow the
 * verdict.
 */
#include "output/JsonReport.h"

#include "output/Utf8Sequences.h"

#include <cstdint>
#include <cstdio>

namespace
{

void AppendEscaped(std::string& out, char character)
{
    switch (character)
    {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
    }
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // for control characters. 0x7F is escaped too, though JSON would allow it bare.
    if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F)
    {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(character));
        out += escape;
        return;
    }
    out += character;
}

// Only the value is escaped; name is written as it stands, so it must need no escaping, as the
// literals passed here do not.
void AppendField(std::string& out, const char* name, std::string_view value)
{
    out += '"';
    out += name;
    out += "\":";
    out += JsonString(value);
}

void AppendNumber(std::string& out, const char* name, std::int64_t value)
{
    out += '"';
    out += name;
    out += "\":";
    out += std::to_string(value);
}

// A side without a place is written as null rather than left out, so each difference has both
// "first" and "second".
void AppendPlace(std::string& out, const char* side, const std::optional<qelxml::Place>& place)
{
    out += '"';
    out += side;
    out += "\":";
    if (!place)
    {
        out += "null";
        return;
    }
    out += '{';
    AppendNumber(out, "line", place->line);
    out += ',';
    AppendNumber(out, "column", place->column);
    out += ',';
    AppendField(out, "path", place->path);
    out += ',';
    AppendField(out, "xpath", place->xpath);
    out += ',';
    AppendField(out, "node", place->node);
    out += '}';
}

void AppendDifferences(std::string& out, const qelxml::Comparison& comparison)
{
    out += comparison.complete ? ",\"complete\":true" : ",\"complete\":false";
    out += ",\"differences\":[";
    for (std::size_t index = 0; index < comparison.differences.size(); ++index)
    {
        const qelxml::Difference& difference = comparison.differences[index];
        // The comma goes before each object but the first, so none trails at the end and an empty
        // list gives [].
        out += index == 0 ? "{" : ",{";
        AppendField(out, "kind", qelxml::KindName(difference.kind));
        out += ',';
        AppendPlace(out, "first", difference.first);
        out += ',';
        AppendPlace(out, "second", difference.second);
        out += '}';
    }
    out += ']';
}

void AppendFailure(std::string& out, const qelxml::Failure& failure)
{
    out += ",\"failure\":{";
    AppendNumber(out, "document", failure.document);
    out += ',';
    AppendField(out, "name", failure.name);
    out += ',';
    AppendNumber(out, "line", failure.line);
    out += ',';
    AppendNumber(out, "column", failure.column);
    out += ',';
    AppendField(out, "message", failure.message);
    out += '}';
}

const char* VerdictName(qelxml::Verdict verdict)
{
    switch (verdict)
    {
    case qelxml::Verdict::Equivalent: return "equivalent";
    case qelxml::Verdict::Different: return "different";
    case qelxml::Verdict::Failed: break;
    }
    return "failed";
}

} // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    // Room for the text and its two quotes; escapes make the string grow beyond that.
    out.reserve(text.size() + 2);
    AppendUtf8Escaped(out, text, Utf8SequenceLength, AppendEscaped);
    out += '"';
    return out;
}

std::string JsonReport(const qelxml::Comparison& comparison, std::string_view name1, std::string_view name2)
{
    std::string out = "{";
    AppendField(out, "first", name1);
    out += ',';
    AppendField(out, "second", name2);
    out += ',';
    AppendField(out, "verdict", VerdictName(comparison.verdict));
    // The presence of a failure, not the verdict, selects the branch, so a report holds either
    // "failure" or "complete" with "differences", never both.
    if (comparison.failure)
        AppendFailure(out, *comparison.failure);
    else
        AppendDifferences(out, comparison);
    out += "}\n";
    return out;
}
