/*
 * Tests the SQLite history at two levels. HistoryDatabase is used directly for schema creation,
 * round trips of checks, events, runs and audit rows, and pruning. HistoryStore takes writes and
 * reads from the caller and runs them on a thread of its own. Its results come back as signals and
 * callbacks through the test thread's event queue, so the tests wait with qWaitFor or
 * sendPostedEvents. The last test points the store at a folder that cannot be created, and the
 * rows are held in a bounded queue until a later flush succeeds.
 */
#include "campus/historystore.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using campus::AuditRecord;
using campus::CheckRecord;
using campus::CheckState;
using campus::Event;
using campus::EventChange;
using campus::EventKind;
using campus::HistoryDatabase;
using campus::HistoryStore;
using campus::RunRecord;

namespace
{
// UTC origin for every timestamp in these tests.
const QDateTime kDay0(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());

// Only time, room, state and lamp are set; every other field, stateChange included, keeps
// CheckRecord's default unless a test sets it.
CheckRecord check(const QDateTime& at, const QString& room, CheckState state,
                  std::optional<qint64> lamp = std::nullopt)
{
    CheckRecord c;
    c.atUtc = at;
    c.roomId = room;
    c.state = state;
    c.lampSeconds = lamp;
    return c;
}

// Reuses the connection HistoryDatabase opened under that name without opening it again (the false
// argument), so it reads the same file.
QStringList tableNames(const QString& connection)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The first column of the first row, or -1 when the query fails or returns no row.
int count(const QString& connection, const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// Collects the stateChange flags so a whole sequence compares in one step.
QList<bool> stateChanges(const QList<CheckRecord>& checks)
{
    QList<bool> out;
    for (const CheckRecord& c : checks)
        out << c.stateChange;
    return out;
}
} // namespace

// The history in SQLite: schema and migrations, rows written and read back,
// retention, and a store that goes on when its database cannot be written.
class TestHistoryStore : public QObject
{
    Q_OBJECT
private slots:
    void createsTheSchemaOnceAndKeepsRows()
    {
        QTemporaryDir dir;
        {
            // The inner scope closes this database before the same file is opened again below.
            HistoryDatabase db({}, dir.path(), "schema-1");
            QVERIFY2(db.open(), qPrintable(db.lastError()));
            QCOMPARE(db.schemaVersion(), HistoryDatabase::kSchemaVersion);
            // Tables listed by name from sqlite_master; audit and room_latest are expected besides
            // the version-1 tables.
            QCOMPARE(tableNames("schema-1"),
                     (QStringList{"audit", "checks", "events", "room_latest", "run_results", "runs",
                                  "schema_version"}));
            QSqlQuery q(QSqlDatabase::database("schema-1", false));
            // The database is expected to have switched the file to write-ahead logging.
            QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
            QVERIFY2(db.writeCheck(check(kDay0, "r1", CheckState::Ok, 10)),
                     qPrintable(db.lastError()));
        }
        QVERIFY(QFile::exists(dir.filePath(HistoryDatabase::kDefaultFileName)));
        // Opened again: no step runs twice, the row is still there.
        HistoryDatabase again({}, dir.path(), "schema-2");
        QVERIFY2(again.open(), qPrintable(again.lastError()));
        QCOMPARE(again.schemaVersion(), HistoryDatabase::kSchemaVersion);
        // One schema_version row per applied version, so steps run again on a second open would
        // raise the count above kSchemaVersion.
        QCOMPARE(count("schema-2", "SELECT COUNT(*) FROM schema_version"),
                 HistoryDatabase::kSchemaVersion);
        QCOMPARE(again.checks("r1").size(), 1);
    }

    void readsBackWhatItWrote()
    {
        QTemporaryDir dir;
        campus::DatabaseSettings settings;
        // A configured name replaces kDefaultFileName inside the folder.
        settings.name = "sub.db";
        HistoryDatabase db(settings, dir.path(), "readback");
        QVERIFY(db.open());
        QVERIFY(QFile::exists(dir.filePath("sub.db")));

        CheckRecord full = check(kDay0.addSecs(60), "r1", CheckState::Ok, 7200000);
        full.modelCode = 9;
        // Non-ASCII text checks that text columns read back exactly as written.
        full.panel = "铝 48键面板";
        full.firmware = "V2.31";
        full.durationMs = 1840;
        full.stateChange = true;
        const CheckRecord failed = check(kDay0.addSecs(360), "r1", CheckState::Failed);
        QVERIFY(db.writeCheck(full));
        QVERIFY(db.writeCheck(failed));
        QVERIFY(db.writeCheck(check(kDay0, "r2", CheckState::InUse)));
        // r1's checks come back in time order and equal to what was written; r2's check is not
        // among them.
        QCOMPARE(db.checks("r1"), (QList<CheckRecord>{full, failed}));

        const auto event = [](EventChange change, EventKind kind, int minute) {
            return Event{change, kind, "r1", "A101: text", kDay0.addSecs(minute * 60)};
        };
        QVERIFY(db.writeEvent(event(EventChange::Opened, EventKind::Offline, 1)));
        QVERIFY(db.writeEvent(event(EventChange::Opened, EventKind::LampWarn, 2)));
        QVERIFY(db.writeEvent(event(EventChange::Closed, EventKind::Offline, 3)));
        QVERIFY(db.writeEvent(event(EventChange::Noticed, EventKind::Back, 3)));
        QVERIFY(db.writeEvent(event(EventChange::Acknowledged, EventKind::LampWarn, 4)));
        // Nothing open of that kind any more: changes no row.
        QVERIFY(db.writeEvent(event(EventChange::Closed, EventKind::LampWarn, 5)));
        // Six changes leave three rows: Closed sets the offline row's close time, Acknowledged
        // sets lamp-warn's time, and the Back notice is one row opened and closed at once.
        const QList<campus::EventRecord> events = db.events("r1");
        QCOMPARE(events.size(), 3);
        QCOMPARE(events[0].kind, QStringLiteral("offline"));
        QCOMPARE(events[0].closedUtc, kDay0.addSecs(180));
        QVERIFY(!events[0].acknowledgedUtc.isValid());
        QCOMPARE(events[1].kind, QStringLiteral("lamp-warn"));
        QVERIFY(!events[1].closedUtc.isValid());
        QCOMPARE(events[1].acknowledgedUtc, kDay0.addSecs(240));
        QCOMPARE(events[2].kind, QStringLiteral("back"));
        QCOMPARE(events[2].openedUtc, events[2].closedUtc);

        // One result per room: the second has failure text and the first has none.
        const RunRecord run{"Schedule2",
                            campus::ScheduleAction::Off,
                            kDay0.addSecs(3600),
                            kDay0.addSecs(3700),
                            {{"r1", true, {}}, {"r2", false, "线路忙"}}};
        QVERIFY2(db.writeRun(run), qPrintable(db.lastError()));
        QCOMPARE(db.runs(), QList<RunRecord>{run});
    }

    // 40 days of checks of two rooms, four a day with lamp times; room r1 was
    // offline once on day 7. Kept: every check of the last 30 days; of days
    // 5 to 9 the state changes and the first lamp reading a day; nothing older.
    void prunesOldChecks()
    {
        QTemporaryDir dir;
        HistoryDatabase db({}, dir.path(), "retention");
        QVERIFY(db.open());
        QHash<QString, CheckState> last;
        QSqlDatabase connection = QSqlDatabase::database("retention", false);
        QVERIFY(connection.transaction()); // one commit for the whole history
        for (int day = 0; day < 40; ++day)
            for (int hour = 0; hour < 24; hour += 6)
                for (const QString room : {"r1", "r2"}) {
                    const bool down = room == "r1" && day == 7 && hour == 12;
                    CheckRecord c = check(kDay0.addDays(day).addSecs(hour * 3600), room,
                                          down ? CheckState::Failed : CheckState::Ok);
                    if (!down)
                        c.lampSeconds = (day * 24 + hour) * 3600;
                    // Flags set as a writer would: r1's failed check on day 7 and the ok after it
                    // are the only changes after each room's first check.
                    c.stateChange = !last.contains(room) || last.value(room) != c.state;
                    last.insert(room, c.state);
                    QVERIFY(db.writeCheck(c));
                }
        QVERIFY(connection.commit());
        // now is day 40, so 30 days back is day 10 and 35 days back is day 5, the bounds the
        // comment above names.
        QVERIFY2(db.prune(kDay0.addDays(40), 30, 35), qPrintable(db.lastError()));

        const auto summary = [&](const QString& room) {
            QStringList kept;
            for (const CheckRecord& c : db.checks(room))
                if (c.atUtc < kDay0.addDays(10))
                    kept << c.atUtc.toString("MM-dd hh") + " " + campus::checkStateName(c.state);
            return kept;
        };
        // Day 0 is 01-01: days 5 to 9 are 01-06 to 01-10.
        QCOMPARE(summary("r1"),
                 (QStringList{"01-06 00 ok", "01-07 00 ok", "01-08 00 ok", "01-08 12 failed",
                              "01-08 18 ok", "01-09 00 ok", "01-10 00 ok"}));
        QCOMPARE(summary("r2"), (QStringList{"01-06 00 ok", "01-07 00 ok", "01-08 00 ok",
                                             "01-09 00 ok", "01-10 00 ok"}));
        // Thirty full days of four checks each, plus the seven earlier r1 checks listed above; r2
        // keeps five because it never changed state.
        QCOMPARE(db.checks("r1").size(), 30 * 4 + 7);
        QCOMPARE(db.checks("r2").size(), 30 * 4 + 5);
        // Pruning again changes nothing.
        QVERIFY(db.prune(kDay0.addDays(40), 30, 35));
        QCOMPARE(db.checks("r1").size(), 30 * 4 + 7);
    }

    // Audit rows read back as written, oldest first; they go after KeepDays.
    void keepsTheAuditRows()
    {
        QTemporaryDir dir;
        HistoryDatabase db({}, dir.path(), "audit");
        QVERIFY(db.open());
        // The second row has no room; the expectation below reads it back as empty text.
        const QList<AuditRecord> rows = {
            {kDay0, "d1", "technician", "r1", "ack", "ok: closed"},
            {kDay0.addDays(20), "-", "-", {}, "pair", "refused: a wrong code from 10.0.0.7"},
            {kDay0.addDays(40), "d2", "viewer", "r2", "action off", "refused: a viewer"}};
        for (const AuditRecord& row : rows)
            QVERIFY2(db.writeAudit(row), qPrintable(db.lastError()));
        QList<AuditRecord> expected = rows;
        expected[1].roomId = QStringLiteral(""); // kept as empty text, never NULL
        QCOMPARE(db.audit({}), expected);
        // A since bound returns the rows at or after it, here from the day-20 row on.
        QCOMPARE(db.audit(kDay0.addDays(20)), expected.mid(1));
        // With now at day 50 only the day-0 row goes; the day-20 row is exactly 30 days old and
        // stays, so audit rows follow the third argument here, not the second.
        QVERIFY(db.prune(kDay0.addDays(50), 5, 30));
        QCOMPARE(db.audit({}), expected.mid(1));
    }

    // A read waits for the writes asked for before it; every event written
    // comes back as its row, through this thread's event queue.
    void readsAfterItsWritesAndTellsEveryEventRow()
    {
        QTemporaryDir dir;
        // Default settings and the folder, with no queue limit given.
        HistoryStore store({}, dir.path());
        // eventWritten carries each event row after its write; the spy counts and holds them.
        QSignalSpy rows(&store, &HistoryStore::eventWritten);
        store.writeCheck(check(kDay0, "r1", CheckState::Ok));
        store.writeEvent({EventChange::Opened, EventKind::Offline, "r1", "A101 offline", kDay0});
        store.writeEvent({EventChange::Opened, EventKind::LampWarn, "r2", "lamp", kDay0});
        store.writeEvent({EventChange::Closed, EventKind::Offline, "r1", "", kDay0.addSecs(60)});
        QVariant answer;
        QObject context;
        // The first lambda runs on the store's thread after the writes asked for before it, and
        // its QVariant reaches the second lambda later, so the test waits for it.
        store.read(
            &context,
            [](HistoryDatabase& db) {
                return QVariant(QStringLiteral("%1 checks, %2 open")
                                    .arg(db.checks("r1").size())
                                    .arg(db.eventsSince({}, true).size()));
            },
            [&answer](const QVariant& a) { answer = a; });
        QVERIFY(QTest::qWaitFor([&] { return answer.isValid(); }, 10000));
        // One open event: the r1 offline was closed and only r2's lamp-warn remains.
        QCOMPARE(answer.toString(), QStringLiteral("1 checks, 1 open"));
        QVERIFY(QTest::qWaitFor([&] { return rows.size() == 3; }, 10000));
        const auto row = [&rows](int i) { return rows.at(i).at(0).value<campus::EventRecord>(); };
        QCOMPARE(row(0).kind, QStringLiteral("offline"));
        QVERIFY(!row(0).closedUtc.isValid());
        // A Closed change reports the updated row that opened it, so row 2 carries row 0's id with
        // the close time.
        QCOMPARE(row(2).id, row(0).id);
        QCOMPARE(row(2).closedUtc, kDay0.addSecs(60));
        store.acknowledgeEvent(row(1).id, kDay0.addSecs(90));
        store.acknowledgeEvent(row(0).id, kDay0.addSecs(90)); // closed already: no row
        QVERIFY(QTest::qWaitFor([&] { return rows.size() == 4; }, 10000));
        QCOMPARE(row(3).id, row(1).id);
        QCOMPARE(row(3).acknowledgedUtc, kDay0.addSecs(90));
        // No writes remain queued once the acknowledgement row has arrived.
        QCOMPARE(store.queuedWrites(), 0);
        // Delivering every posted event shows that no fifth row was sent for the event that was
        // already closed.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(rows.size(), 4);
    }

    // A read whose asker is gone is not answered.
    void aReadForAnAskerGoneIsDropped()
    {
        QTemporaryDir dir;
        HistoryStore store({}, dir.path());
        bool answered = false;
        auto context = std::make_unique<QObject>();
        store.read(
            context.get(), [](HistoryDatabase&) { return QVariant(1); },
            [&answered](const QVariant&) { answered = true; });
        // The asker is destroyed right after the read is asked for, so the answer must never reach
        // the callback.
        context.reset();
        QCOMPARE(store.queuedWrites(), 0); // the read has run on the store's thread
        // Any posted answer would be delivered here; answered staying false shows it was dropped.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!answered);
    }

    void writesOnItsOwnThread()
    {
        QTemporaryDir dir;
        {
            // The store is destroyed at the end of this scope, before the file is opened again
            // below.
            HistoryStore store({}, dir.path());
            const QList<CheckState> states = {CheckState::Ok, CheckState::Ok, CheckState::Failed,
                                              CheckState::InUse, CheckState::Ok};
            for (int i = 0; i < states.size(); ++i)
                store.writeCheck(check(kDay0.addSecs(i * 60), "r1", states[i]));
            // r2's only check, which is a change because it is r2's first.
            store.writeCheck(check(kDay0, "r2", CheckState::Ok));
            store.writeEvent({EventChange::Opened, EventKind::Offline, "r1", "A101", kDay0});
            QCOMPARE(store.queuedWrites(), 0);
            QVERIFY(store.lastError().isEmpty());
        }
        HistoryDatabase db({}, dir.path(), "thread-read");
        QVERIFY(db.open());
        const QList<CheckRecord> checks = db.checks("r1");
        QCOMPARE(checks.size(), 5);
        // stateChange was never set by check(), so the store works it out: ok, ok, failed, in-use,
        // ok marks every state change, and the first check always.
        QCOMPARE(stateChanges(checks), (QList<bool>{true, false, true, true, true}));
        QCOMPARE(stateChanges(db.checks("r2")), QList<bool>{true});
        QCOMPARE(db.events("r1").size(), 1);
    }

    // The database cannot be made (its folder lies under a regular file, which
    // stops root too): rows wait in memory, the oldest given up beyond the
    // limit, and are written once the folder can be made.
    void keepsRowsWhileTheDatabaseCannotBeWritten()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath("history");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString folder = blocker + "/campus";

        // Queue limit 3: five checks leave the newest three queued and the two oldest dropped.
        HistoryStore store({}, folder, 3);
        QSignalSpy failures(&store, &HistoryStore::writeFailed);
        for (int i = 0; i < 5; ++i)
            store.writeCheck(check(kDay0.addSecs(i * 60), "r1", CheckState::Ok, i));
        QCOMPARE(store.queuedWrites(), 3);
        QCOMPARE(store.droppedWrites(), 2);
        // An error is recorded before any explicit flush.
        QVERIFY(!store.lastError().isEmpty());
        store.flush();
        store.flush();
        // Repeated flushes still fail, and the queue neither shrinks nor drops more.
        QCOMPARE(store.queuedWrites(), 3);
        // The store's signal comes through this thread's event queue.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(failures.size(), 1); // once, not at every try

        // Removing the blocking file and making the folder lets the next flush create the
        // database.
        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkpath(folder));
        store.flush();
        QCOMPARE(store.queuedWrites(), 0);
        HistoryDatabase db({}, folder, "after-retry");
        QVERIFY(db.open());
        QList<qint64> lamps;
        for (const CheckRecord& c : db.checks("r1"))
            lamps << c.lampSeconds.value_or(-1);
        // Lamps 2, 3 and 4 belong to checks 3 to 5, so the two given up were the oldest.
        QCOMPARE(lamps, (QList<qint64>{2, 3, 4}));
    }
};

// Qt Test's own main, run without a GUI application.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
