// ConsoleContext, what every console window is given: state, seams, settings files, the link.
#pragma once

#include "console/core/consolestate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/shell.h"

#include <QPointer>

namespace console
{

class CaptureDevices;
class ConsoleLink;
struct ConsoleCore;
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

// Built by the program entry (or a test) before the first window: one core
// and the seams its windows show through.
struct ConsoleContext {
    ConsoleContext(ConsoleCore& core, platform::Dialogs& dialogs, platform::Shell& shell,
                   CaptureDevices& capture);

    ConsoleState& state;
    platform::Clock& clock;
    platform::Dialogs& dialogs;
    platform::Shell& shell;
    // The line: send through it, register answer rows, observe its signals.
    ConsoleLink& link;
    // The computer's video capture devices (the video monitor's).
    CaptureDevices& capture;
    // The core's Info.ini and SetUpModel.ini, never null.
    platform::IniFile* InfoIni;
    platform::IniFile* SetUpModelIni;
    ConsoleWindows windows;
};

} // namespace console
