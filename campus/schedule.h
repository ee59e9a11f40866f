// When the campus service's schedules run: the next run after an instant, and
// the runs missed while the service was down that it still makes up at start.
// Schedules are in local wall-clock time; every instant here is UTC. No widgets.
#pragma once

#include "campus/settings.h"

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace campus
{

struct PlannedRun {
    int schedule = -1; // index in the plan's schedules
    QDate localDay;    // the day it belongs to, in the plan's time zone
    QDateTime atUtc;
    bool operator==(const PlannedRun&) const = default;
};

// The UTC instant of a local wall-clock time on a day. A time that does not
// exist that day (clocks put forward) gives the end of the gap, the first
// minute after it; a time that occurs twice (clocks put back) gives its first
// occurrence.
[[nodiscard]] QDateTime localTimeToUtc(QDate day, QTime time, const QTimeZone& zone);

class SchedulePlan
{
public:
    // A check or backup started this late or less is still made up at start.
    static constexpr qint64 kCatchUpSeconds = 3600;

    SchedulePlan(QList<Schedule> schedules, QList<DateRange> holidays, QTimeZone zone);

    // Whether the schedule runs on that local day: one of its days, and not a
    // holiday when it switches rooms off or on (checks and backups go on).
    [[nodiscard]] bool runsOn(int schedule, QDate localDay) const;

    // The earliest run of any schedule strictly after the instant; of two at
    // the same instant, the schedule listed first. None when no schedule runs
    // within a year and a few days.
    [[nodiscard]] std::optional<PlannedRun> nextRun(const QDateTime& afterUtc) const;

    // What to run at start after the service was down from `downSinceUtc` to
    // `startUtc`: for each check and backup schedule its latest run in that
    // time, when it is an hour late or less. Rooms are never switched off or
    // on late: that could cut into a lecture.
    [[nodiscard]] QList<PlannedRun> missedRuns(const QDateTime& downSinceUtc,
                                               const QDateTime& startUtc) const;

    [[nodiscard]] const QList<Schedule>& schedules() const { return m_schedules; }

private:
    [[nodiscard]] std::optional<PlannedRun> nextRunOf(int schedule, const QDateTime& after) const;
    [[nodiscard]] std::optional<PlannedRun> latestRunOf(int schedule,
                                                        const QDateTime& atOrBefore) const;
    [[nodiscard]] bool isHoliday(QDate day) const;

    QList<Schedule> m_schedules;
    QList<DateRange> m_holidays;
    QTimeZone m_zone;
};

} // namespace campus
