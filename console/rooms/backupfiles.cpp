#include "console/rooms/backupfiles.h"

#include "console/rooms/roomlist.h"
#include "console/setup/memorybackup.h"
#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace console::rooms
{

namespace
{

const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// <name>-YYYYMMDD-HHMMSS.bak, or with "-n" after the time.
QRegularExpression backupPattern(const QString& folderName)
{
    return QRegularExpression(QStringLiteral("^%1-([0-9]{8}-[0-9]{6})(?:-([0-9]{1,4}))?\\.bak$")
                                  .arg(QRegularExpression::escape(folderName)));
}

} // namespace

QString roomBackupFolder(const QString& root, const QString& roomName)
{
    return QDir(root).filePath(QStringLiteral("Backups/") + roomFolderName(roomName));
}

QString newBackupPath(const QString& root, const QString& roomName, const QDateTime& when)
{
    const QDir folder(roomBackupFolder(root, roomName));
    const QString base = roomFolderName(roomName) + QLatin1Char('-') + when.toString(kStampFormat);
    QString path = folder.filePath(base + QStringLiteral(".bak"));
    for (int n = 2; QFile::exists(path); ++n)
        path = folder.filePath(base + QStringLiteral("-%1.bak").arg(n));
    return path;
}

QStringList roomBackups(const QString& root, const QString& roomName)
{
    const QDir folder(roomBackupFolder(root, roomName));
    const QRegularExpression pattern = backupPattern(roomFolderName(roomName));
    struct Found {
        QString stamp;
        int n;
        QString path;
    };
    QList<Found> found;
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (m.hasMatch())
            found.append({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(),
                          folder.filePath(name)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.n > b.n;
    });
    QStringList out;
    for (const Found& f : found)
        out << f.path;
    return out;
}

std::optional<QDateTime> lastBackupTime(const QString& root, const QString& roomName)
{
    const QStringList backups = roomBackups(root, roomName);
    if (backups.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch m =
        backupPattern(roomFolderName(roomName)).match(QFileInfo(backups.first()).fileName());
    const QDateTime when = QDateTime::fromString(m.captured(1), kStampFormat);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

SavedBackup saveRoomBackup(const QString& root, const QString& roomName, const QByteArray& image,
                           const QDateTime& when)
{
    if (image.size() != backup::kImageBytes)
        return {{},
                QCoreApplication::translate("Backupfiles",
                                            "备份数据不完整（%1 字节，应为 %2 字节），未写入")
                    .arg(image.size())
                    .arg(backup::kImageBytes)};
    const QString folder = roomBackupFolder(root, roomName);
    if (!QDir().mkpath(folder))
        return {{}, QCoreApplication::translate("Backupfiles", "无法建立文件夹 %1").arg(folder)};
    const QString path = newBackupPath(root, roomName, when);
    QString error;
    if (!platform::writeFileAtomically(path, image, &error))
        return {
            {},
            QCoreApplication::translate("Backupfiles", "文件 %1 未能写入（%2）").arg(path, error)};
    QFile back(path);
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != image) {
        back.close();
        QFile::remove(path);
        return {
            {},
            QCoreApplication::translate("Backupfiles", "文件 %1 写入后读回不符，已删除").arg(path)};
    }
    return {path, {}};
}

QStringList pruneRoomBackups(const QString& root, const QString& roomName, int keep)
{
    QStringList errors;
    if (keep <= 0)
        return errors;
    const QStringList backups = roomBackups(root, roomName);
    for (qsizetype i = keep; i < backups.size(); ++i) {
        QFile f(backups[i]);
        if (!f.remove())
            errors << QCoreApplication::translate("Backupfiles", "旧备份 %1 未能删除（%2）")
                          .arg(backups[i], f.errorString());
    }
    return errors;
}

QString checkBackupRoot(const QString& root)
{
    const QString folder = QDir(root).filePath(QStringLiteral("Backups"));
    if (!QDir().mkpath(folder))
        return QCoreApplication::translate("Backupfiles", "无法建立文件夹 %1").arg(folder);
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return QCoreApplication::translate("Backupfiles", "文件夹 %1 不可写入（%2）")
            .arg(folder, probe.errorString());
    return {};
}

} // namespace console::rooms
