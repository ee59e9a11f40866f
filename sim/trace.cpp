/*
 * Formats one trace line as seconds, zero-padded milliseconds, the mark, hex bytes and an optional
 * note in parentheses.
 */
#include "sim/trace.h"

#include "busframe/hexformat.h"

namespace sim
{

QString traceLine(qint64 ms, char mark, const QByteArray& bytes, const QString& note)
{
    // 1234 ms gives "    1.234": seconds right-aligned in five places, milliseconds padded to
    // three digits.
    QString line = QStringLiteral("%1.%2 %3 %4")
                       .arg(ms / 1000, 5)
                       .arg(ms % 1000, 3, 10, QLatin1Char('0'))
                       .arg(QLatin1Char(mark))
                       .arg(busframe::hexSpaced(bytes).trimmed());
    if (!note.isEmpty())
        line += QStringLiteral("  (") + note + QLatin1Char(')');
    return line;
}

} // namespace sim
