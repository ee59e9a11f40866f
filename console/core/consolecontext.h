// ConsoleContext, what every console window is given: state, seams, settings files, the link.
#pragma once

#include "console/core/consolestate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/shell.h"

#include <QPointer>
#include <memory>

namespace console
{

class CaptureDevices;
class ConsoleLink;
class TForm1;
class Tfullscr;
class TSetup;
class TFormDlg;
class TPinDao;
class TSetPinDao;
class TVer;
class TForm8;
class TScreenC;
class TForm10;
class TChose;
class TForm12;
class TForm13;
class TMoyBtNa;
class TfrmChoseSetup;
class TfrmTishi;

// The console's windows, each created once at start in this order by the
// window factory. A pointer is null until its window exists and again once it
// has been destroyed.
struct ConsoleWindows {
    QPointer<TForm1> Form1;
    QPointer<Tfullscr> fullscr;
    QPointer<TSetup> Setup;
    QPointer<TFormDlg> FormDlg;
    QPointer<TPinDao> PinDao;
    QPointer<TSetPinDao> SetPinDao;
    QPointer<TVer> Ver;
    QPointer<TForm8> Form8;
    QPointer<TScreenC> ScreenC;
    QPointer<TForm10> Form10;
    QPointer<TChose> Chose;
    QPointer<TForm12> Form12;
    QPointer<TForm13> Form13;
    QPointer<TMoyBtNa> MoyBtNa;
    QPointer<TfrmChoseSetup> frmChoseSetup;
    QPointer<TfrmTishi> frmTishi;
};

// Built by the program entry (or a test) before the first window.
struct ConsoleContext {
    ConsoleState& state;
    platform::Clock& clock;
    platform::Dialogs& dialogs;
    platform::Shell& shell;
    // The line: send through it, register answer rows, observe its signals.
    ConsoleLink& link;
    // The computer's video capture devices (the video monitor's).
    CaptureDevices& capture;
    // Info.ini and SetUpModel.ini beside the executable, open for the whole run.
    std::unique_ptr<platform::IniFile> InfoIni;
    std::unique_ptr<platform::IniFile> SetUpModelIni;
    ConsoleWindows windows;
};

} // namespace console
