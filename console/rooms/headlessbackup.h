// dovra --backup-rooms DIR: the backup of every room without a display, for
// a timer at night. One line per room as it ends, then a summary.
#pragma once

#include "console/rooms/roomrunner.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace platform
{
class Clock;
}

namespace console::rooms
{

struct HeadlessBackup {
    QString exeDir; // the console's folder: Rooms.ini, Info.ini, ports.ini
    // Backups go to <root>/Backups/<room>/. Empty: $DOVRA_BACKUP_DIR when
    // set, else Rooms.ini's BackupFolder, the room overview's folder.
    QString root;
    int jobs = 8;      // lines open at once
    QStringList rooms; // names of the rooms to back up; empty: every room
};

// Exit codes of the headless backup.
enum HeadlessExit { AllBackedUp = 0, SomeFailed = 1, BadUsage = 2, FolderBusy = 3 };

// The variable that names the folder when the command line names none.
inline constexpr char kBackupDirVariable[] = "DOVRA_BACKUP_DIR";

// Where a run goes, and why there: the command line's folder, else
// $DOVRA_BACKUP_DIR, else the folder of Rooms.ini (the default when it names none).
struct HeadlessFolder {
    enum class From { CommandLine, Environment, RoomList };
    QString root;
    From from = From::RoomList;
};
[[nodiscard]] HeadlessFolder headlessBackupFolder(const HeadlessBackup& request,
                                                  const RoomList& list);

// What the run works with: the real clock and lines, or a test's.
struct HeadlessSeams {
    platform::Clock& clock;
    RoomRunner::PortFactory ports;
    std::function<QDateTime()> wallClock; // empty: the system's
};

// Runs the backup in the running QCoreApplication's event loop: takes the
// folder's lock (waiting for a run under way, see BackupFolderLock), backs up,
// prunes. SIGINT and SIGTERM cancel it cleanly (the rooms under way leave no file).
int runHeadlessBackup(const HeadlessBackup& request, QTextStream& out, QTextStream& err);
int runHeadlessBackup(const HeadlessBackup& request, QTextStream& out, QTextStream& err,
                      const HeadlessSeams& seams);

} // namespace console::rooms
