// Where the backups of every room lie and how many are kept:
// <folder>/Backups/<room>/<room>-<YYYYMMDD-HHMMSS>.bak. No widgets.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace console::rooms
{

// <root>/Backups/<room's folder name>
[[nodiscard]] QString roomBackupFolder(const QString& root, const QString& roomName);

// A name for a new backup made at `when`; "-2", "-3" … are added when a file
// of that second is there already.
[[nodiscard]] QString newBackupPath(const QString& root, const QString& roomName,
                                    const QDateTime& when);

// The room's backups (files named as newBackupPath names them), newest first,
// as full paths. Other files in the folder are none of these.
[[nodiscard]] QStringList roomBackups(const QString& root, const QString& roomName);

// When the newest backup of the room was made, read from its name.
[[nodiscard]] std::optional<QDateTime> lastBackupTime(const QString& root, const QString& roomName);

struct SavedBackup {
    QString path;  // the file written, empty on failure
    QString error; // why nothing was written
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Writes a complete backup image (exactly 32768 bytes) as a new file of the
// room, in one step, and reads it back to check it. A wrong-sized image, a
// folder that cannot be made or a full disk leave no file.
[[nodiscard]] SavedBackup saveRoomBackup(const QString& root, const QString& roomName,
                                         const QByteArray& image, const QDateTime& when);

// Deletes the room's oldest backups beyond the newest `keep` (0 keeps all).
// Returns the reasons of files that could not be deleted.
QStringList pruneRoomBackups(const QString& root, const QString& roomName, int keep);

// Whether files can be made in <root>/Backups (made if missing); the reason when not.
[[nodiscard]] QString checkBackupRoot(const QString& root);

} // namespace console::rooms
