// RoomOverview, its backup folder: the folder whose backups the table shows
// (read away from the window's thread), the one backups go to, and the wait
// for its lock before a backup starts.
#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/windows/roomoverview.h"
#include "platform/widgets/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace console::rooms
{

QString RoomOverview::shownFolder() const
{
    return QDir::cleanPath(QDir::fromNativeSeparators(FolderEdit->text().trimmed()));
}

void RoomOverview::showFolder(const QString& folder)
{
    const QString shown = QDir::cleanPath(folder);
    FolderEdit->setText(QDir::toNativeSeparators(shown));
    const bool elsewhere = shown != QDir::cleanPath(m_backupFolder);
    TargetLabel->setVisible(elsewhere);
    TargetLabel->setText(
        elsewhere
            ? QCoreApplication::translate("RoomOverview",
                                          "这里显示的是 %1 中的备份；新备份仍保存到 %2。")
                  .arg(QDir::toNativeSeparators(shown), QDir::toNativeSeparators(m_backupFolder))
            : QString());
    readLastBackups(shown);
}

void RoomOverview::readLastBackups(const QString& folder)
{
    const int reading = ++m_reading;
    m_rowsShownSince.clear();
    QStringList names;
    for (int row = 0; row < m_rooms.size(); ++row) {
        names << m_rooms[row].name;
        setCell(row, BackupColumn, QCoreApplication::translate("RoomOverview", "读取中…"));
    }
    // A folder on the network may take its time: the window goes on meanwhile.
    m_folderReader.start([this, reading, folder, names] {
        QList<std::optional<QDateTime>> times;
        for (const QString& name : names)
            times << lastBackupTime(folder, name);
        // The window waits for this thread before it goes, so `this` is there.
        QMetaObject::invokeMethod(
            this, [this, reading, times] { showLastBackups(reading, times); },
            Qt::QueuedConnection);
    });
}

void RoomOverview::showLastBackups(int reading, const QList<std::optional<QDateTime>>& times)
{
    if (reading != m_reading || times.size() != m_rooms.size())
        return; // another folder or another list since
    for (int row = 0; row < times.size(); ++row)
        if (!m_rowsShownSince.contains(row))
            showLastBackup(row, times[row]);
}

void RoomOverview::settleLastBackups()
{
    m_folderReader.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RoomOverview::showLastBackup(int row, const std::optional<QDateTime>& when)
{
    setCell(row, BackupColumn,
            when ? backupTimeText(*when) : QCoreApplication::translate("RoomOverview", "无"));
}

void RoomOverview::backupRows(const QList<int>& rows)
{
    if (busy() || rows.isEmpty())
        return;
    const QString root = m_backupFolder;
    if (const QString why = checkBackupRoot(root); !why.isEmpty()) {
        m_dialogs.message(
            this, QCoreApplication::translate("RoomOverview", "备份文件夹不能使用：%1").arg(why));
        return;
    }
    // The table follows the folder the backups go to.
    if (shownFolder() != QDir::cleanPath(root))
        showFolder(root);
    // One run at a time in a folder: another (this console elsewhere, the
    // nightly run) is waited for without holding up the window.
    m_lockRows = rows;
    m_folderLock = new BackupFolderLock(m_clock, root, this);
    connect(m_folderLock, &BackupFolderLock::waiting, this, [this](const QString& holder) {
        showRunning(true);
        StatusLabel->setText(
            QCoreApplication::translate("RoomOverview", "备份文件夹正由 %1 使用，等待它结束…")
                .arg(holder));
    });
    connect(m_folderLock, &BackupFolderLock::taken, this, [this] { startBackup(m_lockRows); });
    connect(m_folderLock, &BackupFolderLock::refused, this, [this](const QString& why) {
        dropFolderLock();
        showRunning(false);
        StatusLabel->setText(QCoreApplication::translate("RoomOverview", "没有备份。"));
        m_dialogs.message(this,
                          QCoreApplication::translate("RoomOverview", "没有备份：%1").arg(why));
    });
    m_folderLock->take();
}

void RoomOverview::dropFolderLock()
{
    if (!m_folderLock)
        return;
    m_folderLock->release(); // a wait under way stops too
    m_folderLock->deleteLater();
    m_folderLock = nullptr;
}

void RoomOverview::startBackup(const QList<int>& rows)
{
    QList<Room> rooms;
    for (int row : rows)
        rooms.append(m_rooms[row]);
    beginRun(rows, QCoreApplication::translate("RoomOverview", "正在备份 %n 个房间…", nullptr,
                                               int(rows.size())));
    m_runKind = RoomTask::Kind::Backup;
    m_runner->backupRooms(rooms, m_backupFolder, m_keep);
}

void RoomOverview::folderClick()
{
    if (busy())
        return;
    const QString dir = m_dialogs.chooseFolder(
        this, QCoreApplication::translate("RoomOverview", "备份文件夹"), shownFolder());
    if (dir.isEmpty())
        return;
    const QString chosen = QDir::cleanPath(QDir::fromNativeSeparators(dir));
    if (chosen != QDir::cleanPath(m_backupFolder) &&
        m_dialogs.question(
            this,
            QCoreApplication::translate(
                "RoomOverview", "以后的备份都保存到 %1 吗？\n\n"
                                "选“是”将它记入 Rooms.ini：房间总览和每晚的备份都用这个文件夹。\n"
                                "选“否”只查看和恢复其中的备份，新备份仍保存到 %2。")
                .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(m_backupFolder)))) {
        if (const QString why = saveBackupFolder(roomFilePath(m_exeDir), chosen); why.isEmpty())
            m_backupFolder = chosen;
        else
            m_dialogs.message(this, why);
    }
    showFolder(chosen);
}

} // namespace console::rooms
