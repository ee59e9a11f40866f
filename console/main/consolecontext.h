#pragma once

#include "busframe/frame.h"
#include "console/link/dispatcher.h"
#include "console/main/consolestate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/shell.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QDialog;

namespace console
{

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

// The console's windows, each created once at start in this order and kept
// for the whole run. A pointer stays null until its window is created.
struct ConsoleWindows {
    TForm1* Form1 = nullptr;
    Tfullscr* fullscr = nullptr;
    TSetup* Setup = nullptr;
    TFormDlg* FormDlg = nullptr;
    TPinDao* PinDao = nullptr;
    TSetPinDao* SetPinDao = nullptr;
    TVer* Ver = nullptr;
    TForm8* Form8 = nullptr;
    TScreenC* ScreenC = nullptr;
    TForm10* Form10 = nullptr;
    TChose* Chose = nullptr;
    TForm12* Form12 = nullptr;
    TForm13* Form13 = nullptr;
    TMoyBtNa* MoyBtNa = nullptr;
    TfrmChoseSetup* frmChoseSetup = nullptr;
    TfrmTishi* frmTishi = nullptr;
};

// What every console window is given: the shared state, the seams, the
// settings files and the main window's sender. Built by the program entry
// (or a test) before the first window.
struct ConsoleContext {
    ConsoleState& state;
    platform::Clock& clock;
    platform::Dialogs& dialogs;
    platform::Shell& shell;
    // Info.ini and SetUpModel.ini beside the executable, open for the whole run.
    std::unique_ptr<platform::IniFile> InfoIni;
    std::unique_ptr<platform::IniFile> SetUpModelIni;
    // The main window's SendComm: frames the first `count` bytes, writes, logs
    // and waits CmdDelay. Set when the main window is created.
    std::function<void(std::span<const quint8> data, int count)> SendComm;
    ConsoleWindows windows;

    // The receive dispatcher's answer table; each window adds its own rows
    // when it is created.
    Dispatcher dispatcher;

    // The parameter editor's status label (text shown and repainted at once).
    // Set by the editor when it is created; the dispatcher and CommDatainv
    // write through it.
    std::function<void(const QString& text)> SetupStatus;
    // Run by the main window's ChangeAboutConXH after it adapted itself, so
    // other windows set their controls, limits and tables for the model.
    std::vector<std::function<void()>> ModelAdapters;
    // Run by the panel-information answer after the main window took its part
    // (material and label); `first` is true for the first answer since start.
    std::vector<std::function<void(const busframe::AnswerView& answer, bool first)>>
        PanelInfoListeners;
    // Shows a window modally; a test sets it to answer instead of blocking.
    // Null: QDialog::exec.
    std::function<void(QDialog& dialog)> RunModal;

    void send(std::initializer_list<int> payload)
    {
        QByteArray p;
        for (int v : payload)
            p.append(static_cast<char>(v & 0xFF));
        if (SendComm)
            SendComm(
                {reinterpret_cast<const quint8*>(p.constData()), static_cast<size_t>(p.size())},
                static_cast<int>(p.size()));
    }
};

} // namespace console
