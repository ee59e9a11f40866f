/*
 * Plans schedules given in local time: for each schedule it finds the next run after a moment, the
 * latest run at or before one, and the runs that fell while the service was down. Days are walked
 * one by one in the plan's zone. A day counts when its weekday is in the schedule and, for Off and
 * On actions, it lies in no holiday range. localTimeToUtc turns each day's wall-clock time into an
 * instant across changes of the zone's offset.
 */
#include "campus/schedule.h"

#include <algorithm>

namespace campus
{

namespace
{

// Far enough to pass the longest run of holidays and the rarest weekday set.
constexpr int kDaysSearched = 370;
constexpr qint64 kSecondsPerDay = 24 * 3600;

QDateTime utcFromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

bool switchesRooms(ScheduleAction action)
{
    return action == ScheduleAction::Off || action == ScheduleAction::On;
}

} // namespace

QDateTime localTimeToUtc(QDate day, QTime time, const QTimeZone& zone)
{
    // The wall-clock time counted as if the zone were UTC; each offset the
    // zone has around it maps it to one candidate instant, which counts when
    // the zone really has that offset then.
    const qint64 wall = QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch();
    // A window of two days each way is searched for transitions; the offset at its start is the
    // one in force before the first of them.
    const QDateTime from = utcFromSeconds(wall - 2 * kSecondsPerDay);
    const QDateTime to = utcFromSeconds(wall + 2 * kSecondsPerDay);
    const QTimeZone::OffsetDataList transitions =
        zone.hasTransitions() ? zone.transitions(from, to) : QTimeZone::OffsetDataList();
    QList<int> offsets = {zone.offsetFromUtc(from)};
    for (const QTimeZone::OffsetData& t : transitions)
        offsets.append(t.offsetFromUtc);
    // When clocks go back a time can occur twice and both offsets fit; the earliest instant wins.
    // At 02:30 in a zone going from +2 h to +1 h, the candidates are 00:30 and 01:30 UTC, and
    // 00:30 UTC is returned.
    std::optional<qint64> earliest;
    for (const int offset : offsets) {
        const qint64 candidate = wall - offset;
        if (zone.offsetFromUtc(utcFromSeconds(candidate)) == offset &&
            (!earliest || candidate < *earliest))
            earliest = candidate;
    }
    if (earliest)
        return utcFromSeconds(*earliest);
    // No offset fits: the time lies in the gap of a transition that put the
    // clocks forward, and the transition itself is the first minute after it.
    int before = offsets.first();
    // Clocks going forward at 01:00 UTC from +1 h to +2 h: for 02:30 wall time no candidate fits,
    // but 02:00 <= 02:30 < 03:00, so 01:00 UTC (03:00 local) is returned.
    for (const QTimeZone::OffsetData& t : transitions) {
        const qint64 at = t.atUtc.toSecsSinceEpoch();
        if (at + before <= wall && wall < at + t.offsetFromUtc)
            return t.atUtc.toUTC();
        before = t.offsetFromUtc;
    }
    // Reached only when no transition in the window brackets the time; Qt's own conversion decides
    // then.
    return QDateTime(day, time, zone).toUTC();
}

SchedulePlan::SchedulePlan(QList<Schedule> schedules, QList<DateRange> holidays, QTimeZone zone)
    : m_schedules(std::move(schedules)), m_holidays(std::move(holidays)), m_zone(std::move(zone))
{
}

bool SchedulePlan::isHoliday(QDate day) const
{
    return std::any_of(m_holidays.begin(), m_holidays.end(),
                       [&](const DateRange& r) { return r.contains(day); });
}

// Holidays stop only the Off and On actions; any other action runs on a holiday when its weekday
// matches.
bool SchedulePlan::runsOn(int schedule, QDate localDay) const
{
    const Schedule& s = m_schedules.at(schedule);
    if (!hasWeekday(s.days, localDay.dayOfWeek()))
        return false;
    return !(switchesRooms(s.action) && isHoliday(localDay));
}

std::optional<PlannedRun> SchedulePlan::nextRunOf(int schedule, const QDateTime& after) const
{
    const QDate today = after.toTimeZone(m_zone).date();
    // The search starts one day before `after`'s local day and runs kDaysSearched days ahead. The
    // first run strictly later than `after` wins, so a run exactly at `after` is not returned.
    for (QDate day = today.addDays(-1); day <= today.addDays(kDaysSearched); day = day.addDays(1)) {
        if (!runsOn(schedule, day))
            continue;
        const QDateTime at = localTimeToUtc(day, m_schedules.at(schedule).time, m_zone);
        if (at > after)
            return PlannedRun{schedule, day, at};
    }
    return std::nullopt;
}

std::optional<PlannedRun> SchedulePlan::latestRunOf(int schedule, const QDateTime& atOrBefore) const
{
    const QDate today = atOrBefore.toTimeZone(m_zone).date();
    // The mirror of nextRunOf: it starts one day ahead and walks back, and a run exactly at
    // atOrBefore counts.
    for (QDate day = today.addDays(1); day >= today.addDays(-kDaysSearched);
         day = day.addDays(-1)) {
        if (!runsOn(schedule, day))
            continue;
        const QDateTime at = localTimeToUtc(day, m_schedules.at(schedule).time, m_zone);
        if (at <= atOrBefore)
            return PlannedRun{schedule, day, at};
    }
    return std::nullopt;
}

// The earliest run over all schedules; on a tie the lower index stays, because the comparison is
// strict.
std::optional<PlannedRun> SchedulePlan::nextRun(const QDateTime& afterUtc) const
{
    std::optional<PlannedRun> earliest;
    for (int i = 0; i < m_schedules.size(); ++i) {
        const auto run = nextRunOf(i, afterUtc);
        if (run && (!earliest || run->atUtc < earliest->atUtc))
            earliest = run;
    }
    return earliest;
}

// Only schedules that do not switch rooms are caught up, and only the latest run of each before
// startUtc. A run counts when it lies strictly after downSinceUtc and no more than kCatchUpSeconds
// before startUtc. stable_sort orders the runs by time and keeps schedule order among equal times.
QList<PlannedRun> SchedulePlan::missedRuns(const QDateTime& downSinceUtc,
                                           const QDateTime& startUtc) const
{
    QList<PlannedRun> runs;
    for (int i = 0; i < m_schedules.size(); ++i) {
        if (switchesRooms(m_schedules[i].action))
            continue;
        const auto run = latestRunOf(i, startUtc);
        if (run && run->atUtc > downSinceUtc && run->atUtc.secsTo(startUtc) <= kCatchUpSeconds)
            runs.append(*run);
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const PlannedRun& a, const PlannedRun& b) { return a.atUtc < b.atUtc; });
    return runs;
}

} // namespace campus
