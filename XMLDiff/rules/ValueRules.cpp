#include "rules/ValueRules.h"

#include "UnitHash.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; }

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The units of a text as the rules see it, one at a time: trimmed, and with each run of white
// space as one space when normalising.
class RuleUnits
{
public:
    RuleUnits(std::u16string_view text, bool trim, bool normalize) noexcept
        : _Text(trim || normalize ? Trimmed(text) : text), _Normalize(normalize)
    {
    }
    // The next unit; false at the end.
    bool Next(char16_t& unit) noexcept
    {
        if (_At == _Text.size())
            return false;
        unit = _Text[_At++];
        if (_Normalize && IsSpace(unit))
        {
            while (_At < _Text.size() && IsSpace(_Text[_At]))
                ++_At;
            unit = u' ';
        }
        return true;
    }

private:
    std::u16string_view _Text;
    bool _Normalize;
    std::size_t _At = 0;
};

// Decimal digits, at least one, from at; moves at past them.
bool TakeDigits(std::u16string_view text, std::size_t& at)
{
    const std::size_t start = at;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at;
    return at > start;
}

constexpr std::uint64_t kNumberHash = UnitHash::kSpread;

} // namespace

std::optional<double> ReadDecimalNumber(std::u16string_view text)
{
    text = Trimmed(text);
    std::size_t at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        ++at;
    const bool whole = TakeDigits(text, at);
    bool fraction = false;
    if (at < text.size() && text[at] == u'.')
    {
        ++at;
        fraction = TakeDigits(text, at);
    }
    if (!whole && !fraction)
        return std::nullopt;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E'))
    {
        ++at;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
            ++at;
        if (!TakeDigits(text, at))
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    // Only ASCII is left: strtod reads it in the C locale's terms, which these characters share.
    const std::string ascii(text.begin(), text.end());
    const double value = std::strtod(ascii.c_str(), nullptr);
    if (!std::isfinite(value))
        return std::nullopt;
    return value == 0 ? 0.0 : value;
}

bool ValueRules::Equal(std::u16string_view first, std::u16string_view second, bool isText) const
{
    if (numericTolerance)
    {
        const std::optional<double> number1 = ReadDecimalNumber(first);
        const std::optional<double> number2 = ReadDecimalNumber(second);
        if (number1 && number2)
            return std::fabs(*number1 - *number2) <= *numericTolerance;
    }
    const bool trimming = normalizeSpace || (trim && isText);
    if (!trimming)
        return first == second;
    RuleUnits units1(first, trimming, normalizeSpace);
    RuleUnits units2(second, trimming, normalizeSpace);
    char16_t unit1 = 0;
    char16_t unit2 = 0;
    for (;;)
    {
        const bool more1 = units1.Next(unit1);
        const bool more2 = units2.Next(unit2);
        if (!more1 || !more2)
            return more1 == more2;
        if (unit1 != unit2)
            return false;
    }
}

std::uint64_t ValueRules::Hash(std::u16string_view value, bool isText) const
{
    if (numericTolerance)
        if (const std::optional<double> number = ReadDecimalNumber(value))
        {
            if (*numericTolerance > 0)
                return kNumberHash;
            std::uint64_t bits = 0;
            static_assert(sizeof bits == sizeof(double), "a double is 64 bits");
            std::memcpy(&bits, &*number, sizeof bits);
            return (bits ^ kNumberHash) * kNumberHash;
        }
    // FNV-1a over the units the rules see.
    std::uint64_t hash = UnitHash::kOffset;
    const bool trimming = normalizeSpace || (trim && isText);
    RuleUnits units(value, trimming, normalizeSpace);
    for (char16_t unit = 0; units.Next(unit);)
        hash = UnitHash::Add(hash, unit);
    return hash;
}
