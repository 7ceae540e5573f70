/*
 * Compares an expected value with an actual one, letting a placeholder in the expected value
 * decide. Equal reads the placeholder and sends each kind to its own test, falling back to the
 * ordinary value rules when there is none. Problem reports placeholders that cannot work. Both
 * reach regular expressions through Expression, whose cache they share, so an expression checked
 * by Problem is already compiled when Equal needs it.
 */
#include "placeholders/PlaceholderValues.h"

#include "XmlSpace.h"
#include "placeholders/DateTimeValue.h"
#include "string/QELUnicodeString.h"

#include <re2/re2.h>

namespace
{

std::string Utf8(std::u16string_view text) { return QELUnicodeString(text.data(), text.size()).ToUTF8(); }

// The value as the rules compare it: trimmed, and runs of white space as one space when normalising.
std::u16string RuleForm(std::u16string_view value, bool isText, const ValueRules& values)
{
    // Trimming alone applies only to texts, while normalising applies to attribute values too and
    // includes trimming. "  a \n b " becomes "a b" when normalised and "a \n b" when only trimmed.
    if (!values.normalizeSpace && !(values.trim && isText))
        return std::u16string(value);
    value = TrimmedOfXmlSpace(value);
    std::u16string form;
    form.reserve(value.size());
    for (std::size_t at = 0; at < value.size(); ++at)
    {
        if (values.normalizeSpace && IsXmlSpace(value[at]))
        {
            // Stops on the last white space of the run, which the loop's own increment then
            // passes.
            while (at + 1 < value.size() && IsXmlSpace(value[at + 1]))
                ++at;
            form.push_back(u' ');
            continue;
        }
        form.push_back(value[at]);
    }
    return form;
}

} // namespace

// Both are defined here, where RE2 is a complete type; the header only declares it, and destroying
// the map's unique_ptr values needs the full definition.
PlaceholderValues::PlaceholderValues() = default;
PlaceholderValues::~PlaceholderValues() = default;

bool PlaceholderValues::Equal(std::u16string_view expected, std::u16string_view actual, bool isText,
                              const ValueRules& values) const
{
    if (!Placeholder::Mentioned(expected))
        return values.Equal(expected, actual, isText);
    const Placeholder placeholder = Placeholder::Read(expected);
    switch (placeholder.kind)
    {
    case Placeholder::Kind::Ignore: return true;
    case Placeholder::Kind::Number: return ReadDecimalNumber(actual).has_value();
    case Placeholder::Kind::DateTime: return IsDateTime(actual);
    // Only the expression sees the value in its rule form; the number and date tests get it as it
    // stands.
    case Placeholder::Kind::Matches: return MatchesWhole(placeholder.expression, RuleForm(actual, isText, values));
    case Placeholder::Kind::Malformed: return false;
    case Placeholder::Kind::None: break;
    }
    // The expected value held only escaped openings, so it is compared as the literal text they
    // stand for.
    return values.Equal(Placeholder::Unescaped(expected), actual, isText);
}

bool PlaceholderValues::IgnoresAll(std::u16string_view expected)
{
    return Placeholder::Read(expected).kind == Placeholder::Kind::Ignore;
}

std::string PlaceholderValues::Problem(std::u16string_view expected) const
{
    const Placeholder placeholder = Placeholder::Read(expected);
    if (placeholder.kind == Placeholder::Kind::Malformed)
        return "malformed placeholder in '" + Utf8(expected) +
               "' (a placeholder is a whole value; write $${qel. for a literal ${qel.)";
    std::string error;
    if (placeholder.kind == Placeholder::Kind::Matches && Expression(placeholder.expression, &error) == nullptr)
        return "invalid regular expression in placeholder '" + Utf8(expected) + "': " + error;
    return std::string();
}

// Keeps failed expressions in the map as well, so they are not compiled again and their error can
// still be given. The map owns each RE2 through a pointer, so results stay valid as it grows. It
// changes in const calls without a lock, so one instance must not serve two threads at once.
const re2::RE2* PlaceholderValues::Expression(std::u16string_view expression, std::string* error) const
{
    const std::u16string key(expression);
    auto found = _Expressions.find(key);
    if (found == _Expressions.end())
    {
        re2::RE2::Options options;
        // The library never writes to the standard streams: a bad expression is reported as a failure.
        options.set_log_errors(false);
        auto compiled = std::make_unique<re2::RE2>(Utf8(expression), options);
        found = _Expressions.emplace(key, std::move(compiled)).first;
    }
    if (!found->second->ok())
    {
        if (error != nullptr)
            *error = found->second->error();
        return nullptr;
    }
    return found->second.get();
}

bool PlaceholderValues::MatchesWhole(std::u16string_view expression, std::u16string_view actual) const
{
    const re2::RE2* compiled = Expression(expression, nullptr);
    // FullMatch ties the expression to both ends: "a+" accepts "aa" but not "aab".
    return compiled != nullptr && re2::RE2::FullMatch(Utf8(actual), *compiled);
}
