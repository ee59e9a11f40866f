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

// Parameter editor: the wall panel (module 2). A write is answered by
// nothing; its read (the next code) answers the stored value.
inline constexpr int PanelWriteBeep = 160;
inline constexpr int PanelReadBeep = 161;
inline constexpr int PanelWriteMonitorSwitch = 162;
inline constexpr int PanelReadMonitorSwitch = 163;
inline constexpr int PanelWriteTwoState = 164; // 29, then one byte per key
inline constexpr int PanelReadTwoState = 165;
inline constexpr int PanelWriteDeviceSet = 166;
inline constexpr int PanelReadDeviceSet = 167;
inline constexpr int PanelWriteEnvironmentSet = 168;
inline constexpr int PanelReadEnvironmentSet = 169;
inline constexpr int PanelWriteProjectorSet = 170;
inline constexpr int PanelReadProjectorSet = 171;
inline constexpr int PanelWriteDeviceSwitch = 172; // byte count, then the table
inline constexpr int PanelReadDeviceSwitch = 173;
inline constexpr int PanelWriteEnvironment = 174;
inline constexpr int PanelReadEnvironment = 175;
inline constexpr int PanelWriteProjector = 176;
inline constexpr int PanelReadProjector = 177;
inline constexpr int PanelWriteStartupDevice = 180; // read back with PanelInfo
inline constexpr int PanelWriteSystemOffBeep = 182;
inline constexpr int PanelReadSystemOffBeep = 183;

// Parameter editor: signal priority and security. Module 17.
inline constexpr int WritePrioritySelector = 58; // 255 the default table, 0 the user table
inline constexpr int ReadPrioritySelector = 59;
inline constexpr int WritePriorityTable = 60; // 64, then 8 rows of 8 bytes
inline constexpr int ReadPriorityTable = 61;
// Module 20 on a controller with the security firmware (otherwise these codes
// are the alarm siren and lamp above).
inline constexpr int WriteSecurityLinkage = 19; // 60, then 10 rows of two commands
inline constexpr int ReadSecurityLinkage = 20;
inline constexpr int WriteSecurityFlags = 21; // reversed, enabled, armed 24 h, initial
inline constexpr int ReadSecurityFlags = 22;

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
inline constexpr int ScreenDown = 67; // parameter 69 (environment table)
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
// Parameter editor: TV channel table, controller memory and panel table
// backup. Module 16.
inline constexpr int TvWriteTableChannel = 28; // channel, code high, code low
inline constexpr int TvReadTableChannel = 29;  // channel; answered with channel, high, low
// Module 20: the controller's memory in blocks of 128 bytes.
inline constexpr int MemoryWriteBlock = 17; // marker, block, 128 bytes; acknowledged
inline constexpr int MemoryReadBlock = 18;  // block; answered with marker, block, 128 bytes
inline constexpr int MemoryBlockMarker = 129;
inline constexpr int MemoryAcknowledge = 0; // answer to a block write, data byte 0 = 0
// Module 2: the panel's command tables as a whole (write, read).
inline constexpr int PanelTableWriteSwitch = 172;
inline constexpr int PanelTableReadSwitch = 173;
inline constexpr int PanelTableWriteEnvironment = 174;
inline constexpr int PanelTableReadEnvironment = 175;
inline constexpr int PanelTableWriteProjector = 176;
inline constexpr int PanelTableReadProjector = 177;
} // namespace command

// Setup wizards: the panel's device-switch table and options, the projector's
// RS-232 code rows and first port mode. Kept in their own namespace so the
// editor's tabs can name the same codes without a clash.
namespace setupwizard
{
namespace module
{
inline constexpr int Panel = 2;
inline constexpr int Projector = 16;
inline constexpr int VideoSwitch = 17; // parameter: the controller's video input
inline constexpr int AudioSwitch = 18; // parameter: the audio input
inline constexpr int VgaSwitch = 19;   // parameter: the VGA input, 0 = none
inline constexpr int Main = 20;
} // namespace module
namespace command
{
// Module 2.
inline constexpr int KeyBeep = 160;           // 0 on
inline constexpr int MonitorSwitch = 162;     // 1: the panel may not switch the monitor
inline constexpr int DeviceSet = 166;         // 2: user-defined device-switch commands
inline constexpr int EnvironmentSet = 168;    // 0: default
inline constexpr int ProjectorSet = 170;      // 0: default
inline constexpr int DeviceSwitchTable = 172; // count, then the rows
// Modules 17, 18, 19.
inline constexpr int SelectVideo = 48;
inline constexpr int SelectAudio = 50;
inline constexpr int SelectVga = 52;
// Module 16.
inline constexpr int SendIrCode = 16;      // parameter: learned code number
inline constexpr int DetectPower = 40;     // 0: detect the projector's power state
inline constexpr int WritePortMode1 = 192; // parity * 16 + baud index
inline constexpr int WriteCodeRow = 196;   // count, row, length, code bytes
inline constexpr int SendRs232Code = 198;  // parameter: code row
// Module 20.
inline constexpr int ScreenFollowsProjector = 89; // 0 on
} // namespace command
} // namespace setupwizard

} // namespace console
