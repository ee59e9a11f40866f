// The campus service: checks every room of the room list in turn, keeps each
// check in the history store, opens and closes events by the rules, sends
// alerts out and runs the schedules (off, on, backup, check). Headless: the
// program dovra-campus drives it, tests drive it on virtual time.
#pragma once

#include "campus/eventrules.h"
#include "campus/historydatabase.h"
#include "campus/schedule.h"
#include "campus/settings.h"
#include "console/rooms/roomrunner.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform
{
class Clock;
}

namespace console::rooms
{
class BackupFolderLock;
class RoomCore;
class RoomTask;
} // namespace console::rooms

namespace campus
{

class HistoryStore;

// What the service works with: the real clock and lines, or a test's.
struct CampusSeams {
    platform::Clock* clock = nullptr;
    console::rooms::RoomRunner::PortFactory ports;
    std::function<QDateTime()> nowUtc; // the wall clock (UTC)
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// An alert: an event as it goes out, with the name of its room (empty for
// a grouped alert).
struct Alert {
    Event event;
    QString roomName;
};

// What the service writes to its log besides the alerts.
enum class LogLevel { Info, Notice, Warning, Error };

class CampusService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kSocketName = "dovra-campus.sock";
    static constexpr int kStopBudgetMs = 4000;

    // `folder` holds Rooms.ini, Info.ini and ports.ini (ends with '/').
    CampusService(QString folder, CampusSeams seams, QObject* parent = nullptr);
    ~CampusService() override;

    // Reads Rooms.ini and starts: an empty list when it started, else every
    // fault of the file (the service does not start on any).
    QStringList start();
    // Reads Rooms.ini again; on a fault the settings in force stay, and the
    // faults are returned.
    QStringList reload();
    // Ends politely: no new work, lines under way take leave and close, the
    // store writes what it holds and closes; then `done`.
    void stop(std::function<void()> done);

    // A technician acknowledged an event (its row in the store): closes it.
    // Returns what happened, for the one who asked.
    QString acknowledge(qint64 eventId, const QString& roomId, const QString& kind);

    // Rooms whose line another part of this program holds or wants now (a
    // phone working the room): their checks wait until it lets go.
    void setRoomClaimed(std::function<bool(const QString& roomId)> claimed)
    {
        m_roomClaimed = std::move(claimed);
    }

    // Runs a schedule's action now, as when its time comes (tests, "check now").
    void runSchedule(int index);
    // Runs an action now on the rooms of these Ids, as a schedule's run does,
    // after the runs before it; recorded as the run of `origin`. Ids not in
    // the list are left out; false when none is left.
    bool runNow(ScheduleAction action, const QStringList& roomIds, const QString& origin);

    [[nodiscard]] const CampusSettings& settings() const { return m_settings; }
    [[nodiscard]] const QList<console::rooms::Room>& rooms() const { return m_rooms; }
    [[nodiscard]] int checksUnderWay() const { return int(m_tasks.size()); }
    [[nodiscard]] int roundsDone() const { return m_roundsDone; }
    [[nodiscard]] bool isRunUnderWay() const { return m_runUnderWay; }
    // "40 rooms: 38 answer, 2 offline"
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] HistoryStore* store() const { return m_store.get(); }
    // Where the backups of the rooms are (Rooms.ini's folder, or DOVRA_BACKUP_DIR).
    [[nodiscard]] QString backupFolder() const { return backupRoot(); }
    // The lamp limit in force for the room: its own, or the campus's.
    [[nodiscard]] std::optional<int> lampLimitHours(const QString& roomId) const;
    [[nodiscard]] QDateTime nowUtc() const { return m_seams.nowUtc(); }
    [[nodiscard]] QTimeZone zone() const { return m_seams.zone; }

signals:
    void alert(const campus::Alert& alert);
    void logged(campus::LogLevel level, const QString& text);
    void checked(const QString& roomId, const campus::CheckRecord& check);
    void roundFinished(int round);
    void runFinished(const campus::RunRecord& run);
    // An event's row in the store after it was opened, closed or acknowledged.
    void eventWritten(const campus::EventRecord& event);
    void stopped();

private:
    struct RoomWatch {
        console::rooms::Room room;
        std::unique_ptr<RoomRules> rules;
        CheckState lastState = CheckState::Ok;
        bool checked = false;
        int lastRound = -1; // the round of its last check started
        qint64 lastStartedMs = -1;
        QDateTime lastBackupSeen;
    };
    struct PendingRun {
        int schedule = -1; // its index in the plan; -1 for a run asked for now
        QDateTime plannedUtc;
        // A run asked for now: what it is recorded as, its action and rooms.
        QString origin;
        ScheduleAction action = ScheduleAction::Check;
        QList<console::rooms::Room> rooms;
    };

    void apply(const SettingsReading& reading);
    // Returns when the last run's last check was (invalid: none).
    QDateTime restoreMemory();
    void giveRoomsIds();
    void log(LogLevel level, const QString& text);
    void finishStop();

    // The watch: rounds of CheckSeconds, each room's check at its place in the round.
    void beginRound();
    void endRound();
    void pump();
    void wakeAt(qint64 atMs);
    [[nodiscard]] qint64 dueAt(int room) const;
    [[nodiscard]] int freeLines() const;
    void startCheck(int room);
    void checkDone(int room, const console::rooms::RoomResult& result);
    void observeBackupFolder(RoomWatch& watch, const QDateTime& atUtc, QList<Event>* events);
    void takeEvents(const QList<Event>& events);
    void sendAlerts(const QList<Event>& events);

    // The schedules.
    // Plans the schedules from now; the runs missed since `downSinceUtc`
    // (invalid: none) that are still made up are queued.
    void armSchedules(const QDateTime& downSinceUtc);
    void scheduleWake();
    void scheduleDue();
    void queueRun(int schedule, const QDateTime& plannedUtc);
    void startNextRun();
    void startRun(const PendingRun& run);
    void runOnRooms();
    void endRunWithout(const QString& why);
    void runDone(const console::rooms::RunSummary& summary);
    void recordRun(const QList<console::rooms::RoomResult>& results);
    [[nodiscard]] QList<console::rooms::Room> roomsOf(const Schedule& schedule) const;
    [[nodiscard]] QString backupRoot() const;

    QString m_folder;
    CampusSeams m_seams;
    CampusSettings m_settings;
    QList<LampLimits> m_roomLamps;
    console::rooms::RoomList m_roomList;
    QList<console::rooms::Room> m_rooms;
    std::vector<RoomWatch> m_watch;
    QHash<QString, int> m_roomById;
    int m_consoleBaud = 2400;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<SchedulePlan> m_plan;

    std::function<bool(const QString&)> m_roomClaimed;
    bool m_started = false;
    bool m_stopping = false;
    bool m_stopFinished = false;
    bool m_pumping = false;
    qint64 m_lastPruneMs = 0;
    std::function<void()> m_stopDone;

    int m_round = -1;
    int m_roundsDone = 0;
    qint64 m_roundStartMs = 0;
    qint64 m_wakeAtMs = -1;
    quint64 m_wakeGeneration = 0;
    QHash<int, QPointer<console::rooms::RoomTask>> m_tasks;
    QList<Event> m_roundEvents;

    quint64 m_scheduleGeneration = 0;
    QDateTime m_scheduledFromUtc; // runs after this instant are still to come
    QList<PendingRun> m_pendingRuns;
    bool m_runUnderWay = false;
    PendingRun m_currentRun;
    ScheduleAction m_currentAction = ScheduleAction::Check;
    QString m_currentSection;
    QDateTime m_runStartedUtc;
    QList<console::rooms::Room> m_runRooms;
    std::unique_ptr<console::rooms::RoomRunner> m_runner;
    std::unique_ptr<console::rooms::BackupFolderLock> m_folderLock;
};

} // namespace campus

Q_DECLARE_METATYPE(campus::Alert)
