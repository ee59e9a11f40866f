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

} // namespace console
