// The wall panel's device-switch table as the custom setup wizard builds it
// from the devices an installer ticks, and the writes that follow. No widgets.
#pragma once

#include "console/setup/writesequence.h"
#include "platform/uitext.h"

#include <QByteArray>
#include <array>

namespace console
{

struct ConsoleState;

namespace wizard
{

// The seven switchable devices, in table order: 影碟机, 录像机, 展示台, 录音机,
// 外接AV, 电脑, 笔记本.
inline constexpr int kDeviceCount = 7;
inline constexpr int kTapeRecorder = 3; // index of the one device with only an audio port
inline constexpr int kSwitchRowBytes = 15;

// One device's choices in the wizard.
struct DeviceChoice {
    bool ticked = false;
    int video = 0;    // controller video input 0..7
    int audio = 0;    // controller audio input 0..7
    int vga = 0;      // controller VGA input 0..3, 0 = none
    bool rgb = false; // output format: RGB, else video
    bool operator==(const DeviceChoice&) const = default;
};
using DeviceChoices = std::array<DeviceChoice, kDeviceCount>;

// The lists' values when the window is first shown.
[[nodiscard]] DeviceChoices defaultDeviceChoices();

// Five commands of one device key: video, audio and VGA input, the projector's
// RS-232 code and learned IR code of the format (2 video, 3 RGB). The tape
// recorder's row selects its audio input twice and is zero after that.
using SwitchRow = std::array<quint8, kSwitchRowBytes>;
[[nodiscard]] SwitchRow deviceSwitchRow(int device, const DeviceChoice& choice);

// Device keys of the wall panel: 7 (big standard panel), 5 (small panel, 4 on
// model 16) or 2 (aluminium panel); 0 while the panel kind is unknown.
[[nodiscard]] int panelDeviceRows(bool panelSeen, bool aluminium, bool bigPanel, int model);
[[nodiscard]] int panelDeviceRows(const ConsoleState& state);

[[nodiscard]] int tickedCount(const DeviceChoices& choices);

// The seven-key table: every device on its own key, ticked or not.
[[nodiscard]] QByteArray SetCmd_Key_47(const DeviceChoices& choices);
// The table of a four- or five-key panel (seven rows on the wire), or with
// `tableRows` 2 the aluminium panel's two-key table: the ticked devices packed
// from key 1, the keys after the last one zero.
[[nodiscard]] QByteArray SetCmd_Key_14_15(const DeviceChoices& choices, int tableRows = 7);

// The device-switch table write for a panel of `panelRows` keys. Seven keys:
// every device on its own key, ticked or not. Five or four keys: the ticked
// devices packed from key 1. Two keys: the same packing in the two-key table.
// Keys without a device are zero. Empty for any other key count.
[[nodiscard]] QByteArray deviceSwitchTablePayload(const DeviceChoices& choices, int panelRows);

// The whole write of the wizard's "确定": the table, 4 s, then the panel and
// projector options 100 ms apart. Refused while the panel kind is unknown or
// when more devices are ticked than the panel has keys.
[[nodiscard]] WritePlan customSetupPlan(const DeviceChoices& choices, int panelRows);

// Info.ini [System] dev1..dev7: 1 for a ticked device; an unticked 录像机 or
// 展示台 is 2, any other unticked device 0.
[[nodiscard]] std::array<int, kDeviceCount> systemDeviceValues(const DeviceChoices& choices);

inline const platform::UiText kTooManyDevices{
    "Deviceswitch", QT_TRANSLATE_NOOP("Deviceswitch", "超出面板的设备切换按键数！")};
inline const platform::UiText kPanelUnknown{
    "Deviceswitch",
    QT_TRANSLATE_NOOP("Deviceswitch",
                      "尚未读到面板类型，无法配置！请先打开中控并连接，待面板信息读到后再试。")};

} // namespace wizard
} // namespace console
