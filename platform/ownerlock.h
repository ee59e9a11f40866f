// OwnerLock, a lock file that names its holder (process, host, program), for
// resources several programs and users may want at once: a controller line,
// a backup folder. No widgets.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform
{

// Who holds a lock, as its file says.
struct LockOwner {
    qint64 pid = 0;
    QString host;
    QString machine; // the host's machine id: two hosts may share a name
    QString program;
    QString bootId;     // the holder's boot: a pid of an earlier boot is no process now
    qint64 started = 0; // the holder's start, in clock ticks since boot (Linux /proc)
    // Whether the file names anyone: a damaged lock file names no process.
    [[nodiscard]] bool isKnown() const { return pid > 0 && !host.isEmpty(); }
    // The same host name and, when both are known, the same machine id.
    [[nodiscard]] bool onThisHost() const;
    // "dovra（进程 1234）", with the host when it is another one.
    [[nodiscard]] QString text() const;
};

// The lock is a file that holds its owner, made whole under a temporary name
// and linked into place (or, where the file system has no links, made with
// O_EXCL and written). A lock whose owner is a process of this host that no
// longer runs (or an earlier boot's) is taken over; a lock held from another
// host, or one that names nobody, is never taken over, whatever its age: only
// that host can tell whether its holder still runs.
class OwnerLock
{
public:
    enum class Result { Taken, Held, Error };

    explicit OwnerLock(QString path);
    ~OwnerLock();
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    // Tries once; Held fills owner(), Error fills error().
    Result tryTake();
    void release();

    [[nodiscard]] bool isHeld() const { return m_held; }
    [[nodiscard]] const QString& path() const { return m_path; }
    // The holder found by the last tryTake that returned Held.
    [[nodiscard]] const LockOwner& owner() const { return m_owner; }
    [[nodiscard]] const QString& error() const { return m_error; }

    // How locks of this process name it ("dovra --backup-rooms"); the
    // executable's name by default.
    static void setProgramName(const QString& name);
    // This process as a lock file names it.
    [[nodiscard]] static LockOwner self();
    // What a lock file of `owner` holds.
    [[nodiscard]] static QByteArray fileText(const LockOwner& owner);
    // The owner a lock file names; pid 0 when unreadable.
    [[nodiscard]] static LockOwner readOwner(const QString& path);
    // Whether the owner is a process of this host that is gone.
    [[nodiscard]] static bool ownerIsGone(const LockOwner& owner);

private:
    bool createExclusively();
    bool createByLink(const QByteArray& text, bool* unsupported);
    bool removeIfStale();

    QString m_path;
    bool m_held = false;
    LockOwner m_owner;
    QString m_error;
};

// The folder of the line locks, shared by every user of the machine:
// $DOVRA_LOCK_DIR when set, else classroom-av/ under the system's run-time lock
// folder (/run/lock), made writable for all; else under the temporary folder.
[[nodiscard]] QString sharedLockFolder();

// The lock file of a controller line, keyed by its resolved device: a device
// path with its links followed ("/dev/ttyUSB0"), or "tcp:HOST:PORT".
[[nodiscard]] QString lineLockPath(const QString& device);

} // namespace platform
