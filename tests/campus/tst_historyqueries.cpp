/*
 * Tests the read side of HistoryDatabase: each room's latest check, either kept by writeCheck or
 * rebuilt when a version-1 file is opened, plus event listing by time, by number and by kind, and
 * acknowledgement. Checks are built from short word strings by checkFrom, one minute apart from
 * kDay0. Each room's latest row is flattened by describe into one string, so every data row states
 * its expectation as text. The migration tests first write a version-1 file through a raw QSQLITE
 * connection and then open it with HistoryDatabase, which must upgrade it. Each test works in its
 * own temporary folder under a distinct connection name.
 */
#include "campus/historydatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using campus::CheckRecord;
using campus::CheckState;
using campus::Event;
using campus::EventChange;
using campus::EventKind;
using campus::EventRecord;
using campus::HistoryDatabase;
using campus::RoomLatest;

namespace
{
// Fixed UTC origin, so minute offsets compare exactly and no local time zone shifts them.
const QDateTime kDay0(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc());

// Check n (from 1) of a sequence is made n minutes after kDay0.
QDateTime minute(int n)
{
    // Example: n = 3 gives kDay0 plus 180 seconds, which describe turns back into 3 by dividing
    // the seconds by 60.
    return kDay0.addSecs(n * 60);
}

// A check written as words: ok | fail | busy, then what it reported:
// model=N panel=TEXT fw=V lamp=SECONDS.
CheckRecord checkFrom(const QString& words, int n, const QString& room = "r1")
{
    // Fields that no word sets keep CheckRecord's defaults; the data rows expect these to show as
    // model=0, panel=-, fw=- and lamp=-.
    CheckRecord c;
    c.atUtc = minute(n);
    c.roomId = room;
    // The duration is 100 plus n, so the duration in an expected row names the check that was
    // latest, e.g. 104 for check 4.
    c.durationMs = 100 + n;
    // Empty parts are skipped, so doubled spaces are harmless; a later word of the same kind
    // overwrites an earlier one.
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
        // Everything after the first '='; for the bare state words this is empty and unused.
        const QString value = word.section('=', 1);
        // ok maps to Ok, fail to Failed and busy to InUse, which checkStateName prints as in-use
        // in the expected rows.
        if (word == "ok" || word == "fail" || word == "busy")
            c.state = word == "ok"     ? CheckState::Ok
                      : word == "fail" ? CheckState::Failed
                                       : CheckState::InUse;
        else if (word.startsWith("model="))
            c.modelCode = value.toInt();
        else if (word.startsWith("panel="))
            c.panel = value;
        else if (word.startsWith("fw="))
            c.firmware = value;
        else if (word.startsWith("lamp="))
            c.lampSeconds = value.toLongLong();
        else
            qFatal("unknown check word %s", qPrintable(word));
    }
    return c;
}

// The version-1 schema, as the first release of the service made it.
const QStringList kVersion1Schema = {
    "CREATE TABLE schema_version (version INTEGER NOT NULL)",
    "INSERT INTO schema_version (version) VALUES (1)",
    "CREATE TABLE checks (id INTEGER PRIMARY KEY, at_ms BIGINT NOT NULL, room_id TEXT NOT NULL, "
    "state TEXT NOT NULL, model INTEGER, panel TEXT, firmware TEXT, lamp_seconds BIGINT, "
    "duration_ms INTEGER, state_change INTEGER NOT NULL)",
    "CREATE INDEX checks_by_room ON checks (room_id, at_ms)",
    "CREATE INDEX checks_by_time ON checks (at_ms)",
    "CREATE TABLE events (id INTEGER PRIMARY KEY, room_id TEXT NOT NULL, kind TEXT NOT NULL, "
    "text TEXT NOT NULL, opened_ms BIGINT NOT NULL, closed_ms BIGINT, acknowledged_ms BIGINT)",
    "CREATE INDEX events_by_room ON events (room_id, kind)",
    "CREATE TABLE runs (id INTEGER PRIMARY KEY, schedule TEXT NOT NULL, action TEXT NOT NULL, "
    "started_ms BIGINT NOT NULL, ended_ms BIGINT)",
    "CREATE TABLE run_results (run_id BIGINT NOT NULL REFERENCES runs (id), room_id TEXT NOT "
    "NULL, ok INTEGER NOT NULL, text TEXT)",
};

// Writes a version-1 database file in `folder` with the checks given, each
// row as that release wrote it (values not reported are NULL, the model 0).
// `stateChange` marks each check as its writer did.
bool writeVersion1(const QString& folder, const QList<CheckRecord>& checks,
                   const QList<bool>& stateChange, QString* error)
{
    // A connection name of its own, so this writer never shares HistoryDatabase's connections; it
    // is removed once the handle is gone.
    const QString connection = "version-1-writer";
    bool ok = true;
    {
        // The handle lives in this inner block so it is destroyed before removeDatabase runs,
        // because Qt warns about and breaks connections still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        // The same file name HistoryDatabase opens by default, so a later HistoryDatabase on this
        // folder finds the version-1 file.
        db.setDatabaseName(QDir(folder).filePath(HistoryDatabase::kDefaultFileName));
        ok = db.open();
        QSqlQuery q(db);
        // Each statement runs only while every earlier step succeeded; the first failure stops the
        // rest, and its message is collected below.
        for (int i = 0; ok && i < kVersion1Schema.size(); ++i)
            ok = q.exec(kVersion1Schema[i]);
        for (int i = 0; ok && i < checks.size(); ++i) {
            const CheckRecord& c = checks[i];
            // Prepared again for every row, because the same query object first ran the schema
            // statements.
            q.prepare(
                "INSERT INTO checks (at_ms, room_id, state, model, panel, firmware, "
                "lamp_seconds, duration_ms, state_change) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            q.addBindValue(c.atUtc.toMSecsSinceEpoch());
            q.addBindValue(c.roomId);
            q.addBindValue(campus::checkStateName(c.state));
            q.addBindValue(c.modelCode);
            // An empty panel binds as a typed null QString, so the column is NULL rather than
            // empty text; migratesVersion1RowsAsWritten adds the empty-text form afterwards.
            q.addBindValue(c.panel.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : c.panel);
            q.addBindValue(c.firmware.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                : c.firmware);
            // A present lamp binds as its number; an absent one binds as a typed null LongLong,
            // giving NULL.
            q.addBindValue(c.lampSeconds ? QVariant(*c.lampSeconds)
                                         : QVariant(QMetaType(QMetaType::LongLong)));
            q.addBindValue(c.durationMs);
            // value(i) yields false past the list's end, so a shorter list marks the remaining
            // rows as no change.
            q.addBindValue(stateChange.value(i) ? 1 : 0);
            ok = q.exec();
        }
        // The query and connection errors are joined, since a failed open leaves its message on
        // the connection and a failed statement leaves it on the query.
        if (!ok)
            *error = q.lastError().text() + db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// Each check marked as a change when its state differs from its room's check before.
QList<bool> stateChangesOf(const QList<CheckRecord>& checks)
{
    // Last state seen per room; a room's first check always counts as a change.
    QHash<QString, CheckState> last;
    QList<bool> out;
    for (const CheckRecord& c : checks) {
        // Example for one room with ok, fail, fail, ok: true, true, false, true.
        out << (!last.contains(c.roomId) || last.value(c.roomId) != c.state);
        last.insert(c.roomId, c.state);
    }
    return out;
}

// The room's latest as words, so that a difference shows at once.
QString describe(const RoomLatest& l)
{
    // Whole minutes since kDay0 by integer division, or '-' for an invalid time, such as lastOk of
    // a room that never answered ok.
    const auto step = [](const QDateTime& at) {
        return at.isValid() ? QString::number(kDay0.secsTo(at) / 60) : QString("-");
    };
    // The nine strings fill %1 to %9, and the chained arg fills the remaining %10 with the
    // duration.
    return QStringLiteral("%1 at=%2 since=%3 failed=%4 lastOk=%5 model=%6 panel=%7 fw=%8 lamp=%9 "
                          "duration=%10")
        .arg(campus::checkStateName(l.state), step(l.atUtc), step(l.stateSinceUtc),
             QString::number(l.failedInRow), step(l.lastOkUtc), QString::number(l.modelCode),
             l.panel.isEmpty() ? "-" : l.panel, l.firmware.isEmpty() ? "-" : l.firmware,
             l.lampSeconds ? QString::number(*l.lampSeconds) : "-")
        .arg(l.durationMs);
}

// The text is the room followed by the kind's name, e.g. 'r2 offline', which readsOneEventByNumber
// expects to read back.
Event eventOf(EventChange change, EventKind kind, const QString& room, int n)
{
    return {change, kind, room, QStringLiteral("%1 %2").arg(room, campus::eventKindName(kind)),
            minute(n)};
}

// Each event as 'id room kind', so a whole list compares in one step and its order is part of the
// check.
QStringList describe(const QList<EventRecord>& events)
{
    QStringList out;
    for (const EventRecord& e : events)
        out << QStringLiteral("%1 %2 %3").arg(QString::number(e.id), e.roomId, e.kind);
    return out;
}
} // namespace

// What the service and the command line read from the history: each room's
// latest check (kept as checks are written, or made from the checks of a
// version-1 store), the events by time, by number and by kind, and
// acknowledgements.
class TestHistoryQueries : public QObject
{
    Q_OBJECT
private slots:
    // Check n of a sequence is at minute n.
    void keepsEachRoomsLatest_data()
    {
        // These columns are shared with migratesVersion1Checks, so each expected row must hold
        // both for checks written now and for checks rebuilt from a version-1 file.
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QString>("latest");
        // Wraps QTest::newRow so each row is one call; the C string becomes a QString to match the
        // column's type.
        const auto row = [](const char* name, const QStringList& checks, const char* latest) {
            QTest::newRow(name) << checks << QString(latest);
        };
        row("never answered", {"fail"},
            "failed at=1 since=1 failed=1 lastOk=- model=0 panel=- fw=- lamp=- duration=101");
        // The final ok resets failed to 0 and moves since to 4, while model, panel, firmware and
        // lamp from check 1 remain.
        row("ok, failed twice, ok again",
            {"ok model=9 panel=P48 fw=V2.31 lamp=7200", "fail", "fail", "ok"},
            "ok at=4 since=4 failed=0 lastOk=4 model=9 panel=P48 fw=V2.31 lamp=7200 "
            "duration=104");
        // since=2 is the first failure of the run, failed counts both failures, and lastOk stays
        // at check 1.
        row("failed twice after an answer",
            {"ok model=9 panel=P48 fw=V2.31 lamp=7200", "fail", "fail"},
            "failed at=3 since=2 failed=2 lastOk=1 model=9 panel=P48 fw=V2.31 lamp=7200 "
            "duration=103");
        // since stays at 1 because the state never changed; the lamp of check 2 remains although
        // check 3 reported none.
        row("the same state keeps its start", {"ok", "ok lamp=3600", "ok"},
            "ok at=3 since=1 failed=0 lastOk=3 model=0 panel=- fw=- lamp=3600 duration=103");
        // The busy check 3 does not reset the count: the fails at 2 and 4 give failed=2, and
        // since=4 because in-use changed to failed.
        row("in use keeps the failures counted", {"ok", "fail", "busy", "fail"},
            "failed at=4 since=4 failed=2 lastOk=1 model=0 panel=- fw=- lamp=- duration=104");
        // In-use since check 3 with failed still 2, and lastOk is '-' because no check ever
        // answered ok.
        row("in use is a state of its own", {"fail", "fail", "busy", "busy"},
            "in-use at=4 since=3 failed=2 lastOk=- model=0 panel=- fw=- lamp=- duration=104");
        // since stays at 1 because both checks are ok, while every reported value comes from check
        // 2.
        row("a later report replaces the earlier",
            {"ok model=9 panel=P48 fw=V2.31 lamp=7200", "ok model=10 panel=P14 fw=V3 lamp=10800"},
            "ok at=2 since=1 failed=0 lastOk=2 model=10 panel=P14 fw=V3 lamp=10800 duration=102");
        // Each value comes from the newest check that reported it: firmware from check 2, lamp
        // from check 3, model and panel from check 1; lastOk=3 because check 4 was busy.
        row("values kept from the check that reported each",
            {"ok model=9 panel=P48 fw=V1 lamp=7200", "ok fw=V2", "ok lamp=9000", "busy"},
            "in-use at=4 since=4 failed=0 lastOk=3 model=9 panel=P48 fw=V2 lamp=9000 "
            "duration=104");
    }
    // Each row writes its checks through writeCheck and then reads the latest back.
    void keepsEachRoomsLatest()
    {
        QFETCH(QStringList, checks);
        QTemporaryDir dir;
        // Default settings, the folder and a connection name; open must succeed before any write.
        HistoryDatabase db({}, dir.path(), "latest");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // Index i writes check i + 1, so the first check lands at minute 1 as the data rows
        // assume.
        for (int i = 0; i < checks.size(); ++i)
            QVERIFY2(db.writeCheck(checkFrom(checks[i], i + 1)), qPrintable(db.lastError()));
        // Another room's checks change nothing of this one's.
        QVERIFY(db.writeCheck(checkFrom("ok model=3 fw=X lamp=1", 90, "r2")));
        // The test expects one row per room, with r1 before r2.
        const QList<RoomLatest> latest = db.latest();
        QCOMPARE(latest.size(), 2);
        QCOMPARE(latest[0].roomId, QStringLiteral("r1"));
        QTEST(describe(latest[0]), "latest");
        // describe does not print firstUtc, so the time of the room's first check is compared on
        // its own.
        QCOMPARE(latest[0].firstUtc, minute(1));
        QCOMPARE(latest[1].roomId, QStringLiteral("r2"));
        // Lamp 1 comes from r2's only check, at minute 90.
        QCOMPARE(latest[1].lampSeconds, std::optional<qint64>(1));
        QCOMPARE(latest[1].firstUtc, minute(90));
    }

    // A store of the first release: opened, it is brought to the current
    // version with each room's latest made from its checks, as if the checks
    // had been written now.
    void migratesVersion1Checks_data() { keepsEachRoomsLatest_data(); }
    // The same rows as keepsEachRoomsLatest, but written straight into a version-1 file with flags
    // from stateChangesOf, then upgraded by open.
    void migratesVersion1Checks()
    {
        QFETCH(QStringList, checks);
        QTemporaryDir dir;
        QList<CheckRecord> rows;
        for (int i = 0; i < checks.size(); ++i)
            rows << checkFrom(checks[i], i + 1);
        // The r2 check at minute 90 is the newest, so lastCheckTime must still be minute 90 after
        // the upgrade.
        rows << checkFrom("ok model=3 fw=X lamp=1", 90, "r2");
        QString error;
        QVERIFY2(writeVersion1(dir.path(), rows, stateChangesOf(rows), &error), qPrintable(error));

        HistoryDatabase db({}, dir.path(), "migrated");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // open must have brought the stored version up to kSchemaVersion.
        QCOMPARE(db.schemaVersion(), HistoryDatabase::kSchemaVersion);
        const QList<RoomLatest> latest = db.latest();
        QCOMPARE(latest.size(), 2);
        QTEST(describe(latest[0]), "latest");
        QCOMPARE(latest[0].firstUtc, minute(1));
        QCOMPARE(latest[1].roomId, QStringLiteral("r2"));
        // Every version-1 check of r1 must survive the upgrade.
        QCOMPARE(db.checks("r1").size(), checks.size());
        QCOMPARE(db.lastCheckTime(), minute(90));
    }

    // The writer marked the first check after each start of the service as a
    // change, and wrote firmware and panels that a check did not report as
    // empty text: neither is taken for what the room did.
    void migratesVersion1RowsAsWritten()
    {
        QTemporaryDir dir;
        // Check 1 reports a panel and firmware; checks 2 to 4 fail.
        QList<CheckRecord> rows = {checkFrom("ok panel=P48 fw=V1", 1), checkFrom("fail", 2),
                                   checkFrom("fail", 3), checkFrom("fail", 4)};
        QString error;
        // Check 4 is flagged although its state equals check 3's; the expected since=2 shows the
        // upgrade goes by the states, not by that flag.
        QVERIFY2(writeVersion1(dir.path(), rows, {true, true, false, true}, &error),
                 qPrintable(error));
        {
            // A raw connection turns the NULL panel and firmware of the failed rows into empty
            // text, the other form that version-1 rows can hold.
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "blank-texts");
            raw.setDatabaseName(dir.filePath(HistoryDatabase::kDefaultFileName));
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec("UPDATE checks SET panel = '', firmware = '' WHERE state = 'failed'"));
            raw.close();
        }
        // Called after the handle's block has ended, so no copy of the connection is still open.
        QSqlDatabase::removeDatabase("blank-texts");

        HistoryDatabase db({}, dir.path(), "migrated-as-written");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // panel=P48 and fw=V1 come from check 1, because the empty texts did not replace them, and
        // failed=3 counts checks 2 to 4; value(0) gives a default row instead of crashing if the
        // list is empty.
        QCOMPARE(describe(db.latest().value(0)),
                 QStringLiteral("failed at=4 since=2 failed=3 lastOk=1 model=0 panel=P48 fw=V1 "
                                "lamp=- duration=104"));
    }

    void migratesAnEmptyStore()
    {
        QTemporaryDir dir;
        QString error;
        // A version-1 file with the full schema but no checks.
        QVERIFY2(writeVersion1(dir.path(), {}, {}, &error), qPrintable(error));
        HistoryDatabase db({}, dir.path(), "migrated-empty");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QCOMPARE(db.schemaVersion(), HistoryDatabase::kSchemaVersion);
        // No checks leaves no room rows and no valid last check time.
        QVERIFY(db.latest().isEmpty());
        QVERIFY(!db.lastCheckTime().isValid());
    }

    void lastCheckTimeIsTheNewestOfAnyRoom()
    {
        QTemporaryDir dir;
        HistoryDatabase db({}, dir.path(), "last-check");
        QVERIFY(db.open());
        // Invalid while the store holds no checks.
        QVERIFY(!db.lastCheckTime().isValid());
        QVERIFY(db.writeCheck(checkFrom("ok", 5, "r1")));
        QVERIFY(db.writeCheck(checkFrom("fail", 9, "r2")));
        // Written out of time order: the answer is the greatest time over all rooms, minute 9 of
        // r2, not the time of the last write.
        QVERIFY(db.writeCheck(checkFrom("ok", 7, "r1")));
        QCOMPARE(db.lastCheckTime(), minute(9));
    }

    // Events 1 to 6: r1 offline (closed at 3), r1 lamp-warn (acknowledged at
    // 4), r1 back (a notice), r2 offline (open), r2 no-backup (open), r1
    // offline again (open).
    void listsEventsSince_data()
    {
        QTest::addColumn<int>("sinceMinute"); // -1: all
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("all") << -1 << false
                             << QStringList{"1 r1 offline", "2 r1 lamp-warn", "3 r1 back",
                                            "4 r2 offline", "5 r2 no-backup", "6 r1 offline"};
        QTest::newRow("open only")
            << -1 << true << QStringList{"4 r2 offline", "5 r2 no-backup", "6 r1 offline"};
        // A bound equal to the opening time of event 3 includes it.
        QTest::newRow("since, the bound included")
            << 3 << false
            << QStringList{"3 r1 back", "4 r2 offline", "5 r2 no-backup", "6 r1 offline"};
        // Only event 6 opened at or after minute 6 and is still open.
        QTest::newRow("since and open") << 6 << true << QStringList{"6 r1 offline"};
        // A bound after every opening time gives an empty list.
        QTest::newRow("since after the last") << 7 << false << QStringList{};
    }
    void listsEventsSince()
    {
        QFETCH(int, sinceMinute);
        QFETCH(bool, openOnly);
        QTemporaryDir dir;
        HistoryDatabase db({}, dir.path(), "events-since");
        QVERIFY(db.open());
        // Only the Opened and Noticed changes add rows, numbered 1 to 6 in this order; the Closed
        // and Acknowledged changes are expected to update rows 1 and 2.
        for (const Event& e : {eventOf(EventChange::Opened, EventKind::Offline, "r1", 1),
                               eventOf(EventChange::Opened, EventKind::LampWarn, "r1", 2),
                               eventOf(EventChange::Closed, EventKind::Offline, "r1", 3),
                               eventOf(EventChange::Noticed, EventKind::Back, "r1", 3),
                               eventOf(EventChange::Acknowledged, EventKind::LampWarn, "r1", 4),
                               eventOf(EventChange::Opened, EventKind::Offline, "r2", 4),
                               eventOf(EventChange::Opened, EventKind::NoBackup, "r2", 5),
                               eventOf(EventChange::Opened, EventKind::Offline, "r1", 6)})
            QVERIFY2(db.writeEvent(e), qPrintable(db.lastError()));
        // A null QDateTime asks for every event, whatever its time.
        const QDateTime since = sinceMinute < 0 ? QDateTime() : minute(sinceMinute);
        // Open-only leaves out event 2, acknowledged but never closed, as well as the closed ones
        // and the back notice.
        QTEST(describe(db.eventsSince(since, openOnly)), "events");
    }

    void readsOneEventByNumber()
    {
        QTemporaryDir dir;
        HistoryDatabase db({}, dir.path(), "one-event");
        QVERIFY(db.open());
        // Rows 1 and 2 are opened; the third write closes row 2 at minute 5 instead of adding a
        // row.
        QVERIFY(db.writeEvent(eventOf(EventChange::Opened, EventKind::LampLimit, "r1", 1)));
        QVERIFY(db.writeEvent(eventOf(EventChange::Opened, EventKind::Offline, "r2", 2)));
        QVERIFY(db.writeEvent(eventOf(EventChange::Closed, EventKind::Offline, "r2", 5)));
        const std::optional<EventRecord> e = db.event(2);
        QVERIFY(e);
        QCOMPARE(e->id, 2);
        QCOMPARE(e->roomId, QStringLiteral("r2"));
        QCOMPARE(e->kind, QStringLiteral("offline"));
        QCOMPARE(e->text, QStringLiteral("r2 offline"));
        QCOMPARE(e->openedUtc, minute(2));
        QCOMPARE(e->closedUtc, minute(5));
        QVERIFY(!e->acknowledgedUtc.isValid());
        // Kinds read back as their names, so LampLimit reads 'lamp-limit'.
        QCOMPARE(db.event(1)->kind, QStringLiteral("lamp-limit"));
        // A number without a row gives an empty optional, and lastError stays empty, so a missing
        // event does not count as an error.
        QVERIFY(!db.event(3));
        QVERIFY(!db.event(0));
        QVERIFY(db.lastError().isEmpty());
    }

    // What the service reads at start: the newest of each room and kind.
    void picksTheLatestEventOfEachKind()
    {
        QTemporaryDir dir;
        HistoryDatabase db({}, dir.path(), "latest-kind");
        QVERIFY(db.open());
        for (const Event& e : {eventOf(EventChange::Opened, EventKind::Offline, "r1", 1),
                               eventOf(EventChange::Closed, EventKind::Offline, "r1", 2),
                               eventOf(EventChange::Opened, EventKind::LampWarn, "r1", 2),
                               eventOf(EventChange::Opened, EventKind::Offline, "r2", 3),
                               eventOf(EventChange::Opened, EventKind::Offline, "r1", 4),
                               eventOf(EventChange::Acknowledged, EventKind::LampWarn, "r1", 5),
                               eventOf(EventChange::Opened, EventKind::LampWarn, "r1", 6)})
            QVERIFY(db.writeEvent(e));
        const QList<EventRecord> latest = db.latestEventOfEachKind();
        // Rows are 1 r1 offline, 2 r1 lamp-warn, 3 r2 offline, 4 r1 offline and 5 r1 lamp-warn;
        // the newest row of each room and kind remains, listed by number.
        QCOMPARE(describe(latest), (QStringList{"3 r2 offline", "4 r1 offline", "5 r1 lamp-warn"}));
        QVERIFY(!latest[1].closedUtc.isValid()); // the open one, not the closed one before
    }

    void acknowledgesAnOpenEventOnce()
    {
        QTemporaryDir dir;
        HistoryDatabase db({}, dir.path(), "acknowledge");
        QVERIFY(db.open());
        QVERIFY(db.writeEvent(eventOf(EventChange::Opened, EventKind::FirmwareChanged, "r1", 1)));
        QVERIFY(db.writeEvent(eventOf(EventChange::Opened, EventKind::Offline, "r2", 2)));
        QVERIFY(db.writeEvent(eventOf(EventChange::Closed, EventKind::Offline, "r2", 3)));

        // marked reports whether this call set the acknowledgement; the return value stays true
        // even when nothing was marked.
        bool marked = false;
        QVERIFY(db.acknowledgeEvent(1, minute(10), &marked));
        QVERIFY(marked);
        QCOMPARE(db.event(1)->acknowledgedUtc, minute(10));
        // A second acknowledgement keeps the first time and reports nothing marked.
        QVERIFY(db.acknowledgeEvent(1, minute(11), &marked));
        QVERIFY(!marked);
        QCOMPARE(db.event(1)->acknowledgedUtc, minute(10)); // the first time stays

        // Preset to true so that the test proves the call clears it.
        marked = true;
        QVERIFY(db.acknowledgeEvent(2, minute(12), &marked)); // closed: never marked
        QVERIFY(!marked);
        QVERIFY(!db.event(2)->acknowledgedUtc.isValid());
        marked = true;
        // An unknown number still succeeds, with nothing marked.
        QVERIFY(db.acknowledgeEvent(99, minute(12), &marked));
        QVERIFY(!marked);
        // Nothing stays open: event 1 is acknowledged and event 2 closed.
        QVERIFY(db.eventsSince({}, true).isEmpty());
    }
};

// Qt Test's own main, run without a GUI application.
QTEST_GUILESS_MAIN(TestHistoryQueries)
#include "tst_historyqueries.moc"
