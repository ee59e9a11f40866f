/*
 * Turns the custom wizard's per-device choices into bus payloads. Each device becomes a 15-byte
 * switch row, and the rows are packed into a table whose layout depends on how many device keys
 * the panel has. customSetupPlan follows that table with fixed panel and projector option
 * commands. panelDeviceRows maps console state to the key count, and systemDeviceValues gives the
 * Info.ini values written after a send succeeds.
 */
#include "console/wizards/deviceswitch.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/core/consolestate.h"
#include "console/setup/paneltables.h"

namespace console::wizard
{

namespace
{
namespace m = setupwizard::module;
namespace c = setupwizard::command;

constexpr int kBigTableRows = 7;
constexpr int kTwoKeyTableRows = 2;
constexpr int kTableWriteSleepMs = 4000;
constexpr int kCustomOptionSleepMs = 100;
constexpr int kFormatVideo = 2;
constexpr int kFormatRgb = 3;

void appendRow(QByteArray& cells, const SwitchRow& row)
{
    // Copies exactly kSwitchRowBytes bytes from the row's storage.
    cells.append(reinterpret_cast<const char*>(row.data()), kSwitchRowBytes);
}
} // namespace

DeviceChoices defaultDeviceChoices()
{
    DeviceChoices d;
    // Only devices 5 and 6 get VGA inputs 1 and 2 and the RGB format; each device's video and
    // audio default to its index + 1.
    const std::array<int, kDeviceCount> vga = {0, 0, 0, 0, 0, 1, 2};
    for (int i = 0; i < kDeviceCount; ++i) {
        d[i].video = i + 1;
        d[i].audio = i + 1;
        d[i].vga = vga[i];
        d[i].rgb = i >= 5;
    }
    // The tape recorder has no video list, so its video stays 0.
    d[kTapeRecorder].video = 0;
    return d;
}

SwitchRow deviceSwitchRow(int device, const DeviceChoice& choice)
{
    SwitchRow row{};
    // Each command takes three bytes from `at`: module, command and parameter, each cut to 8 bits.
    auto put = [&row](int at, int module, int command, int parameter) {
        row[at] = quint8(module);
        row[at + 1] = quint8(command);
        row[at + 2] = quint8(parameter);
    };
    // Bytes 6 to 14 stay zero for the tape recorder.
    if (device == kTapeRecorder) {
        put(0, m::AudioSwitch, c::SelectAudio, choice.audio);
        put(3, m::AudioSwitch, c::SelectAudio, choice.audio);
        return row;
    }
    const int format = choice.rgb ? kFormatRgb : kFormatVideo;
    put(0, m::VideoSwitch, c::SelectVideo, choice.video);
    put(3, m::AudioSwitch, c::SelectAudio, choice.audio);
    put(6, m::VgaSwitch, c::SelectVga, choice.vga);
    put(9, m::Projector, c::SendRs232Code, format);
    put(12, m::Projector, c::SendIrCode, format);
    return row;
}

int panelDeviceRows(bool panelSeen, bool aluminium, bool bigPanel, int model)
{
    if (!panelSeen)
        return 0;
    if (aluminium)
        return 2;
    if (bigPanel)
        return 7;
    // A seen, non-aluminium small panel gives 4 on model 16 and 5 on any other model.
    return model == 16 ? 4 : 5;
}

int panelDeviceRows(const ConsoleState& s)
{
    return panelDeviceRows(s.PanelInfoSeen, s.AluPanel, s.BigPanel, s.modelCode);
}

int tickedCount(const DeviceChoices& choices)
{
    int n = 0;
    for (const DeviceChoice& d : choices)
        n += d.ticked ? 1 : 0;
    return n;
}

QByteArray SetCmd_Key_47(const DeviceChoices& choices)
{
    QByteArray cells;
    for (int i = 0; i < kDeviceCount; ++i)
        appendRow(cells, deviceSwitchRow(i, choices[i]));
    return panel::deviceSwitchPayload(cells);
}

QByteArray SetCmd_Key_14_15(const DeviceChoices& choices, int tableRows)
{
    QByteArray cells;
    int used = 0;
    // Unticked devices are skipped, so the first ticked device lands on key 1, and ticked devices
    // beyond tableRows are dropped. Example: devices 1 and 5 ticked with tableRows 7 give two rows
    // and then five zero rows, 105 bytes in all.
    for (int i = 0; i < kDeviceCount && used < tableRows; ++i) {
        if (!choices[i].ticked)
            continue;
        appendRow(cells, deviceSwitchRow(i, choices[i]));
        ++used;
    }
    // Zero padding keeps the table at exactly tableRows rows.
    cells.append(QByteArray((tableRows - used) * kSwitchRowBytes, '\0'));
    return panel::deviceSwitchPayload(cells);
}

QByteArray deviceSwitchTablePayload(const DeviceChoices& choices, int panelRows)
{
    switch (panelRows) {
    case kBigTableRows:
        return SetCmd_Key_47(choices);
    // Four- and five-key panels still send a seven-row table.
    case 5:
    case 4:
        return SetCmd_Key_14_15(choices, kBigTableRows);
    case kTwoKeyTableRows:
        return SetCmd_Key_14_15(choices, kTwoKeyTableRows);
    default:
        return {};
    }
}

WritePlan customSetupPlan(const DeviceChoices& choices, int panelRows)
{
    const QByteArray table = deviceSwitchTablePayload(choices, panelRows);
    if (table.isEmpty())
        return {{}, kPanelUnknown};
    // The seven-key table has a key for every device, so any tick count fits.
    if (panelRows != kBigTableRows && tickedCount(choices) > panelRows)
        return {{}, kTooManyDevices};
    // The table step carries a 4000 ms pause before the options, which are spaced by
    // kCustomOptionSleepMs.
    WriteSequence steps{{table, kTableWriteSleepMs}};
    const QList<QByteArray> options = {
        busframe::payloadOf({m::Panel, c::KeyBeep, 0}),
        busframe::payloadOf({m::Panel, c::MonitorSwitch, 1}),
        busframe::payloadOf({m::Panel, c::DeviceSet, 2}),
        busframe::payloadOf({m::Panel, c::EnvironmentSet, 0}),
        busframe::payloadOf({m::Panel, c::ProjectorSet, 0}),
        busframe::payloadOf({m::Main, c::ScreenFollowsProjector, 0}),
        busframe::payloadOf({m::Projector, c::DetectPower, 0}),
    };
    steps.append(spacedSequence(options, kCustomOptionSleepMs, 0));
    return {steps, {}};
}

std::array<int, kDeviceCount> systemDeviceValues(const DeviceChoices& choices)
{
    std::array<int, kDeviceCount> v{};
    for (int i = 0; i < kDeviceCount; ++i) {
        const bool uncheckedIsTwo = i == 1 || i == 2;
        v[i] = choices[i].ticked ? 1 : (uncheckedIsTwo ? 2 : 0);
    }
    return v;
}

} // namespace console::wizard
