/*
 * Tests RoomRules, the per-room logic that turns check results, backup results, acknowledgements
 * and changed settings into events that are opened, closed, acknowledged or merely noticed.
 * runStep reads one step of a small word language and advances a simulated UTC clock. It applies
 * any new settings, then passes the step to exactly one of acknowledge, observeBackup or
 * observeCheck. runSequence drives a single room through all steps and renders each event as "step
 * change kind", also flagging any event whose room, time or text prefix is wrong. Further tests
 * cover ruleSettingsFor, which merges room and campus lamp hours, and roundAlerts, which groups a
 * round of offline rooms.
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
using campus::RoomRules;
using campus::RuleSettings;

namespace
{
constexpr int kWarnHours = 1000; // 3,600,000 s; 1 % below: 3,564,000 s
// 2000 h is 7,200,000 s, which the lamp-limit rows reach.
constexpr int kLimitHours = 2000;
// A fixed UTC start makes every event time predictable, and runSequence compares each event's time
// with the clock.
const QDateTime kStart(QDate(2026, 6, 1), QTime(8, 0), QTimeZone::utc());

RuleSettings rules()
{
    RuleSettings r;
    r.lamp.warnHours = kWarnHours;
    r.lamp.limitHours = kLimitHours;
    // Three days without a good backup is the threshold that the no-backup rows cross.
    r.backupDays = 3;
    return r;
}

QString changeName(EventChange change)
{
    switch (change) {
    case EventChange::Opened:
        return "opened";
    case EventChange::Closed:
        return "closed";
    case EventChange::Acknowledged:
        return "acknowledged";
    case EventChange::Noticed:
        // Breaking out to the shared return keeps every enumerator in the switch while still
        // ending every path in a return.
        break;
    }
    return "noticed";
}

EventKind kindNamed(const QString& name)
{
    // Tries each enumerator from 0 through OfflineGroup, assuming they are numbered contiguously
    // from 0 and end there. An unknown name aborts the test run.
    for (int k = 0; k <= int(EventKind::OfflineGroup); ++k)
        if (eventKindName(EventKind(k)) == name)
            return EventKind(k);
    qFatal("no event kind %s", qPrintable(name));
}

// Runs one step of a sequence on the rules. A step is words:
//   ok | fail | busy            a check with that result
//   model=N fw=V lamp=SECONDS   what an ok check reported
//   backup-ok | backup-fail     a backup result
//   ack=KIND                    a technician acknowledges
//   warn=H | limit=H            the lamp hours are set anew (a reloaded file)
//   +Nd | +Nm                   the time passed since the step before (default 5 minutes)
QList<Event> runStep(RoomRules& room, const QString& step, QDateTime* now)
{
    CheckResult check;
    std::optional<BackupResult> backup;
    std::optional<EventKind> acknowledged;
    // Starting from rules() means a step with only warn= keeps the default limit and backup days.
    RuleSettings settings = rules();
    bool newSettings = false;
    bool isCheck = false;
    qint64 gap = 5 * 60;
    for (const QString& word : step.split(' ', Qt::SkipEmptyParts)) {
        // The text after the first '=', which is empty for words without one.
        const QString value = word.section('=', 1);
        if (word == "ok" || word == "fail" || word == "busy") {
            isCheck = true;
            check.state = word == "ok"     ? CheckState::Ok
                          : word == "fail" ? CheckState::Failed
                                           : CheckState::InUse;
        } else if (word.startsWith("model=")) {
            check.modelCode = value.toInt();
        } else if (word.startsWith("fw=")) {
            check.firmware = value;
        } else if (word.startsWith("lamp=")) {
            check.lampSeconds = value.toLongLong();
        } else if (word.startsWith("backup-")) {
            // The time is filled in once the clock has moved, and success is taken from the word.
            backup = BackupResult{{}, word == "backup-ok", "no answer"};
        } else if (word.startsWith("ack=")) {
            acknowledged = kindNamed(value);
        } else if (word.startsWith("warn=")) {
            settings.lamp.warnHours = value.toInt();
            newSettings = true;
        } else if (word.startsWith("limit=")) {
            settings.lamp.limitHours = value.toInt();
            newSettings = true;
        } else if (word.startsWith('+')) {
            // "+2d" becomes "2", giving 2 × 86400 = 172,800 s. "+30m" gives 30 × 60 = 1,800 s. Any
            // suffix other than d counts as minutes.
            const qint64 n = word.mid(1).chopped(1).toLongLong();
            gap = word.endsWith('d') ? n * 86400 : n * 60;
        } else {
            qFatal("unknown step word %s", qPrintable(word));
        }
    }
    *now = now->addSecs(gap);
    // Settings go in before the observation, so this step's check is judged against the new
    // thresholds.
    if (newSettings)
        room.setSettings(settings);
    // An acknowledgement takes precedence: a step that also holds a check or a backup only
    // acknowledges.
    if (acknowledged)
        return room.acknowledge(*acknowledged, *now);
    if (backup) {
        backup->atUtc = *now;
        return room.observeBackup(*backup);
    }
    // A step with only settings or a time gap produces no events.
    if (!isCheck)
        return {};
    check.atUtc = *now;
    return room.observeCheck(check);
}

// "3 opened offline": the step (from 1) and what happened there.
QStringList runSequence(const QStringList& steps)
{
    RoomRules room("room-1", "A101", rules());
    QDateTime now = kStart;
    QStringList seen;
    for (int i = 0; i < steps.size(); ++i)
        for (const Event& e : runStep(room, steps[i], &now)) {
            seen << QStringLiteral("%1 %2 %3")
                        .arg(QString::number(i + 1), changeName(e.change), eventKindName(e.kind));
            // Any mismatch becomes an extra line, so the comparison with the expected list fails.
            if (e.roomId != "room-1" || e.atUtc != now || !e.text.startsWith("A101"))
                seen << "bad event: " + e.roomId + " " + e.text;
        }
    return seen;
}
} // namespace

// The rules that open and close a room's events, over sequences of results.
class TestEventRules : public QObject
{
    Q_OBJECT
private slots:
    void opensAndClosesEvents_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("events");
        const auto row = [](const char* name, const QStringList& steps, const QStringList& events) {
            QTest::newRow(name) << steps << events;
        };
        // Offline and back.
        row("all well", {"ok", "ok", "ok"}, {});
        row("one failed check is no event", {"ok", "fail", "ok"}, {});
        // The first failure is step 2 and the second is step 3, which opens the event. The ok at
        // step 5 both closes it and notices the return.
        row("two in a row: offline, then back", {"ok", "fail", "fail", "fail", "ok"},
            {"3 opened offline", "5 closed offline", "5 noticed back"});
        row("in use neither opens", {"fail", "busy", "fail"}, {"3 opened offline"});
        // The busy results leave the count of failures alone, and the ok at step 4 resets it, so
        // the last single failure opens nothing.
        row("in use neither resets", {"fail", "busy", "busy", "ok", "fail"}, {});
        row("in use neither closes", {"fail", "fail", "busy", "busy", "fail", "ok"},
            {"2 opened offline", "6 closed offline", "6 noticed back"});
        row("offline twice: two events", {"fail", "fail", "ok", "fail", "fail"},
            {"2 opened offline", "3 closed offline", "3 noticed back", "5 opened offline"});
        // After the acknowledgement the failure at step 4 does not reopen the event, yet the
        // return is still noticed.
        row("acknowledged: closed, not opened again while offline",
            {"fail", "fail", "ack=offline", "fail", "ok"},
            {"2 opened offline", "3 acknowledged offline", "5 noticed back"});
        row("acknowledging nothing open", {"ok", "ack=offline"}, {});
        // Lamp hours, 1 % hysteresis.
        row("lamp below the warning", {"ok lamp=3599999"}, {});
        // 3,600,000 s is exactly 1000 h, and reaching it is enough to open.
        row("lamp exactly at the warning", {"ok lamp=3599999", "ok lamp=3600000"},
            {"2 opened lamp-warn"});
        row("lamp over the warning: once", {"ok lamp=3700000", "ok lamp=3700100"},
            {"1 opened lamp-warn"});
        row("lamp at the limit opens the limit too",
            {"ok lamp=3600000", "ok lamp=7199999", "ok lamp=7200000", "ok lamp=7300000"},
            {"1 opened lamp-warn", "3 opened lamp-limit"});
        // 3,564,000 s is exactly 1 % below 3,600,000 s and keeps the event open; one second less,
        // 3,563,999 s, closes it.
        row("counter corrected down within 1 %: stays open",
            {"ok lamp=3600000", "ok lamp=3570000", "ok lamp=3564000"}, {"1 opened lamp-warn"});
        row("counter corrected to just over 1 % below: closes",
            {"ok lamp=3600000", "ok lamp=3570000", "ok lamp=3563999"},
            {"1 opened lamp-warn", "3 closed lamp-warn"});
        // 1037 h is 3,733,200 s, and 1 % below that is 3,695,868 s. The counter of 3,700,000 s is
        // above it, so the event stays open.
        row("warning raised: 1 % below stays open",
            {"ok lamp=3700000", "warn=1037 ok lamp=3700000"}, {"1 opened lamp-warn"});
        // 1040 h is 3,744,000 s, and 1 % below is 3,706,560 s. The counter of 3,700,000 s falls
        // under it and the event closes; reaching 3,744,000 s opens it again.
        row("warning raised: more than 1 % below closes, crossing again opens",
            {"ok lamp=3700000", "warn=1040 ok lamp=3700000", "warn=1040 ok lamp=3744000"},
            {"1 opened lamp-warn", "2 closed lamp-warn", "3 opened lamp-warn"});
        // The counter dropping from 7,300,000 s to 3,600 s is noticed as a new lamp, and both open
        // lamp events close at that step.
        row("lamp replaced closes the lamp events", {"ok lamp=7300000", "ok lamp=3600"},
            {"1 opened lamp-warn", "1 opened lamp-limit", "2 noticed lamp-replaced",
             "2 closed lamp-warn", "2 closed lamp-limit"});
        // A new lamp is noticed even when no lamp event is open.
        row("lamp replaced without events open", {"ok lamp=360000", "ok lamp=0"},
            {"2 noticed lamp-replaced"});
        row("lamp acknowledged: not again until it crosses again",
            {"ok lamp=3600000", "ack=lamp-warn", "ok lamp=3650000", "ok lamp=10",
             "ok lamp=3600000"},
            {"1 opened lamp-warn", "2 acknowledged lamp-warn", "4 noticed lamp-replaced",
             "5 opened lamp-warn"});
        // Step 2 reports no lamp time, which neither closes the warning nor opens a second one at
        // step 3.
        row("no lamp time reported: no lamp rules", {"ok lamp=3600000", "ok", "ok lamp=3600100"},
            {"1 opened lamp-warn"});
        // Firmware and model.
        row("first firmware is no change", {"ok fw=1.0", "ok fw=1.0"}, {});
        // Step 4 reports no firmware and changes nothing. At step 5 the old change closes and the
        // new one opens.
        row("firmware changed, and again",
            {"ok fw=1.0", "ok fw=1.1", "ok fw=1.1", "ok", "ok fw=1.2"},
            {"2 opened firmware-changed", "5 closed firmware-changed",
             "5 opened firmware-changed"});
        row("firmware change acknowledged", {"ok fw=1.0", "ok fw=1.1", "ack=firmware-changed"},
            {"2 opened firmware-changed", "3 acknowledged firmware-changed"});
        // The failed check between the two models does not hide the change of model.
        row("model changed", {"ok model=9", "fail", "ok model=10"}, {"3 opened model-changed"});
        // Backups.
        row("backup failed, then done", {"backup-fail", "backup-fail", "backup-ok"},
            {"1 opened backup-failed", "3 closed backup-failed"});
        // Step 3 falls at kStart + 3 d + 5 min, three days after step 1 with still no backup. The
        // good backup at step 5 closes the event.
        row("no backup for 3 days", {"ok", "+2d ok", "+1d ok", "ok", "backup-ok"},
            {"3 opened no-backup", "5 closed no-backup"});
        // Good backups two days apart never leave a three-day gap.
        row("backups in time", {"ok", "backup-ok", "+2d ok", "backup-ok", "+2d ok"}, {});
        // Step 3 comes exactly three days after the good backup, and its failure opens both events
        // at that step.
        row("no backup for 3 days after the last", {"backup-ok", "+2d ok", "+1d backup-fail"},
            {"3 opened backup-failed", "3 opened no-backup"});
    }
    void opensAndClosesEvents()
    {
        QFETCH(QStringList, steps);
        QTEST(runSequence(steps), "events");
    }

    void roomLampHoursOverrideTheCampus()
    {
        campus::CampusSettings campusWide;
        campusWide.lampWarnHours = 1800;
        campusWide.lampLimitHours = 2000;
        campusWide.backupDays = 5;
        // The room's own 1500 h replaces the campus warning, and its missing limit falls back to
        // the campus 2000 h. Backup days always come from the campus.
        const RuleSettings own = campus::ruleSettingsFor(campusWide, {1500, std::nullopt});
        QCOMPARE(own.lamp.warnHours, std::optional(1500));
        QCOMPARE(own.lamp.limitHours, std::optional(2000));
        QCOMPARE(own.backupDays, 5);
        QCOMPARE(campus::ruleSettingsFor(campusWide).lamp.warnHours, std::optional(1800));
    }

    // More than GroupOver rooms offline in one round make one alert naming them all.
    void groupsARoundOfOfflineRooms_data()
    {
        QTest::addColumn<int>("offline");
        QTest::addColumn<QStringList>("alerts");
        // With exactly 5 offline, the number passed to roundAlerts, each room gets its own alert,
        // and room 7's lamp warning comes last.
        QTest::newRow("GroupOver rooms: each its own")
            << 5 << QStringList{"offline R1", "offline R2", "offline R3",
                                "offline R4", "offline R5", "lamp-warn R7"};
        // With 6 offline a single group alert replaces the six, and it comes after room 7's lamp
        // warning.
        QTest::newRow("GroupOver + 1: one alert")
            << 6
            << QStringList{"lamp-warn R7",
                           "offline-group 6 rooms went offline: R1, R2, R3, R4, R5, R6"};
    }
    void groupsARoundOfOfflineRooms()
    {
        QFETCH(int, offline);
        QHash<QString, QString> names;
        QList<RoomRules> rooms;
        // Seven rooms, with ids id1–id7 and names R1–R7. The last room is never offline.
        for (int i = 1; i <= 7; ++i) {
            names.insert(QString("id%1").arg(i), QString("R%1").arg(i));
            rooms.append(RoomRules(QString("id%1").arg(i), QString("R%1").arg(i), rules()));
        }
        QList<Event> round;
        // Offline opens on the second consecutive failure, so two passes are needed. The round is
        // cleared each pass, so only the second pass's events are grouped.
        for (int pass = 0; pass < 2; ++pass) {
            round.clear();
            for (int i = 0; i < rooms.size(); ++i) {
                // Checks in the second pass are 300 s later, each reporting model 9, firmware 1.0
                // and a lamp counter of 0.
                CheckResult check{kStart.addSecs(pass * 300), CheckState::Ok, 9, "1.0", 0};
                if (i < offline)
                    check.state = CheckState::Failed;
                // Room 7's counter reaches the 1000 h warning in the second pass, giving the round
                // one event that is not offline.
                if (i == 6 && pass == 1)
                    check.lampSeconds = 3600000;
                round += rooms[i].observeCheck(check);
            }
        }
        QStringList alerts;
        for (const Event& e : campus::roundAlerts(round, names, 5, kStart))
            alerts << eventKindName(e.kind) + " " +
                          (e.kind == EventKind::OfflineGroup ? e.text : names.value(e.roomId));
        QTEST(alerts, "alerts");
    }
};

QTEST_GUILESS_MAIN(TestEventRules)
#include "tst_eventrules.moc"
