// ConsoleCore, everything one controller line needs apart from the windows.
#pragma once

#include "console/core/consolelink.h"
#include "console/core/consolestate.h"
#include "platform/inifile.h"

#include <QString>
#include <memory>

namespace busframe
{
class SerialPort;
}

namespace platform
{
class Clock;
}

namespace console
{

// One controller's core: its state, its settings files in one folder and its
// link (sender, handshake, answer table) on its own port.
// Cores share nothing, so one process can hold one per line. Built before
// the windows that use it; nothing is opened on the line until
// link.open(), and the command database opens on its first use.
struct ConsoleCore {
    // `exeDir`: the folder of Info.ini, SetUpModel.ini and Data/Sysdata.db;
    // empty for the executable's own.
    ConsoleCore(busframe::SerialPort& port, platform::Clock& clock, const QString& exeDir);
    ConsoleCore(const ConsoleCore&) = delete;
    ConsoleCore& operator=(const ConsoleCore&) = delete;

    busframe::SerialPort& port;
    platform::Clock& clock;
    ConsoleState state;
    // Info.ini and SetUpModel.ini of exeDir, open for the core's life.
    platform::IniFile InfoIni;
    platform::IniFile SetUpModelIni;
    ConsoleLink link;
};

// The core of the line on `port`, with its files in `exeDir`.
[[nodiscard]] std::unique_ptr<ConsoleCore>
createConsoleCore(busframe::SerialPort& port, platform::Clock& clock, const QString& exeDir);

} // namespace console
