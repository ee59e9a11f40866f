/*
 * Checks that RoomRules, restored from a RoomMemory, carries on from what was stored instead of
 * starting fresh. memoryFrom turns a row's memory words into the RoomMemory given to restore.
 * runStep turns each step's words into one observeCheck, observeBackup or acknowledge call and
 * returns the events it produced. goOnWhereTheyLeftOff runs the steps five minutes apart, writes
 * each event as "step change kind", and compares that list with the row's expected events. restore
 * must be called before the first step for the memory to count.
 */
#include "campus/eventrules.h"

#include <QtTest>

using campus::BackupResult;
using campus::CheckResult;
using campus::CheckState;
using campus::Event;
using campus::EventChange;
using campus::EventKind;
using campus::eventKindName;
using campus::RoomMemory;
using campus::RoomRules;
using campus::RuleSettings;

namespace
{
// Fixed UTC start, so event times compare exactly and seen=-Nd can count back from it.
const QDateTime kStart(QDate(2026, 9, 1), QTime(8, 0), QTimeZone::utc());

RuleSettings rules()
{
    RuleSettings r;
    // A warning opens at exactly this many seconds: the lamp row with 3600000 expects lamp-warn.
    r.lamp.warnHours = 1000; // 3,600,000 s
    r.lamp.limitHours = 2000;
    // With seen=-3d the first check comes 3 days and 5 minutes after first seen, which is already
    // past this limit.
    r.backupDays = 3;
    return r;
}

EventKind kindNamed(const QString& name)
{
    // Looks a kind up by comparing the name of every kind from 0 through OfflineGroup; qFatal
    // stops the run on a misspelt kind in a table row.
    for (int k = 0; k <= int(EventKind::OfflineGroup); ++k)
        if (eventKindName(EventKind(k)) == name)
            return EventKind(k);
    qFatal("no event kind %s", qPrintable(name));
}

QString changeName(EventChange change)
{
    // Noticed leaves the switch and falls through to the return below, so every path returns a
    // word.
    switch (change) {
    case EventChange::Opened:
        return "opened";
    case EventChange::Closed:
        return "closed";
    case EventChange::Acknowledged:
        return "acknowledged";
    case EventChange::Noticed:
        break;
    }
    return "noticed";
}

// What the store gave back, as words: failed=N model=N fw=V lamp=SECONDS
// seen=-Nd (first seen N days before the start), open=KIND (its event open),
// held=KIND (its event acknowledged while the condition lasted).
RoomMemory memoryFrom(const QString& words)
{
    RoomMemory m;
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
        // Text after the first '='. For "seen=-3d" this is "-3d"; mid(1) drops the '-' and
        // chopped(1) drops the 'd', giving 3 days.
        const QString value = word.section('=', 1);
        if (word.startsWith("failed="))
            m.failedChecks = value.toInt();
        else if (word.startsWith("model="))
            m.modelCode = value.toInt();
        else if (word.startsWith("fw="))
            m.firmware = value;
        else if (word.startsWith("lamp="))
            m.lampSeconds = value.toLongLong();
        else if (word.startsWith("seen=-"))
            m.firstSeen = kStart.addDays(-value.mid(1).chopped(1).toInt());
        else if (word.startsWith("open="))
            m.holding.insert(kindNamed(value), true);
        else if (word.startsWith("held="))
            m.holding.insert(kindNamed(value), false);
        else
            qFatal("unknown memory word %s", qPrintable(word));
    }
    return m;
}

// One step, five minutes after the one before: ok | fail | busy with what an
// ok check reported (model=N fw=V lamp=SECONDS), backup-ok, or ack=KIND.
QList<Event> runStep(RoomRules& room, const QString& step, const QDateTime& at)
{
    // Starts as an ok check at the step's time that reports no model, firmware or lamp value;
    // later words overwrite these fields.
    CheckResult check{at, CheckState::Ok, 0, {}, std::nullopt};
    for (const QString& word : step.split(' ', Qt::SkipEmptyParts)) {
        const QString value = word.section('=', 1);
        // backup-ok and ack= return at once, so any other word in the same step is ignored.
        if (word == "backup-ok")
            return room.observeBackup({at, true, {}});
        if (word.startsWith("ack="))
            return room.acknowledge(kindNamed(value), at);
        if (word == "ok" || word == "fail" || word == "busy")
            check.state = word == "ok"     ? CheckState::Ok
                          : word == "fail" ? CheckState::Failed
                                           : CheckState::InUse;
        else if (word.startsWith("model="))
            check.modelCode = value.toInt();
        else if (word.startsWith("fw="))
            check.firmware = value;
        else if (word.startsWith("lamp="))
            check.lampSeconds = value.toLongLong();
        else
            qFatal("unknown step word %s", qPrintable(word));
    }
    return room.observeCheck(check);
}
} // namespace

// The rules of a room taken up from what the store kept after a restart: what
// held then opens nothing again, and what was counted goes on being counted.
class TestRestoredRules : public QObject
{
    Q_OBJECT
private slots:
    void goOnWhereTheyLeftOff_data()
    {
        QTest::addColumn<QString>("memory");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("events");
        // Adds one row: its name, the memory words, the steps and the expected events.
        const auto row = [](const char* name, const char* memory, const QStringList& steps,
                            const QStringList& events) {
            QTest::newRow(name) << QString(memory) << steps << events;
        };
        // Offline.
        row("nothing remembered: one failure is no event", "", {"fail"}, {});
        // The remembered failure counts as the first of two, so one more failure opens offline.
        row("one failure remembered: the next is offline", "failed=1", {"fail"},
            {"1 opened offline"});
        row("in use neither resets a remembered failure", "failed=1", {"busy", "fail"},
            {"2 opened offline"});
        // Offline is already open, so the next failures open nothing; the ok at step 3 both closes
        // it and notices back.
        row("open offline: not opened twice, closed when it answers", "failed=2 open=offline",
            {"fail", "fail", "ok"}, {"3 closed offline", "3 noticed back"});
        row("acknowledged offline, still offline: back when it answers", "failed=3 held=offline",
            {"fail", "ok"}, {"2 noticed back"});
        row("acknowledged offline that answered since: no back", "failed=0 held=offline", {"ok"},
            {});
        // An ok since the acknowledgement cleared the count, so two fresh failures are needed to
        // open offline again.
        row("acknowledged offline that answered since: offline again opens",
            "failed=0 held=offline", {"fail", "fail"}, {"2 opened offline"});
        // Lamp.
        row("acknowledged lamp warning: nothing while the lamp stays above",
            "lamp=3700000 held=lamp-warn", {"ok lamp=3700100", "ok lamp=3800000"}, {});
        // The drop from 3700000 to 100 counts as a new lamp and clears the held warning, so
        // reaching 3600000 opens a new one.
        row("acknowledged lamp warning: a new lamp, then a new warning",
            "lamp=3700000 held=lamp-warn", {"ok lamp=100", "ok lamp=3600000"},
            {"1 noticed lamp-replaced", "2 opened lamp-warn"});
        row("open lamp warning: acknowledged after the restart", "lamp=3700000 open=lamp-warn",
            {"ok lamp=3700100", "ack=lamp-warn"}, {"2 acknowledged lamp-warn"});
        row("remembered lamp time: a drop is a new lamp", "lamp=360000", {"ok lamp=0"},
            {"1 noticed lamp-replaced"});
        // Reported values and backups.
        row("remembered firmware: another one is a change", "fw=1.0", {"ok fw=1.1"},
            {"1 opened firmware-changed"});
        row("remembered model: the same one is no change", "model=9", {"ok model=9"}, {});
        row("first seen remembered: the backup age counts from it", "seen=-3d", {"ok", "backup-ok"},
            {"1 opened no-backup", "2 closed no-backup"});
        // Without seen, first seen is the first check's time, five minutes ago, well under the
        // backup limit.
        row("first seen not remembered: counts from the first check", "", {"ok"}, {});
    }
    void goOnWhereTheyLeftOff()
    {
        QFETCH(QString, memory);
        QFETCH(QStringList, steps);
        RoomRules room("room-1", "A101", rules());
        // Restore comes before any step so that the rules start from the remembered counts and
        // holds.
        room.restore(memoryFrom(memory));
        QDateTime now = kStart;
        QStringList seen;
        for (int i = 0; i < steps.size(); ++i) {
            // Time moves on before each step, so step 1 runs at kStart plus five minutes.
            now = now.addSecs(5 * 60);
            for (const Event& e : runStep(room, steps[i], now)) {
                seen << QStringLiteral("%1 %2 %3")
                            .arg(QString::number(i + 1), changeName(e.change),
                                 eventKindName(e.kind));
                // Each event must also carry this room's id, the step's time and text starting
                // with the room name; a mismatch is added to the list so that the comparison fails
                // and shows it.
                if (e.roomId != "room-1" || e.atUtc != now || !e.text.startsWith("A101"))
                    seen << "bad event: " + e.roomId + " " + e.text;
            }
        }
        QTEST(seen, "events");
    }

    // Only kinds remembered as open= count as open: held lamp-warn does not, and lamp-limit was
    // never remembered.
    void openConditionsShowAsOpen()
    {
        RoomRules room("room-1", "A101", rules());
        room.restore(memoryFrom("failed=2 open=offline held=lamp-warn lamp=3700000"));
        QVERIFY(room.isOpen(EventKind::Offline));
        QVERIFY(!room.isOpen(EventKind::LampWarn));
        QVERIFY(!room.isOpen(EventKind::LampLimit));
    }
};

QTEST_GUILESS_MAIN(TestRestoredRules)
#include "tst_restoredrules.moc"
