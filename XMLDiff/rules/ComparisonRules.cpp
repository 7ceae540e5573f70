#include "rules/ComparisonRules.h"

#include "string/QELUnicodeString.h"

namespace
{

// Parses one pattern of a rule; the message shows the pattern and where it breaks.
bool ParsePattern(const std::string& text, const char* rule, Pattern& pattern, std::string& error)
{
    std::string why;
    if (Pattern::Parse(text, pattern, why))
        return true;
    error = std::string("invalid ") + rule + " pattern '" + text + "': " + why;
    return false;
}

} // namespace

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
        if (!ParsePattern(rule.pattern, "unordered", unordered.pattern, error))
            return false;
        if (unordered.pattern.SelectsAttributes())
        {
            error = "invalid unordered pattern '" + rule.pattern + "': it must select elements, not attributes";
            return false;
        }
        if (std::string why; !UnorderedKey::Parse(rule.key, unordered.key, why))
        {
            error = "invalid unordered key '" + rule.key + "' for '" + rule.pattern + "': " + why;
            return false;
        }
        _Unordered.push_back(std::move(unordered));
    }
    _Values.trim = options.trim;
    _Values.normalizeSpace = options.normalizeSpace;
    _Values.numericTolerance = options.numericTolerance;
    _Placeholders = options.placeholders;
    if (_Values.numericTolerance && !(*_Values.numericTolerance >= 0))
    {
        error = "invalid numeric tolerance: it must be a number of at least 0";
        return false;
    }
    return true;
}
