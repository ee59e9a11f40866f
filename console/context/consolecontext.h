// ConsoleContext, what every console window is given: state, seams, settings
// files, the link and the command store.
#pragma once

#include "console/buttons/commandstore.h"
#include "console/core/consolestate.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/shell.h"

namespace console
{

class CaptureDevices;
class ConsoleLink;
struct ConsoleCore;

// Built by the program entry (or a test) before the first window: one core
// and the seams its windows show through. It knows no window: the window
// factory makes the windows and connects those that need one another.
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
    // The command database and the button command library of this console.
    CommandStore commands;
};

} // namespace console
