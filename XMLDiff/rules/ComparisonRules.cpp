/*
 * Turns the caller's options into the parsed rules a comparison uses, in two stages. Build checks
 * the options and parses the patterns and keys; Bind then resolves their namespace prefixes in
 * place, so it has to come after Build. GivenBindings prepares the caller's own prefixes for that
 * step. Each stage stops at the first fault and describes it in error.
 */
#include "rules/ComparisonRules.h"

#include "string/QELUnicodeString.h"

#include <cmath>

namespace
{

std::u16string Utf16(const std::string& utf8)
{
    const QELUnicodeString text(utf8.c_str(), utf8.size());
    return std::u16string(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

std::string Invalid(const char* rule, const std::string& text, const std::string& why)
{
    return std::string("invalid ") + rule + " pattern '" + text + "': " + why;
}

// Parses one pattern of a rule; the message shows the pattern and where it breaks.
bool ParsePattern(const std::string& text, const char* rule, Pattern& pattern, std::string& error)
{
    // error is written only on failure, so a successful parse leaves the caller's string as it
    // was.
    std::string why;
    if (Pattern::Parse(text, pattern, why))
        return true;
    error = Invalid(rule, text, why);
    return false;
}

bool IsPrefix(const std::string& prefix)
{
    std::size_t at = 0;
    NameTest test;
    std::string why;
    // The name reading must use up the whole string, so leftover characters make the prefix
    // invalid.
    return prefix != "xmlns" && prefix.find(':') == std::string::npos && NameTest::Read(prefix, at, false, test, why) &&
           at == prefix.size();
}

// A namespace the caller binds: a prefix that a name may carry, and a URI that a declaration may give it.
bool CheckNamespace(const std::string& prefix, const std::string& uri, std::string& error)
{
    if (!IsPrefix(prefix))
        error = "invalid namespace prefix '" + prefix + "': it must be a name without ':' other than xmlns";
    else if (uri.empty())
        error = "invalid namespace '" + prefix + "=': the URI is empty";
    else
        return true;
    return false;
}

} // namespace

// Gives the rule as shown in messages: pattern "item" with key "id" reads "item=id", and without a
// key just "item".
std::string UnorderedRuleText(const qelxml::Options::Unordered& rule)
{
    if (rule.key.empty())
        return rule.pattern;
    return rule.pattern + "=" + rule.key;
}

// Appends to the rule lists without clearing them, so it is meant to run once per object. After a
// false result the lists may hold the rules read before the fault, and the object should not be
// used.
bool ComparisonRules::Build(const qelxml::Options& options, std::string& error)
{
    for (const std::string& text : options.ignore)
    {
        Pattern pattern;
        if (!ParsePattern(text, "ignore", pattern, error))
            return false;
        (pattern.SelectsAttributes() ? _Attributes : _Elements).push_back(std::move(pattern));
    }
    for (const qelxml::Options::Unordered& rule : options.unordered)
    {
        Unordered unordered;
        const std::string text = UnorderedRuleText(rule);
        if (!ParsePattern(rule.pattern, "unordered", unordered.pattern, error))
            return false;
        // An empty why means the rule is good: the result of the key's parse is not looked at,
        // only the reason it leaves.
        std::string why;
        if (unordered.pattern.SelectsAttributes())
            why = "it must select elements, not attributes";
        else
            UnorderedKey::Parse(rule.key, unordered.key, why);
        if (!why.empty())
        {
            error = Invalid("unordered", text, why);
            return false;
        }
        _Unordered.push_back(std::move(unordered));
        // Kept at the same index as the rule in _Unordered, because Bind looks up the text by that
        // index for its message. The two lists must grow together.
        _UnorderedTexts.push_back(text);
    }
    for (const auto& [prefix, uri] : options.namespaces)
        if (!CheckNamespace(prefix, uri, error))
            return false;
    _Values.trim = options.trim;
    _Values.normalizeSpace = options.normalizeSpace;
    _Values.numericTolerance = options.numericTolerance;
    _Placeholders = options.placeholders;
    // Written as a negated "at least 0" so that NaN, for which every ordering comparison is false,
    // is refused along with -1. Infinity passes the first test and fails isfinite; 0 is accepted.
    if (_Values.numericTolerance && !(*_Values.numericTolerance >= 0 && std::isfinite(*_Values.numericTolerance)))
    {
        error = "invalid numeric tolerance: it must be a finite number of at least 0";
        return false;
    }
    // A comparison runs on the caller's thread alone or with one parsing thread per document.
    if (options.threads != 1 && options.threads != 2)
    {
        error = "invalid threads " + std::to_string(options.threads) + ": it must be 1 or 2";
        return false;
    }
    return true;
}

// Patterns are changed in place, so after a failure those before the faulty one are already bound.
bool ComparisonRules::Bind(const NamespaceBindings& bindings, std::string& error)
{
    std::string why;
    for (std::vector<Pattern>* patterns : {&_Elements, &_Attributes})
        for (Pattern& pattern : *patterns)
            if (!pattern.Bind(bindings, why))
            {
                error = Invalid("ignore", pattern.Text(), why);
                return false;
            }
    // An unordered rule has two parts that can carry prefixes, its pattern and its key. The key is
    // bound only if the pattern was, so why describes the first that failed.
    for (std::size_t index = 0; index < _Unordered.size(); ++index)
        if (!_Unordered[index].pattern.Bind(bindings, why) || !_Unordered[index].key.Bind(bindings, why))
        {
            error = Invalid("unordered", _UnorderedTexts[index], why);
            return false;
        }
    return true;
}

// Does no checking of its own: Build is what refuses bad prefixes and empty URIs, so it should
// have accepted these options first.
NamespaceBindings GivenBindings(const qelxml::Options& options)
{
    NamespaceBindings bindings;
    for (const auto& [prefix, uri] : options.namespaces)
        bindings.Give(Utf16(prefix), Utf16(uri));
    return bindings;
}
