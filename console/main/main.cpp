#include "busframe/lineport.h"
#include "console/buttons/mdbimport.h"
#include "console/main/consolesession.h"
#include "console/main/mainwindow.h"
#include "console/rooms/headlessbackup.h"
#include "console/video/systemcapture.h"
#include "platform/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fontwarmup.h"
#include "platform/language.h"
#include "platform/lockedport.h"
#include "platform/ownerlock.h"
#include "platform/paths.h"
#include "platform/widgets/shell.h"
#include "platform/widgets/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // --help, --version and the folder of the files are settled before any window.
    const platform::StartDecision start =
        platform::prepareStart(argc, argv, platform::consoleFiles(),
                               QStringLiteral("多媒体中央控制系统: the classroom AV console."));
    if (!start.run && !(start.windowed && platform::displayAvailable()))
        return start.exitCode;
    if (!start.run) {
        // A windowed start whose folder cannot be used says so in a box too.
        QApplication app(argc, argv);
        platform::installLanguage(app, start.exeDir + QStringLiteral("Info.ini"),
                                  QStringLiteral("dovra"));
        QApplication::setApplicationName(QCoreApplication::translate("Main", "多媒体中央控制系统"));
        platform::QtDialogs dialogs;
        return platform::endUnrunStart(start, dialogs);
    }
    if (!start.importMdb.isEmpty()) {
        // Only the import: no display needed.
        QCoreApplication app(argc, argv);
        platform::installLanguage(app, start.exeDir + QStringLiteral("Info.ini"),
                                  QStringLiteral("dovra"));
        QTextStream out(stdout), err(stderr), in(stdin);
        return console::mdbimport::runCommand(
            {start.importMdb, start.exeDir + QStringLiteral("Data/Sysdata.db"),
             start.importReplace ? console::cmdcsv::Mode::Replace : console::cmdcsv::Mode::Merge,
             start.importYes},
            out, err, in);
    }

    if (start.backupRoomsAsked) {
        // The nightly backup of every room: no display needed.
        QCoreApplication app(argc, argv);
        platform::installLanguage(app, start.exeDir + QStringLiteral("Info.ini"),
                                  QStringLiteral("dovra"));
        QTextStream out(stdout), err(stderr);
        platform::OwnerLock::setProgramName(QStringLiteral("dovra --backup-rooms"));
        return console::rooms::runHeadlessBackup(
            {start.exeDir, start.backupRooms, start.backupJobs, start.backupRoomNames}, out, err);
    }

    // Fontconfig loads on a second thread while Qt connects to the display.
    platform::FontconfigWarmup fonts;
    QApplication app(argc, argv);
    platform::installLanguage(app, start.exeDir + QStringLiteral("Info.ini"),
                              QStringLiteral("dovra"));
    // The application's own title (task bar, message boxes without a title of
    // their own). Set as the name, not the display name: Qt appends a display
    // name to every window caption, and each caption must read as set.
    QApplication::setApplicationName(QCoreApplication::translate("Main", "多媒体中央控制系统"));

    platform::RealClock clock;
    platform::showBusyCursorWhileSleeping(clock);
    platform::QtDialogs dialogs;
    platform::DesktopShell shell;
    platform::LockedPort port(std::make_unique<busframe::LinePort>());
    const std::unique_ptr<console::CaptureDevices> capture = console::createSystemCaptureDevices();
    fonts.wait();
    // Core and windows, built again for each room the user opens.
    console::ConsoleSession session({clock, dialogs, shell, *capture}, port, start.exeDir);
    console::TForm1& form1 = session.start();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form1.move(screen->availableGeometry().center() - form1.rect().center());
    form1.show();
    return QApplication::exec();
}
