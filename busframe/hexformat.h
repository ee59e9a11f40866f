#pragma once

#include <QByteArray>
#include <QString>

namespace busframe
{

// "FE 01 14 07 00 1C FF ": two upper-case hex digits and one space per byte.
[[nodiscard]] QString hexSpaced(const QByteArray& bytes);

// Parses "FE 01 1c" (any whitespace, either case) into bytes; nullopt-like empty
// result with ok=false on a bad token.
[[nodiscard]] QByteArray parseHex(const QString& text, bool* ok = nullptr);

} // namespace busframe
