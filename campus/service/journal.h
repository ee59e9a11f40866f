// Lines for the system journal: a sink interface the service writes through,
// the real one (the journal's socket, or standard error with the sd-daemon
// priority prefix when there is no journal) and one that records for tests.
#pragma once

#include "campus/eventrules.h"

#include <QHash>
#include <QList>
#include <QString>

namespace campus
{

// syslog's numbers, as the journal and the "<N>" prefix use them.
enum class JournalPriority { Err = 3, Warning = 4, Notice = 5, Info = 6 };

using JournalFields = QHash<QString, QString>;

class JournalSink
{
public:
    virtual ~JournalSink() = default;
    // One entry: MESSAGE=text, PRIORITY=N and the fields (upper-case names,
    // e.g. DOVRA_ROOM), where the destination keeps fields.
    virtual void write(JournalPriority priority, const QString& text,
                       const JournalFields& fields = {}) = 0;
};

// Where a SystemJournal's lines go.
enum class JournalOutput {
    Journal,       // the journal's socket, with every field
    StandardError, // "<N>" before every line; systemd reads it from a service's output
};

// The journal when its socket is there (checked once, at the start), else
// standard error.
class SystemJournal : public JournalSink
{
public:
    static inline const QString kJournalSocket = QStringLiteral("/run/systemd/journal/socket");

    [[nodiscard]] static JournalOutput availableOutput();

    // `identifier`: SYSLOG_IDENTIFIER of the entries (journalctl -t).
    // `standardError`: where lines go without the journal (a file in tests).
    explicit SystemJournal(QString identifier, JournalOutput output = availableOutput(),
                           int standardError = 2);

    void write(JournalPriority priority, const QString& text,
               const JournalFields& fields = {}) override;

private:
    // False when the journal refused the entry. (The library itself drops
    // an entry silently when no journal listens: hence the check of the
    // socket beforehand.)
    [[nodiscard]] bool sendToJournal(JournalPriority priority, const QString& text,
                                     const JournalFields& fields) const;
    void writeToStandardError(JournalPriority priority, const QString& text) const;

    QString m_identifier;
    JournalOutput m_output;
    int m_standardError;
};

struct JournalLine {
    JournalPriority priority = JournalPriority::Info;
    QString text;
    JournalFields fields;
    bool operator==(const JournalLine&) const = default;
};

// Keeps every line written, in order.
class RecordingJournal : public JournalSink
{
public:
    void write(JournalPriority priority, const QString& text,
               const JournalFields& fields = {}) override
    {
        m_lines.append({priority, text, fields});
    }
    [[nodiscard]] const QList<JournalLine>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    QList<JournalLine> m_lines;
};

// A journal field name: upper-case letters, digits and '_', not starting with
// a digit or '_', at most 64 characters. The journal drops other names.
[[nodiscard]] bool isJournalFieldName(const QString& name);

// The lines systemd reads from a service's standard error: each line of the
// text with the "<N>" prefix of its priority, ended by a newline.
[[nodiscard]] QByteArray prefixedLines(JournalPriority priority, const QString& text);

// Opening an offline or lamp-limit event is a warning; opening any other
// event, and a group of rooms offline, is a notice; the rest is information.
[[nodiscard]] JournalPriority eventPriority(EventKind kind, EventChange change);

[[nodiscard]] QString eventChangeName(EventChange change); // "opened", "closed", …

// DOVRA_EVENT (the kind's name), DOVRA_CHANGE, and for a room's event
// DOVRA_ROOM (its name) and DOVRA_ROOM_ID.
[[nodiscard]] JournalFields eventFields(const Event& event, const QString& roomName);

// The event's text at its priority, with its fields.
void writeEvent(JournalSink& journal, const Event& event, const QString& roomName);

} // namespace campus
