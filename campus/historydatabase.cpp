/*
 * Keeps the campus history in an SQL store, SQLite in a file under the folder or PostgreSQL on a
 * server, reached through a named Qt connection that open() registers and close() removes. open()
 * reads the password file for PostgreSQL, turns on write-ahead logging for SQLite, then migrate()
 * runs the schema steps the store still lacks, each with its version row in one transaction.
 * Writers add checks, events, runs and audit rows; each check goes both into checks and into
 * room_latest, which holds one row per room. Readers turn rows back into records, with times kept
 * as UTC milliseconds and NULL for an unset time. Failing writes and list reads store the driver's
 * error text through fail().
 */
#include "campus/historydatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

namespace campus
{

namespace
{

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

QVariant timeValue(const QDateTime& at)
{
    // An invalid time binds a typed null so the column gets NULL, which timeFrom() reads back as
    // an invalid time.
    return at.isValid() ? QVariant(at.toMSecsSinceEpoch())
                        : QVariant(QMetaType(QMetaType::LongLong));
}

QDateTime timeFrom(const QVariant& value)
{
    // Stored milliseconds come back as UTC times.
    return value.isNull() ? QDateTime()
                          : QDateTime::fromMSecsSinceEpoch(value.toLongLong(), QTimeZone::utc());
}

QVariant textValue(const QString& text)
{
    // A null string becomes NULL while an empty but non-null one stays an empty text.
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The first line of a file holding a password; empty when no file is named.
// A named file that cannot be read is an error of its own: sent as an empty
// password, it would come back as the server's "no password supplied".
std::optional<QString> passwordFrom(const QString& path, QString& error)
{
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Only the first line counts, trimmed of its line end and surrounding blanks.
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

QString checkStateName(CheckState state)
{
    // These names are what the state columns hold; the SQL in this file compares against 'ok' and
    // 'failed' directly, so they must not change.
    switch (state) {
    case CheckState::Ok:
        return QStringLiteral("ok");
    case CheckState::Failed:
        return QStringLiteral("failed");
    case CheckState::InUse:
        break;
    }
    return QStringLiteral("in-use");
}

std::optional<CheckState> checkStateNamed(const QString& name)
{
    // Inverse of checkStateName(); any other text gives nullopt, which the readers below take as
    // Failed.
    for (const CheckState s : {CheckState::Ok, CheckState::Failed, CheckState::InUse})
        if (checkStateName(s) == name)
            return s;
    return std::nullopt;
}

HistoryDatabase::HistoryDatabase(DatabaseSettings settings, QString folder, QString connectionName)
    : m_settings(std::move(settings)), m_folder(std::move(folder)),
      m_connection(std::move(connectionName))
{
}

HistoryDatabase::~HistoryDatabase()
{
    // Removes the named connection so the name can be registered again.
    close();
}

bool HistoryDatabase::isPostgres() const
{
    // Any driver other than QPSQL is treated as a file database under the folder.
    return m_settings.driver == QLatin1String("QPSQL");
}

QString HistoryDatabase::databasePath() const
{
    const QString name = m_settings.name.isEmpty() ? kDefaultFileName : m_settings.name;
    // QDir::filePath returns an absolute name unchanged, so Name may also point outside the
    // folder.
    return QDir(m_folder).filePath(name);
}

bool HistoryDatabase::fail(const QString& error)
{
    // Returns false so callers can write return fail(...) or exec() || fail(...).
    m_error = error;
    return false;
}

bool HistoryDatabase::isOpen() const
{
    // contains() first, so a name never added is reported closed without asking for its
    // connection.
    return QSqlDatabase::contains(m_connection) &&
           QSqlDatabase::database(m_connection, false).isOpen();
}

void HistoryDatabase::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    // removeDatabase() expects no QSqlDatabase or QSqlQuery of the connection left alive; open()
    // drops its own copies before calling close() for that reason.
    QSqlDatabase::removeDatabase(m_connection);
}

bool HistoryDatabase::open()
{
    // Calling open() on an open store does nothing.
    if (isOpen())
        return true;
    // Clears a connection left registered but closed, so addDatabase() below does not replace a
    // name still in use.
    close();
    QString passwordError;
    const std::optional<QString> password =
        isPostgres() ? passwordFrom(m_settings.passwordFile, passwordError) : QString();
    if (!password)
        return fail(passwordError);
    {
        // The handle lives only in this block, so no copy of it remains when close() runs later in
        // open().
        QSqlDatabase db = QSqlDatabase::addDatabase(m_settings.driver, m_connection);
        if (isPostgres()) {
            db.setHostName(m_settings.host);
            // A port of 0 or less leaves the driver's default port.
            if (m_settings.port > 0)
                db.setPort(m_settings.port);
            db.setDatabaseName(m_settings.name);
            db.setUserName(m_settings.user);
            db.setPassword(*password);
            // Gives up connecting to a server that does not answer after 5 seconds instead of
            // hanging the start.
            db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        } else {
            db.setDatabaseName(databasePath());
        }
        if (!db.open()) {
            const QString error = db.lastError().text();
            // The handle is emptied before close() so removeDatabase() finds no copy in use.
            db = QSqlDatabase();
            close();
            return fail(error);
        }
    }
    if (isPostgres()) {
        // The server's notices ("already exists, skipping" at every start)
        // would go to the service's standard error; warnings still do.
        QSqlQuery(QSqlDatabase::database(m_connection))
            .exec(QStringLiteral("SET client_min_messages TO WARNING"));
    } else {
        QSqlQuery q(QSqlDatabase::database(m_connection));
        // Write-ahead log: readers (the overview, --status) never wait for
        // the writer, and a killed writer leaves no half row.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()) {
            const QString error = q.lastError().text();
            // The query too must be gone before close().
            q = QSqlQuery();
            close();
            // Setting the journal mode returns a row; a failure with no error text is reported
            // with the file's path instead.
            return fail(error.isEmpty() ? QStringLiteral("cannot open %1").arg(databasePath())
                                        : error);
        }
        // Waits up to 5000 ms for another process's lock instead of failing at once; its result is
        // not checked.
        q.exec(QStringLiteral("PRAGMA busy_timeout=5000"));
    }
    // migrate() has already put its error in m_error.
    if (!migrate()) {
        close();
        return false;
    }
    return true;
}

int HistoryDatabase::schemaVersion()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // A store with no version rows gives NULL, read as 0, as does a failing query; both mean every
    // step runs.
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

// Each step brings the schema from the version before it; a step and its
// version number are written in one transaction, so a crash never leaves half
// a step.
bool HistoryDatabase::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT "
                               "NULL)")))
        return fail(q.lastError().text());
    // Step i takes the schema from version i to i + 1, so a new step goes at the end of this list
    // and its number follows from its place.
    const QList<bool (HistoryDatabase::*)()> steps = {&HistoryDatabase::createVersion1,
                                                      &HistoryDatabase::createVersion2,
                                                      &HistoryDatabase::createVersion3};
    // Example: a store at version 1 runs createVersion2 and marks 2, then createVersion3 and marks
    // 3; a store at 3 or later runs nothing.
    for (int version = schemaVersion(); version < steps.size(); ++version) {
        if (!db.transaction())
            return fail(db.lastError().text());
        QSqlQuery mark(db);
        mark.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        mark.addBindValue(version + 1);
        // The step runs before the mark; any failure, the commit included, rolls both back so the
        // version stays where it was.
        if (!(this->*steps[version])() || !mark.exec() || !db.commit()) {
            const QString error = mark.lastError().text();
            db.rollback();
            // A failing step has set m_error; otherwise the mark's error is reported.
            return fail(m_error.isEmpty() ? error : m_error);
        }
    }
    return true;
}

QString HistoryDatabase::idColumn() const
{
    // Both forms number rows by themselves, so the inserts below leave id out.
    return isPostgres() ? QStringLiteral("id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                        : QStringLiteral("id INTEGER PRIMARY KEY");
}

bool HistoryDatabase::execute(const QStringList& statements)
{
    // Stops at the first failing statement; inside migrate() the earlier ones are rolled back with
    // it.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    for (const QString& sql : statements)
        if (!q.exec(sql))
            return fail(q.lastError().text());
    return true;
}

bool HistoryDatabase::createVersion1()
{
    const QString id = idColumn();
    // checks keeps every check with the state_change flag that prune() spares; events hold opened,
    // closed and acknowledged times as milliseconds, the last two nullable.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE checks (%1, at_ms BIGINT NOT NULL, room_id TEXT NOT NULL, "
                       "state TEXT NOT NULL, model INTEGER, panel TEXT, firmware TEXT, "
                       "lamp_seconds BIGINT, duration_ms INTEGER, state_change INTEGER NOT NULL)")
            .arg(id),
        QStringLiteral("CREATE INDEX checks_by_room ON checks (room_id, at_ms)"),
        QStringLiteral("CREATE INDEX checks_by_time ON checks (at_ms)"),
        QStringLiteral("CREATE TABLE events (%1, room_id TEXT NOT NULL, kind TEXT NOT NULL, "
                       "text TEXT NOT NULL, opened_ms BIGINT NOT NULL, closed_ms BIGINT, "
                       "acknowledged_ms BIGINT)")
            .arg(id),
        QStringLiteral("CREATE INDEX events_by_room ON events (room_id, kind)"),
        QStringLiteral("CREATE TABLE runs (%1, schedule TEXT NOT NULL, action TEXT NOT NULL, "
                       "started_ms BIGINT NOT NULL, ended_ms BIGINT)")
            .arg(id),
        QStringLiteral("CREATE TABLE run_results (run_id BIGINT NOT NULL REFERENCES runs (id), "
                       "room_id TEXT NOT NULL, ok INTEGER NOT NULL, text TEXT)"),
    };
    return execute(statements);
}

// Version 2: the latest check of each room in a table of its own, filled
// from the checks written before as writeCheck() would have kept it. The
// state's start is read from the states themselves: the writer of version 1
// marked the first check after each start of the service as a change.
bool HistoryDatabase::createVersion2()
{
    // Example: a room's checks ok (id 1), failed (2), failed (3) give state failed, state_since_ms
    // of check 2, the first after the last check in another state, and failed_in_row 2, the
    // failures after the last ok. Model, panel, firmware and lamp come from the newest check that
    // reported them, skipping 0, empty and NULL values.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE room_latest (room_id TEXT PRIMARY KEY, at_ms BIGINT NOT NULL, "
                       "state TEXT NOT NULL, state_since_ms BIGINT NOT NULL, "
                       "failed_in_row INTEGER NOT NULL, last_ok_ms BIGINT, model INTEGER, "
                       "panel TEXT, firmware TEXT, lamp_seconds BIGINT, duration_ms INTEGER, "
                       "first_ms BIGINT NOT NULL)"),
        QStringLiteral(
            "INSERT INTO room_latest (room_id, at_ms, state, state_since_ms, failed_in_row, "
            "last_ok_ms, model, panel, firmware, lamp_seconds, duration_ms, first_ms) "
            "SELECT c.room_id, c.at_ms, c.state, "
            "(SELECT MIN(s.at_ms) FROM checks s WHERE s.room_id = c.room_id AND s.id > "
            "COALESCE((SELECT MAX(d.id) FROM checks d WHERE d.room_id = c.room_id AND "
            "d.state <> c.state), 0)), "
            "(SELECT COUNT(*) FROM checks n WHERE n.room_id = c.room_id AND n.state = 'failed' "
            "AND n.id > COALESCE((SELECT MAX(k.id) FROM checks k WHERE k.room_id = c.room_id AND "
            "k.state = 'ok'), 0)), "
            "(SELECT MAX(o.at_ms) FROM checks o WHERE o.room_id = c.room_id AND o.state = 'ok'), "
            "(SELECT m.model FROM checks m WHERE m.room_id = c.room_id AND m.model <> 0 "
            "ORDER BY m.id DESC LIMIT 1), "
            "(SELECT p.panel FROM checks p WHERE p.room_id = c.room_id AND p.panel <> '' "
            "ORDER BY p.id DESC LIMIT 1), "
            "(SELECT f.firmware FROM checks f WHERE f.room_id = c.room_id AND f.firmware <> '' "
            "ORDER BY f.id DESC LIMIT 1), "
            "(SELECT l.lamp_seconds FROM checks l WHERE l.room_id = c.room_id AND "
            "l.lamp_seconds IS NOT NULL ORDER BY l.id DESC LIMIT 1), c.duration_ms, "
            "(SELECT MIN(e.at_ms) FROM checks e WHERE e.room_id = c.room_id) "
            "FROM checks c WHERE c.id = (SELECT MAX(x.id) FROM checks x WHERE x.room_id = "
            "c.room_id)"),
        QStringLiteral("CREATE INDEX events_by_time ON events (opened_ms)"),
    };
    return execute(statements);
}

// Version 3: what the devices of the web pages did.
bool HistoryDatabase::createVersion3()
{
    return execute({
        QStringLiteral("CREATE TABLE audit (%1, at_ms BIGINT NOT NULL, device TEXT NOT NULL, "
                       "role TEXT NOT NULL, room_id TEXT NOT NULL, action TEXT NOT NULL, "
                       "result TEXT NOT NULL)")
            .arg(idColumn()),
        QStringLiteral("CREATE INDEX audit_by_time ON audit (at_ms)"),
    });
}

// Values not reported by the check keep the room's last reported ones.
bool HistoryDatabase::updateLatest(const CheckRecord& check)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // One upsert for both cases: the bound values are a first row's, and on conflict the SET
    // clauses merge them with the stored row.
    q.prepare(QStringLiteral(
        "INSERT INTO room_latest (room_id, at_ms, state, state_since_ms, failed_in_row, "
        "last_ok_ms, model, panel, firmware, lamp_seconds, duration_ms, first_ms) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (room_id) DO UPDATE SET at_ms = excluded.at_ms, state = excluded.state, "
        "state_since_ms = CASE WHEN room_latest.state = excluded.state "
        "THEN room_latest.state_since_ms ELSE excluded.at_ms END, "
        "failed_in_row = CASE WHEN excluded.state = 'failed' THEN room_latest.failed_in_row + 1 "
        "WHEN excluded.state = 'ok' THEN 0 ELSE room_latest.failed_in_row END, "
        "last_ok_ms = COALESCE(excluded.last_ok_ms, room_latest.last_ok_ms), "
        "model = COALESCE(excluded.model, room_latest.model), "
        "panel = COALESCE(excluded.panel, room_latest.panel), "
        "firmware = COALESCE(excluded.firmware, room_latest.firmware), "
        "lamp_seconds = COALESCE(excluded.lamp_seconds, room_latest.lamp_seconds), "
        "duration_ms = excluded.duration_ms"));
    // The binds must follow the twelve placeholders of the column list in order.
    const bool ok = check.state == CheckState::Ok;
    q.addBindValue(check.roomId);
    q.addBindValue(timeValue(check.atUtc));
    q.addBindValue(checkStateName(check.state));
    // A new room's state_since_ms is this check; an existing room keeps its own while the state is
    // unchanged and takes excluded.at_ms on a change.
    q.addBindValue(timeValue(check.atUtc));
    // Seeds failed_in_row for a first row; on update it grows by one per failure, resets on ok and
    // stays for in-use.
    q.addBindValue(check.state == CheckState::Failed ? 1 : 0);
    // Only an ok check binds a time, so COALESCE keeps the last ok time through failures.
    q.addBindValue(ok ? timeValue(check.atUtc) : timeValue({}));
    // An unreported model, panel, firmware or lamp binds NULL so COALESCE keeps the room's last
    // reported value.
    q.addBindValue(check.modelCode != 0 ? QVariant(check.modelCode)
                                        : QVariant(QMetaType(QMetaType::Int)));
    q.addBindValue(check.panel.isEmpty() ? textValue({}) : QVariant(check.panel));
    q.addBindValue(check.firmware.isEmpty() ? textValue({}) : QVariant(check.firmware));
    q.addBindValue(check.lampSeconds ? QVariant(*check.lampSeconds)
                                     : QVariant(QMetaType(QMetaType::LongLong)));
    q.addBindValue(check.durationMs);
    // first_ms is set only when the row is created: the update clauses never touch it.
    q.addBindValue(timeValue(check.atUtc));
    return q.exec() || fail(q.lastError().text());
}

// Two statements, each whole by itself: a check cut off between them leaves
// the room's latest one check behind, which its next check mends. A
// transaction of their own would fail inside a caller's.
bool HistoryDatabase::writeCheck(const CheckRecord& check)
{
    // insertCheck() runs first; if it fails, room_latest is not touched.
    return insertCheck(check) && updateLatest(check);
}

bool HistoryDatabase::insertCheck(const CheckRecord& check)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT INTO checks (at_ms, room_id, state, model, panel, firmware, "
                             "lamp_seconds, duration_ms, state_change) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(timeValue(check.atUtc));
    q.addBindValue(check.roomId);
    q.addBindValue(checkStateName(check.state));
    // Unlike room_latest, checks keep 0 for an unreported model, which is why the version 2 copy
    // filters model <> 0.
    q.addBindValue(check.modelCode);
    // A null text becomes NULL and an empty one ''; the version 2 copy skips both through <> ''.
    q.addBindValue(textValue(check.panel));
    q.addBindValue(textValue(check.firmware));
    q.addBindValue(check.lampSeconds ? QVariant(*check.lampSeconds)
                                     : QVariant(QMetaType(QMetaType::LongLong)));
    q.addBindValue(check.durationMs);
    // prune() spares checks flagged here past keepCheckDays.
    q.addBindValue(check.stateChange ? 1 : 0);
    return q.exec() || fail(q.lastError().text());
}

bool HistoryDatabase::writeEvent(const Event& event)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    const QString kind = eventKindName(event.kind);
    switch (event.change) {
    case EventChange::Opened:
    // A notice is stored already closed at its own time, so it never shows as open.
    case EventChange::Noticed:
        q.prepare(QStringLiteral("INSERT INTO events (room_id, kind, text, opened_ms, closed_ms) "
                                 "VALUES (?, ?, ?, ?, ?)"));
        q.addBindValue(event.roomId);
        q.addBindValue(kind);
        q.addBindValue(event.text);
        q.addBindValue(timeValue(event.atUtc));
        q.addBindValue(event.change == EventChange::Noticed ? timeValue(event.atUtc)
                                                            : timeValue({}));
        break;
    case EventChange::Closed:
    case EventChange::Acknowledged:
        // Updates every row of that room and kind that is neither closed nor acknowledged;
        // matching none still succeeds.
        q.prepare(QStringLiteral("UPDATE events SET %1 = ? WHERE room_id = ? AND kind = ? "
                                 "AND closed_ms IS NULL AND acknowledged_ms IS NULL")
                      .arg(event.change == EventChange::Closed
                               ? QStringLiteral("closed_ms")
                               : QStringLiteral("acknowledged_ms")));
        q.addBindValue(timeValue(event.atUtc));
        q.addBindValue(event.roomId);
        q.addBindValue(kind);
        break;
    }
    return q.exec() || fail(q.lastError().text());
}

bool HistoryDatabase::writeRun(const RunRecord& run)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The run and its results go in one transaction, so a failure leaves neither.
    if (!db.transaction())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO runs (schedule, action, started_ms, ended_ms) "
                             "VALUES (?, ?, ?, ?)%1")
                  .arg(isPostgres() ? QStringLiteral(" RETURNING id") : QString()));
    q.addBindValue(run.schedule);
    q.addBindValue(actionName(run.action));
    q.addBindValue(timeValue(run.startedUtc));
    q.addBindValue(timeValue(run.endedUtc));
    bool ok = q.exec();
    // PostgreSQL hands the new id back through RETURNING, read as a result row; SQLite's comes
    // from lastInsertId(). No valid id fails the whole run.
    const QVariant runId = isPostgres() ? (q.next() ? q.value(0) : QVariant()) : q.lastInsertId();
    ok = ok && runId.isValid();
    // Stops at the first result that fails to insert.
    for (int i = 0; ok && i < run.results.size(); ++i) {
        const RoomRunResult& r = run.results[i];
        q.prepare(QStringLiteral("INSERT INTO run_results (run_id, room_id, ok, text) "
                                 "VALUES (?, ?, ?, ?)"));
        q.addBindValue(runId);
        q.addBindValue(r.roomId);
        q.addBindValue(r.ok ? 1 : 0);
        q.addBindValue(textValue(r.text));
        ok = q.exec();
    }
    if (ok && db.commit())
        return true;
    // The statement's error, or the commit's when the statements all ran.
    const QString error = q.lastError().text();
    db.rollback();
    return fail(error.isEmpty() ? db.lastError().text() : error);
}

bool HistoryDatabase::writeAudit(const AuditRecord& audit)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT INTO audit (at_ms, device, role, room_id, action, result) "
                             "VALUES (?, ?, ?, ?, ?, ?)"));
    // Empty texts, never NULL: the columns are NOT NULL.
    const auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    q.addBindValue(timeValue(audit.atUtc));
    q.addBindValue(text(audit.device));
    q.addBindValue(text(audit.role));
    q.addBindValue(text(audit.roomId));
    q.addBindValue(text(audit.action));
    q.addBindValue(text(audit.result));
    return q.exec() || fail(q.lastError().text());
}

QList<AuditRecord> HistoryDatabase::audit(const QDateTime& sinceUtc)
{
    QList<AuditRecord> out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT at_ms, device, role, room_id, action, result FROM audit "
                             "WHERE at_ms >= ? ORDER BY at_ms, id"));
    // An invalid time reads from 0, the whole table.
    q.addBindValue(sinceUtc.isValid() ? sinceUtc.toMSecsSinceEpoch() : qint64(0));
    if (!q.exec()) {
        fail(q.lastError().text());
        return out;
    }
    while (q.next())
        out.append({timeFrom(q.value(0)), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return out;
}

QList<CheckRecord> HistoryDatabase::checks(const QString& roomId)
{
    return checksOf(QStringLiteral("WHERE room_id = ?"), {roomId});
}

QList<CheckRecord> HistoryDatabase::checksSince(const QString& roomId, const QDateTime& sinceUtc)
{
    return checksOf(QStringLiteral("WHERE room_id = ? AND at_ms >= ?"),
                    {roomId, sinceUtc.toMSecsSinceEpoch()});
}

QList<CheckRecord> HistoryDatabase::checksOf(const QString& sql, const QVariantList& values)
{
    QList<CheckRecord> out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Callers pass fixed WHERE text with ? placeholders and the values to bind in the same order.
    q.prepare(QStringLiteral("SELECT at_ms, room_id, state, model, panel, firmware, lamp_seconds, "
                             "duration_ms, state_change FROM checks ") +
              sql + QStringLiteral(" ORDER BY at_ms, id"));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        fail(q.lastError().text());
        return out;
    }
    while (q.next()) {
        CheckRecord c;
        c.atUtc = timeFrom(q.value(0));
        c.roomId = q.value(1).toString();
        // An unknown stored state reads as Failed.
        c.state = checkStateNamed(q.value(2).toString()).value_or(CheckState::Failed);
        // A NULL model reads as 0, the same as not reported.
        c.modelCode = q.value(3).toInt();
        c.panel = q.value(4).toString();
        c.firmware = q.value(5).toString();
        // NULL leaves lampSeconds empty rather than 0.
        if (!q.value(6).isNull())
            c.lampSeconds = q.value(6).toLongLong();
        c.durationMs = q.value(7).toInt();
        c.stateChange = q.value(8).toInt() != 0;
        out.append(c);
    }
    return out;
}

QList<EventRecord> HistoryDatabase::events(const QString& roomId)
{
    return eventsOf(QStringLiteral("WHERE room_id = ? ORDER BY id"), {roomId});
}

QList<RunRecord> HistoryDatabase::runs()
{
    QList<RunRecord> out;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT id, schedule, action, started_ms, ended_ms FROM runs "
                               "ORDER BY id"))) {
        fail(q.lastError().text());
        return out;
    }
    while (q.next()) {
        // Fields in RunRecord's order: schedule, action, start, end, results; an unknown action
        // text reads as Check.
        RunRecord run{q.value(1).toString(),
                      actionNamed(q.value(2).toString()).value_or(ScheduleAction::Check),
                      timeFrom(q.value(3)),
                      timeFrom(q.value(4)),
                      {}};
        // A second query on the same connection for each run; if it fails, the run is listed with
        // no results and no error is set.
        QSqlQuery r(db);
        r.prepare(QStringLiteral("SELECT room_id, ok, text FROM run_results WHERE run_id = ? "
                                 "ORDER BY room_id"));
        r.addBindValue(q.value(0));
        if (r.exec())
            while (r.next())
                run.results.append(
                    {r.value(0).toString(), r.value(1).toInt() != 0, r.value(2).toString()});
        out.append(run);
    }
    return out;
}

bool HistoryDatabase::prune(const QDateTime& nowUtc, int keepCheckDays, int keepDays)
{
    const qint64 now = nowUtc.toMSecsSinceEpoch();
    // Example: keepCheckDays 30 and keepDays 365 delete every check and audit row older than 365
    // days and thin the checks between 30 and 365 days old.
    const qint64 everyCheckSince = now - keepCheckDays * kDayMs;
    const qint64 anythingSince = now - keepDays * kDayMs;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    // These two deletes and the thinning share one transaction, so a failure keeps the store as it
    // was.
    q.prepare(QStringLiteral("DELETE FROM checks WHERE at_ms < ?"));
    q.addBindValue(anythingSince);
    bool ok = q.exec();
    q.prepare(QStringLiteral("DELETE FROM audit WHERE at_ms < ?"));
    q.addBindValue(anythingSince);
    ok = ok && q.exec();
    // Of the older checks, state changes stay, and the first lamp reading of
    // each room and day. The day leads the grouping: grouped by room first,
    // SQLite reads the whole of checks_by_room rather than only the old
    // checks through checks_by_time, and a large store prunes several times
    // slower.
    q.prepare(
        QStringLiteral(
            "DELETE FROM checks WHERE at_ms < ? AND state_change = 0 AND (lamp_seconds IS NULL OR "
            "id NOT IN (SELECT MIN(id) FROM checks WHERE at_ms < ? AND lamp_seconds IS NOT NULL "
            "GROUP BY at_ms / %1, room_id))")
            .arg(kDayMs));
    // The same cutoff binds both the outer delete and its subquery.
    q.addBindValue(everyCheckSince);
    q.addBindValue(everyCheckSince);
    ok = ok && q.exec();
    if (ok && db.commit())
        return true;
    const QString error = q.lastError().text();
    db.rollback();
    return fail(error);
}

QList<RoomLatest> HistoryDatabase::latest()
{
    QList<RoomLatest> out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // One row per room, sorted by room id; unset values read as 0, empty text or an invalid time.
    if (!q.exec(QStringLiteral("SELECT room_id, at_ms, state, state_since_ms, failed_in_row, "
                               "last_ok_ms, model, panel, firmware, lamp_seconds, duration_ms, "
                               "first_ms FROM room_latest ORDER BY room_id"))) {
        fail(q.lastError().text());
        return out;
    }
    while (q.next()) {
        RoomLatest r;
        r.roomId = q.value(0).toString();
        r.atUtc = timeFrom(q.value(1));
        r.state = checkStateNamed(q.value(2).toString()).value_or(CheckState::Failed);
        r.stateSinceUtc = timeFrom(q.value(3));
        r.failedInRow = q.value(4).toInt();
        r.lastOkUtc = timeFrom(q.value(5));
        r.modelCode = q.value(6).toInt();
        r.panel = q.value(7).toString();
        r.firmware = q.value(8).toString();
        if (!q.value(9).isNull())
            r.lampSeconds = q.value(9).toLongLong();
        r.durationMs = q.value(10).toInt();
        r.firstUtc = timeFrom(q.value(11));
        out.append(r);
    }
    return out;
}

QList<EventRecord> HistoryDatabase::eventsOf(const QString& sql, const QVariantList& values)
{
    QList<EventRecord> out;
    // The caller's text carries its own ORDER BY or LIMIT; nothing is added here.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT id, room_id, kind, text, opened_ms, closed_ms, "
                             "acknowledged_ms FROM events ") +
              sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        fail(q.lastError().text());
        return out;
    }
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), timeFrom(q.value(4)), timeFrom(q.value(5)),
                    timeFrom(q.value(6))});
    return out;
}

QList<EventRecord> HistoryDatabase::eventsSince(const QDateTime& sinceUtc, bool openOnly)
{
    QString where = QStringLiteral("WHERE opened_ms >= ?");
    if (openOnly)
        where += QStringLiteral(" AND closed_ms IS NULL AND acknowledged_ms IS NULL");
    return eventsOf(where + QStringLiteral(" ORDER BY id"),
                    {sinceUtc.isValid() ? sinceUtc.toMSecsSinceEpoch() : qint64(0)});
}

std::optional<EventRecord> HistoryDatabase::event(qint64 id)
{
    // Empty when no row has this id, and also when the query fails.
    const QList<EventRecord> found = eventsOf(QStringLiteral("WHERE id = ?"), {id});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<EventRecord> HistoryDatabase::latestEvent(const QString& roomId, const QString& kind)
{
    const QList<EventRecord> found = eventsOf(
        QStringLiteral("WHERE room_id = ? AND kind = ? ORDER BY id DESC LIMIT 1"), {roomId, kind});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<EventRecord> HistoryDatabase::latestEventOfEachKind()
{
    // MAX(id) for each room and kind picks its newest row; the list comes back in the order the
    // rows were written.
    return eventsOf(QStringLiteral("WHERE id IN (SELECT MAX(id) FROM events GROUP BY room_id, "
                                   "kind) ORDER BY id"),
                    {});
}

bool HistoryDatabase::acknowledgeEvent(qint64 id, const QDateTime& atUtc, bool* marked)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Marks only an event still open, so acknowledging twice or after it closed changes nothing.
    q.prepare(QStringLiteral("UPDATE events SET acknowledged_ms = ? WHERE id = ? AND "
                             "closed_ms IS NULL AND acknowledged_ms IS NULL"));
    q.addBindValue(timeValue(atUtc));
    q.addBindValue(id);
    if (!q.exec())
        return fail(q.lastError().text());
    if (marked)
        *marked = q.numRowsAffected() > 0;
    return true;
}

QDateTime HistoryDatabase::lastCheckTime()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // MAX over an empty table is NULL, read as an invalid time; a failing query also gives an
    // invalid time, without setting m_error.
    if (!q.exec(QStringLiteral("SELECT MAX(at_ms) FROM room_latest")) || !q.next())
        return {};
    return timeFrom(q.value(0));
}

} // namespace campus
