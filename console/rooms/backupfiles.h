// Where the backups of every room lie, how they are named and which of them
// are kept: <folder>/Backups/<room>/<room>-<YYYYMMDD>T<HHMMSS>Z.bak, stamped
// in UTC; files named <room>-<YYYYMMDD-HHMMSS>.bak in local time, as earlier
// versions named them, are listed, restored and pruned alike. No widgets.
#pragma once

#include "console/rooms/roomlist.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <optional>

namespace console::rooms
{

// <root>/Backups/<room's folder name>
[[nodiscard]] QString roomBackupFolder(const QString& root, const QString& roomName);

// What a backup's file name says.
struct BackupName {
    QDateTime utc;          // when it was made
    int n = 1;              // 2, 3 … for further files of one second
    bool localForm = false; // the older name, stamped in local time
};

// Reads the name of one of the room's backups (`folderName` as roomFolderName
// gives it); nothing for any other name. A stamp of the older form is local
// time in `zone`.
[[nodiscard]] std::optional<BackupName>
parseBackupName(const QString& fileName, const QString& folderName, const QTimeZone& zone);

// When the backup file at `path` of the room was made, read from its name
// (an older name as local time of this system).
[[nodiscard]] std::optional<QDateTime> backupFileTime(const QString& path, const QString& roomName);

// The instant a wall-clock time of `zone` names. A time of the hour that comes
// twice when summer time ends is its first pass; a time that never was (the
// hour skipped when it begins) is read with the offset before the change.
[[nodiscard]] QDateTime localStampToUtc(QDate date, QTime time, const QTimeZone& zone);

// A path for a new backup made at `when`, named by its UTC time; "-2", "-3" …
// are added when a file of that second is there already.
[[nodiscard]] QString newBackupPath(const QString& root, const QString& roomName,
                                    const QDateTime& when);

// An entry of a room's folder named as a backup.
struct BackupEntry {
    QString path;
    BackupName name;
    bool isFile = true; // false: something else (a folder) under a backup's name
};

// Every entry of the room's folder named as a backup, in either form, newest
// first: by UTC time, then by number. Other files are none of these.
[[nodiscard]] QList<BackupEntry>
roomBackupEntries(const QString& root, const QString& roomName,
                  const QTimeZone& zone = QTimeZone::systemTimeZone());

// The room's backup files, newest first, as full paths.
[[nodiscard]] QStringList roomBackups(const QString& root, const QString& roomName,
                                      const QTimeZone& zone = QTimeZone::systemTimeZone());

// When the newest backup of the room was made (UTC), read from its name.
[[nodiscard]] std::optional<QDateTime>
lastBackupTime(const QString& root, const QString& roomName,
               const QTimeZone& zone = QTimeZone::systemTimeZone());

// A backup's time as the windows and the printed lines show it: local time.
[[nodiscard]] QString backupTimeText(const QDateTime& when);

// For entries newest first: whether each is kept.
[[nodiscard]] QList<bool> keptBackups(const QList<BackupEntry>& newestFirst, const KeepRules& rules,
                                      const QTimeZone& zone);

struct PruneReport {
    QStringList removed;  // paths deleted
    QStringList failures; // why an entry that was to go is still there
    [[nodiscard]] bool ok() const { return failures.isEmpty(); }
};

// Deletes the room's backups the rules do not keep, with the quick-backup
// record ("<file>.quick") of each. `newest` (the file just written) counts as
// the newest whatever its name says, so a clock set back never prunes it.
// Only entries named as backups are touched.
PruneReport pruneRoomBackups(const QString& root, const QString& roomName, const QString& newest,
                             const KeepRules& rules,
                             const QTimeZone& zone = QTimeZone::systemTimeZone());

struct SavedBackup {
    QString path;  // the file written, empty on failure
    QString error; // why nothing was written
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// How a file reaches the disk: whole or not at all; false with the reason.
using FileWriter =
    std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;

// Writes a complete backup image (exactly 32768 bytes) as a new file of the
// room, in one step (through `write`; empty: atomically), and reads it back to
// check it. A wrong-sized image, a folder that cannot be made, a full disk or
// a file that reads back otherwise leave no file.
[[nodiscard]] SavedBackup saveRoomBackup(const QString& root, const QString& roomName,
                                         const QByteArray& image, const QDateTime& when,
                                         const FileWriter& write = {});

struct KeptBackup {
    SavedBackup saved;
    PruneReport pruned; // empty when nothing was saved: nothing is pruned then
};

// A new backup of the room, then the pruning of the older ones.
[[nodiscard]] KeptBackup keepRoomBackup(const QString& root, const QString& roomName,
                                        const QByteArray& image, const QDateTime& when,
                                        const KeepRules& rules, const FileWriter& write = {},
                                        const QTimeZone& zone = QTimeZone::systemTimeZone());

// Whether files can be made in <root>/Backups (made if missing); the reason when not.
[[nodiscard]] QString checkBackupRoot(const QString& root);

} // namespace console::rooms
