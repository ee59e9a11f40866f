// The folder of every room's backups: which one (Rooms.ini's BackupFolder,
// shared by the room overview and the nightly run) and one backup run at a
// time in it, through a lock file that names its holder. No widgets.
#pragma once

#include "platform/ownerlock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace platform
{
class Clock;
}

namespace console::rooms
{

struct RoomList;

// ~/classroom-backups: the folder when Rooms.ini names none.
[[nodiscard]] QString defaultBackupFolder();

// The folder Rooms.ini names ([Option] BackupFolder): "~/…" is read from the
// home folder and a relative path from the console's folder (`exeDir`); the
// default when it names none.
[[nodiscard]] QString configuredBackupFolder(const RoomList& list, const QString& exeDir);

// Notes `folder` as Rooms.ini's [Option] BackupFolder (the rest of the file as
// it was). The reason when it could not be written; empty on success.
[[nodiscard]] QString saveBackupFolder(const QString& roomFile, const QString& folder);

// The lock file of backup runs into `root`: <root>/Backups/dovra-backup.lock.
[[nodiscard]] QString backupLockPath(const QString& root);

// Why a run into `root` did not start: who holds the lock, and for a holder
// of another host (or a lock file that names nobody) which file to delete
// once sure that no backup runs there.
[[nodiscard]] QString folderBusyText(const QString& root, const platform::LockOwner& holder,
                                     int waitedMs);

// One backup run at a time in a folder. A lock held by another run is waited
// for (10 s); a lock of a process of this host that no longer runs is taken
// over; one held from another host never is.
class BackupFolderLock : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 10'000;
    static constexpr int kPollMs = 250;

    BackupFolderLock(platform::Clock& clock, QString root, QObject* parent = nullptr);
    ~BackupFolderLock() override;

    // Takes the lock without blocking the event loop: emits taken() at once or
    // once the holder lets go; refused() when it does not within kWaitMs;
    // waiting() first when the lock is held.
    void take();
    // The same for a program without a window: waits through the clock's
    // delay (the event loop runs meanwhile) until the lock is taken (empty
    // result) or refused (why), or `stop` returns true. Emits waiting() when
    // the lock is held at first.
    [[nodiscard]] QString takeWaiting(const std::function<bool()>& stop = {});
    // Stops a wait under way; nothing more is emitted.
    void abandon();
    void release();

    [[nodiscard]] bool isHeld() const { return m_lock && m_lock->isHeld(); }
    [[nodiscard]] bool isWaiting() const { return m_waiting; }
    [[nodiscard]] const QString& root() const { return m_root; }

signals:
    void waiting(const QString& holder);
    void taken();
    void refused(const QString& why);

private:
    enum class Try { Taken, Held, Failed };
    Try tryOnce(QString* why);
    void poll();

    platform::Clock& m_clock;
    QString m_root;
    std::unique_ptr<platform::OwnerLock> m_lock;
    bool m_waiting = false;
    qint64 m_waitStarted = 0;
    int m_attempt = 0; // a poll of an abandoned wait finds another number
};

} // namespace console::rooms
