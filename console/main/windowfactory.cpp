/*
 * Builds the console's window set in three steps. First comes the main window, which records
 * itself in its own registry. Then each other window is made as a child of the main window and
 * stored in that registry. Last comes the wiring between them, which reads the registry.
 * startConsole wraps these steps with opening the port and the final start-up step.
 */
#include "console/main/windowfactory.h"

#include "console/access/passwordwindow.h"
#include "console/access/readfirsthint.h"
#include "console/access/settingschoice.h"
#include "console/buttons/windows/buttoneditor.h"
#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/main/mainwindow.h"
#include "console/main/versiondialog.h"
#include "console/rooms/windows/roomtools.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/tv/channelpicker.h"
#include "console/tv/channelscan.h"
#include "console/tv/frequencyentry.h"
#include "console/video/capturesettings.h"
#include "console/video/videomonitor.h"
#include "console/wizards/codewizard.h"
#include "console/wizards/customwizard.h"
#include "console/wizards/templatewizard.h"

namespace console
{

namespace
{

std::unique_ptr<TForm1> createMainWindow(ConsoleContext& ctx)
{
    auto form1 = std::make_unique<TForm1>(ctx);
    // The main window registers itself first, so later steps find every window, the main one
    // included, in windows().
    form1->windows().Form1 = form1.get();
    return form1;
}

void createOtherWindows(ConsoleContext& ctx, TForm1& form1)
{
    TForm1* main = &form1;
    ConsoleWindows& w = form1.windows();
    w.fullscr = new Tfullscr(ctx, main);
    w.Setup = new TSetup(ctx, main);
    w.FormDlg = new TFormDlg(ctx, main);
    w.PinDao = new TPinDao(ctx, main);
    w.SetPinDao = new TSetPinDao(ctx, main);
    w.Ver = new TVer(ctx, main);
    w.Form8 = new TForm8(ctx, main);
    w.ScreenC = new TScreenC(ctx, main);
    w.Form10 = new TForm10(ctx, main);
    w.Chose = new TChose(ctx, main);
    w.Form12 = new TForm12(ctx, main);
    w.Form13 = new TForm13(ctx, main);
    w.MoyBtNa = new TMoyBtNa(ctx, main);
    w.frmChoseSetup = new TfrmChoseSetup(ctx, main);
    w.frmTishi = new TfrmTishi(ctx, main);
}

// Needs every pointer that createOtherWindows stored, so it must run after it.
void connectWindows(ConsoleContext& ctx, TForm1& form1)
{
    TForm1* main = &form1;
    ConsoleWindows& w = form1.windows();
    w.MoyBtNa->setPanels(main->panels());
    w.Setup->setWindows(main);
    QObject::connect(w.Setup, &TSetup::consoleTitleChanged, main, &QWidget::setWindowTitle);
    // Form12 and ScreenC are both handed Form10 as their monitor.
    w.Form12->setMonitor(w.Form10);
    w.ScreenC->setMonitor(w.Form10);
    new rooms::RoomTools(*main, ctx, main->Tools); // the main window's child, found with findChild
    connectSettingsEntry(*w.Form8, *w.frmChoseSetup, *w.frmTishi);
    QObject::connect(w.Form8, &TForm8::parameterEditorRequested, main,
                     &TForm1::openParameterEditor);
    QObject::connect(w.Form8, &TForm8::settingsModeRequested, main, &TForm1::enterSettingsMode);
    QObject::connect(w.frmTishi, &TfrmTishi::parameterEditorRequested, main,
                     &TForm1::openParameterEditor);
}

} // namespace

void connectSettingsEntry(TForm8& password, TfrmChoseSetup& choice, TfrmTishi& hint)
{
    // The password window is given the choice window. The choice window's request then shows the
    // password window and brings it to the front and into focus, even when it is already open.
    password.setSettingsChoice(&choice);
    QObject::connect(&choice, &TfrmChoseSetup::passwordWindowRequested, &password, [&password] {
        password.show();
        password.raise();
        password.activateWindow();
    });
    QObject::connect(&password, &TForm8::readFirstHintRequested, &hint, &QWidget::show);
}

std::unique_ptr<TForm1> createConsoleWindows(ConsoleContext& ctx)
{
    std::unique_ptr<TForm1> form1 = createMainWindow(ctx);
    createOtherWindows(ctx, *form1);
    connectWindows(ctx, *form1);
    return form1;
}

std::unique_ptr<TForm1> startConsole(ConsoleContext& ctx,
                                     const std::function<void(TForm1&)>& windowsMade)
{
    // The port is opened before any window exists; when it fails, the failure box is shown with no
    // parent, since there is no main window yet.
    const bool opened = ctx.link.openPort();
    if (!opened)
        TForm1::showConnectFailed(ctx, nullptr);
    std::unique_ptr<TForm1> form1 = createConsoleWindows(ctx);
    if (windowsMade)
        windowsMade(*form1);
    // finishStartUp is told whether the port opened and runs after `windowsMade`, so a caller's
    // hook sees every window before start-up finishes.
    form1->finishStartUp(opened);
    return form1;
}

} // namespace console
