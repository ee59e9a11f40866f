/*
 * Writes log lines and events either to the systemd journal as structured fields or to a
 * standard-error descriptor with a priority prefix on each line. SystemJournal fixes its output at
 * construction. write tries the journal first when that output was chosen and falls back to
 * standard error when the send fails. The free functions turn an Event into a priority, a change
 * name and DOVRA_* fields, and writeEvent joins them into one write call.
 */
#include "campus/service/journal.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <sys/uio.h>
#include <systemd/sd-journal.h>
#include <unistd.h>
#include <vector>

namespace campus
{

namespace
{

// Repeats write until every byte is out, because write may accept only part. A call interrupted by
// a signal is retried; an error or a zero-byte write drops the rest.
void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // nowhere else to tell
        done += n;
    }
}

} // namespace

JournalOutput SystemJournal::availableOutput()
{
    // Judged only by whether the journal's socket file exists now; nothing is sent to test it.
    return QFileInfo::exists(kJournalSocket) ? JournalOutput::Journal
                                             : JournalOutput::StandardError;
}

SystemJournal::SystemJournal(QString identifier, JournalOutput output, int standardError)
    : m_identifier(std::move(identifier)), m_output(output), m_standardError(standardError)
{
}

void SystemJournal::write(JournalPriority priority, const QString& text,
                          const JournalFields& fields)
{
    // A failed send is not lost: the same text goes to standard error, without the fields.
    if (m_output == JournalOutput::Journal && sendToJournal(priority, text, fields))
        return;
    writeToStandardError(priority, text);
}

bool SystemJournal::sendToJournal(JournalPriority priority, const QString& text,
                                  const JournalFields& fields) const
{
    // Each assignment is one FIELD=value entry. MESSAGE and PRIORITY are always present, the
    // identifier only when it is set.
    QList<QByteArray> assignments = {
        "MESSAGE=" + text.toUtf8(),
        "PRIORITY=" + QByteArray::number(int(priority)),
    };
    if (!m_identifier.isEmpty())
        assignments.append("SYSLOG_IDENTIFIER=" + m_identifier.toUtf8());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (isJournalFieldName(it.key()))
            assignments.append(it.key().toLatin1() + '=' + it.value().toUtf8());
    std::vector<iovec> parts;
    parts.reserve(size_t(assignments.size()));
    // The iovecs point into the byte arrays, so assignments must stay alive and unchanged until
    // sd_journal_sendv returns.
    for (QByteArray& a : assignments)
        parts.push_back({a.data(), size_t(a.size())});
    return sd_journal_sendv(parts.data(), int(parts.size())) >= 0;
}

void SystemJournal::writeToStandardError(JournalPriority priority, const QString& text) const
{
    writeAll(m_standardError, prefixedLines(priority, text));
}

bool isJournalFieldName(const QString& name)
{
    // An upper-case letter, then up to 63 upper-case letters, digits or underscores, for 1 to 64
    // characters. DOVRA_ROOM passes; dovra_room and _X fail.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]{0,63}$"));
    return pattern.match(name).hasMatch();
}

QByteArray prefixedLines(JournalPriority priority, const QString& text)
{
    // Every line carries the prefix, not just the first: with priority p, "a\nb" becomes
    // "<p>a\n<p>b\n". Text that ends in a newline yields a last line holding only the prefix.
    const QByteArray prefix = '<' + QByteArray::number(int(priority)) + '>';
    QByteArray out;
    for (const QString& line : text.split(QLatin1Char('\n')))
        out += prefix + line.toUtf8() + '\n';
    return out;
}

JournalPriority eventPriority(EventKind kind, EventChange change)
{
    // Order matters: a grouped offline event is Notice whatever its change. Any change but Opened
    // is Info. An opened Offline or LampLimit is Warning, and any other opened kind is Notice.
    if (kind == EventKind::OfflineGroup)
        return JournalPriority::Notice;
    if (change != EventChange::Opened)
        return JournalPriority::Info;
    if (kind == EventKind::Offline || kind == EventKind::LampLimit)
        return JournalPriority::Warning;
    return JournalPriority::Notice;
}

QString eventChangeName(EventChange change)
{
    switch (change) {
    case EventChange::Opened:
        return QStringLiteral("opened");
    case EventChange::Closed:
        return QStringLiteral("closed");
    case EventChange::Acknowledged:
        return QStringLiteral("acknowledged");
    case EventChange::Noticed:
        // Noticed, and any value outside the listed cases, reaches the return after the switch.
        break;
    }
    return QStringLiteral("noticed");
}

JournalFields eventFields(const Event& event, const QString& roomName)
{
    JournalFields fields = {
        {QStringLiteral("DOVRA_EVENT"), eventKindName(event.kind)},
        {QStringLiteral("DOVRA_CHANGE"), eventChangeName(event.change)},
    };
    // Room fields appear only for events tied to a room, and DOVRA_ROOM takes roomName as given,
    // even when it is empty.
    if (!event.roomId.isEmpty()) {
        fields.insert(QStringLiteral("DOVRA_ROOM"), roomName);
        fields.insert(QStringLiteral("DOVRA_ROOM_ID"), event.roomId);
    }
    return fields;
}

void writeEvent(JournalSink& journal, const Event& event, const QString& roomName)
{
    journal.write(eventPriority(event.kind, event.change), event.text,
                  eventFields(event, roomName));
}

} // namespace campus
