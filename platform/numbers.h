// Numbers read from text that users type or files hold: single hex and
// decimal digits, runs of hex digits, whole numbers within a range. Qt Core
// only, so that every program and library can use it.
#pragma once

#include <QChar>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <type_traits>

namespace platform
{

// 0..15 for an ASCII hex digit of either case; -1 for any other character,
// the full-width digits of an input method included.
[[nodiscard]] int hexDigitValue(QChar c);
// 0..9 for an ASCII digit; -1 for any other character.
[[nodiscard]] int decimalDigitValue(QChar c);
// Whether `text` is one or more ASCII hex digits and nothing else.
[[nodiscard]] bool isHexDigits(const QString& text);

// A whole decimal number with blanks around it and a sign allowed ("42",
// " -7 ", "+3"); nullopt when empty, for a fraction, a blank inside, any other
// character, or a value beyond 64 bits.
[[nodiscard]] std::optional<qint64> parseWholeNumber(const QString& text);
// The same, nullopt outside [min, max].
[[nodiscard]] std::optional<int> parseWholeNumber(const QString& text, int min, int max);
// One to nine ASCII digits and nothing else: no sign, no blanks. For values
// of a file where "+5" or " 5" is a mistake to report; nullopt below `min`.
[[nodiscard]] std::optional<int> parseDigitsOnly(const QString& text, int min = 0);

// Whether `value` is one of `candidates`: isOneOf(model, {9, 10}).
template <typename T>
[[nodiscard]] constexpr bool isOneOf(const T& value,
                                     std::initializer_list<std::type_identity_t<T>> candidates)
{
    return std::find(candidates.begin(), candidates.end(), value) != candidates.end();
}

} // namespace platform
