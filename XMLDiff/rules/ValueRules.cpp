#include "rules/ValueRules.h"

#include "UnitHash.h"
#include "XmlSpace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

// The units of a text as the rules see it, one at a time: trimmed, and with each run of white
// space as one space when normalising.
class RuleUnits
{
public:
    RuleUnits(std::u16string_view text, bool trim, bool normalize) noexcept
        : _Text(trim || normalize ? TrimmedOfXmlSpace(text) : text), _Normalize(normalize)
    {
    }
    // The next unit; false at the end.
    bool Next(char16_t& unit) noexcept
    {
        if (_At == _Text.size())
            return false;
        unit = _Text[_At++];
        if (_Normalize && IsXmlSpace(unit))
        {
            while (_At < _Text.size() && IsXmlSpace(_Text[_At]))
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

// A decimal number exactly as written: its sign, its digits without leading or trailing zeros, and
// the power of ten of the last one (zero has no digits).
struct Decimal
{
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// Adds a digit to an exponent, saturating far beyond any exponent a double's range lets through.
long long ExponentWith(long long exponent, char16_t digit)
{
    constexpr long long kFar = 1'000'000'000'000LL;
    return exponent >= kFar ? kFar : exponent * 10 + (digit - u'0');
}

// Reads the written number, trimmed, by the decimal grammar (sign, digits with an optional fraction,
// optional exponent); false when text is not one.
bool ReadWritten(std::u16string_view text, Decimal& decimal)
{
    std::size_t at = 0;
    decimal.negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        ++at;
    const std::size_t wholeStart = at;
    const bool whole = TakeDigits(text, at);
    const std::u16string_view wholeDigits = text.substr(wholeStart, at - wholeStart);
    std::u16string_view fractionDigits;
    if (at < text.size() && text[at] == u'.')
    {
        const std::size_t fractionStart = ++at;
        TakeDigits(text, at);
        fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    if (!whole && fractionDigits.empty())
        return false;
    long long written = 0;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E'))
    {
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == u'-';
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
            ++at;
        const std::size_t exponentStart = at;
        if (!TakeDigits(text, at))
            return false;
        for (std::size_t digit = exponentStart; digit < at; ++digit)
            written = ExponentWith(written, text[digit]);
        written = negativeExponent ? -written : written;
    }
    if (at != text.size())
        return false;
    decimal.digits.assign(wholeDigits.begin(), wholeDigits.end());
    decimal.digits.append(fractionDigits.begin(), fractionDigits.end());
    decimal.exponent = written - static_cast<long long>(fractionDigits.size());
    const std::size_t lead = decimal.digits.find_first_not_of('0');
    decimal.digits.erase(0, lead == std::string::npos ? decimal.digits.size() : lead);
    while (!decimal.digits.empty() && decimal.digits.back() == '0')
    {
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    if (decimal.digits.empty())
        decimal = Decimal{};
    return true;
}

// The value as a double, when text is a decimal number that a double can hold: one too large, or one
// so small that it would read as zero, is none (it is compared as text).
std::optional<double> InDoubleRange(std::u16string_view text, const Decimal& decimal)
{
    // Only ASCII is left: strtod reads it in the C locale's terms, which these characters share.
    const std::string ascii(text.begin(), text.end());
    const double value = std::strtod(ascii.c_str(), nullptr);
    if (!std::isfinite(value) || (value == 0 && !decimal.digits.empty()))
        return std::nullopt;
    return value == 0 ? 0.0 : value;
}

// True when a double holds the decimal, as InDoubleRange tells; only numbers near the ends of the
// range are read as a double to tell.
bool InRange(std::u16string_view text, const Decimal& decimal)
{
    if (decimal.digits.empty())
        return true;
    // The power of ten of the leading digit: 1e-322 to 9.99e307 are safely inside.
    const long long magnitude = decimal.exponent + static_cast<long long>(decimal.digits.size()) - 1;
    return (magnitude > -323 && magnitude < 308) || InDoubleRange(text, decimal).has_value();
}

// A number the rules compare exactly, or none; range as InDoubleRange.
std::optional<Decimal> ReadDecimal(std::u16string_view text)
{
    text = TrimmedOfXmlSpace(text);
    Decimal decimal;
    if (!ReadWritten(text, decimal) || !InRange(text, decimal))
        return std::nullopt;
    return decimal;
}

// The magnitude of decimal as the digits of a whole number of units of 10^exponent (no lower than
// decimal's own exponent); empty for zero.
std::string UnitsOf(const Decimal& decimal, long long exponent)
{
    if (decimal.digits.empty())
        return std::string();
    return decimal.digits + std::string(static_cast<std::size_t>(decimal.exponent - exponent), '0');
}

// Orders two whole numbers written without leading zeros.
int CompareUnits(const std::string& first, const std::string& second)
{
    if (first.size() != second.size())
        return first.size() < second.size() ? -1 : 1;
    return first.compare(second);
}

std::string AddUnits(const std::string& first, const std::string& second)
{
    std::string sum;
    int carry = 0;
    for (std::size_t at = 0; at < first.size() || at < second.size() || carry != 0; ++at)
    {
        const int digit1 = at < first.size() ? first[first.size() - 1 - at] - '0' : 0;
        const int digit2 = at < second.size() ? second[second.size() - 1 - at] - '0' : 0;
        const int digit = digit1 + digit2 + carry;
        sum.push_back(static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    return std::string(sum.rbegin(), sum.rend());
}

// larger - smaller, for larger >= smaller.
std::string SubtractUnits(const std::string& larger, const std::string& smaller)
{
    std::string difference;
    int borrow = 0;
    for (std::size_t at = 0; at < larger.size(); ++at)
    {
        const int digit2 = at < smaller.size() ? smaller[smaller.size() - 1 - at] - '0' : 0;
        int digit = larger[larger.size() - 1 - at] - '0' - digit2 - borrow;
        borrow = digit < 0 ? 1 : 0;
        digit += borrow * 10;
        difference.push_back(static_cast<char>('0' + digit));
    }
    while (!difference.empty() && difference.back() == '0')
        difference.pop_back();
    return std::string(difference.rbegin(), difference.rend());
}

bool SameDecimal(const Decimal& first, const Decimal& second)
{
    return first.digits == second.digits && first.exponent == second.exponent &&
           (first.negative == second.negative || first.digits.empty());
}

// |first - second| <= tolerance, computed exactly on the decimals as written.
bool WithinTolerance(const Decimal& first, const Decimal& second, const Decimal& tolerance)
{
    const long long exponent = std::min({first.exponent, second.exponent, tolerance.exponent});
    const std::string units1 = UnitsOf(first, exponent);
    const std::string units2 = UnitsOf(second, exponent);
    std::string gap;
    if (first.negative != second.negative)
        gap = AddUnits(units1, units2);
    else
        gap = CompareUnits(units1, units2) >= 0 ? SubtractUnits(units1, units2) : SubtractUnits(units2, units1);
    return CompareUnits(gap, UnitsOf(tolerance, exponent)) <= 0;
}

// The tolerance as a decimal: the shortest one that reads back as the same double, which is what a
// tolerance given as text (0.01) was.
Decimal ToleranceDecimal(double tolerance)
{
    char buffer[64];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, tolerance);
    const std::u16string text(buffer, written.ptr);
    Decimal decimal;
    ReadWritten(text, decimal);
    return decimal;
}

} // namespace

std::optional<double> ReadDecimalNumber(std::u16string_view text)
{
    text = TrimmedOfXmlSpace(text);
    Decimal decimal;
    if (!ReadWritten(text, decimal))
        return std::nullopt;
    return InDoubleRange(text, decimal);
}

bool ValueRules::Equal(std::u16string_view first, std::u16string_view second, bool isText) const
{
    if (numericTolerance)
    {
        const std::optional<Decimal> number1 = ReadDecimal(first);
        const std::optional<Decimal> number2 = ReadDecimal(second);
        if (number1 && number2)
        {
            // Most numbers compared are equal as written: no arithmetic for them, nor for a tolerance of 0.
            if (SameDecimal(*number1, *number2))
                return true;
            return *numericTolerance > 0 && WithinTolerance(*number1, *number2, ToleranceDecimal(*numericTolerance));
        }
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
        if (const std::optional<Decimal> number = ReadDecimal(value))
        {
            if (*numericTolerance > 0)
                return kNumberHash;
            // Equal numbers are the same decimal: its sign (none for zero), digits and exponent.
            std::uint64_t hash = number->negative && !number->digits.empty() ? kNumberHash : 0;
            for (const char digit : number->digits)
                hash = UnitHash::Add(hash, static_cast<unsigned char>(digit));
            return (hash ^ static_cast<std::uint64_t>(number->exponent)) * kNumberHash;
        }
    // FNV-1a over the units the rules see.
    std::uint64_t hash = UnitHash::kOffset;
    const bool trimming = normalizeSpace || (trim && isText);
    RuleUnits units(value, trimming, normalizeSpace);
    for (char16_t unit = 0; units.Next(unit);)
        hash = UnitHash::Add(hash, unit);
    return hash;
}
