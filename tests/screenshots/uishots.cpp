// Pictures of the windows for the README: builds a program's windows with the
// program's own factories on the real line (busim, through ports.ini in the
// given folder), in the language its settings file chooses, and writes PNGs.
//
//   uishots dovra  EXEDIR OUTDIR SUFFIX   main window and every editor tab
//   uishots tagrel EXEDIR OUTDIR SUFFIX   card tool main window, after a card read
//
// Dialogs are answered by the scripted double, so nothing modal blocks.

#include "busframe/lineport.h"
#include "cardtool/link/cardcontext.h"
#include "cardtool/link/settingskeys.h"
#include "cardtool/main/mainwindow.h"
#include "cardtool/main/windowfactory.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/rooms/windows/roomoverview.h"
#include "console/rooms/windows/roomtools.h"
#include "console/setup/parametereditor.h"
#include "console/video/systemcapture.h"
#include "platform/clock.h"
#include "platform/language.h"
#include "platform/widgets/shell.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <functional>

namespace
{

QTextStream err(stderr);

// Runs the event loop until `done` holds or `ms` pass.
void waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

bool save(QWidget* w, const QString& path)
{
    w->raise();
    w->activateWindow();
    settle(300);
    const bool ok = w->grab().save(path);
    err << (ok ? "wrote " : "cannot write ") << path << Qt::endl;
    return ok;
}

// A name for the picture of editor tab `index`.
QString tabFile(int index)
{
    static const char* const names[console::TSetup::kTabCount] = {
        "general",     "power-delays", "startup",         "onoff",       "projector", "panel",
        "toggles",     "device-keys",  "panel-projector", "environment", "tv",        "rs232",
        "ir-learning", "wizards",      "backup",          "switching",   "security"};
    return QStringLiteral("editor-%1-%2")
        .arg(index + 1, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(names[index]));
}

// The room overview after a check of every room.
bool roomOverviewShot(console::TForm1& form, const QString& out, const QString& suffix)
{
    auto* tools = form.findChild<console::rooms::RoomTools*>();
    if (!tools)
        return false;
    tools->openOverview();
    console::rooms::RoomOverview* overview = tools->overview();
    overview->CheckButton->click();
    waitFor([&] { return !overview->runner().isRunning(); }, 20000);
    overview->RoomTable->selectRow(0);
    settle(300);
    return save(overview, out + QStringLiteral("/rooms-overview-%1.png").arg(suffix));
}

int consoleShots(const QString& exeDir, const QString& out, const QString& suffix)
{
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    platform::DesktopShell shell;
    busframe::LinePort port;
    console::ConsoleCore core(port, clock, exeDir);
    const console::ConsoleState& state = core.state;
    const std::unique_ptr<console::CaptureDevices> capture = console::createSystemCaptureDevices();
    console::ConsoleContext ctx(core, dialogs, shell, *capture);
    std::unique_ptr<console::TForm1> form = console::createConsoleWindows(ctx);
    form->startUp();
    form->show();
    waitFor([&] { return state.Connected && state.modelCode != 0; }, 15000);
    settle(1500); // the rest of the start-up conversation (panel, volumes)
    if (!state.Connected)
        err << "the console did not connect" << Qt::endl;
    bool ok = save(form.get(), out + QStringLiteral("/console-main-%1.png").arg(suffix));

    console::TSetup* editor = form->windows().Setup;
    if (!editor)
        return 1;
    editor->show();
    for (int i = 0; i < editor->PageControl1->count(); ++i) {
        editor->PageControl1->setCurrentIndex(i);
        settle(400);
        ok = save(editor, out + QStringLiteral("/%1-%2.png").arg(tabFile(i), suffix)) && ok;
    }
    editor->hide();
    if (QFile::exists(exeDir + QStringLiteral("Rooms.ini")))
        ok = roomOverviewShot(*form, out, suffix) && ok;
    return ok ? 0 : 1;
}

int cardShots(const QString& exeDir, const QString& out, const QString& suffix)
{
    cardtool::CardState state;
    state.ExeDir = exeDir;
    busframe::LinePort port;
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    cardtool::CardLink link(state, port, clock);
    cardtool::CardContext ctx(link, dialogs);
    cardtool::CardWindows windows;
    const std::unique_ptr<cardtool::TfrmMain> main = cardtool::createCardWindows(ctx, windows);
    main->showStartGrid();
    main->show();
    main->connectAtStart();
    waitFor([&] { return state.Connected; }, 15000);
    settle(500);
    if (!state.Connected)
        err << "the card tool did not connect" << Qt::endl;
    main->Button5->click(); // read the cards into the grid
    settle(3000);
    return save(main.get(), out + QStringLiteral("/cardtool-main-%1.png").arg(suffix)) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        err << "usage: uishots dovra|tagrel EXEDIR OUTDIR SUFFIX" << Qt::endl;
        return 2;
    }
    const bool console = args[1] == QLatin1String("dovra");
    QString exeDir = QDir(args[2]).absolutePath() + QLatin1Char('/');
    const QString out = QDir(args[3]).absolutePath();
    QDir().mkpath(out);
    const QString settings =
        exeDir + (console ? QStringLiteral("Info.ini") : cardtool::keys::kCardFileName);
    platform::installLanguage(app, settings, args[1]);
    QApplication::setApplicationName(
        console ? QCoreApplication::translate("Main", "多媒体中央控制系统")
                : QCoreApplication::translate("CardMain", "读卡器设置软件"));
    return console ? consoleShots(exeDir, out, args[4]) : cardShots(exeDir, out, args[4]);
}
