/*
 * Names, lists, writes and prunes the backup files of one room in <root>/Backups/<room>. One
 * pattern reads both the UTC names written here and the older local-time names, and both convert
 * to UTC, so every listing sorts on one clock. roomBackupEntries is the listing the other
 * functions build on. keptBackups marks which entries of that newest-first list survive,
 * pruneRoomBackups deletes the rest, and keepRoomBackup prunes only after a successful save.
 */
#include "console/rooms/backupfiles.h"

#include "console/rooms/roomlist.h"
#include "console/core/memorybackup.h"
#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>

namespace console::rooms
{

namespace
{

const QString kUtcStampFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");
constexpr qint64 kDaySecs = 24 * 60 * 60;

// <name>-YYYYMMDDTHHMMSSZ.bak (UTC) or <name>-YYYYMMDD-HHMMSS.bak (local
// time), either with "-n" before ".bak".
QRegularExpression backupPattern(const QString& folderName)
{
    // Captures: 1 the date, 2 the UTC time, 3 the local time, 4 the optional counter; the folder
    // name is escaped so characters special to regular expressions match literally.
    return QRegularExpression(
        QStringLiteral("^%1-([0-9]{8})(?:T([0-9]{6})Z|-([0-9]{6}))(?:-([0-9]{1,4}))?\\.bak$")
            .arg(QRegularExpression::escape(folderName)));
}

QDateTime utcAt(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc());
}

// The Monday that starts the week of `day`.
QDate weekStart(QDate day)
{
    // dayOfWeek runs from 1 on Monday to 7 on Sunday, so a Wednesday (3) steps back 2 days and a
    // Monday stays put.
    return day.addDays(1 - day.dayOfWeek());
}

int monthNumber(QDate day)
{
    // Months are counted from year zero, so January minus the December before gives 1.
    return day.year() * 12 + day.month() - 1;
}

} // namespace

QString roomBackupFolder(const QString& root, const QString& roomName)
{
    return QDir(root).filePath(QStringLiteral("Backups/") + roomFolderName(roomName));
}

// Tries the two offsets the zone has a day either side of the stamp. With +2h before and +1h after
// (summer time ending), the candidates are wall-2h and wall-1h. In the repeated hour both show the
// stamp, and the earlier, wall-2h, is taken. With +1h before and +2h after, a skipped time shows
// under neither, so wall-1h is used.
QDateTime localStampToUtc(QDate date, QTime time, const QTimeZone& zone)
{
    // An invalid zone means the system's local time, which Qt resolves itself.
    if (!zone.isValid())
        return QDateTime(date, time, Qt::LocalTime).toUTC();
    // The wall-clock time counted as if it were UTC; an instant t shows it
    // when t + offset(t) equals it.
    const qint64 wall = QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
    const int offsetBefore = zone.offsetFromUtc(utcAt(wall - kDaySecs));
    const int offsetAfter = zone.offsetFromUtc(utcAt(wall + kDaySecs));
    const auto shows = [&](qint64 t) { return t + zone.offsetFromUtc(utcAt(t)) == wall; };
    const qint64 first = wall - std::max(offsetBefore, offsetAfter);
    const qint64 second = wall - std::min(offsetBefore, offsetAfter);
    if (shows(first))
        return utcAt(first);
    if (shows(second))
        return utcAt(second);
    return utcAt(wall - offsetBefore);
}

std::optional<BackupName> parseBackupName(const QString& fileName, const QString& folderName,
                                          const QTimeZone& zone)
{
    const QRegularExpressionMatch m = backupPattern(folderName).match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
    const bool localForm = m.captured(2).isEmpty();
    const QTime time =
        QTime::fromString(localForm ? m.captured(3) : m.captured(2), QStringLiteral("HHmmss"));
    // The pattern only checks digit counts, so a month 13 or an hour 25 is turned away here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    BackupName name;
    name.localForm = localForm;
    name.utc =
        localForm ? localStampToUtc(date, time, zone) : QDateTime(date, time, QTimeZone::utc());
    // A name without a counter is number 1, so it sorts after its -2, -3 … files of the same
    // second.
    name.n = m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
    return name;
}

std::optional<QDateTime> backupFileTime(const QString& path, const QString& roomName)
{
    const std::optional<BackupName> name = parseBackupName(
        QFileInfo(path).fileName(), roomFolderName(roomName), QTimeZone::systemTimeZone());
    return name ? std::optional<QDateTime>(name->utc) : std::nullopt;
}

QString newBackupPath(const QString& root, const QString& roomName, const QDateTime& when)
{
    const QDir folder(roomBackupFolder(root, roomName));
    const QString base =
        roomFolderName(roomName) + QLatin1Char('-') + when.toUTC().toString(kUtcStampFormat);
    QString path = folder.filePath(base + QStringLiteral(".bak"));
    // Probes -2, -3 … until a name is free: if base.bak and base-2.bak exist, base-3.bak is
    // returned.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(base + QStringLiteral("-%1.bak").arg(n));
    return path;
}

QList<BackupEntry> roomBackupEntries(const QString& root, const QString& roomName,
                                     const QTimeZone& zone)
{
    const QDir folder(roomBackupFolder(root, roomName));
    const QString folderName = roomFolderName(roomName);
    QList<BackupEntry> found;
    // Folders and hidden or system entries are listed too, so a non-file under a backup's name
    // appears with isFile false.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::System |
                                                       QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries)
        if (const std::optional<BackupName> name =
                parseBackupName(info.fileName(), folderName, zone))
            found.append({info.filePath(), *name, info.isFile()});
    // The path is the last tie-break, so entries of the same instant and number always come out in
    // one order.
    std::sort(found.begin(), found.end(), [](const BackupEntry& a, const BackupEntry& b) {
        if (a.name.utc != b.name.utc)
            return a.name.utc > b.name.utc;
        if (a.name.n != b.name.n)
            return a.name.n > b.name.n;
        return a.path > b.path;
    });
    return found;
}

QStringList roomBackups(const QString& root, const QString& roomName, const QTimeZone& zone)
{
    QStringList out;
    for (const BackupEntry& e : roomBackupEntries(root, roomName, zone))
        if (e.isFile)
            out << e.path;
    return out;
}

std::optional<QDateTime> lastBackupTime(const QString& root, const QString& roomName,
                                        const QTimeZone& zone)
{
    for (const BackupEntry& e : roomBackupEntries(root, roomName, zone))
        if (e.isFile)
            return e.name.utc;
    return std::nullopt;
}

QString backupTimeText(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<bool> keptBackups(const QList<BackupEntry>& newestFirst, const KeepRules& rules,
                        const QTimeZone& zone)
{
    // A newest count of zero or less keeps every entry.
    QList<bool> keep(newestFirst.size(), rules.newest <= 0);
    if (newestFirst.isEmpty() || rules.newest <= 0)
        return keep;
    const auto localDay = [&zone](const QDateTime& utc) {
        return (zone.isValid() ? utc.toTimeZone(zone) : utc.toLocalTime()).date();
    };
    // Weeks and months are counted back from the local day of the first entry, which
    // pruneRoomBackups makes the file just written.
    const QDate reference = localDay(newestFirst.first().name.utc);
    QSet<int> weeksTaken, monthsTaken;
    // Walking newest first, the first entry met in each week or month slot takes it, so each slot
    // keeps its newest backup; an entry from any day of the previous week gives daysBack 7, week
    // 1.
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        if (i < rules.newest)
            keep[i] = true;
        const QDate day = localDay(newestFirst[i].name.utc);
        // A backup named after the newest one belongs to no week or month
        // counted back from it.
        const qint64 daysBack = weekStart(day).daysTo(weekStart(reference));
        const int week = int(daysBack / 7);
        if (daysBack >= 0 && week < rules.weeks && !weeksTaken.contains(week)) {
            weeksTaken.insert(week);
            keep[i] = true;
        }
        // With months 3 and the reference in March, January gives 2 and is kept if no newer
        // January entry took that slot; the December before gives 3 and is not.
        const int month = monthNumber(reference) - monthNumber(day);
        if (month >= 0 && month < rules.months && !monthsTaken.contains(month)) {
            monthsTaken.insert(month);
            keep[i] = true;
        }
    }
    return keep;
}

PruneReport pruneRoomBackups(const QString& root, const QString& roomName, const QString& newest,
                             const KeepRules& rules, const QTimeZone& zone)
{
    PruneReport report;
    // With nothing to prune, the folder is not even listed.
    if (rules.newest <= 0)
        return report;
    QList<BackupEntry> entries = roomBackupEntries(root, roomName, zone);
    const QString newestPath = QFileInfo(newest).absoluteFilePath();
    const auto justWritten =
        std::find_if(entries.begin(), entries.end(), [&newestPath](const BackupEntry& e) {
            return QFileInfo(e.path).absoluteFilePath() == newestPath;
        });
    if (!newest.isEmpty() && justWritten != entries.end())
        std::rotate(entries.begin(), justWritten, justWritten + 1);
    const QList<bool> keep = keptBackups(entries, rules, zone);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (keep[i])
            continue;
        const QString& path = entries[i].path;
        QFile file(path);
        // A non-file is never removed: the || stops before remove, and the entry is reported as a
        // failure.
        if (!entries[i].isFile || !file.remove()) {
            report.failures << QCoreApplication::translate("Backupfiles",
                                                           "旧备份 %1 未能删除（%2）")
                                   .arg(path, entries[i].isFile ? file.errorString()
                                                                : QCoreApplication::translate(
                                                                      "Backupfiles", "不是文件"));
            continue;
        }
        // The record is removed only after its backup is; a record that cannot go is reported,
        // while the backup still counts as removed.
        report.removed << path;
        QFile record(backup::readRecordPath(path));
        if (record.exists() && !record.remove())
            report.failures << QCoreApplication::translate("Backupfiles",
                                                           "旧备份的记录 %1 未能删除（%2）")
                                   .arg(record.fileName(), record.errorString());
    }
    return report;
}

SavedBackup saveRoomBackup(const QString& root, const QString& roomName, const QByteArray& image,
                           const QDateTime& when, const FileWriter& write)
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
    const bool written =
        write ? write(path, image, &error) : platform::writeFileAtomically(path, image, &error);
    if (!written)
        return {
            {},
            QCoreApplication::translate("Backupfiles", "文件 %1 未能写入（%2）").arg(path, error)};
    QFile back(path);
    // Reading back compares the bytes on disk with the image; a failed open counts as a mismatch.
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != image) {
        back.close();
        QFile::remove(path);
        return {
            {},
            QCoreApplication::translate("Backupfiles", "文件 %1 写入后读回不符，已删除").arg(path)};
    }
    return {path, {}};
}

KeptBackup keepRoomBackup(const QString& root, const QString& roomName, const QByteArray& image,
                          const QDateTime& when, const KeepRules& rules, const FileWriter& write,
                          const QTimeZone& zone)
{
    KeptBackup kept;
    kept.saved = saveRoomBackup(root, roomName, image, when, write);
    // The saved path is passed as `newest`, so pruning treats it as the newest backup.
    if (kept.saved.ok())
        kept.pruned = pruneRoomBackups(root, roomName, kept.saved.path, rules, zone);
    return kept;
}

QString checkBackupRoot(const QString& root)
{
    const QString folder = QDir(root).filePath(QStringLiteral("Backups"));
    if (!QDir().mkpath(folder))
        return QCoreApplication::translate("Backupfiles", "无法建立文件夹 %1").arg(folder);
    // QTemporaryFile fills in XXXXXX with a unique name and deletes the file when `probe` goes out
    // of scope, so the test leaves nothing behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return QCoreApplication::translate("Backupfiles", "文件夹 %1 不可写入（%2）")
            .arg(folder, probe.errorString());
    return {};
}

} // namespace console::rooms
