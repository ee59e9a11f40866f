// The power and start-up parameters of the controller: which ports a model
// keeps, the order its reads ask for them, and the payloads of their writes.
// No widgets: the editor's tabs read their controls into these structs.
#pragma once

#include "console/setup/readchain.h"
#include "console/setup/writesequence.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace console::power
{

inline constexpr int kMaxPort = 10;
inline constexpr int kPorts = kMaxPort + 1;
inline constexpr int kDelayGapMs = 300;
inline constexpr int kStartupGapMs = 600;
inline constexpr int kFinalSleepMs = 500;
inline constexpr int kModeGapMs = 250;
// Every delay payload ends with this byte.
inline constexpr int kDelayTail = 10;
inline constexpr int kCommandRows = 10;
inline constexpr int kCommandBlock = 2 * kCommandRows * 3;

// Ports whose delays the model keeps, in the order its read asks for them.
[[nodiscard]] QList<int> delayReadPorts(int model);
// Ports the delay write sends, in its order: the read's ports except a port
// the model hides (port 2 of model 16).
[[nodiscard]] QList<int> delayWritePorts(int model);
// True when the model's delay read ends with "读完成！"; an unknown model's
// read stops after its last switch-on port.
[[nodiscard]] bool delayReadCompletes(int model);

// What a delay answer (command 75 switch-on, 77 switch-off) leads to.
[[nodiscard]] NextRequest nextAfterDelay(int model, int command, int port);
// Start-up read: after the channels (17/55), the power mode (20/92) and the
// alarm lamp (20/22).
[[nodiscard]] NextRequest nextAfterStartupChannels(int model, bool brenik);
[[nodiscard]] NextRequest nextAfterPowerMode(int model, bool securityFirmware);
[[nodiscard]] NextRequest nextAfterAlarmLamp(int model);

// A value for one byte of a payload, with the name the user knows it by.
struct ByteField {
    QString name;
    int value = 0;
};
// Message telling that a field's value does not fit its byte.
[[nodiscard]] QString outOfRangeMessage(const QString& name, const QString& value);

struct DelayValues {
    std::array<int, kPorts> on{};
    std::array<int, kPorts> off{};
};
[[nodiscard]] WritePlan delayWrite(int model, const DelayValues& values);

struct StartupValues {
    int video = 0;
    int audio = 0;
    int monitor = 0;
    int vga = 0;
    int master = 0;
    int mic = 0;
    int reverb = 0;
    int tvChannel = 0;
    bool nonAtx = false;
    bool siren = false;
    bool lamp = false;
};
[[nodiscard]] WritePlan startupWrite(int model, bool brenik, bool securityFirmware,
                                     const StartupValues& values);

// Check box on the wire: checked 0, unchecked 255.
[[nodiscard]] inline int flagByte(bool checked)
{
    return checked ? 0 : 255;
}

// Function lock: one byte, written without a sleep.
[[nodiscard]] WritePlan functionLockWrite(int lockByte);

// Power-on mode text of Edit15 and the 60 command cells, SG1 rows 1..10 then
// SG2 rows 1..10, three cells a row.
[[nodiscard]] WritePlan commandListWrite(const QString& mode, const QStringList& cells);
[[nodiscard]] QString commandCellName(int index);

} // namespace console::power
