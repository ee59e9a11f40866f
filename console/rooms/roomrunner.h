// RoomRunner, the work on many rooms at once: checks every room's line,
// backs up every room's controller, restores one. A bounded number of lines
// is open at a time; each room works through a core of its own (or the
// console's, when the room is on the console's open line). A window drives it
// and shows its signals; the headless backup prints them. No widgets.
#pragma once

#include "busframe/serialport.h"
#include "console/rooms/roomlist.h"
#include "console/rooms/roomtask.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace platform
{
class Clock;
}

namespace console
{
class ConsoleLink;
struct ConsoleState;
} // namespace console

namespace console::rooms
{

class RoomCore;

struct RunSummary {
    int done = 0;
    int skipped = 0;
    int failed = 0;
    int cancelled = 0;
    qint64 elapsedMs = 0;
    [[nodiscard]] int total() const { return done + skipped + failed + cancelled; }
    // Every room done or skipped.
    [[nodiscard]] bool allGood() const { return failed == 0 && cancelled == 0; }
};

class RoomRunner : public QObject
{
    Q_OBJECT
public:
    using PortFactory = std::function<std::unique_ptr<busframe::SerialPort>()>;
    static constexpr int kDefaultJobs = 8;

    // `ports` makes a fresh, closed port for each room that opens a line of its own.
    RoomRunner(platform::Clock& clock, PortFactory ports, QObject* parent = nullptr);
    ~RoomRunner() override;

    // The console's folder (ports.ini binds each room's COM to a device).
    void setExeDir(const QString& exeDir) { m_exeDir = exeDir; }
    // Baud rate of rooms without one of their own (Info.ini's [Option] BaudRate).
    void setConsoleBaud(int baud) { m_consoleBaud = baud; }
    // Lines open at once, at least 1 (default 8).
    void setJobs(int jobs) { m_jobs = qMax(1, jobs); }
    [[nodiscard]] int jobs() const { return m_jobs; }
    // The console's own open core: a room whose port is the console's device
    // is served through it and never opened a second time. Null: none.
    void setConsoleCore(ConsoleLink* link, ConsoleState* state);
    // The clock of backup file names (tests set one); the system's by default.
    void setWallClock(std::function<QDateTime()> now) { m_wallClock = std::move(now); }

    // Each starts a run over `rooms` (indexes in the signals are positions in
    // this list) and returns false when a run is under way.
    bool checkRooms(const QList<Room>& rooms);
    // Switches every room's controller on or off (the command is not
    // answered: a room is done when a handshake right after it is).
    bool switchRooms(const QList<Room>& rooms, bool on);
    // Full backups into <root>/Backups/<room>/, pruning each room's older
    // backups by `keep`. A room whose older backups could not all be pruned
    // fails, its new file kept. The caller holds the folder's lock.
    bool backupRooms(const QList<Room>& rooms, const QString& root, const KeepRules& keep);
    // The same keeping the newest `keepBackups` (0: all) and the default
    // weeks and months.
    bool backupRooms(const QList<Room>& rooms, const QString& root, int keepBackups);
    // Writes the backup `file` into the room's controller, in its model's full
    // order (of a quick backup's file, with its record beside it, only the
    // blocks that backup read). Returns why it did not start (not a backup file, a run under
    // way); empty when it started. The room is index 0 in the signals.
    QString restoreRoom(const Room& room, const QString& file);

    // Rooms not started are cancelled at once; rooms under way stop, leave
    // no file and close their lines as the console does at exit.
    void cancel();

    [[nodiscard]] bool isRunning() const { return m_running; }
    // Rooms whose work on the line is under way now.
    [[nodiscard]] int roomsUnderWay() const { return m_underWay; }
    // Backup files are written away from the event loop (the disk's flush
    // can take a tenth of a second). Waits for those under way and reports
    // their rooms now: for a caller that does not return to the event loop.
    void settleFiles();
    [[nodiscard]] QList<RoomResult> results() const;
    // The device of a room's port: ports.ini's binding of its COM.
    [[nodiscard]] QString deviceOf(const Room& room) const;

signals:
    void roomStarted(int room);
    void roomLineState(int room, console::rooms::LineState state, const QString& reason);
    void roomFacts(int room, const console::rooms::RoomFacts& facts);
    // Blocks done of total and the estimated time left in milliseconds.
    void roomProgress(int room, int done, int total, qint64 msLeft);
    // The room's core has its line open; a line monitor may follow `link`
    // until roomFinished.
    void roomLineOpened(int room, console::ConsoleLink* link);
    void roomFinished(int room, const console::rooms::RoomResult& result);
    void finished(const console::rooms::RunSummary& summary);

private:
    struct Slot {
        Room room;
        bool started = false;
        bool finished = false;
        RoomResult result;
        QPointer<RoomCore> core;
        QPointer<RoomTask> task;
    };

    bool begin(RoomTask::Kind kind, const QList<Room>& rooms);
    void startNext();
    void launch(int index);
    void taskFinished(int index, RoomResult result);
    void keepBackup(int index, const RoomResult& result);
    void backupKept(int index, RoomResult result, const QString& path, const QString& error,
                    const QStringList& notPruned);
    void endRoom(int index, const RoomResult& result);
    void finishIfDone();

    platform::Clock& m_clock;
    PortFactory m_ports;
    QString m_exeDir;
    int m_consoleBaud = 2400;
    int m_jobs = kDefaultJobs;
    QPointer<ConsoleLink> m_consoleLink;
    ConsoleState* m_consoleState = nullptr;
    std::function<QDateTime()> m_wallClock;

    RoomTask::Kind m_kind = RoomTask::Kind::Check;
    QString m_root;
    KeepRules m_keep;
    QByteArray m_restoreImage;
    std::optional<QByteArray> m_restoreRecord; // a quick backup's record beside the file
    QString m_restoreFile;
    QList<Slot> m_slots;
    int m_next = 0;
    int m_underWay = 0;
    int m_filesPending = 0;
    QThreadPool m_fileWriter; // one thread: files of one room never race
    bool m_running = false;
    bool m_cancelling = false;
    bool m_launching = false;
    qint64 m_runStartedAt = 0;
};

} // namespace console::rooms

Q_DECLARE_METATYPE(console::rooms::RunSummary)
