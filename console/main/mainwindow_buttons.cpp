/*
 * Handles the main window's room-control clicks. A main button records its device number in the
 * shared state, captions and shows the device page, and then either opens the button editor in
 * settings mode or shows the sub-buttons and runs the stored commands. Sub-button clicks use the
 * recorded device as their page. A few IDs on the TV and video pages open dialogs or viewers
 * before their stored commands run. The fixed buttons send power frames, open help, the settings
 * chooser or the version dialog, minimise, or close.
 */
#include "console/access/passwordwindow.h"
#include "console/access/readfirsthint.h"
#include "console/access/settingschoice.h"
#include "console/buttons/windows/buttoneditor.h"
#include "console/buttons/windows/buttonpanels.h"
#include "console/buttons/commandlibrary.h"
#include "console/core/commands.h"
#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/main/mainwindow.h"
#include "console/main/versiondialog.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/tv/channelpicker.h"
#include "console/tv/channelscan.h"
#include "console/tv/frequencyentry.h"
#include "console/video/capturesettings.h"
#include "console/video/videomonitor.h"
#include "console/video/viewers.h"
#include "console/wizards/codewizard.h"
#include "console/wizards/customwizard.h"
#include "console/wizards/templatewizard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QToolButton>

// The main window's room-control handlers: device pages, their sub-buttons,
// the fixed buttons and the window menu.

namespace console
{

namespace
{

// Sub-button IDs with actions of their own on the TV and video pages.
constexpr int kRewind = 34, kPlay = 36, kPrevious = 39, kNext = 40, kStop = 41, kEject = 42;
// Pages are the device numbers mainButtonInv records, so kTvPage is the second main button and
// kVideoPage the tenth.
constexpr int kTvPage = 2, kVideoPage = 10;
// Devices 1 to 5 get the larger SpeedButton9 font and are announced to the video monitor as a
// source.
constexpr int kLastSourcePage = 5;
// Delay in milliseconds after launching a viewer, before the button's stored commands go out.
constexpr int kViewerStartMs = 100;

} // namespace

// Page 0 with the device number as the button ID addresses the main button itself. Pressing the
// fifth button therefore loads or runs (model, 0, 5, edition, TV module). The caption and page are
// set up before the settings-mode branch, so both paths show the same page.
void TForm1::mainButtonInv(int device)
{
    ConsoleState& s = m_ctx.state;
    s.CurrentDevice = device;
    const QString caption = m_panels->mainButton(device)->text();
    m_panels->Un_visbule_all_zi_button();
    GB1->setTitle(caption);
    GB1->show();
    if (device <= kLastSourcePage) {
        QFont f = m_panels->SpeedButton9->font();
        f.setPointSize(14);
        m_panels->SpeedButton9->setFont(f);
    }
    // In settings mode nothing is sent: the editor opens on the main button and the sub-buttons
    // are laid out for editing.
    if (inSettingsMode()) {
        if (TMoyBtNa* editor = m_windows.MoyBtNa) {
            editor->load_button_data({s.modelCode, 0, device, s.digitalEdition, s.tvModule});
            editor->showEditor();
        }
        m_panels->display_zi_button_onsetupmodel(s.modelCode, device, s.digitalEdition, s.tvModule);
        return;
    }
    m_panels->display_zi_button(s.modelCode, device, s.digitalEdition, s.tvModule);
    if (device <= kLastSourcePage)
        if (TForm10* monitor = m_windows.Form10)
            monitor->showSource(caption);
    runButtonCommands(0, device);
}

void TForm1::DvDButtonInv()
{
    mainButtonInv(1);
}
void TForm1::LuxiangButtonInv()
{
    mainButtonInv(2);
}
void TForm1::ZhanshiButtonInv()
{
    mainButtonInv(3);
}
void TForm1::LuyinButtonInv()
{
    mainButtonInv(4);
}
void TForm1::WaijieAVButtonInv()
{
    mainButtonInv(5);
}
void TForm1::ComPButtonInv()
{
    mainButtonInv(6);
}
void TForm1::NoteBButtonInv()
{
    mainButtonInv(7);
}
void TForm1::PrjectButtonInv()
{
    mainButtonInv(8);
}
void TForm1::HuanjingButtonInv()
{
    mainButtonInv(9);
}
void TForm1::JianshiButtonInv()
{
    mainButtonInv(10);
}
void TForm1::VolButtonInv()
{
    mainButtonInv(11);
}

// The page is the device of the last main button pressed. In settings mode a click only loads the
// editor with (model, page, ID, edition, TV module).
void TForm1::SubButtonClick(int ButtonID)
{
    ConsoleState& s = m_ctx.state;
    const int page = s.CurrentDevice;
    if (inSettingsMode()) {
        if (TMoyBtNa* editor = m_windows.MoyBtNa) {
            editor->load_button_data({s.modelCode, page, ButtonID, s.digitalEdition, s.tvModule});
            editor->showEditor();
        }
        return;
    }
    ConsoleWindows& w = m_windows;
    // These TV dialogs apply only when the TV module flag is 1; otherwise the IDs just run their
    // stored commands.
    if (page == kTvPage && s.tvModule == 1) {
        if (ButtonID == kRewind && w.Form12)
            m_ctx.dialogs.runModal(*w.Form12);
        else if (ButtonID == kStop && w.PinDao)
            m_ctx.dialogs.runModal(*w.PinDao);
        else if (ButtonID == kEject && w.SetPinDao)
            m_ctx.dialogs.runModal(*w.SetPinDao);
    } else if (page == kVideoPage) {
        TForm10* monitor = w.Form10;
        // Capture is stopped before the capture-settings dialog runs.
        if (ButtonID == kPlay) {
            if (monitor)
                monitor->StopCapture();
            if (w.ScreenC)
                m_ctx.dialogs.runModal(*w.ScreenC);
        } else if (ButtonID == kPrevious && monitor) {
            // Shows the monitor, moves to the next capture device, and starts capturing only if
            // that device reports it is usable.
            monitor->showMonitor();
            monitor->IncCaptureDev();
            if (monitor->VideoDeviceOK)
                monitor->StartToCapture();
        } else if (ButtonID == kNext && monitor) {
            monitor->StopCapture();
            monitor->close();
        } else if (ButtonID == kStop) {
            // The sleep gives the viewer time to start before the stored commands are sent.
            startViewer(m_ctx, this, Viewer::P);
            m_ctx.clock.sleep(kViewerStartMs);
        } else if (ButtonID == kEject) {
            startViewer(m_ctx, this, Viewer::N);
            send({module::Projector, command::ViewerSource, command::NetworkViewer});
            m_ctx.clock.sleep(kViewerStartMs);
        }
    }
    // The special actions do not replace the stored commands: every click outside settings mode
    // ends here.
    runButtonCommands(page, ButtonID);
}

void TForm1::runButtonCommands(int page, int ButtonID)
{
    const ConsoleState& s = m_ctx.state;
    if (CommandLibrary* library = m_ctx.commands.library())
        library->runButtonCommands({s.modelCode, page, ButtonID, s.digitalEdition, s.tvModule});
}

// Help is looked for under Help/ in the executable's folder. With HelpFile=manual.chm the path is
// ExeDir + "Help/manual.chm". An empty name or a path that is not a file shows the path and the
// Info.ini key to fill in.
void TForm1::SpeedButton22Click()
{
    const QString path = m_ctx.state.ExeDir + QStringLiteral("Help/") + m_helpFile;
    if (m_helpFile.isEmpty() || !QFileInfo(path).isFile()) {
        m_ctx.dialogs.message(
            this, QCoreApplication::translate("MainWindow",
                                              "找不到帮助文档：%1\r\n请在 Info.ini 的 [Option] "
                                              "HelpFile 中填写 Help 文件夹里的文档名。")
                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!m_ctx.shell.openDocument(path))
        m_ctx.dialogs.message(this, QCoreApplication::translate(
                                        "MainWindow",
                                        "打开帮助文档出错，错误是由于系统资源占用太多引起的。\r\n"
                                        "建议您关闭其它进程或选用配置更高的计算机！"));
}

// The chooser is shown without being modal and raised in case it is already open behind other
// windows.
void TForm1::SpeedButton23Click()
{
    if (QWidget* chooser = m_windows.frmChoseSetup) {
        chooser->show();
        chooser->raise();
    }
}

// Power on and power off each send one frame to the main module with data 1.
void TForm1::SpeedButton24Click()
{
    send({module::Main, command::PowerOn, 1});
}
void TForm1::SpeedButton25Click()
{
    send({module::Main, command::PowerOff, 1});
}
void TForm1::SpeedButton26Click()
{
    minimizeApplication();
}
void TForm1::SpeedButton27Click()
{
    close();
}
void TForm1::SpeedButton38Click()
{
    showVersionDialog();
}
void TForm1::N1Click()
{
    showVersionDialog();
}
void TForm1::N3Click()
{
    minimizeApplication();
}

// Every console window on show goes down with the main window, so that no
// editor or monitor is left standing alone on the desktop.
void TForm1::minimizeApplication()
{
    const ConsoleWindows& w = m_windows;
    QWidget* const others[] = {w.fullscr, w.Setup,  w.FormDlg, w.PinDao,        w.SetPinDao,
                               w.Ver,     w.Form8,  w.ScreenC, w.Form10,        w.Chose,
                               w.Form12,  w.Form13, w.MoyBtNa, w.frmChoseSetup, w.frmTishi};
    // Null entries are windows the factory did not make; hidden windows stay as they are.
    for (QWidget* o : others)
        if (o && o->isVisible())
            o->showMinimized();
    showMinimized();
}

void TForm1::showVersionDialog()
{
    if (TVer* ver = m_windows.Ver)
        m_ctx.dialogs.runModal(*ver);
}

} // namespace console
