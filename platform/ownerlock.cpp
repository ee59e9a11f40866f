#include "platform/ownerlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

QString bootId()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll().trimmed());
}

// Field 22 of /proc/<pid>/stat: when the process started, in ticks since boot.
// With the pid it names one process of one boot; a reused pid has another.
qint64 startTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The command name (field 2) is in parentheses and may hold spaces.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state); field 22 is fields[19].
    return fields.size() > 19 ? fields[19].toLongLong() : 0;
}

QString& programNameSetting()
{
    static QString name;
    return name;
}

QString programName()
{
    if (!programNameSetting().isEmpty())
        return programNameSetting();
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return exe.isEmpty() ? QStringLiteral("?") : exe;
}

QString hostName()
{
    return QSysInfo::machineHostName();
}

QString machineId()
{
    return QString::fromLatin1(QSysInfo::machineUniqueId());
}

// Holds an exclusive flock on a folder while a stale lock in it is judged and
// removed, so that two processes never both take one over. Without flock (some
// network file systems) it holds nothing, and the O_EXCL create still decides.
class FolderGuard
{
public:
    explicit FolderGuard(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~FolderGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the flock
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    int m_fd;
};

} // namespace

bool LockOwner::onThisHost() const
{
    if (host.isEmpty() || host != hostName())
        return false;
    const QString here = machineId();
    return machine.isEmpty() || here.isEmpty() || machine == here;
}

QString LockOwner::text() const
{
    if (!isKnown())
        return QCoreApplication::translate("Ownerlock", "（锁文件未写明持有者）");
    if (onThisHost())
        return QCoreApplication::translate("Ownerlock", "%1（进程 %2）").arg(program).arg(pid);
    return QCoreApplication::translate("Ownerlock", "%1（进程 %2，主机 %3）")
        .arg(program)
        .arg(pid)
        .arg(host);
}

OwnerLock::OwnerLock(QString path) : m_path(std::move(path)) {}

OwnerLock::~OwnerLock()
{
    release();
}

void OwnerLock::setProgramName(const QString& name)
{
    programNameSetting() = name;
}

LockOwner OwnerLock::self()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return {pid, hostName(), machineId(), programName(), bootId(), startTicks(pid)};
}

QByteArray OwnerLock::fileText(const LockOwner& owner)
{
    return QStringLiteral("pid=%1\nhost=%2\nmachine=%3\nprogram=%4\nboot=%5\nstarted=%6\n")
        .arg(owner.pid)
        .arg(owner.host, owner.machine, owner.program, owner.bootId)
        .arg(owner.started)
        .toUtf8();
}

LockOwner OwnerLock::readOwner(const QString& path)
{
    LockOwner owner;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return owner;
    for (const QByteArray& line : f.read(4096).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "pid")
            owner.pid = value.toLongLong();
        else if (key == "host")
            owner.host = value;
        else if (key == "machine")
            owner.machine = value;
        else if (key == "program")
            owner.program = value;
        else if (key == "boot")
            owner.bootId = value;
        else if (key == "started")
            owner.started = value.toLongLong();
    }
    return owner;
}

bool OwnerLock::ownerIsGone(const LockOwner& owner)
{
    if (!owner.onThisHost())
        return false;
    if (owner.pid <= 0)
        return true; // a file no process of ours wrote whole
    if (!owner.bootId.isEmpty() && owner.bootId != bootId())
        return true;
    if (::kill(pid_t(owner.pid), 0) != 0 && errno == ESRCH)
        return true;
    // The pid runs, but it may be another process that was given it since.
    const qint64 started = startTicks(owner.pid);
    return owner.started != 0 && started != 0 && started != owner.started;
}

bool OwnerLock::createByLink(const QByteArray& text, bool* unsupported)
{
    *unsupported = false;
    QTemporaryFile temp(m_path + QStringLiteral(".tmp-XXXXXX"));
    if (!temp.open() || temp.write(text) != text.size() || !temp.flush()) {
        m_error = temp.errorString();
        return false;
    }
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(m_path);
    if (::link(from.constData(), to.constData()) == 0)
        return true; // the temporary name goes with `temp`
    const int error = errno;
    if (error == EEXIST)
        return false;
    // Over NFS a link that was made may still report failure: the count tells.
    struct stat st = {};
    if (::stat(from.constData(), &st) == 0 && st.st_nlink == 2)
        return true;
    if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK)
        *unsupported = true;
    else
        m_error = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

bool OwnerLock::createExclusively()
{
    const QByteArray text = fileText(self());
    bool unsupported = false;
    if (createByLink(text, &unsupported))
        return true;
    if (!unsupported)
        return false; // held by another (no error) or not made (the error says why)
    // No links here (FAT, some SMB shares): made with O_EXCL, then written.
    // Until the text is in, a reader sees an empty file and leaves it alone.
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno != EEXIST)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (!written) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool OwnerLock::removeIfStale()
{
    const FolderGuard guard(QFileInfo(m_path).absolutePath());
    // Read again under the guard: another process may have taken it over.
    const LockOwner owner = readOwner(m_path);
    if (!QFileInfo::exists(m_path))
        return true;
    // An empty file is a lock being written just now, not a stale one.
    if (owner.pid == 0 && QFileInfo(m_path).size() == 0)
        return false;
    if (!ownerIsGone(owner))
        return false;
    return QFile::remove(m_path);
}

OwnerLock::Result OwnerLock::tryTake()
{
    if (m_held)
        return Result::Taken;
    m_error.clear();
    m_owner = {};
    // Twice: once more after a stale lock was removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (createExclusively()) {
            m_held = true;
            return Result::Taken;
        }
        if (!m_error.isEmpty())
            return Result::Error;
        if (!removeIfStale())
            break;
    }
    m_owner = readOwner(m_path);
    return Result::Held;
}

void OwnerLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    // Only a file that still names this process is ours to remove.
    const LockOwner owner = readOwner(m_path);
    const LockOwner me = self();
    if (owner.pid == me.pid && owner.host == me.host && owner.started == me.started)
        QFile::remove(m_path);
}

QString sharedLockFolder()
{
    const QString configured = qEnvironmentVariable("DOVRA_LOCK_DIR");
    if (!configured.isEmpty()) {
        QDir().mkpath(configured);
        return configured;
    }
    for (const QString& base : {QStringLiteral("/run/lock"), QDir::tempPath()}) {
        const QString folder = base + QStringLiteral("/classroom-av");
        if (!QFileInfo(base).isWritable() && !QFileInfo(folder).isWritable())
            continue;
        if (!QFileInfo::exists(folder)) {
            if (!QDir().mkpath(folder))
                continue;
            // Every user's programs make and remove locks here.
            ::chmod(QFile::encodeName(folder).constData(), 0777);
        }
        if (QFileInfo(folder).isWritable())
            return folder;
    }
    return QDir::tempPath();
}

QString lineLockPath(const QString& device)
{
    QString key = device;
    if (!device.startsWith(QLatin1String("tcp:"))) {
        const QString canonical = QFileInfo(device).canonicalFilePath();
        if (!canonical.isEmpty())
            key = canonical;
    } else {
        key = device.toLower();
    }
    const QByteArray safe = key.toUtf8().toPercentEncoding();
    return sharedLockFolder() + QStringLiteral("/line-") + QString::fromLatin1(safe) +
           QStringLiteral(".lock");
}

} // namespace platform
