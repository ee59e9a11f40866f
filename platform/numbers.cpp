/*
 * Reads digits and whole numbers from text, accepting only ASCII digits. parseWholeNumber trims
 * and uses toLongLong, and its ranged form narrows the 64-bit result to int. parseDigitsOnly
 * builds the value by hand, with no sign or blanks allowed.
 */
#include "platform/numbers.h"

namespace platform
{

namespace
{
// Nine digits always fit an int.
constexpr qsizetype kMaxPlainDigits = 9;
} // namespace

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

int decimalDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9' ? u - u'0' : -1;
}

bool isHexDigits(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return hexDigitValue(c) >= 0; });
}

std::optional<qint64> parseWholeNumber(const QString& text)
{
    bool ok = false;
    // ok is false for overflowing or non-numeric text, giving nullopt rather than zero.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<int> parseWholeNumber(const QString& text, int min, int max)
{
    const std::optional<qint64> value = parseWholeNumber(text);
    if (!value || *value < min || *value > max)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<int> parseDigitsOnly(const QString& text, int min)
{
    // Nine digits at most keep value*10 + digit below 1,000,000,000, so the loop cannot overflow;
    // "999999999" is the largest value accepted.
    if (text.isEmpty() || text.size() > kMaxPlainDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        const int digit = decimalDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (value < min)
        return std::nullopt;
    return value;
}

} // namespace platform
