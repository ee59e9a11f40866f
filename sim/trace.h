#pragma once

#include <QByteArray>
#include <QString>

namespace sim
{

namespace mark
{
constexpr char kReceived = '<';
constexpr char kSent = '>';
constexpr char kJunk = '?';     // bytes that are no request frame, dropped
constexpr char kWithheld = 'x'; // an answer a fault option kept off the line
} // namespace mark

// One trace line: seconds since start with milliseconds, a direction mark, the
// bytes in hex, and an optional note: "    1.234 < FE 01 14 07 00 1C FF".
[[nodiscard]] QString traceLine(qint64 ms, char mark, const QByteArray& bytes,
                                const QString& note = {});

} // namespace sim
