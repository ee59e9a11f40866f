#pragma once

#include "platform/programfolder.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace platform
{

class RealClock;

class Dialogs;

// The version of both programs, as the build sets it.
[[nodiscard]] QString programVersion();

// What the command line asks for.
struct CommandLine {
    bool run = true;  // false: the request was answered (help, version) or refused
    int exitCode = 0; // when !run: 0 after --help/--version, 2 for a bad command line
    QString portableDir;
    bool showFolder = false; // --show-folder: print the folder of the files, then exit
    // --import-mdb FILE [--replace] [--yes]: import an old Sysdata.mdb, then exit.
    QString importMdb;
    bool importReplace = false;
    bool importYes = false;
    // --backup-rooms [DIR] [--jobs N] [--rooms NAME,NAME]: back up every room,
    // then exit. Without DIR (empty) the run finds its folder itself.
    bool backupRoomsAsked = false;
    QString backupRooms;
    int backupJobs = 8;
    QStringList backupRoomNames;
};

// Reads `arguments` (the program's name first): --help and --version print to
// `out`, a bad command line prints its error to `err`; --portable DIR names a
// folder to run from; --show-folder asks for the folder of the files. The options Qt's GUI
// understands (-platform, -style, ...) are accepted and left to QApplication. Needs no display.
// `offersMdbImport` (the console) also takes its command-line tools: --import-mdb and
// --backup-rooms.
[[nodiscard]] CommandLine parseCommandLine(const QStringList& arguments, const QString& program,
                                           const QString& summary, QTextStream& out,
                                           QTextStream& err, bool offersMdbImport = false);

struct StartDecision {
    bool run = true;
    int exitCode = 0; // when !run
    // The folder of the program's files could not be made ready (first start
    // on a full disk or a read-only home): the folder and why, and whether the
    // run would have opened windows (else it was --show-folder, --import-mdb
    // or --backup-rooms, which say it on standard error only).
    QString failedFolder;
    QString failureReason;
    bool windowed = false;
    QString exeDir;    // the folder of the program's files, with a trailing '/'
    QString importMdb; // when set: import this file into the folder's database instead of running
    bool importReplace = false;
    bool importYes = false;
    bool backupRoomsAsked = false; // back up the rooms instead of running
    QString backupRooms;           // into this folder; empty: the run finds its folder
    int backupJobs = 8;
    QStringList backupRoomNames;
};

// The decision itself, on given arguments (the program's name first) and
// folders: reads the command line, chooses the folder and prepares it.
// Messages go to `out` and `err`; a folder that cannot be prepared is named
// there with the reason, and the run ends with exit code 1.
[[nodiscard]] StartDecision decideStart(const QStringList& arguments, const ProgramFiles& files,
                                        const QString& summary, FolderInputs inputs,
                                        QTextStream& out, QTextStream& err);

// Everything a program does before its QApplication exists: decideStart() on
// the process's command line and folders, and names the program's menu entry
// for the desktop. Messages go to standard output and standard error.
[[nodiscard]] StartDecision prepareStart(int& argc, char* argv[], const ProgramFiles& files,
                                         const QString& summary);

// What a windowed start shows when its folder cannot be used: the folder and
// the reason, in the user's language.
[[nodiscard]] QString folderFailureText(const StartDecision& decision);

// Whether a window can be shown: the environment names a display server or a
// Qt platform. Without one, a failed start only says so on standard error.
[[nodiscard]] bool displayAvailable();

// Ends a start that did not run: a windowed one whose folder could not be
// prepared says so in a message box as well (it may have been started from
// the desktop's menu, where nobody reads standard error). Gives the exit code.
int endUnrunStart(const StartDecision& decision, Dialogs& dialogs);

// The busy cursor over the program's windows during the clock's long sleeps.
void showBusyCursorWhileSleeping(RealClock& clock);

} // namespace platform
