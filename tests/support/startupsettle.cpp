#include "startupsettle.h"

#include <QRegularExpression>

namespace testsupport
{

namespace
{
// Busim's trace writes bytes as "FE 01 15 61 00 77 FF".
qsizetype byteCount(const QStringList& lines)
{
    qsizetype n = 0;
    for (const QString& l : lines)
        n += l.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    return n;
}
} // namespace

qsizetype volumeFramesHeard(const QStringList& heard)
{
    // Module 21, commands 96 and 97 (master), 100 and 101 (microphone).
    static const QRegularExpression volume(QStringLiteral("^FE 01 15 6[0145] "));
    qsizetype n = 0;
    for (const QString& f : heard)
        if (volume.match(f).hasMatch())
            ++n;
    return n;
}

qsizetype volumeAnswersWritten(const QStringList& answered)
{
    // An answer of command 97 or 101 with its level and checksum; the writes
    // are joined first, so that an answer written in two parts counts once,
    // when its last part is out.
    static const QRegularExpression volume(
        QStringLiteral("FE 15 01 6[15] [0-9A-F]{2} [0-9A-F]{2} FF"));
    const QString stream = answered.join(QLatin1Char(' '));
    qsizetype n = 0;
    for (auto it = volume.globalMatch(stream); it.hasNext(); it.next())
        ++n;
    return n;
}

bool startupOver(const StartupSeen& seen)
{
    const bool micAnswered =
        seen.answered.join(QLatin1Char(' ')).contains(QLatin1String("FE 15 01 65"));
    return micAnswered && seen.heard.size() == seen.framesSent &&
           volumeFramesHeard(seen.heard) == volumeAnswersWritten(seen.answered) &&
           seen.bytesHandled == byteCount(seen.answered) && !seen.volumeSetPending;
}

} // namespace testsupport
