#pragma once

#include <QString>

namespace console {

// Process-wide state of the console, with its start values. One object per
// run, owned by the program entry and handed to every window by reference.
struct ConsoleState {
    bool HandshakePending = true;
    bool Connected = false;
    bool SecurityFirmware = false;
    int ConXH = 0;
    int ShumaInt = 0;
    int TVInt = 0;
    bool IsBrenik = false;
    bool FirstPanelInfo = true;
    bool BigPanel = true;
    bool AluPanel = false;
    bool PanelInfoSeen = false;
    bool VolumeSetPending = false;
    bool SetupOpen = false;
    int CmdDelay = 0;

    int ComNumber = 0;
    QString ExeDir; // with a trailing '/'
};

} // namespace console
