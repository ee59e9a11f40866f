/*
 * Parses and formats setup grid cell text: decimal and hex text to numbers, hex lists to bytes,
 * bytes to " XX" cell text, and bytes to bit arrays and back. The parsers skip characters that are
 * not digits instead of failing, except decimalByte, which rejects any non-digit.
 */
#include "console/setup/conversions.h"

#include "platform/numbers.h"

#include <algorithm>

namespace console
{

namespace
{
constexpr int kMaxCellChars = 9;
constexpr int kMaxHexChars = 3;
} // namespace

// Text over nine characters gives 0, so the value never exceeds 999999999 and fits an int.
// Non-digits are skipped, e.g. "1a2" gives 12.
int CellToByte(const QString& text)
{
    if (text.size() > kMaxCellChars)
        return 0;
    int value = 0;
    for (QChar c : text)
        if (const int d = platform::decimalDigitValue(c); d >= 0)
            value = value * 10 + d;
    return value;
}

// Text over three characters gives 0, so the largest value is 0xFFF = 4095. "0x1" gives 1 because
// the x is skipped.
int HexTextToInt(const QString& text)
{
    if (text.size() > kMaxHexChars)
        return 0;
    int value = 0;
    for (QChar c : text)
        if (const int d = platform::hexDigitValue(c); d >= 0)
            value = value * 16 + d;
    return value;
}

// Any non-hex character ends a number. E.g. "A1, b2 3" gives A1 B2 03, and "123" gives 0x23.
int ParseHexList(const QString& text, QByteArray& bytes)
{
    bytes.clear();
    bool inNumber = false;
    int value = 0;
    for (QChar c : text) {
        const int d = platform::hexDigitValue(c);
        if (d >= 0) {
            // Only the low 8 bits are kept, so a long run cannot overflow.
            value = (value * 16 + d) & 0xFF;
            inNumber = true;
        } else if (inNumber) {
            bytes.append(char(value));
            value = 0;
            inNumber = false;
        }
    }
    if (inNumber)
        bytes.append(char(value));
    return static_cast<int>(bytes.size());
}

QString ByteToCellText(quint8 value)
{
    return QStringLiteral(" %1").arg(uint(value), 2, 16, QLatin1Char('0')).toUpper();
}

// Element k sets bit k, so element 0 is the least significant bit; ByteToBits uses the same order.
int BitsToByte(const std::array<bool, 8>& bits)
{
    int value = 0;
    for (int k = 0; k < 8; ++k)
        if (bits[k])
            value |= 1 << k;
    return value;
}

std::array<bool, 8> ByteToBits(quint8 value)
{
    std::array<bool, 8> bits{};
    for (int k = 0; k < 8; ++k)
        bits[k] = (value >> k) & 1;
    return bits;
}

std::optional<quint8> cellByte(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() > kMaxCellChars)
        return std::nullopt;
    const int value = CellToByte(t);
    if (value > 255)
        return std::nullopt;
    return quint8(value);
}

std::optional<quint8> decimalByte(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : t) {
        const int d = platform::decimalDigitValue(c);
        if (d < 0)
            return std::nullopt;
        // Clamping at 256 keeps long input from overflowing while still failing the 255 check.
        // E.g. "0300" is refused and "007" gives 7.
        value = std::min(value * 10 + d, 256);
    }
    if (value > 255)
        return std::nullopt;
    return quint8(value);
}

} // namespace console
