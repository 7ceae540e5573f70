#include "placeholders/DateTimeValue.h"

#include "XmlSpace.h"

namespace
{

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Reads what a date-time is made of, from the front of the text.
class Fields
{
public:
    explicit Fields(std::u16string_view text) noexcept : _Text(text) {}

    // Exactly count digits as a number.
    bool Digits(std::size_t count, int& value)
    {
        if (_Text.size() < count)
            return false;
        value = 0;
        for (std::size_t at = 0; at < count; ++at)
        {
            if (!IsDigit(_Text[at]))
                return false;
            value = value * 10 + (_Text[at] - u'0');
        }
        _Text.remove_prefix(count);
        return true;
    }
    // A year: four digits or more, no leading zero beyond four.
    bool Year()
    {
        std::size_t count = 0;
        while (count < _Text.size() && IsDigit(_Text[count]))
            ++count;
        if (count < 4 || (count > 4 && _Text[0] == u'0'))
            return false;
        // Only the last four digits matter for leap years; longer years cannot overflow through them.
        _Year = 0;
        for (std::size_t at = count - 4; at < count; ++at)
            _Year = _Year * 10 + (_Text[at] - u'0');
        _Text.remove_prefix(count);
        return true;
    }
    bool Take(char16_t unit)
    {
        if (_Text.empty() || _Text.front() != unit)
            return false;
        _Text.remove_prefix(1);
        return true;
    }
    // A fraction of a second after its '.', when there is one; zero tells whether all its digits are 0.
    bool Fraction(bool& zero)
    {
        zero = true;
        if (!Take(u'.'))
            return true;
        std::size_t count = 0;
        for (; count < _Text.size() && IsDigit(_Text[count]); ++count)
            zero = zero && _Text[count] == u'0';
        _Text.remove_prefix(count);
        return count > 0;
    }
    bool Zone()
    {
        if (_Text.empty() || Take(u'Z'))
            return true;
        if (!Take(u'+') && !Take(u'-'))
            return false;
        int hours = 0;
        int minutes = 0;
        return Digits(2, hours) && Take(u':') && Digits(2, minutes) && minutes <= 59 &&
               (hours < 14 || (hours == 14 && minutes == 0));
    }
    bool AtEnd() const noexcept { return _Text.empty(); }
    // The year modulo 400 is all that decides a leap year.
    bool LeapYear() const noexcept { return _Year % 4 == 0 && (_Year % 100 != 0 || _Year % 400 == 0); }

private:
    std::u16string_view _Text;
    int _Year = 0;
};

int DaysIn(int month, bool leap)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

bool IsDateTime(std::u16string_view text)
{
    text = TrimmedOfXmlSpace(text);
    Fields fields(text);
    fields.Take(u'-');
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool zeroFraction = true;
    if (!fields.Year() || !fields.Take(u'-') || !fields.Digits(2, month) || !fields.Take(u'-') ||
        !fields.Digits(2, day) || !fields.Take(u'T') || !fields.Digits(2, hour) || !fields.Take(u':') ||
        !fields.Digits(2, minute) || !fields.Take(u':') || !fields.Digits(2, second) ||
        !fields.Fraction(zeroFraction) || !fields.Zone() || !fields.AtEnd())
        return false;
    if (month < 1 || month > 12 || day < 1 || day > DaysIn(month, fields.LeapYear()))
        return false;
    if (hour == 24)
        return minute == 0 && second == 0 && zeroFraction;
    return hour <= 23 && minute <= 59 && second <= 59;
}
