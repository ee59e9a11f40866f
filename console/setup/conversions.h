// Text and byte conversions shared by the parameter editor's tabs. No widgets.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace console
{

// The decimal number formed by the digits '0'..'9' of a cell text, every other
// character skipped; 0 for a text longer than 9 characters. The caller keeps
// the low 8 bits where a byte is wanted.
[[nodiscard]] int CellToByte(const QString& text);

// The value of the hexadecimal digits of a text of at most 3 characters, any
// other character skipped; 0 for a longer text.
[[nodiscard]] int HexTextToInt(const QString& text);

// The byte values written in free text as hexadecimal numbers separated by any
// non-hex characters (each run of hex digits is one value, low 8 bits kept).
// Fills `bytes` and returns the count.
int ParseHexList(const QString& text, QByteArray& bytes);

// " " followed by the two-digit upper-case hex form: " 0A".
[[nodiscard]] QString ByteToCellText(quint8 value);

// b0 + 2·b1 + 4·b2 + ... + 128·b7.
[[nodiscard]] int BitsToByte(const std::array<bool, 8>& bits);
// Bit k of `value` as flag k.
[[nodiscard]] std::array<bool, 8> ByteToBits(quint8 value);

// Checks made before a write, so that nothing is sent that the user did not mean.

// A grid cell read as CellToByte reads it, blanks around it ignored; nullopt
// when the number does not fit a byte (above 255, or a text too long to be one).
[[nodiscard]] std::optional<quint8> cellByte(const QString& text);
// A decimal number 0..255 with blanks around it ignored; nullopt for any other text.
[[nodiscard]] std::optional<quint8> decimalByte(const QString& text);

} // namespace console
