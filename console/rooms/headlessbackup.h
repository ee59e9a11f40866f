// dovra --backup-rooms DIR: the backup of every room without a display, for
// a timer at night. One line per room as it ends, then a summary.
#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace console::rooms
{

struct HeadlessBackup {
    QString exeDir;    // the console's folder: Rooms.ini, Info.ini, ports.ini
    QString root;      // backups go to <root>/Backups/<room>/
    int jobs = 8;      // lines open at once
    QStringList rooms; // names of the rooms to back up; empty: every room
};

// Exit codes of the headless backup.
enum HeadlessExit { AllBackedUp = 0, SomeFailed = 1, BadUsage = 2 };

// Runs the backup in the running QCoreApplication's event loop. SIGINT and
// SIGTERM cancel it cleanly (the rooms under way leave no file).
int runHeadlessBackup(const HeadlessBackup& request, QTextStream& out, QTextStream& err);

} // namespace console::rooms
