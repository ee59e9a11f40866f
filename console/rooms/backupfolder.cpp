/*
 * Works out which folder every room's backups go into, records it, and lets one backup run at a
 * time into it through a lock file that names its holder. Both ways of taking the lock rest on one
 * try, tryOnce: take() polls on clock timers and answers through signals, while takeWaiting()
 * loops on the clock's delay and returns the reason. Each starts with abandon(), whose attempt
 * counter makes a timer left from an earlier wait do nothing.
 */
#include "console/rooms/backupfolder.h"

#include "console/rooms/roomlist.h"
#include "platform/clock.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace console::rooms
{

namespace
{
QString secondsText(int ms)
{
    // Rounds to the nearest second: 1499 ms gives "1" and 1500 ms gives "2".
    return QString::number((ms + 500) / 1000);
}
} // namespace

QString defaultBackupFolder()
{
    return QDir::homePath() + QStringLiteral("/classroom-backups");
}

QString configuredBackupFolder(const RoomList& list, const QString& exeDir)
{
    QString folder = QDir::fromNativeSeparators(list.backupFolder.trimmed());
    if (folder.isEmpty())
        return defaultBackupFolder();
    // Only a bare "~" or "~/…" is read from the home folder, so "~/b" becomes <home>/b; any other
    // relative path, "~x" included, is joined to exeDir.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    else if (QDir::isRelativePath(folder))
        folder = QDir(exeDir).filePath(folder);
    return QDir::cleanPath(folder);
}

QString saveBackupFolder(const QString& roomFile, const QString& folder)
{
    platform::IniFile ini(roomFile);
    if (!ini.writeString(roomkeys::Option, roomkeys::BackupFolder, QDir::cleanPath(folder)))
        return QCoreApplication::translate("Backupfolder", "备份文件夹未能记入 %1")
            .arg(QDir::toNativeSeparators(roomFile));
    return {};
}

QString backupLockPath(const QString& root)
{
    return QDir(root).filePath(QStringLiteral("Backups/dovra-backup.lock"));
}

QString folderBusyText(const QString& root, const platform::LockOwner& holder, int waitedMs)
{
    const QString folder = QDir::toNativeSeparators(root);
    const QString lockFile = QDir::toNativeSeparators(backupLockPath(root));
    // There are three texts: a lock that names nobody and one held from another host both name the
    // lock file to delete, while a holder on this host is only waited for.
    if (!holder.isKnown())
        return QCoreApplication::translate("Backupfolder",
                                           "备份文件夹 %1 的锁文件没有写明由谁持有（已等待 %2 "
                                           "秒）。请确认没有备份在进行，然后删除 %3 再试。")
            .arg(folder, secondsText(waitedMs), lockFile);
    if (holder.onThisHost())
        return QCoreApplication::translate("Backupfolder",
                                           "备份文件夹 %1 正由 %2（进程 %3，主机 %4）备份，已等待 "
                                           "%5 秒。请在它结束后再试。")
            .arg(folder, holder.program)
            .arg(holder.pid)
            .arg(holder.host, secondsText(waitedMs));
    // The program fills %1 and %2 and the pid fills %3; then host, seconds and lock file fill %4,
    // %5 and %6, and both places of %4 are replaced.
    return QCoreApplication::translate(
               "Backupfolder",
               "备份文件夹 %1 正由主机 %4 上的 %2（进程 %3）备份，已等待 %5 秒。别的主机持有的锁"
               "不会因时间久而被接管：请在 %4 上确认没有备份在进行（或那台主机已不再运行），"
               "然后删除 %6 再试。")
        .arg(folder, holder.program)
        .arg(holder.pid)
        .arg(holder.host, secondsText(waitedMs), lockFile);
}

BackupFolderLock::BackupFolderLock(platform::Clock& clock, QString root, QObject* parent)
    : QObject(parent), m_clock(clock), m_root(std::move(root))
{
}

BackupFolderLock::~BackupFolderLock()
{
    release();
}

BackupFolderLock::Try BackupFolderLock::tryOnce(QString* why)
{
    if (!m_lock)
        m_lock = std::make_unique<platform::OwnerLock>(backupLockPath(m_root));
    switch (m_lock->tryTake()) {
    case platform::OwnerLock::Result::Taken:
        return Try::Taken;
    case platform::OwnerLock::Result::Held:
        *why = folderBusyText(m_root, m_lock->owner(), int(m_clock.now() - m_waitStarted));
        return Try::Held;
    case platform::OwnerLock::Result::Error:
        break;
    }
    *why = QCoreApplication::translate("Backupfolder", "锁文件 %1 无法建立（%2）")
               .arg(QDir::toNativeSeparators(m_lock->path()), m_lock->error());
    return Try::Failed;
}

void BackupFolderLock::take()
{
    // Abandoning first raises m_attempt, so a poll still scheduled from an earlier take() finds a
    // different number and does nothing.
    abandon();
    m_waitStarted = m_clock.now();
    QString why;
    switch (tryOnce(&why)) {
    case Try::Taken:
        emit taken();
        return;
    case Try::Failed:
        emit refused(why);
        return;
    case Try::Held:
        break;
    }
    m_waiting = true;
    emit waiting(m_lock->owner().text());
    const int attempt = m_attempt;
    // The captured number lets abandon(), release() or a new take() cancel this poll before it
    // fires.
    m_clock.callAfter(kPollMs, this, [this, attempt] {
        if (attempt == m_attempt)
            poll();
    });
}

void BackupFolderLock::poll()
{
    QString why;
    const Try result = tryOnce(&why);
    if (result == Try::Held && m_clock.now() - m_waitStarted < kWaitMs) {
        const int attempt = m_attempt;
        const int left = int(kWaitMs - (m_clock.now() - m_waitStarted));
        // Waits the shorter of kPollMs and the time left, so the final try comes at kWaitMs: with
        // 9,900 ms waited, the next poll comes after 100 ms.
        m_clock.callAfter(std::min(kPollMs, left), this, [this, attempt] {
            if (attempt == m_attempt)
                poll();
        });
        return;
    }
    m_waiting = false;
    ++m_attempt;
    if (result == Try::Taken)
        emit taken();
    else
        emit refused(why);
}

QString BackupFolderLock::takeWaiting(const std::function<bool()>& stop)
{
    abandon();
    m_waitStarted = m_clock.now();
    for (bool first = true;; first = false) {
        QString why;
        const Try result = tryOnce(&why);
        if (result == Try::Taken)
            return {};
        const qint64 waited = m_clock.now() - m_waitStarted;
        if (result == Try::Failed || waited >= kWaitMs)
            return why;
        // waiting() is emitted only once, on the first held try.
        if (first)
            emit waiting(m_lock->owner().text());
        // Sleeps for min(kPollMs, time left): with 9,800 ms waited, the last delay is 200 ms; stop
        // is checked only after each delay.
        m_clock.delay(int(std::min<qint64>(kPollMs, kWaitMs - waited)));
        if (stop && stop())
            return QCoreApplication::translate("Backupfolder", "已停止等待备份文件夹");
    }
}

void BackupFolderLock::abandon()
{
    m_waiting = false;
    ++m_attempt;
}

void BackupFolderLock::release()
{
    abandon();
    if (m_lock)
        m_lock->release();
}

} // namespace console::rooms
