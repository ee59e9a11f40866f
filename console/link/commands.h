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
inline constexpr int TvSelectChannel = 24; // parameter: the channel
inline constexpr int TvChannel = 25;       // answer: the channel the TV module is on
inline constexpr int TvTune = 30;          // parameters: frequency code, high byte first
inline constexpr int TvScan = 46;          // parameter: TvScanQuick or TvScanFull
inline constexpr int TvScanQuick = 1;
inline constexpr int TvScanFull = 0;
} // namespace command

} // namespace console
