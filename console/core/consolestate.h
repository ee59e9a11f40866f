#pragma once

#include <QString>

namespace console
{

// Process-wide state of the console, with its start values. One object per
// run, owned by the program entry and handed to every window by reference.
struct ConsoleState {
    bool HandshakePending = true;
    bool Connected = false;
    bool SecurityFirmware = false;
    int modelCode = 0;
    int digitalEdition = 0;
    int tvModule = 0;
    bool brenikVariant = false;
    bool FirstPanelInfo = true;
    bool BigPanel = true;
    bool AluPanel = false;
    bool PanelInfoSeen = false;
    bool VolumeSetPending = false;
    bool SetupOpen = false;
    int CmdDelay = 0;

    int ComNumber = 0;
    QString ExeDir; // with a trailing '/'

    // The parameter editor's read watch: a read is under way and the seconds
    // counted since it started.
    bool ReadPending = false;
    int ReadTicks = 0;

    // Panel-information requests sent again by the main window's Timer1.
    int PanelInfoRetries = 0;
    // Capture settings of the video monitor, read at start from [Video].
    int VideoDev = 0;
    int VideoFormat = 1;
    int MixDevF = 0;

    // Device page on show in the main window (0 before the first choice).
    int CurrentDevice = 0;
};

} // namespace console
