#include "busframe/lineport.h"
#include "cardtool/link/cardcontext.h"
#include "cardtool/link/settingskeys.h"
#include "cardtool/main/windowfactory.h"
#include "platform/clock.h"
#include "platform/widgets/deferredicon.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fontwarmup.h"
#include "platform/language.h"
#include "platform/paths.h"
#include "platform/widgets/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    // --help, --version and the folder of the files are settled before any window.
    const platform::StartDecision start =
        platform::prepareStart(argc, argv, platform::cardToolFiles(),
                               QStringLiteral("读卡器设置软件: the classroom card-reader tool."));
    if (!start.run && !(start.windowed && platform::displayAvailable()))
        return start.exitCode;
    if (!start.run) {
        // A windowed start whose folder cannot be used says so in a box too.
        QApplication app(argc, argv);
        platform::installLanguage(app, start.exeDir + cardtool::keys::kCardFileName,
                                  QStringLiteral("tagrel"));
        QApplication::setApplicationName(QCoreApplication::translate("CardMain", "读卡器设置软件"));
        platform::QtDialogs dialogs;
        return platform::endUnrunStart(start, dialogs);
    }

    // Fontconfig loads on a second thread while Qt connects to the display.
    platform::FontconfigWarmup fonts;
    QApplication app(argc, argv);
    // The main window's menu bar makes its overflow arrow when first shown.
    platform::useDeferredArrowsStyle();
    platform::installLanguage(app, start.exeDir + cardtool::keys::kCardFileName,
                              QStringLiteral("tagrel"));
    // The name, not the display name: Qt would append a display name to every caption.
    QApplication::setApplicationName(QCoreApplication::translate("CardMain", "读卡器设置软件"));

    cardtool::CardState state;
    state.ExeDir = start.exeDir;
    busframe::LinePort port;
    platform::RealClock clock;
    platform::showBusyCursorWhileSleeping(clock);
    platform::QtDialogs dialogs;
    // The link exists before any window, so no answer can reach a window that
    // is not there yet.
    cardtool::CardLink link(state, port, clock);
    cardtool::CardContext ctx(link, dialogs);
    cardtool::CardWindows windows;
    fonts.wait();
    const std::unique_ptr<cardtool::TfrmMain> main = cardtool::createMainWindow(ctx, windows);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        main->move(screen->availableGeometry().center() - main->rect().center());
    main->showStartGrid();
    main->show();
    // The other windows start hidden, and nothing reaches them before the
    // port search below runs the event loop: they are made once the main
    // window is on its way to the screen.
    cardtool::createOtherWindows(ctx, *main);
    main->connectAtStart();
    return QApplication::exec();
}
