// Module and command codes the console sends and decodes on the controller bus.
#pragma once

namespace console
{

// Which module on the bus a payload is for (byte 1 of a request, byte 1 of an answer).
namespace module
{
inline constexpr int Panel = 2;      // wall panel and system information
inline constexpr int Projector = 16; // projector, RS-232 codes, TV and infrared
inline constexpr int Switching = 17; // start-up state and signal switching
inline constexpr int Main = 20;      // the main controller
inline constexpr int Audio = 21;     // volumes
inline constexpr int MainAlias = 28; // answers in the main controller's group
} // namespace module

namespace command
{
// Any module: its firmware version; module 20's answer to it is the handshake.
inline constexpr int Version = 7;

// Module 20.
inline constexpr int PcPresence = 27; // parameter 1: the PC is here, 3: the PC leaves
inline constexpr int PcArrived = 1;
inline constexpr int PcLeaves = 3;
inline constexpr int Model = 28;
inline constexpr int PowerOn = 82;
inline constexpr int PowerOff = 83;

// Module 2.
inline constexpr int PanelInfo = 181;

// Module 21.
inline constexpr int SetVolume = 96;
inline constexpr int ReadVolume = 97;
inline constexpr int SetMicVolume = 100;
inline constexpr int ReadMicVolume = 101;

// Module 16.
inline constexpr int ViewerSource = 21; // parameter 106: the network viewer's source
inline constexpr int NetworkViewer = 106;

// Parameter editor: power and start-up parameters. A write command is
// answered by nothing; its read is answered with the same command code.
// Module 20.
inline constexpr int WriteAlarmSiren = 19;
inline constexpr int ReadAlarmSiren = 20;
inline constexpr int WriteAlarmLamp = 21;
inline constexpr int ReadAlarmLamp = 22;
inline constexpr int WriteOnDelay = 74; // port, seconds, 10
inline constexpr int ReadOnDelay = 75;  // port
inline constexpr int WriteOffDelay = 76;
inline constexpr int ReadOffDelay = 77;
inline constexpr int WritePowerOnMode = 84;
inline constexpr int ReadPowerOnMode = 85;
inline constexpr int WriteCommandLists = 86; // 60, then SG1 and SG2 rows
inline constexpr int ReadCommandLists = 87;
inline constexpr int WriteNonAtxPower = 91;
inline constexpr int ReadNonAtxPower = 92;
inline constexpr int TemplatePowerOn = 1; // parameter of PowerOn before the template wizard
// Module 17.
inline constexpr int WriteStartupChannels = 54;
inline constexpr int ReadStartupChannels = 55;
// Module 21.
inline constexpr int WriteStartupVolumes = 109;
inline constexpr int ReadStartupVolumes = 110;
// Module 16.
inline constexpr int WriteStartupTvChannel = 31;
inline constexpr int WriteFunctionLock = 44;
inline constexpr int ReadFunctionLock = 45;
inline constexpr int ReadStartupTvChannel = 47;

// Parameter editor: projector, RS-232 codes and infrared learning.
// Module 16.
inline constexpr int WriteKeyMode = 38; // mode, presses video→VGA, presses VGA→video
inline constexpr int ReadKeyMode = 39;
inline constexpr int WriteProjectorDetect = 40;
inline constexpr int ReadProjectorDetect = 41;
inline constexpr int WriteDetectTimes = 42; // switch-on, switch-off (0.1 s)
inline constexpr int ReadDetectTimes = 43;
inline constexpr int WritePortMode1 = 192; // parity · 16 + baud
inline constexpr int ReadPortMode1 = 193;
inline constexpr int WriteCodeRow = 196; // row size + 1, row, the row's bytes
inline constexpr int ReadCodeRow = 197;  // row; answered with row size + 1, row, bytes
inline constexpr int SendCodeRow = 198;  // row: the projector is sent that RS-232 code
inline constexpr int WritePortMode2 = 199;
inline constexpr int ReadPortMode2 = 200;
inline constexpr int WritePortMode3 = 202;
inline constexpr int ReadPortMode3 = 203;
inline constexpr int ReplayIrProjector = 16; // key code: the learned projector code
inline constexpr int IrLearnProgress = 0;    // answer: 0 learning
inline constexpr int IrLearn = 36;           // key code; answered 0 learned, 1 failed
inline constexpr int IrLearnSpecial = 37;
// Module 20.
inline constexpr int ReadLampCounter = 12; // answered with the seconds, high byte first
inline constexpr int WriteLampHigh = 13;
inline constexpr int WriteLampMiddle = 14;
inline constexpr int WriteLampLow = 15;
inline constexpr int WriteScreenLink = 89; // 0: the screen follows the projector's power
inline constexpr int ReadScreenLink = 90;
inline constexpr int ScreenDown = 67;      // parameter 69 (environment table)
inline constexpr int ScreenUp = 66;
inline constexpr int ScreenMoveParameter = 69;
// Module 2, as the command-driven screen link uses them.
inline constexpr int ScreenLinkProjectorSet = 170;   // 1: the user-defined projector set
inline constexpr int ScreenLinkProjectorTable = 176; // length, then the panel's projector rows

// Module 16: TV tuning.
inline constexpr int TvSelectChannel = 24; // parameter: the channel
inline constexpr int TvChannel = 25;       // answer: the channel the TV module is on
inline constexpr int TvTune = 30;          // parameters: frequency code, high byte first
inline constexpr int TvScan = 46;          // parameter: TvScanQuick or TvScanFull
inline constexpr int TvScanQuick = 1;
inline constexpr int TvScanFull = 0;
} // namespace command

} // namespace console
