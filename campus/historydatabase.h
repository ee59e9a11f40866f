// The history of every room in a real database (SQLite by default,
// PostgreSQL when configured): checks, events and schedule runs, with a schema
// version and migrations. One connection, used from one thread. All times are
// UTC, kept as milliseconds since the epoch.
#pragma once

#include "campus/eventrules.h"
#include "campus/settings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace campus
{

struct CheckRecord {
    QDateTime atUtc;
    QString roomId;
    CheckState state = CheckState::Ok;
    int modelCode = 0;
    QString panel;
    QString firmware;
    std::optional<qint64> lampSeconds;
    int durationMs = 0;
    bool stateChange = false; // the room's state differs from its check before
    bool operator==(const CheckRecord&) const = default;
};

struct EventRecord {
    qint64 id = 0;
    QString roomId;
    QString kind; // eventKindName()
    QString text;
    QDateTime openedUtc;
    QDateTime closedUtc;       // invalid while open
    QDateTime acknowledgedUtc; // invalid unless acknowledged
};

struct RoomRunResult {
    QString roomId;
    bool ok = false;
    QString text;
    bool operator==(const RoomRunResult&) const = default;
};

struct RunRecord {
    QString schedule; // its section, "Schedule2"
    ScheduleAction action = ScheduleAction::Check;
    QDateTime startedUtc;
    QDateTime endedUtc;
    QList<RoomRunResult> results;
    bool operator==(const RunRecord&) const = default;
};

// One thing a device of the web pages did or tried: who (its device and
// role), on which room (empty: none), what, and how it ended.
struct AuditRecord {
    QDateTime atUtc;
    QString device;
    QString role;
    QString roomId;
    QString action; // "ack", "press", "pair", …
    QString result; // "ok", "refused: …", "failed: …"
    bool operator==(const AuditRecord&) const = default;
};

// The latest of a room's checks, kept up to date as checks are written: what
// --status, the overview and a restart read without going through the history.
struct RoomLatest {
    QString roomId;
    QDateTime atUtc; // the latest check
    CheckState state = CheckState::Ok;
    QDateTime stateSinceUtc;
    int failedInRow = 0;
    QDateTime lastOkUtc; // invalid when it never answered
    int modelCode = 0;   // the last reported; 0 when never
    QString panel;
    QString firmware;
    std::optional<qint64> lampSeconds;
    int durationMs = 0;
    QDateTime firstUtc; // its first check
};

[[nodiscard]] QString checkStateName(CheckState state); // "ok", "failed", "in-use"
[[nodiscard]] std::optional<CheckState> checkStateNamed(const QString& name);

class HistoryDatabase
{
public:
    static constexpr int kSchemaVersion = 3;
    static inline const QString kDefaultFileName = QStringLiteral("campus-history.db");

    // `folder` holds an SQLite database named by a relative Name=;
    // `connectionName` must be unique in the process.
    HistoryDatabase(DatabaseSettings settings, QString folder, QString connectionName);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // Opens the connection and brings the schema to the current version.
    bool open();
    void close();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] QString lastError() const { return m_error; }
    [[nodiscard]] int schemaVersion();

    bool writeCheck(const CheckRecord& check);
    // Opened and noticed events make a row (a notice is closed at once);
    // closed and acknowledged ones end the room's open row of that kind.
    bool writeEvent(const Event& event);
    bool writeRun(const RunRecord& run);
    bool writeAudit(const AuditRecord& audit);

    [[nodiscard]] QList<CheckRecord> checks(const QString& roomId);
    [[nodiscard]] QList<EventRecord> events(const QString& roomId);
    [[nodiscard]] QList<RunRecord> runs();
    // The room's checks at or after `sinceUtc`, oldest first.
    [[nodiscard]] QList<CheckRecord> checksSince(const QString& roomId, const QDateTime& sinceUtc);
    // Audit rows at or after `sinceUtc` (invalid: all), oldest first.
    [[nodiscard]] QList<AuditRecord> audit(const QDateTime& sinceUtc);

    [[nodiscard]] QList<RoomLatest> latest();
    // Events opened at or after `sinceUtc` (invalid: all), oldest first;
    // only those still open when `openOnly`.
    [[nodiscard]] QList<EventRecord> eventsSince(const QDateTime& sinceUtc, bool openOnly);
    [[nodiscard]] std::optional<EventRecord> event(qint64 id);
    // The room's newest event of that kind.
    [[nodiscard]] std::optional<EventRecord> latestEvent(const QString& roomId,
                                                         const QString& kind);
    // Of every room, its latest event of each kind.
    [[nodiscard]] QList<EventRecord> latestEventOfEachKind();
    // Marks an open event acknowledged; `marked` tells whether there was such
    // an open event. False when the database failed.
    bool acknowledgeEvent(qint64 id, const QDateTime& atUtc, bool* marked = nullptr);
    // The time of the latest check of any room; invalid when there is none.
    [[nodiscard]] QDateTime lastCheckTime();
    [[nodiscard]] QString connectionName() const { return m_connection; }

    // Checks older than keepCheckDays go, except state changes and each
    // room's first lamp reading of a day (UTC); those go after keepDays, as
    // audit rows do.
    bool prune(const QDateTime& nowUtc, int keepCheckDays, int keepDays);

private:
    bool migrate();
    bool createVersion1();
    bool createVersion2();
    bool createVersion3();
    [[nodiscard]] QString idColumn() const;
    bool execute(const QStringList& statements);
    [[nodiscard]] QList<CheckRecord> checksOf(const QString& sql, const QVariantList& values);
    bool insertCheck(const CheckRecord& check);
    bool updateLatest(const CheckRecord& check);
    [[nodiscard]] QList<EventRecord> eventsOf(const QString& sql, const QVariantList& values);
    [[nodiscard]] bool isPostgres() const;
    [[nodiscard]] QString databasePath() const;
    bool fail(const QString& error);

    DatabaseSettings m_settings;
    QString m_folder;
    QString m_connection;
    QString m_error;
};

} // namespace campus
