/*
 * Tests how schedules turn into instants in UTC: a local wall time on a given day maps to one
 * instant even across summer-time changes, `SchedulePlan::nextRun` finds the earliest due run
 * strictly after a moment, and `missedRuns` lists the runs to make up after a gap in service.
 * Every schedule is built by one helper that varies only action, time and weekdays, so each data
 * row isolates one rule. Expected instants are compared as ISO strings in UTC, with an empty
 * string meaning no run.
 */
#include "campus/schedule.h"

#include <QtTest>

using campus::DateRange;
using campus::localTimeToUtc;
using campus::PlannedRun;
using campus::Schedule;
using campus::ScheduleAction;
using campus::SchedulePlan;
using campus::WeekdaySet;

// These declarations let `QTest::addColumn` and `QFETCH` carry the campus types through data rows;
// without them the data-driven tests would not compile.
Q_DECLARE_METATYPE(campus::Schedule)
Q_DECLARE_METATYPE(campus::DateRange)
Q_DECLARE_METATYPE(campus::ScheduleAction)

namespace
{
constexpr WeekdaySet kMonToFri = 0x1F;
constexpr WeekdaySet kWeekend = 0x60;

// Parses an ISO string, which may carry `Z` or an offset, and converts it to UTC, so every instant
// handed to the plan uses the same time spec.
QDateTime utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return t.toUTC();
}

// An invalid instant becomes an empty string, the same value the expected columns use for "none".
QString isoUtc(const QDateTime& t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODate) : QString();
}

// Every schedule is named Schedule1 and covers all rooms; only its action, time and weekdays
// differ between rows, and by default it runs on every day.
Schedule schedule(ScheduleAction action, QTime time, WeekdaySet days = campus::kEveryDay)
{
    Schedule s;
    s.section = QStringLiteral("Schedule1");
    s.action = action;
    s.time = time;
    s.days = days;
    s.allRooms = true;
    return s;
}

// One holiday range of seven days, both ends inclusive. The holiday rows rely on its last day
// being the day before the expected On and Off runs.
const QList<DateRange> kOctoberWeek = {{QDate(2026, 10, 1), QDate(2026, 10, 7)}};
} // namespace

// When schedules run: weekdays, holidays, both changes of summer time, and
// the runs made up at start.
class TestSchedule : public QObject
{
    Q_OBJECT
private slots:
    // Worked case: Berlin is two hours ahead of UTC in summer, so 22:00 local is 20:00Z; in winter
    // it is one hour ahead, so 21:00Z. Every local time from the start of the spring gap to its
    // end (2:00, 2:30, 3:00) maps to 01:00Z, the gap's end. A time that occurs twice in autumn
    // maps to its first, earlier occurrence.
    void mapsLocalTimesToInstants_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Berlin summer") << QByteArray("Europe/Berlin") << QDate(2026, 6, 1)
                                       << QTime(22, 0) << "2026-06-01T20:00:00Z";
        QTest::newRow("Berlin winter") << QByteArray("Europe/Berlin") << QDate(2026, 12, 1)
                                       << QTime(22, 0) << "2026-12-01T21:00:00Z";
        QTest::newRow("Berlin: last minute before the gap")
            << QByteArray("Europe/Berlin") << QDate(2026, 3, 29) << QTime(1, 59)
            << "2026-03-29T00:59:00Z";
        QTest::newRow("Berlin: in the gap, the first minute after it")
            << QByteArray("Europe/Berlin") << QDate(2026, 3, 29) << QTime(2, 30)
            << "2026-03-29T01:00:00Z";
        QTest::newRow("Berlin: the gap's first minute")
            << QByteArray("Europe/Berlin") << QDate(2026, 3, 29) << QTime(2, 0)
            << "2026-03-29T01:00:00Z";
        QTest::newRow("Berlin: the end of the gap")
            << QByteArray("Europe/Berlin") << QDate(2026, 3, 29) << QTime(3, 0)
            << "2026-03-29T01:00:00Z";
        QTest::newRow("Berlin: twice in autumn, the first")
            << QByteArray("Europe/Berlin") << QDate(2026, 10, 25) << QTime(2, 30)
            << "2026-10-25T00:30:00Z";
        QTest::newRow("New York: in the gap") << QByteArray("America/New_York") << QDate(2026, 3, 8)
                                              << QTime(2, 15) << "2026-03-08T07:00:00Z";
        QTest::newRow("New York: twice in autumn, the first")
            << QByteArray("America/New_York") << QDate(2026, 11, 1) << QTime(1, 30)
            << "2026-11-01T05:30:00Z";
        QTest::newRow("UTC") << QByteArray("UTC") << QDate(2026, 3, 29) << QTime(2, 30)
                             << "2026-03-29T02:30:00Z";
    }
    // Checking the zone first makes a missing time-zone database fail here, rather than show up as
    // a wrong instant.
    void mapsLocalTimesToInstants()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QVERIFY(QTimeZone(zone).isValid());
        QTEST(isoUtc(localTimeToUtc(day, time, QTimeZone(zone))), "expected");
    }

    // `which` is the index of the chosen schedule in the list, or -1 when no run is found.
    void findsTheNextRun_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QList<Schedule>>("schedules");
        QTest::addColumn<QList<DateRange>>("holidays");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::addColumn<int>("which");
        const QByteArray berlin("Europe/Berlin");
        const QByteArray newYork("America/New_York");
        const auto check = [](int h, int m, WeekdaySet days = campus::kEveryDay) {
            return schedule(ScheduleAction::Check, QTime(h, m), days);
        };
        using S = QList<Schedule>;
        using H = QList<DateRange>;

        QTest::newRow("later today") << berlin << S{check(22, 0)} << H{} << "2026-06-01T12:00:00Z"
                                     << "2026-06-01T20:00:00Z" << 0;
        // The search is strictly after `after`: asking at the run's own instant gives the next
        // day's run.
        QTest::newRow("strictly after: the run itself gives the next day")
            << berlin << S{check(22, 0)} << H{} << "2026-06-01T20:00:00Z"
            << "2026-06-02T20:00:00Z" << 0;
        QTest::newRow("Mon-Fri: Friday night gives Monday")
            << berlin << S{schedule(ScheduleAction::Off, QTime(22, 0), kMonToFri)} << H{}
            << "2026-06-05T21:00:00Z"
            << "2026-06-08T20:00:00Z" << 0;
        QTest::newRow("weekend only")
            << berlin << S{check(8, 0, kWeekend)} << H{} << "2026-06-01T00:00:00Z"
            << "2026-06-06T06:00:00Z" << 0;
        // On and Off runs skip the holiday range, so the first one comes on the day after it ends.
        // Check and Backup runs, in the following rows, keep running through holidays.
        QTest::newRow("holidays skip off")
            << berlin << S{schedule(ScheduleAction::Off, QTime(22, 0), kMonToFri)} << kOctoberWeek
            << "2026-09-30T21:00:00Z"
            << "2026-10-08T20:00:00Z" << 0;
        QTest::newRow("holidays skip on") << berlin << S{schedule(ScheduleAction::On, QTime(7, 30))}
                                          << kOctoberWeek << "2026-09-30T12:00:00Z"
                                          << "2026-10-08T05:30:00Z" << 0;
        QTest::newRow("holidays do not skip checks")
            << berlin << S{check(22, 0, kMonToFri)} << kOctoberWeek << "2026-09-30T21:00:00Z"
            << "2026-10-01T20:00:00Z" << 0;
        QTest::newRow("holidays do not skip backups")
            << berlin << S{schedule(ScheduleAction::Backup, QTime(3, 0))} << kOctoberWeek
            << "2026-10-01T12:00:00Z"
            << "2026-10-02T01:00:00Z" << 0;
        // 2:30 does not exist on the spring-change day, so the run takes place at the gap's end,
        // 01:00Z. On the next day, 2:30 local is back to 00:30Z.
        QTest::newRow("spring: a time in the gap runs when it ends")
            << berlin << S{check(2, 30)} << H{} << "2026-03-28T12:00:00Z"
            << "2026-03-29T01:00:00Z" << 0;
        QTest::newRow("spring: the day after is normal again")
            << berlin << S{check(2, 30)} << H{} << "2026-03-29T01:00:00Z"
            << "2026-03-30T00:30:00Z" << 0;
        QTest::newRow("autumn: the first of the two")
            << berlin << S{check(2, 30)} << H{} << "2026-10-24T12:00:00Z"
            << "2026-10-25T00:30:00Z" << 0;
        // After the first 2:30 (00:30Z), the repeated 2:30 at 01:30Z is not a new run; the next
        // one is the following day's 2:30 in winter time, which is also 01:30Z but a day later.
        QTest::newRow("autumn: runs once, not again an hour later")
            << berlin << S{check(2, 30)} << H{} << "2026-10-25T00:30:00Z"
            << "2026-10-26T01:30:00Z" << 0;
        QTest::newRow("New York spring gap")
            << newYork << S{check(2, 15)} << H{} << "2026-03-07T12:00:00Z"
            << "2026-03-08T07:00:00Z" << 0;
        QTest::newRow("New York autumn: runs once")
            << newYork << S{check(1, 30)} << H{} << "2026-11-01T05:30:00Z"
            << "2026-11-02T06:30:00Z" << 0;
        // After the 22:00 run at 20:00Z, the 6:00 schedule at index 1 comes next, at 04:00Z, ahead
        // of the 7:00 one.
        QTest::newRow("the earliest of several")
            << berlin << S{check(22, 0), check(6, 0), check(7, 0)} << H{} << "2026-06-01T20:00:00Z"
            << "2026-06-02T04:00:00Z" << 1;
        // Index 0 runs only at weekends and is not due on this weekday. Indexes 1 and 2 fall due
        // at the same instant, and the lower index wins.
        QTest::newRow("two at once: the one listed first")
            << berlin << S{check(6, 0, kWeekend), check(6, 0), check(6, 0)} << H{}
            << "2026-06-01T12:00:00Z"
            << "2026-06-02T04:00:00Z" << 1;
        // With On and Off runs suppressed by holidays for the whole searched span, `nextRun` gives
        // no run, the same as with no schedules at all.
        QTest::newRow("holidays all year: none")
            << berlin << S{schedule(ScheduleAction::Off, QTime(22, 0), kMonToFri)}
            << H{{QDate(2026, 1, 1), QDate(2027, 12, 31)}} << "2026-06-01T12:00:00Z" << QString()
            << -1;
        QTest::newRow("no schedules")
            << berlin << S{} << H{} << "2026-06-01T12:00:00Z" << QString() << -1;
    }
    void findsTheNextRun()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QList<Schedule>, schedules);
        QFETCH(QList<DateRange>, holidays);
        QFETCH(QString, after);
        const SchedulePlan plan(schedules, holidays, QTimeZone(zone));
        const std::optional<PlannedRun> run = plan.nextRun(utc(after.toLatin1()));
        QTEST(run ? isoUtc(run->atUtc) : QString(), "expected");
        QTEST(run ? run->schedule : -1, "which");
    }

    // The service was down from `down` to `start`: which runs it makes up.
    void makesUpMissedChecksAndBackupsOnly_data()
    {
        // `down` is when the service stopped and `start` is when it came back; `expected` lists
        // the instants of the made-up runs in UTC.
        QTest::addColumn<ScheduleAction>("action");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QList<DateRange>>("holidays");
        QTest::addColumn<QString>("down");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("expected");
        using A = ScheduleAction;
        using H = QList<DateRange>;
        const QTime ten(22, 0); // 20:00 UTC in a Berlin summer
        // Check and Backup runs are made up when the start comes at most one hour after the due
        // time, boundary included. Off and On runs are never made up. With a due time of 20:00Z: a
        // start at 20:30Z or 21:00Z makes up the run, while 21:00:01Z does not.
        const struct {
            const char* name;
            A action;
            bool late;
        } lateness[] = {{"check", A::Check, true},
                        {"backup", A::Backup, true},
                        {"off", A::Off, false},
                        {"on", A::On, false}};
        for (const auto& l : lateness) {
            const QStringList madeUp = l.late ? QStringList{"2026-06-01T20:00:00Z"} : QStringList{};
            QTest::addRow("%s half an hour late", l.name)
                << l.action << ten << H{} << "2026-06-01T19:00:00Z"
                << "2026-06-01T20:30:00Z" << madeUp;
            QTest::addRow("%s exactly an hour late", l.name)
                << l.action << ten << H{} << "2026-06-01T19:00:00Z"
                << "2026-06-01T21:00:00Z" << madeUp;
            QTest::addRow("%s an hour and a second late", l.name)
                << l.action << ten << H{} << "2026-06-01T19:00:00Z"
                << "2026-06-01T21:00:01Z" << QStringList{};
        }
        // Several days of missed runs give only the latest one, and only because it falls within
        // the hour before the start.
        QTest::newRow("missed on several days: only the latest, when recent")
            << A::Check << ten << H{} << "2026-05-28T12:00:00Z"
            << "2026-06-01T20:10:00Z" << QStringList{"2026-06-01T20:00:00Z"};
        // The service went down at the run's own instant, so only runs strictly after `down` count
        // as missed, and nothing is made up.
        QTest::newRow("ran before the service went down")
            << A::Check << ten << H{} << "2026-06-01T20:00:00Z"
            << "2026-06-01T20:40:00Z" << QStringList{};
        QTest::newRow("not yet due") << A::Backup << ten << H{} << "2026-06-01T18:00:00Z"
                                     << "2026-06-01T19:59:00Z" << QStringList{};
        QTest::newRow("a check on a holiday is made up")
            << A::Check << ten << kOctoberWeek << "2026-10-02T19:00:00Z"
            << "2026-10-02T20:30:00Z" << QStringList{"2026-10-02T20:00:00Z"};
        // The 2:30 run falls in the spring gap, so it is due at the gap's end, 01:00Z. A start at
        // 01:45Z is 45 minutes late, within the hour.
        QTest::newRow("spring gap: late from the end of the gap")
            << A::Backup << QTime(2, 30) << H{} << "2026-03-28T23:00:00Z"
            << "2026-03-29T01:45:00Z" << QStringList{"2026-03-29T01:00:00Z"};
    }
    void makesUpMissedChecksAndBackupsOnly()
    {
        QFETCH(ScheduleAction, action);
        QFETCH(QTime, time);
        QFETCH(QList<DateRange>, holidays);
        QFETCH(QString, down);
        QFETCH(QString, start);
        // Every row here uses Berlin time and a single schedule, which is at index 0.
        const SchedulePlan plan({schedule(action, time)}, holidays, QTimeZone("Europe/Berlin"));
        QStringList runs;
        for (const PlannedRun& run : plan.missedRuns(utc(down.toLatin1()), utc(start.toLatin1())))
            runs << isoUtc(run.atUtc);
        QTEST(runs, "expected");
    }

    // Several schedules missed at once come in the order they were due.
    void missedRunsInTheirOrder()
    {
        // The Check at 22:00 (20:00Z, index 2) and the Backup at 22:30 (20:30Z, index 0) are both
        // within the hour before 20:45Z. The Off at index 1 is not made up. The result is sorted
        // by due instant, not by list index, and carries the local day of each run.
        const QTimeZone berlin("Europe/Berlin");
        const SchedulePlan plan({schedule(ScheduleAction::Backup, QTime(22, 30)),
                                 schedule(ScheduleAction::Off, QTime(22, 10)),
                                 schedule(ScheduleAction::Check, QTime(22, 0))},
                                {}, berlin);
        const QList<PlannedRun> runs =
            plan.missedRuns(utc("2026-06-01T19:00:00Z"), utc("2026-06-01T20:45:00Z"));
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].schedule, 2);
        QCOMPARE(runs[1].schedule, 0);
        QCOMPARE(runs[1].localDay, QDate(2026, 6, 1));
    }
};

// The tests need no GUI, so a plain core application runs them.
QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
