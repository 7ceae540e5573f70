/*
 * Writes and reads patches as lines of JSON: a header with the format, version and options, then
 * one edit a line. PatchHeader and PatchLine build the text by hand, with JsonString for the
 * values; ReadPatch parses line by line and gives the first line to ReadHeader and the later ones
 * to ReadEdit. Both of these read through a LineReader, which remembers the first problem while
 * reading goes on with empty or default values, so that one check at the end decides on the line.
 * The keys written and the keys read are separate literals and must be changed together.
 */
#include "patch/PatchFile.h"

#include "output/JsonReport.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace
{
using Json = nlohmann::json;

// Written by PatchHeader and demanded by ReadHeader, so changing it makes existing patches
// unreadable.
constexpr const char* kFormat = "qelxmldiff-patch";
// Compared for equality when read: raising it refuses patches written with the lower number.
constexpr int kVersion = 1;

// Starts with a comma, so it can't write an object's first member. The name is not escaped and
// must need no escaping.
void AppendBool(std::string& out, const char* name, bool value)
{
    out += std::string(",\"") + name + "\":" + (value ? "true" : "false");
}

std::string StringArray(const std::vector<std::string>& values)
{
    std::string out = "[";
    // A length above 1 means that something follows the opening bracket, so a comma is due: two
    // values give ["a","b"], none gives [].
    for (const std::string& value : values)
        out += (out.size() > 1 ? "," : "") + JsonString(value);
    return out + "]";
}

// ReadOptions is the counterpart. It passes over keys it doesn't know, so an option added only
// here would be lost without a message when the patch is read.
std::string OptionsObject(const qelxml::Options& options)
{
    std::string out = "{\"ignoreWhitespace\":";
    out += options.ignoreWhitespace ? "true" : "false";
    AppendBool(out, "ignorePrefix", options.ignorePrefix);
    AppendBool(out, "ignoreComments", options.ignoreComments);
    AppendBool(out, "ignoreNsAttributes", options.ignoreNsAttributes);
    AppendBool(out, "ignoreCData", options.ignoreCData);
    out += ",\"ignore\":" + StringArray(options.ignore) + ",\"unordered\":[";
    for (std::size_t at = 0; at < options.unordered.size(); ++at)
        out += std::string(at > 0 ? "," : "") + "{\"pattern\":" + JsonString(options.unordered[at].pattern) +
               ",\"key\":" + JsonString(options.unordered[at].key) + "}";
    out += "]";
    AppendBool(out, "trim", options.trim);
    AppendBool(out, "normalizeSpace", options.normalizeSpace);
    out += ",\"numeric\":";
    // Json writes digits that read back as the same number, whatever the locale; null stands for
    // no tolerance, and ReadOptions then leaves it unset.
    out += options.numericTolerance ? Json(*options.numericTolerance).dump() : "null";
    out += ",\"namespaces\":{";
    bool first = true;
    for (const auto& [prefix, uri] : options.namespaces)
    {
        out += (first ? "" : ",") + JsonString(prefix) + ":" + JsonString(uri);
        first = false;
    }
    out += "}";
    AppendBool(out, "placeholders", options.placeholders);
    return out + "}";
}

// Leaving out an empty value loses nothing, because LineReader::String returns an empty string for
// a missing name: an edit with an empty new value has no "new" and reads back with the same empty
// value.
void AppendField(std::string& out, const char* name, const std::string& value)
{
    if (!value.empty())
        out += std::string(",\"") + name + "\":" + JsonString(value);
}

// Why a line is not a patch's, or empty; each reader takes what it knows and checks its types.
class LineReader
{
public:
    // Keeps a reference, so the JSON value must outlive the reader; a temporary would leave it
    // dangling.
    explicit LineReader(const Json& object) : _Object(object) {}

    // An optional name that is missing gives an empty string without a problem, a value of the
    // wrong type gives one with a problem. Required asks only for presence: "" passes.
    std::string String(const char* name, bool required = false)
    {
        const auto found = _Object.find(name);
        if (found == _Object.end())
        {
            if (required)
                Problem(std::string("no \"") + name + "\"");
            return std::string();
        }
        if (!found->is_string())
        {
            Problem(std::string("\"") + name + "\" is not a string");
            return std::string();
        }
        return found->get<std::string>();
    }
    // Takes the object to search, since the options lie one level below the line that the reader
    // holds. A missing name reads as false.
    bool Bool(const Json& object, const char* name)
    {
        const auto found = object.find(name);
        if (found == object.end())
            return false;
        if (!found->is_boolean())
            Problem(std::string("\"") + name + "\" is not true or false");
        return found->is_boolean() && found->get<bool>();
    }
    void Problem(std::string problem)
    {
        // Later problems are often consequences of the first, so only the first is kept: a line
        // without "edit" is told as that, not as an unknown edit.
        if (_Problem.empty())
            _Problem = std::move(problem);
    }
    const std::string& Problem() const noexcept { return _Problem; }
    const Json& Object() const noexcept { return _Object; }

private:
    const Json& _Object;
    std::string _Problem;
};

// Goes on past items that aren't strings and returns the rest; the recorded problem is what makes
// the caller refuse the line.
std::vector<std::string> Strings(const Json& value, LineReader& reader)
{
    std::vector<std::string> strings;
    if (!value.is_array())
    {
        reader.Problem("a list of strings was expected");
        return strings;
    }
    for (const Json& item : value)
        if (item.is_string())
            strings.push_back(item.get<std::string>());
        else
            reader.Problem("a list of strings was expected");
    return strings;
}

void ReadOptions(const Json& object, LineReader& reader, qelxml::Options& options)
{
    // The flags are assigned even when their names are missing, so a missing flag turns off a
    // default of true. The lists, the namespaces and the tolerance keep their present values when
    // missing.
    options.ignoreWhitespace = reader.Bool(object, "ignoreWhitespace");
    options.ignorePrefix = reader.Bool(object, "ignorePrefix");
    options.ignoreComments = reader.Bool(object, "ignoreComments");
    options.ignoreNsAttributes = reader.Bool(object, "ignoreNsAttributes");
    options.ignoreCData = reader.Bool(object, "ignoreCData");
    options.trim = reader.Bool(object, "trim");
    options.normalizeSpace = reader.Bool(object, "normalizeSpace");
    if (const auto ignore = object.find("ignore"); ignore != object.end())
        options.ignore = Strings(*ignore, reader);
    if (const auto unordered = object.find("unordered"); unordered != object.end())
    {
        if (!unordered->is_array())
            reader.Problem("\"unordered\" is not a list");
        else
            for (const Json& rule : *unordered)
            {
                // String looks only in its reader's own object, so each rule needs a reader.
                // Making one before the type check does no harm, as the constructor just keeps the
                // reference.
                LineReader ruleReader(rule);
                if (!rule.is_object())
                    reader.Problem("an \"unordered\" rule is not an object");
                else
                    options.unordered.push_back({ruleReader.String("pattern", true), ruleReader.String("key")});
                // The rule's reader ends with this turn of the loop, so its problem must be handed
                // to the line's reader or the bad rule would be accepted.
                if (!ruleReader.Problem().empty())
                    reader.Problem(ruleReader.Problem());
            }
    }
    options.placeholders = reader.Bool(object, "placeholders");
    if (const auto namespaces = object.find("namespaces"); namespaces != object.end())
    {
        if (!namespaces->is_object())
            reader.Problem("\"namespaces\" is not an object");
        else
            for (const auto& [prefix, uri] : namespaces->items())
            {
                if (uri.is_string())
                    options.namespaces[prefix] = uri.get<std::string>();
                else
                    reader.Problem("a namespace URI is not a string");
            }
    }
    // A null is what OptionsObject writes for no tolerance, so it counts as missing and not as a
    // wrong type.
    if (const auto numeric = object.find("numeric"); numeric != object.end() && !numeric->is_null())
    {
        if (numeric->is_number())
            options.numericTolerance = numeric->get<double>();
        else
            reader.Problem("\"numeric\" is not a number");
    }
}

bool ReadHeader(const Json& line, PatchFile& patch, std::string& problem)
{
    LineReader reader(line);
    // A "format" that isn't a string reads as empty and so ends in this same message.
    if (reader.String("format") != kFormat)
        problem = std::string("not a patch (the first line names no \"format\":\"") + kFormat + "\")";
    else if (!line.contains("version") || !line["version"].is_number_integer() || line["version"] != kVersion)
        problem = "a patch of a version this program does not read";
    else if (!line.contains("options") || !line["options"].is_object())
        problem = "no \"options\"";
    else
    {
        ReadOptions(line["options"], reader, patch.options);
        problem = reader.Problem();
    }
    return problem.empty();
}

// A line without "range" is accepted and leaves the range as it was.
void ReadRange(LineReader& reader, qelxml::ByteRange& range)
{
    const auto found = reader.Object().find("range");
    if (found == reader.Object().end())
        return;
    // The size is tested before the elements are touched. The parser stores whole numbers from 0
    // up as unsigned, so [0,14] passes while -1 and 1.5 are refused.
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number_unsigned() ||
        !(*found)[1].is_number_unsigned())
    {
        reader.Problem("\"range\" is not two offsets");
        return;
    }
    range = qelxml::ByteRange{(*found)[0].get<std::uint64_t>(), (*found)[1].get<std::uint64_t>()};
}

void ReadNamespaces(LineReader& reader, qelxml::Edit& edit)
{
    const auto found = reader.Object().find("namespaces");
    if (found == reader.Object().end())
        return;
    if (!found->is_object())
    {
        reader.Problem("\"namespaces\" is not an object");
        return;
    }
    // Json keeps an object's members sorted by key, so the pairs come back in order of prefix, not
    // as written: b, a returns as a, b.
    for (const auto& [prefix, uri] : found->items())
    {
        if (!uri.is_string())
            reader.Problem("a namespace URI is not a string");
        else
            edit.namespaces.emplace_back(prefix, uri.get<std::string>());
    }
}

bool ReadEdit(const Json& line, PatchFile& patch, std::string& problem)
{
    LineReader reader(line);
    const std::string kind = reader.String("edit", true);
    const std::optional<qelxml::EditKind> known = qelxml::EditKindOf(kind);
    if (reader.Problem().empty() && !known)
        reader.Problem("unknown edit \"" + kind + "\"");
    qelxml::Edit edit;
    edit.kind = known.value_or(qelxml::EditKind::ReplaceText);
    edit.target = reader.String("target", true);
    edit.before = reader.String("before");
    const bool onAttribute = edit.kind == qelxml::EditKind::SetAttribute ||
                             edit.kind == qelxml::EditKind::RemoveAttribute ||
                             edit.kind == qelxml::EditKind::AddAttribute;
    // The three attribute kinds can't do without a name; for the others it may be missing, but
    // must still be a string if it is there.
    edit.attribute = reader.String("attribute", onAttribute);
    edit.oldValue = reader.String("old");
    edit.newValue = reader.String("new");
    ReadNamespaces(reader, edit);
    ReadRange(reader, edit.range);
    problem = reader.Problem();
    // Only an edit without a problem is added. Edits from earlier lines stay in patch when a later
    // line fails, so callers must heed ReadPatch's result.
    if (problem.empty())
        patch.edits.push_back(std::move(edit));
    return problem.empty();
}
} // namespace

std::string PatchHeader(const qelxml::Options& options, const std::string& base, const std::string& other)
{
    // The names of the two documents are not read back; ReadHeader uses the format, the version
    // and the options.
    return std::string("{\"format\":\"") + kFormat + "\",\"version\":" + std::to_string(kVersion) +
           ",\"base\":" + JsonString(base) + ",\"other\":" + JsonString(other) +
           ",\"options\":" + OptionsObject(options) + "}\n";
}

// The kind and the target are always written because ReadEdit requires them. An edit with nothing
// else set, from byte 10 to 14, has only these two and "range":[10,14].
std::string PatchLine(const qelxml::Edit& edit)
{
    std::string out = std::string("{\"edit\":\"") + qelxml::EditKindName(edit.kind) + "\"";
    out += ",\"target\":" + JsonString(edit.target);
    AppendField(out, "before", edit.before);
    AppendField(out, "attribute", edit.attribute);
    AppendField(out, "old", edit.oldValue);
    AppendField(out, "new", edit.newValue);
    if (!edit.namespaces.empty())
    {
        out += ",\"namespaces\":{";
        for (std::size_t at = 0; at < edit.namespaces.size(); ++at)
            out += std::string(at > 0 ? "," : "") + JsonString(edit.namespaces[at].first) + ":" +
                   JsonString(edit.namespaces[at].second);
        out += "}";
    }
    out += ",\"range\":[" + std::to_string(edit.range.begin) + "," + std::to_string(edit.range.end) + "]}\n";
    return out;
}

bool ReadPatch(std::istream& in, PatchFile& patch, std::string& problem)
{
    std::string text;
    std::size_t number = 0;
    while (std::getline(in, text))
    {
        // Counted before blank lines are skipped, so that the number in a message is the line's
        // number in the file.
        ++number;
        // The first line is not skipped when blank, since it must be the header; it then fails as
        // not being a JSON object.
        if (number > 1 && text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // The last argument turns exceptions off: malformed text gives a discarded value, tested
        // below. A carriage return left by a CR LF line end is white space to the parser.
        const Json line = Json::parse(text, nullptr, false);
        std::string why;
        if (line.is_discarded() || !line.is_object())
            why = "not a JSON object";
        else if (number == 1)
            ReadHeader(line, patch, why);
        else
            ReadEdit(line, patch, why);
        if (!why.empty())
        {
            // The number comes first so that a caller can put the path before it, as in PATCH:3:
            // why.
            problem = std::to_string(number) + ": " + why;
            return false;
        }
    }
    // Without this test an empty stream would pass as a patch without edits; a header alone does
    // pass as one.
    if (number == 0)
    {
        problem = "1: empty, not a patch";
        return false;
    }
    return true;
}
