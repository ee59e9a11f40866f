/*
 * Runs the campus watch. start() reads the room list and settings, restores each room's rules from
 * the history store, and arms the schedules. It then checks rooms in rounds of checkSeconds,
 * spreading the rooms over each round and starting a check only while a line is free. Each check
 * is written to the store and fed to the room's RoomRules. The events they raise are stored at
 * once and sent as alerts when the round ends. Scheduled and on-demand runs queue one at a time
 * for the RoomRunner, backups under a folder lock. stop() cancels all that is under way and emits
 * stopped() once everything has ended or a budget has run out.
 */
#include "campus/service/campusservice.h"

#include "campus/historystore.h"
#include "console/core/infokeys.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/headlessbackup.h"
#include "console/rooms/roomcore.h"
#include "console/rooms/roomtask.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/lockedport.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <algorithm>

namespace campus
{

namespace
{

using console::rooms::Outcome;
using console::rooms::Room;
using console::rooms::RoomResult;

// An hour is the longest single timer wait, in both wakeAt and scheduleWake. A longer wait is
// taken in steps of an hour, each of which looks again.
constexpr qint64 kWatchHourMs = 3600LL * 1000;
// The store is pruned at most once per day of the service clock, tested at the start of each
// round.
constexpr qint64 kWatchDayMs = 24 * kWatchHourMs;
// Off and on run at their time or not at all; a wake this late still counts
// as on time (a busy event loop, a slow start).
constexpr qint64 kSwitchGraceMs = 5LL * 60 * 1000;

// A line found in use wins over the outcome: that check is InUse whatever its outcome says.
CheckState stateOf(const RoomResult& result)
{
    if (result.facts.line == console::rooms::LineState::InUse)
        return CheckState::InUse;
    return result.outcome == Outcome::Done ? CheckState::Ok : CheckState::Failed;
}

QString resultText(const RoomResult& result)
{
    if (!result.reason.isEmpty())
        return result.reason;
    return console::rooms::outcomeText(result.outcome);
}

} // namespace

CampusService::CampusService(QString folder, CampusSeams seams, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_seams(std::move(seams))
{
    // Adds a trailing slash, so names such as "Info.ini" can be appended to the folder directly.
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    // Registered so these types can travel through queued signal connections.
    qRegisterMetaType<campus::Alert>();
    qRegisterMetaType<campus::CheckRecord>();
    qRegisterMetaType<campus::RunRecord>();
}

CampusService::~CampusService()
{
    // Disconnected first, so a task or the runner that finishes while the service is being
    // destroyed calls none of its slots.
    for (const auto& task : std::as_const(m_tasks))
        if (task)
            task->disconnect(this);
    if (m_runner)
        m_runner->disconnect(this);
}

// --- settings ---------------------------------------------------------------------

QStringList CampusService::start()
{
    const QString path = console::rooms::roomFilePath(m_folder);
    if (!QFileInfo::exists(path))
        return {QStringLiteral("%1: there is no room list").arg(path)};
    SettingsReading reading = readCampusSettingsFile(path);
    if (!reading.ok())
        return reading.faultTexts();
    if (reading.rooms.isEmpty())
        return {QStringLiteral("%1: the room list has no rooms").arg(path)};
    // Rooms without an Id get one by rewriting the file. The file is then read again, so the Ids
    // used from here on are the saved ones.
    if (std::any_of(reading.rooms.rooms.cbegin(), reading.rooms.rooms.cend(),
                    [](const Room& r) { return r.id.isEmpty(); })) {
        giveRoomsIds();
        reading = readCampusSettingsFile(path);
        if (!reading.ok())
            return reading.faultTexts();
    }
    const platform::IniFile info(m_folder + QStringLiteral("Info.ini"));
    // The console's baud rate from Info.ini. It is the default for rooms that set none and is
    // passed to the runner.
    m_consoleBaud = info.readInteger(console::infokeys::Option, console::infokeys::BaudRate,
                                     console::infokeys::BaudRateDefault);
    m_store = std::make_unique<HistoryStore>(reading.settings.database, m_folder);
    connect(m_store.get(), &HistoryStore::writeFailed, this, [this](const QString& error) {
        log(LogLevel::Error, QStringLiteral("the history store cannot be written: %1").arg(error));
    });
    connect(m_store.get(), &HistoryStore::eventWritten, this, &CampusService::eventWritten);
    m_runner = std::make_unique<console::rooms::RoomRunner>(*m_seams.clock, m_seams.ports);
    m_runner->setExeDir(m_folder);
    m_runner->setConsoleBaud(m_consoleBaud);
    m_runner->setWallClock(m_seams.nowUtc);
    connect(m_runner.get(), &console::rooms::RoomRunner::finished, this, &CampusService::runDone);
    // apply() runs before m_started is set. Until then pump() does nothing.
    apply(reading);
    m_started = true;
    // The latest check in the store is taken as the moment the service went down. It is invalid
    // when the store could not be read or holds no checks, and then no missed runs are made up.
    const QDateTime downSince = restoreMemory();
    // Pruned at start, and the time is noted, so beginRound prunes again only a day later.
    m_store->prune(m_seams.nowUtc(), m_settings.keepCheckDays, m_settings.keepDays);
    m_lastPruneMs = m_seams.clock->now();
    armSchedules(downSince);
    log(LogLevel::Info, QStringLiteral("watching %1 rooms, each every %2 s, at most %3 lines at "
                                       "once")
                            .arg(m_rooms.size())
                            .arg(m_settings.checkSeconds)
                            .arg(m_settings.lines));
    beginRound();
    return {};
}

QStringList CampusService::reload()
{
    const QString path = console::rooms::roomFilePath(m_folder);
    const SettingsReading reading = readCampusSettingsFile(path);
    // Faults are gathered rather than returned one by one, so all of them are told together and
    // the running settings stay untouched.
    QStringList faults = reading.faultTexts();
    if (reading.ok() && reading.rooms.isEmpty())
        faults << QStringLiteral("%1: the room list has no rooms").arg(path);
    // Unlike start(), a reload never writes Ids into the file. It refuses instead.
    if (reading.ok() && std::any_of(reading.rooms.rooms.cbegin(), reading.rooms.rooms.cend(),
                                    [](const Room& r) { return r.id.isEmpty(); }))
        faults << QStringLiteral("%1: a room has no Id yet; save the room list in the console or "
                                 "restart the service")
                      .arg(path);
    if (!faults.isEmpty()) {
        log(LogLevel::Warning, QStringLiteral("the settings were not reloaded, the old ones stay: "
                                              "%1")
                                   .arg(faults.join(QStringLiteral("; "))));
        return faults;
    }
    if (!(reading.settings.database == m_settings.database))
        log(LogLevel::Warning,
            QStringLiteral("[Database] changed: the service uses the new database after a "
                           "restart"));
    // apply() replaces m_settings entirely, so the database settings of the store already open are
    // saved and put back. The new ones only take effect after a restart.
    const DatabaseSettings database = m_settings.database;
    apply(reading);
    m_settings.database = database;
    // Armed from now: downSince equals now, so on a reload nothing counts as missed.
    armSchedules(m_seams.nowUtc());
    log(LogLevel::Info, QStringLiteral("settings reloaded: %1 rooms").arg(m_rooms.size()));
    // Starts checks at once for rooms that the new list made due.
    pump();
    return {};
}

// Rooms the console has never saved have no Id yet: saving the list once gives
// each its own, and keeps the rest of the file as it is.
void CampusService::giveRoomsIds()
{
    const QString path = console::rooms::roomFilePath(m_folder);
    const console::rooms::RoomList list = console::rooms::readRoomFile(path);
    // The list is read and written back unchanged. The writer gives each room without an Id one of
    // its own.
    if (const QString why = console::rooms::writeRoomFile(path, list); !why.isEmpty())
        log(LogLevel::Error, QStringLiteral("the rooms could not be given their Ids: %1").arg(why));
    else
        log(LogLevel::Notice, QStringLiteral("rooms without an Id were given one in %1").arg(path));
}

void CampusService::apply(const SettingsReading& reading)
{
    m_settings = reading.settings;
    m_roomLamps = reading.roomLamps;
    m_roomList = reading.rooms;
    m_rooms = reading.rooms.rooms;
    // A copy of the old Id-to-index map, needed to find each room's old watch once m_roomById has
    // been rebuilt.
    QHash<QString, int> before = m_roomById;
    std::vector<RoomWatch> watch;
    m_roomById.clear();
    for (int i = 0; i < m_rooms.size(); ++i) {
        const Room& room = m_rooms[i];
        // roomLamps is indexed like the rooms. value(i, LampLimits{}) gives default limits to a
        // room that has none of its own.
        const RuleSettings rules =
            ruleSettingsFor(m_settings, reading.roomLamps.value(i, LampLimits{}));
        RoomWatch w;
        w.room = room;
        const auto old = before.constFind(room.id);
        // A room kept by Id carries over its rules and check history, even when its index has
        // changed.
        if (old != before.cend() && *old < int(m_watch.size())) {
            // A room kept through a reload keeps what its rules know.
            RoomWatch& kept = m_watch[*old];
            // Moved out of the old watch, which is replaced below, so old and new never share a
            // RoomRules.
            w.rules = std::move(kept.rules);
            w.rules->setSettings(rules);
            w.lastState = kept.lastState;
            w.checked = kept.checked;
            w.lastRound = kept.lastRound;
            w.lastStartedMs = kept.lastStartedMs;
            w.lastBackupSeen = kept.lastBackupSeen;
        } else {
            w.rules = std::make_unique<RoomRules>(room.id, room.name, rules);
        }
        m_roomById.insert(room.id, i);
        watch.push_back(std::move(w));
    }
    // Checks under way keep their room by Id; a room gone from the list is dropped.
    QHash<int, QPointer<console::rooms::RoomTask>> tasks;
    // Task keys are indexes into the old m_watch, so each one is mapped through its room Id to the
    // new index. A room at 3 that moved to 1 keeps its task under key 1.
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
        const QString id = it.key() < int(m_watch.size()) ? m_watch[it.key()].room.id : QString();
        const int now = m_roomById.value(id, -1);
        if (now >= 0)
            tasks.insert(now, it.value());
        else if (it.value())
            it.value()->cancel();
    }
    // The old m_watch is replaced only after the task remapping above has read it.
    m_watch = std::move(watch);
    m_tasks = tasks;
    if (m_runner)
        m_runner->setJobs(m_settings.lines);
}

// The rules go on where the last run left them: the latest check of each room
// and, of each kind, its latest event.
QDateTime CampusService::restoreMemory()
{
    // A name of its own for this reader, built from the object's address in hex.
    HistoryDatabase reader(m_settings.database, m_folder,
                           QStringLiteral("campus-memory-%1").arg(quintptr(this), 0, 16));
    if (!reader.open()) {
        log(LogLevel::Warning,
            QStringLiteral("the history store could not be read at start (%1): events start "
                           "afresh")
                .arg(reader.lastError()));
        // An invalid time: no missed runs are made up.
        return {};
    }
    QHash<QString, RoomMemory> memory;
    QDateTime lastCheck;
    for (const RoomLatest& latest : reader.latest()) {
        // The newest check time over all rooms becomes the down-since instant.
        if (!lastCheck.isValid() || latest.atUtc > lastCheck)
            lastCheck = latest.atUtc;
        RoomMemory& m = memory[latest.roomId];
        m.failedChecks = latest.failedInRow;
        m.modelCode = latest.modelCode;
        m.firmware = latest.firmware;
        m.lampSeconds = latest.lampSeconds;
        m.firstSeen = latest.firstUtc;
    }
    // Closed events are not restored. An open one holds its kind, with true while it is still
    // unacknowledged.
    for (const EventRecord& e : reader.latestEventOfEachKind()) {
        if (e.closedUtc.isValid())
            continue;
        // Only these kinds are restored; an event of any other kind name is ignored.
        for (const EventKind kind : {EventKind::Offline, EventKind::LampWarn, EventKind::LampLimit,
                                     EventKind::FirmwareChanged, EventKind::ModelChanged,
                                     EventKind::NoBackup, EventKind::BackupFailed})
            if (eventKindName(kind) == e.kind)
                memory[e.roomId].holding.insert(kind, !e.acknowledgedUtc.isValid());
    }
    // Rooms absent from the store keep the fresh rules that apply() gave them.
    for (RoomWatch& w : m_watch) {
        const auto m = memory.constFind(w.room.id);
        if (m != memory.cend())
            w.rules->restore(*m);
    }
    return lastCheck;
}

// --- the watch ----------------------------------------------------------------------

qint64 CampusService::dueAt(int room) const
{
    const qint64 interval = qint64(m_settings.checkSeconds) * 1000;
    // Spreads the rooms evenly over the round. With checkSeconds 60 and 4 rooms, room 2 is due
    // 60000 × 2 / 4 = 30000 ms after the round starts. The max with 1 avoids dividing by zero when
    // there are no rooms.
    return m_roundStartMs + interval * room / std::max<qint64>(1, qint64(m_watch.size()));
}

int CampusService::freeLines() const
{
    const int runnerLines = m_runner ? m_runner->roomsUnderWay() : 0;
    // Watch checks and rooms of the runner share the same lines. The result can be negative when a
    // reload has lowered `lines` below what is under way, and then nothing new starts.
    return m_settings.lines - int(m_tasks.size()) - runnerLines;
}

void CampusService::beginRound()
{
    ++m_round;
    m_roundStartMs = m_seams.clock->now();
    // A day since the last pruning, measured on the service clock at a round's start.
    if (m_roundStartMs - m_lastPruneMs >= kWatchDayMs) {
        m_store->prune(m_seams.nowUtc(), m_settings.keepCheckDays, m_settings.keepDays);
        m_lastPruneMs = m_roundStartMs;
    }
    pump();
}

void CampusService::endRound()
{
    QHash<QString, QString> names;
    for (const RoomWatch& w : m_watch)
        names.insert(w.room.id, w.room.name);
    // The round's events go to roundAlerts together, with the groupOver setting, and only then are
    // they alerted.
    sendAlerts(roundAlerts(m_roundEvents, names, m_settings.alerts.groupOver, m_seams.nowUtc()));
    m_roundEvents.clear();
    ++m_roundsDone;
    emit roundFinished(m_round);
}

void CampusService::pump()
{
    // A call that comes in while pumping returns at once, as do calls before start() or during a
    // stop.
    if (!m_started || m_stopping || m_pumping)
        return;
    m_pumping = true;
    const qint64 roundEnd = m_roundStartMs + qint64(m_settings.checkSeconds) * 1000;
    // The round is over. m_pumping is cleared before beginRound(), which pumps the new round
    // itself.
    if (m_seams.clock->now() >= roundEnd) {
        endRound();
        m_pumping = false;
        beginRound();
        return;
    }
    qint64 wake = roundEnd;
    // Of the rooms due, those checked longest ago go first: with too few
    // lines for the interval, every room still gets its turn.
    QList<int> due;
    for (int i = 0; i < int(m_watch.size()); ++i) {
        // Skips rooms already started this round and rooms with a check under way.
        if (m_watch[i].lastRound >= m_round || m_tasks.contains(i))
            continue;
        // A room claimed through the callback is skipped this time and stays due.
        if (m_roomClaimed && m_roomClaimed(m_watch[i].room.id))
            continue;
        // A room that missed its turn in the round before is due at once.
        const bool overdue = m_watch[i].lastRound < m_round - 1;
        const qint64 at = overdue ? m_roundStartMs : dueAt(i);
        if (at > m_seams.clock->now())
            wake = std::min(wake, at);
        else
            due << i;
    }
    // stable_sort keeps index order among rooms started at the same time, such as rooms never
    // started, at 0.
    std::stable_sort(due.begin(), due.end(), [this](int a, int b) {
        return m_watch[a].lastStartedMs < m_watch[b].lastStartedMs;
    });
    for (const int room : std::as_const(due)) {
        // Due rooms left without a line wait for a later pump, which a finishing check triggers.
        if (freeLines() <= 0)
            break;
        startCheck(room);
    }
    m_pumping = false;
    // Sleeps until the earliest room not yet due, or the round's end.
    wakeAt(wake);
}

void CampusService::wakeAt(qint64 atMs)
{
    // The same target is already armed, so no new timer is made.
    if (atMs == m_wakeAtMs)
        return;
    m_wakeAtMs = atMs;
    // Each new target bumps the generation. An older timer's callback then sees a different number
    // and returns without pumping.
    const quint64 generation = ++m_wakeGeneration;
    const qint64 wait = std::max<qint64>(0, atMs - m_seams.clock->now());
    // A wait over an hour ends after an hour. The callback then pumps, and pumping arms the rest
    // of the wait.
    m_seams.clock->callAfter(int(std::min<qint64>(wait, kWatchHourMs)), this, [this, generation] {
        if (generation != m_wakeGeneration)
            return;
        m_wakeAtMs = -1;
        pump();
    });
}

void CampusService::startCheck(int room)
{
    RoomWatch& w = m_watch[room];
    // Marked before the task starts, so no later pump in this round picks the room again.
    w.lastRound = m_round;
    w.lastStartedMs = m_seams.clock->now();
    auto* core = new console::rooms::RoomCore(
        std::make_unique<platform::LockedPort>(m_seams.ports()), *m_seams.clock, this);
    auto* task = new console::rooms::RoomTask(
        console::rooms::RoomTask::Kind::Check, *core, *m_seams.clock,
        platform::resolveComPort(m_folder, w.room.com), w.room.baud(m_consoleBaud), this);
    // The handler finds the room by Id, not by index, because a reload may move or drop it while
    // the check runs.
    const QString id = w.room.id;
    m_tasks.insert(room, task);
    connect(task, &console::rooms::RoomTask::finished, this,
            [this, id, core, task](const RoomResult& result) {
                task->deleteLater();
                core->deleteLater();
                const int index = m_roomById.value(id, -1);
                // Removed only when the entry is still this task, so a newer task under that index
                // stays.
                if (index >= 0 && m_tasks.value(index) == task)
                    m_tasks.remove(index);
                // A cancelled check records nothing. A room gone from the list is not recorded
                // either.
                if (index >= 0 && result.outcome != Outcome::Cancelled)
                    checkDone(index, result);
                // While stopping, each finished check lets finishStop test whether all has ended.
                if (m_stopping)
                    finishStop();
                else
                    pump();
            });
    task->start();
}

void CampusService::checkDone(int room, const RoomResult& result)
{
    RoomWatch& w = m_watch[room];
    const QDateTime now = m_seams.nowUtc();
    const CheckState state = stateOf(result);
    const console::rooms::RoomFacts& f = result.facts;
    CheckRecord record;
    record.atUtc = now;
    record.roomId = w.room.id;
    record.state = state;
    // 0 when the check could not tell the model.
    record.modelCode = f.modelKnown ? f.modelCode : 0;
    record.panel = f.panelText;
    record.firmware = f.firmware;
    record.lampSeconds = f.lampSeconds;
    // Capped at INT_MAX, since a very long check would overflow an int.
    record.durationMs = int(std::min<qint64>(result.elapsedMs, INT_MAX));
    m_store->writeCheck(record);

    QList<Event> events;
    // The backup folder is looked at with every check, so backups made elsewhere reach the rules
    // too.
    observeBackupFolder(w, now, &events);
    events +=
        w.rules->observeCheck({now, state, record.modelCode, record.firmware, record.lampSeconds});
    // Events are stored at once and sent as alerts at the end of the round.
    takeEvents(events);
    w.lastState = state;
    w.checked = true;
    emit checked(w.room.id, record);
}

// Backups made by anyone (the nightly backup, the console, a schedule here)
// are seen in the backup folder.
void CampusService::observeBackupFolder(RoomWatch& w, const QDateTime& atUtc, QList<Event>* events)
{
    const std::optional<QDateTime> last =
        console::rooms::lastBackupTime(backupRoot(), w.room.name, m_seams.zone);
    // Only a backup newer than the last one seen is given to the rules, each backup once.
    if (!last || (w.lastBackupSeen.isValid() && *last <= w.lastBackupSeen))
        return;
    // The time passed to the rules is capped at now, so a file stamped in the future is given as
    // now.
    w.lastBackupSeen = *last;
    *events += w.rules->observeBackup({std::min(*last, atUtc), true, {}});
}

void CampusService::takeEvents(const QList<Event>& events)
{
    for (const Event& e : events) {
        m_store->writeEvent(e);
        m_roundEvents.append(e);
    }
}

void CampusService::sendAlerts(const QList<Event>& events)
{
    for (const Event& e : events) {
        const int room = m_roomById.value(e.roomId, -1);
        // A room no longer in the list gives an empty name.
        emit alert({e, room >= 0 ? m_watch[room].room.name : QString()});
    }
}

QString CampusService::acknowledge(qint64 eventId, const QString& roomId, const QString& kind)
{
    const QDateTime now = m_seams.nowUtc();
    // The store is marked first, whatever becomes of the room or the kind.
    m_store->acknowledgeEvent(eventId, now);
    const int room = m_roomById.value(roomId, -1);
    if (room < 0)
        return QStringLiteral("event %1 acknowledged (its room is no longer in the list)")
            .arg(eventId);
    // The kind is matched by name. An unknown kind marks the store only.
    for (const EventKind k :
         {EventKind::Offline, EventKind::LampWarn, EventKind::LampLimit, EventKind::FirmwareChanged,
          EventKind::ModelChanged, EventKind::NoBackup, EventKind::BackupFailed}) {
        if (eventKindName(k) != kind)
            continue;
        // Events that the rules give back on acknowledging are alerted at once, not at the end of
        // the round.
        const QList<Event> acknowledged = m_watch[room].rules->acknowledge(k, now);
        sendAlerts(acknowledged);
        return QStringLiteral("event %1 acknowledged: %2, %3")
            .arg(QString::number(eventId), m_watch[room].room.name, kind);
    }
    return QStringLiteral("event %1 acknowledged").arg(eventId);
}

QString CampusService::statusText() const
{
    int answer = 0;
    int offline = 0;
    // Rooms not checked yet count in neither number. An open Offline event or a failed last check
    // counts as offline. A room whose line was in use counts in neither.
    for (const RoomWatch& w : m_watch) {
        if (!w.checked)
            continue;
        if (w.rules->isOpen(EventKind::Offline) || w.lastState == CheckState::Failed)
            ++offline;
        else if (w.lastState == CheckState::Ok)
            ++answer;
    }
    return QStringLiteral("%1 rooms: %2 answer, %3 offline")
        .arg(m_watch.size())
        .arg(answer)
        .arg(offline);
}

// --- schedules ---------------------------------------------------------------------

void CampusService::armSchedules(const QDateTime& downSinceUtc)
{
    const QDateTime now = m_seams.nowUtc();
    m_plan =
        std::make_unique<SchedulePlan>(m_settings.schedules, m_settings.holidays, m_seams.zone);
    // Runs at or before now are behind nextRun from here on. Only those that missedRuns picked are
    // made up.
    m_scheduledFromUtc = now;
    if (downSinceUtc.isValid() && downSinceUtc < now)
        for (const PlannedRun& missed : m_plan->missedRuns(downSinceUtc, now)) {
            log(LogLevel::Notice, QStringLiteral("[%1] of %2 was missed while the service was "
                                                 "down: it runs now")
                                      .arg(m_plan->schedules()[missed.schedule].section,
                                           missed.atUtc.toString(Qt::ISODate)));
            queueRun(missed.schedule, missed.atUtc);
        }
    scheduleWake();
}

void CampusService::scheduleWake()
{
    // No schedule runs in the span nextRun looks at: no timer is armed.
    const std::optional<PlannedRun> next = m_plan->nextRun(m_scheduledFromUtc);
    if (!next)
        return;
    // A run already due waits 0 ms. A run over an hour away waits an hour, after which scheduleDue
    // finds nothing due and arms again.
    const qint64 wait = std::clamp<qint64>(m_seams.nowUtc().msecsTo(next->atUtc), 0, kWatchHourMs);
    // Bumped so that only the latest timer acts. stop() bumps it too, which disables the rest.
    const quint64 generation = ++m_scheduleGeneration;
    m_seams.clock->callAfter(int(wait), this, [this, generation] {
        if (generation == m_scheduleGeneration && !m_stopping)
            scheduleDue();
    });
}

void CampusService::scheduleDue()
{
    const QDateTime now = m_seams.nowUtc();
    // Each due run moves m_scheduledFromUtc to its time, so the next call of nextRun, which looks
    // strictly after it, moves past it.
    for (std::optional<PlannedRun> next = m_plan->nextRun(m_scheduledFromUtc);
         next && next->atUtc <= now; next = m_plan->nextRun(m_scheduledFromUtc)) {
        m_scheduledFromUtc = next->atUtc;
        const Schedule& s = m_plan->schedules()[next->schedule];
        const qint64 late = next->atUtc.msecsTo(now);
        const bool switches = s.action == ScheduleAction::Off || s.action == ScheduleAction::On;
        // An Off planned for 08:00 and reached at 08:07 is 7 minutes late, past the 5-minute
        // grace, so it is skipped. A check or a backup that late still runs within the hour.
        const qint64 allowed = switches ? kSwitchGraceMs : SchedulePlan::kCatchUpSeconds * 1000;
        if (late > allowed) {
            log(LogLevel::Warning, QStringLiteral("[%1] of %2 did not run: %3 minutes late")
                                       .arg(s.section, next->atUtc.toString(Qt::ISODate))
                                       .arg(late / 60000));
            continue;
        }
        queueRun(next->schedule, next->atUtc);
    }
    scheduleWake();
}

void CampusService::runSchedule(int index)
{
    // An index outside the plan is ignored. A run started by hand is planned for now.
    if (index >= 0 && index < m_plan->schedules().size())
        queueRun(index, m_seams.nowUtc());
}

void CampusService::queueRun(int schedule, const QDateTime& plannedUtc)
{
    // For a schedule the action and rooms come from the schedule when the run starts. Check here
    // is only a filler.
    m_pendingRuns.append({schedule, plannedUtc, {}, ScheduleAction::Check, {}});
    startNextRun();
}

bool CampusService::runNow(ScheduleAction action, const QStringList& roomIds, const QString& origin)
{
    QList<Room> rooms;
    // Unknown Ids and repeated rooms are dropped.
    for (const QString& id : roomIds)
        if (const int i = m_roomById.value(id, -1); i >= 0 && !rooms.contains(m_watch[i].room))
            rooms << m_watch[i].room;
    if (rooms.isEmpty() || !m_started || m_stopping)
        return false;
    // Schedule -1 marks a run made on demand: its action, rooms and origin travel with it.
    m_pendingRuns.append({-1, m_seams.nowUtc(), origin, action, rooms});
    startNextRun();
    return true;
}

std::optional<int> CampusService::lampLimitHours(const QString& roomId) const
{
    const int i = m_roomById.value(roomId, -1);
    // A room not in the list gets the default limits.
    return ruleSettingsFor(m_settings, i >= 0 ? m_roomLamps.value(i) : LampLimits{})
        .lamp.limitHours;
}

void CampusService::startNextRun()
{
    // One run at a time. The next one starts from recordRun when this one has ended.
    if (m_runUnderWay || m_pendingRuns.isEmpty() || m_stopping || !m_started)
        return;
    startRun(m_pendingRuns.takeFirst());
}

QList<Room> CampusService::roomsOf(const Schedule& schedule) const
{
    if (schedule.allRooms)
        return m_rooms;
    QList<Room> rooms;
    // Rooms are matched by name. Unknown names and repeats are skipped.
    for (const QString& name : schedule.rooms)
        if (const int i = m_roomList.indexOf(name); i >= 0 && !rooms.contains(m_rooms[i]))
            rooms << m_rooms[i];
    return rooms;
}

QString CampusService::backupRoot() const
{
    const QString fromEnvironment =
        qEnvironmentVariable(console::rooms::kBackupDirVariable).trimmed();
    // The environment variable wins over the configured folder when it is set and not blank.
    return fromEnvironment.isEmpty() ? console::rooms::configuredBackupFolder(m_roomList, m_folder)
                                     : fromEnvironment;
}

void CampusService::startRun(const PendingRun& run)
{
    m_runUnderWay = true;
    m_currentRun = run;
    // A schedule's rooms are resolved when the run starts, not when it was queued.
    if (run.schedule >= 0) {
        const Schedule& s = m_plan->schedules()[run.schedule];
        m_currentAction = s.action;
        m_currentSection = s.section;
        m_runRooms = roomsOf(s);
    } else {
        m_currentAction = run.action;
        m_currentSection = run.origin;
        m_runRooms = run.rooms;
    }
    m_runStartedUtc = m_seams.nowUtc();
    log(LogLevel::Info, QStringLiteral("[%1] %2 of %3 rooms begins")
                            .arg(m_currentSection, actionName(m_currentAction))
                            .arg(m_runRooms.size()));
    if (m_currentAction != ScheduleAction::Backup) {
        runOnRooms();
        return;
    }
    const QString root = backupRoot();
    // A backup root that fails the check ends the run, with every room failed for that reason.
    if (const QString why = console::rooms::checkBackupRoot(root); !why.isEmpty()) {
        endRunWithout(why);
        return;
    }
    // Rooms are backed up only once the lock is taken. A refusal ends the run the same way as a
    // bad root.
    m_folderLock = std::make_unique<console::rooms::BackupFolderLock>(*m_seams.clock, root);
    connect(m_folderLock.get(), &console::rooms::BackupFolderLock::taken, this,
            [this] { runOnRooms(); });
    connect(m_folderLock.get(), &console::rooms::BackupFolderLock::refused, this,
            [this](const QString& why) { endRunWithout(why); });
    m_folderLock->take();
}

void CampusService::runOnRooms()
{
    // The line count may have changed by a reload since the run was queued.
    m_runner->setJobs(m_settings.lines);
    switch (m_currentAction) {
    case ScheduleAction::Off:
    case ScheduleAction::On:
        m_runner->switchRooms(m_runRooms, m_currentAction == ScheduleAction::On);
        return;
    case ScheduleAction::Check:
        m_runner->checkRooms(m_runRooms);
        return;
    case ScheduleAction::Backup:
        m_runner->backupRooms(m_runRooms, m_folderLock->root(), m_roomList.keepRules());
        return;
    }
}

// A run that could not start: every room failed for the same reason.
void CampusService::endRunWithout(const QString& why)
{
    // One failed result per room, so recordRun pairs results with rooms by position as for a real
    // run.
    QList<RoomResult> results;
    for (int i = 0; i < m_runRooms.size(); ++i) {
        RoomResult r;
        r.outcome = Outcome::Failed;
        r.reason = why;
        results << r;
    }
    recordRun(results);
}

void CampusService::runDone(const console::rooms::RunSummary&)
{
    recordRun(m_runner->results());
}

void CampusService::recordRun(const QList<RoomResult>& results)
{
    const QDateTime now = m_seams.nowUtc();
    RunRecord record;
    record.schedule = m_currentSection;
    record.action = m_currentAction;
    record.startedUtc = m_runStartedUtc;
    record.endedUtc = now;
    int good = 0;
    QList<Event> events;
    // Results and rooms are paired by position, up to the shorter of the two lists.
    for (int i = 0; i < results.size() && i < m_runRooms.size(); ++i) {
        const RoomResult& r = results[i];
        const int room = m_roomById.value(m_runRooms[i].id, -1);
        // A skipped room counts as reached and is kept apart from failures.
        const bool ok = r.outcome == Outcome::Done || r.outcome == Outcome::Skipped;
        good += ok ? 1 : 0;
        record.results.append({m_runRooms[i].id, ok, ok ? r.reason : resultText(r)});
        // A room that left the list, or a cancelled result, is still recorded but tells the rules
        // nothing.
        if (room < 0 || r.outcome == Outcome::Cancelled)
            continue;
        if (m_currentAction == ScheduleAction::Check) {
            // A scheduled check goes through checkDone, like a watch check: it writes a check
            // record and alerts at the end of the round.
            checkDone(room, r);
        } else if (m_currentAction == ScheduleAction::Backup && r.outcome != Outcome::Skipped) {
            RoomWatch& w = m_watch[room];
            // Set here so the next look at the backup folder does not report this backup a second
            // time.
            if (ok)
                w.lastBackupSeen = now;
            events += w.rules->observeBackup({now, ok, ok ? QString() : resultText(r)});
        }
    }
    takeEvents(events);
    m_store->writeRun(record);
    // Releases the backup folder lock, if one was taken.
    m_folderLock.reset();
    log(good == int(record.results.size()) ? LogLevel::Info : LogLevel::Warning,
        QStringLiteral("[%1] %2: %3 of %4 rooms reached")
            .arg(record.schedule, actionName(record.action))
            .arg(good)
            .arg(record.results.size()));
    m_runUnderWay = false;
    emit runFinished(record);
    // While stopping, the ended run may have been the last thing finishStop was waiting for.
    if (m_stopping) {
        finishStop();
        return;
    }
    startNextRun();
    pump();
}

// --- the end --------------------------------------------------------------------------

void CampusService::log(LogLevel level, const QString& text)
{
    emit logged(level, text);
}

void CampusService::stop(std::function<void()> done)
{
    // The callback is replaced even when a stop is already under way. Only the latest one is
    // called.
    m_stopDone = std::move(done);
    if (m_stopping)
        return;
    m_stopping = true;
    // Bumping both generations disables the wake and schedule timers already armed.
    ++m_wakeGeneration;
    ++m_scheduleGeneration;
    m_pendingRuns.clear();
    // A lock not held yet means the run still waits for the folder: it is abandoned and the run
    // ends as failed.
    if (m_folderLock && !m_folderLock->isHeld()) {
        m_folderLock->abandon();
        endRunWithout(QStringLiteral("the service stopped"));
    }
    for (const auto& task : std::as_const(m_tasks))
        if (task)
            task->cancel();
    if (m_runner && m_runner->isRunning())
        m_runner->cancel();
    // Every line under way has a budget to take leave; what is left then is cut.
    m_seams.clock->callAfter(kStopBudgetMs, this, [this] {
        // After the budget, checks still under way are forgotten and the run counts as ended, so
        // the stop can complete.
        m_tasks.clear();
        m_runUnderWay = false;
        finishStop();
    });
    // Called at once: with nothing under way the stop completes now.
    finishStop();
}

void CampusService::finishStop()
{
    // Runs to the end only once per stop, however many paths call it.
    if (!m_stopping || m_stopFinished)
        return;
    // Pointers to tasks already deleted are null and no longer count as under way.
    m_tasks.removeIf([](const auto& it) { return it.value().isNull(); });
    if (!m_tasks.isEmpty() || m_runUnderWay)
        return;
    m_stopFinished = true;
    // The runner is given a last chance to settle its files before the store closes.
    if (m_runner)
        m_runner->settleFiles();
    m_store.reset(); // writes what it holds, then closes
    log(LogLevel::Info, QStringLiteral("stopped"));
    emit stopped();
    if (m_stopDone)
        m_stopDone();
}

} // namespace campus
