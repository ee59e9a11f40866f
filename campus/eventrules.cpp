/*
 * Turns one room's check and backup results into events, keeping for each kind whether its
 * condition holds and whether its event is still open. observeCheck and observeBackup feed the
 * private helpers, which report through raise() (opens once while a condition holds), end()
 * (closes it if still open and clears the condition) and notice() (a one-off event). acknowledge()
 * only clears the open flag. restore() sets this state from the store so a restarted service opens
 * no duplicate events. roundAlerts() then folds one round's events across rooms, merging many
 * offline openings into one alert.
 */
#include "campus/eventrules.h"

namespace campus
{

namespace
{

constexpr qint64 kHourSeconds = 3600;
constexpr qint64 kDaySeconds = 24 * kHourSeconds;

// `value` is more than the hysteresis below `reference`.
bool wellBelow(qint64 value, qint64 reference)
{
    // Compares in whole percent without division: 99 h against 100 h gives 9900 < 9900, false, so
    // exactly 1 % below is not yet well below.
    return value * 100 < reference * (100 - RoomRules::kLampHysteresisPercent);
}

QString hoursText(qint64 seconds)
{
    // Integer division drops the part hour: 7199 s shows as 1.
    return QString::number(seconds / kHourSeconds);
}

QString utcText(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
}

} // namespace

QString eventKindName(EventKind kind)
{
    switch (kind) {
    case EventKind::Offline:
        return QStringLiteral("offline");
    case EventKind::Back:
        return QStringLiteral("back");
    case EventKind::LampWarn:
        return QStringLiteral("lamp-warn");
    case EventKind::LampLimit:
        return QStringLiteral("lamp-limit");
    case EventKind::LampReplaced:
        return QStringLiteral("lamp-replaced");
    case EventKind::FirmwareChanged:
        return QStringLiteral("firmware-changed");
    case EventKind::ModelChanged:
        return QStringLiteral("model-changed");
    case EventKind::NoBackup:
        return QStringLiteral("no-backup");
    case EventKind::BackupFailed:
        return QStringLiteral("backup-failed");
    case EventKind::OfflineGroup:
        break;
    }
    // Reached for OfflineGroup; keeping the return outside the switch gives the function a value
    // on every path.
    return QStringLiteral("offline-group");
}

RuleSettings ruleSettingsFor(const CampusSettings& campus, const LampLimits& roomOwn)
{
    RuleSettings rules;
    // The room's own hours win when set; backup days come only from the campus settings.
    rules.lamp.warnHours = roomOwn.warnHours ? roomOwn.warnHours : campus.lampWarnHours;
    rules.lamp.limitHours = roomOwn.limitHours ? roomOwn.limitHours : campus.lampLimitHours;
    rules.backupDays = campus.backupDays;
    return rules;
}

RoomRules::RoomRules(QString roomId, QString roomName, RuleSettings settings)
    : m_roomId(std::move(roomId)), m_roomName(std::move(roomName)), m_settings(settings)
{
}

Event RoomRules::event(EventChange change, EventKind kind, const QString& text,
                       const QDateTime& at) const
{
    return {change, kind, m_roomId, text, at.toUTC()};
}

void RoomRules::raise(EventKind kind, const QString& text, const QDateTime& at, QList<Event>* out)
{
    Condition& c = m_conditions[kind];
    // A condition that already holds opens nothing, so repeated failures or readings past a
    // threshold yield one event until end() clears it.
    if (c.holds)
        return;
    c = {true, true};
    out->append(event(EventChange::Opened, kind, text, at));
}

void RoomRules::end(EventKind kind, const QString& text, const QDateTime& at, QList<Event>* out)
{
    Condition& c = m_conditions[kind];
    // An acknowledged event already had its Acknowledged change, so only an open one gets a Closed
    // event; either way the condition is cleared so it can open again later.
    if (c.open)
        out->append(event(EventChange::Closed, kind, text, at));
    c = {};
}

void RoomRules::notice(EventKind kind, const QString& text, const QDateTime& at, QList<Event>* out)
{
    // Notices touch no condition: they are written and forgotten.
    out->append(event(EventChange::Noticed, kind, text, at));
}

QList<Event> RoomRules::acknowledge(EventKind kind, const QDateTime& atUtc)
{
    Condition& c = m_conditions[kind];
    // Nothing open, nothing to acknowledge: an unknown or already acknowledged kind gives an empty
    // list.
    if (!c.open)
        return {};
    // holds stays true, so raise() opens no new event of this kind until end() has run for it.
    c.open = false;
    return {event(EventChange::Acknowledged, kind,
                  QStringLiteral("%1: acknowledged").arg(m_roomName), atUtc)};
}

void RoomRules::restore(const RoomMemory& memory)
{
    m_failedChecks = memory.failedChecks;
    m_modelCode = memory.modelCode;
    m_firmware = memory.firmware;
    m_lampSeconds = memory.lampSeconds;
    // An invalid stored time keeps a firstSeen already set, or leaves it for the next result to
    // set.
    if (memory.firstSeen.isValid())
        m_firstSeen = memory.firstSeen;
    for (auto it = memory.holding.cbegin(); it != memory.holding.cend(); ++it) {
        // An acknowledged offline event is never closed in the store: the
        // room answering since is told by its count of failures alone.
        const bool answeredSince = it.key() == EventKind::Offline && !it.value() &&
                                   memory.failedChecks < kFailedChecksOffline;
        // Example: offline held but acknowledged (false) with failedChecks 0 means the room
        // answered; the condition is left unset, so the next two failures open a fresh offline
        // event.
        if (!answeredSince)
            m_conditions[it.key()] = {true, it.value()};
    }
}

QList<Event> RoomRules::observeCheck(const CheckResult& check)
{
    QList<Event> out;
    // The first result of any kind starts the clock for the no-backup rule.
    if (!m_firstSeen.isValid())
        m_firstSeen = check.atUtc;
    switch (check.state) {
    case CheckState::InUse:
        // Another program holds the line: the failure count neither grows nor resets.
        break;
    case CheckState::Failed:
        // Counts up: the 2nd failure in a row opens the offline event, the 3rd and later find it
        // held and add nothing; only an answer resets the count.
        if (++m_failedChecks >= kFailedChecksOffline)
            raise(EventKind::Offline,
                  QStringLiteral("%1 is offline: %2 checks in a row failed")
                      .arg(m_roomName, QString::number(m_failedChecks)),
                  check.atUtc, &out);
        break;
    case CheckState::Ok:
        observeAnswer(check, &out);
        break;
    }
    // The backup age is judged at every check, failed and in-use ones included, so no-backup opens
    // even when no backup results arrive.
    observeBackupAge(check.atUtc, &out);
    return out;
}

void RoomRules::observeAnswer(const CheckResult& check, QList<Event>* out)
{
    m_failedChecks = 0;
    const QDateTime& at = check.atUtc;
    // Tests holds, not open: a room whose offline event was acknowledged still gets its closing
    // and the back notice.
    if (m_conditions.value(EventKind::Offline).holds) {
        end(EventKind::Offline, QStringLiteral("%1 answers again").arg(m_roomName), at, out);
        notice(EventKind::Back, QStringLiteral("%1 is back").arg(m_roomName), at, out);
    }
    if (check.modelCode != 0) {
        // A model first reported gives an empty `before`, which observeChange treats as no change.
        observeChange(EventKind::ModelChanged, m_modelCode ? QString::number(m_modelCode) : "",
                      QString::number(check.modelCode), at, out);
        m_modelCode = check.modelCode;
    }
    if (!check.firmware.isEmpty()) {
        observeChange(EventKind::FirmwareChanged, m_firmware, check.firmware, at, out);
        m_firmware = check.firmware;
    }
    if (check.lampSeconds)
        observeLamp(*check.lampSeconds, at, out);
}

void RoomRules::observeChange(EventKind kind, const QString& before, const QString& now,
                              const QDateTime& at, QList<Event>* out)
{
    // Nothing is known before the first report, and an unchanged value opens nothing.
    if (before.isEmpty() || before == now)
        return;
    const QString what =
        kind == EventKind::ModelChanged ? QStringLiteral("model") : QStringLiteral("firmware");
    // end() clears the condition first, so the raise() below opens a new event even when the
    // earlier change still holds or was acknowledged.
    end(kind, QStringLiteral("%1: %2 changed again").arg(m_roomName, what), at, out);
    raise(kind, QStringLiteral("%1: %2 changed from %3 to %4").arg(m_roomName, what, before, now),
          at, out);
}

void RoomRules::observeLamp(qint64 seconds, const QDateTime& at, QList<Event>* out)
{
    // Example: last reading 360000 s (100 h), new reading 356000 s: 35600000 < 35640000, so the
    // lamp counts as replaced; 356400 s (99 h) would not.
    if (m_lampSeconds && wellBelow(seconds, *m_lampSeconds)) {
        notice(EventKind::LampReplaced,
               QStringLiteral("%1: lamp replaced (counter %2 h, was %3 h)")
                   .arg(m_roomName, hoursText(seconds), hoursText(*m_lampSeconds)),
               at, out);
        const QString closed = QStringLiteral("%1: lamp replaced").arg(m_roomName);
        end(EventKind::LampWarn, closed, at, out);
        end(EventKind::LampLimit, closed, at, out);
    }
    // Stored before the thresholds run, so the next reading compares with this one.
    m_lampSeconds = seconds;
    // Runs after a replacement has closed both lamp events, so a new lamp already past a threshold
    // opens it again at once.
    applyThreshold(EventKind::LampWarn, m_settings.lamp.warnHours, seconds, at, out);
    applyThreshold(EventKind::LampLimit, m_settings.lamp.limitHours, seconds, at, out);
}

void RoomRules::applyThreshold(EventKind kind, std::optional<int> hours, qint64 seconds,
                               const QDateTime& at, QList<Event>* out)
{
    const bool holds = m_conditions.value(kind).holds;
    const QString which =
        kind == EventKind::LampWarn ? QStringLiteral("warning") : QStringLiteral("limit");
    // With no hours set for this kind a held condition ends and nothing opens.
    if (!hours) {
        if (holds)
            end(kind, QStringLiteral("%1: no lamp %2 set").arg(m_roomName, which), at, out);
        return;
    }
    const qint64 threshold = qint64(*hours) * kHourSeconds;
    // Example: a warning at 1000 h is 3600000 s; it opens at 3600000 s or more and, once held,
    // ends only below 3564000 s (990 h), so a reading wobbling around the threshold does not flap.
    if (!holds && seconds >= threshold)
        raise(kind,
              QStringLiteral("%1: lamp at %2 h, %3 %4 h reached")
                  .arg(m_roomName, hoursText(seconds), which, QString::number(*hours)),
              at, out);
    else if (holds && wellBelow(seconds, threshold))
        end(kind,
            QStringLiteral("%1: lamp at %2 h, below the %3 %4 h")
                .arg(m_roomName, hoursText(seconds), which, QString::number(*hours)),
            at, out);
}

void RoomRules::observeBackupAge(const QDateTime& at, QList<Event>* out)
{
    // Counts from the last good backup or, before any, from the first result seen.
    const QDateTime since = m_lastGoodBackup.isValid() ? m_lastGoodBackup : m_firstSeen;
    // Example: BackupDays 3 is 259200 s; a result 72 h after that reference opens no-backup, one
    // at 71 h does not.
    if (since.secsTo(at) < qint64(m_settings.backupDays) * kDaySeconds)
        return;
    const QString last = m_lastGoodBackup.isValid()
                             ? QStringLiteral("last on %1").arg(utcText(m_lastGoodBackup))
                             : QStringLiteral("none yet");
    // Held until a good backup; later calls add nothing while it holds.
    raise(EventKind::NoBackup,
          QStringLiteral("%1: no good backup for %2 days (%3)")
              .arg(m_roomName, QString::number(m_settings.backupDays), last),
          at, out);
}

QList<Event> RoomRules::observeBackup(const BackupResult& backup)
{
    QList<Event> out;
    if (!m_firstSeen.isValid())
        m_firstSeen = backup.atUtc;
    // A failed backup leaves m_lastGoodBackup where it was, so the age rule still counts from the
    // earlier good one.
    if (!backup.ok) {
        raise(EventKind::BackupFailed,
              QStringLiteral("%1: backup failed: %2").arg(m_roomName, backup.reason), backup.atUtc,
              &out);
        observeBackupAge(backup.atUtc, &out);
        return out;
    }
    m_lastGoodBackup = backup.atUtc;
    const QString done = QStringLiteral("%1: backed up").arg(m_roomName);
    end(EventKind::BackupFailed, done, backup.atUtc, &out);
    end(EventKind::NoBackup, done, backup.atUtc, &out);
    return out;
}

QList<Event> roundAlerts(const QList<Event>& roundEvents, const QHash<QString, QString>& roomNames,
                         int groupOver, const QDateTime& atUtc)
{
    // Only openings count: a closing of an offline event is not a room going offline.
    const auto wentOffline = [](const Event& e) {
        return e.kind == EventKind::Offline && e.change == EventChange::Opened;
    };
    QStringList offline;
    for (const Event& e : roundEvents)
        if (wentOffline(e))
            offline.append(roomNames.value(e.roomId, e.roomId));
    // Example: groupOver 3 with 3 rooms gone offline returns the events unchanged; with 4, their
    // four openings give way to one alert.
    if (offline.size() <= groupOver)
        return roundEvents;
    QList<Event> alerts;
    for (const Event& e : roundEvents)
        if (!wentOffline(e))
            alerts.append(e);
    // The group alert has no room id, is a notice so it opens nothing, and comes after the round's
    // other events, which keep their order.
    alerts.append({EventChange::Noticed, EventKind::OfflineGroup, QString(),
                   QStringLiteral("%1 rooms went offline: %2")
                       .arg(QString::number(offline.size()), offline.join(QStringLiteral(", "))),
                   atUtc.toUTC()});
    return alerts;
}

} // namespace campus
