/*
 * Converts between bytes and spaced hex text. hexSpaced writes each byte as two upper-case digits
 * followed by a space, high nibble first. parseHex splits the text on whitespace and turns each
 * token into one byte.
 */
#include "busframe/hexformat.h"

#include <QRegularExpression>
#include <QStringList>

namespace busframe
{

QString hexSpaced(const QByteArray& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto b = static_cast<quint8>(c);
        out.append(QLatin1Char(digits[b >> 4]));
        out.append(QLatin1Char(digits[b & 0x0F]));
        out.append(QLatin1Char(' '));
    }
    return out;
}

QByteArray parseHex(const QString& text, bool* ok)
{
    QByteArray out;
    const QStringList tokens =
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& t : tokens) {
        bool good = false;
        const uint v = t.toUInt(&good, 16);
        // The length check refuses tokens such as "0FF", which toUInt would read as 0xFF. Any bad
        // token empties the whole result and drops the bytes parsed so far.
        if (!good || v > 0xFF || t.size() > 2) {
            if (ok)
                *ok = false;
            return {};
        }
        out.append(static_cast<char>(v));
    }
    if (ok)
        *ok = true;
    return out;
}

} // namespace busframe
