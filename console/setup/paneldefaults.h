// The default tables of each controller model and panel kind, which the
// parameter editor shows when a model is chosen and when it first opens.
// Pure data; the table shapes and labels come from paneltables.h.
#pragma once

#include "console/setup/paneltables.h"

#include <QList>
#include <QStringList>
#include <array>
#include <optional>

namespace console::panel
{

// A number for each cell; `std::nullopt` leaves the cell as it is.
using DefaultRow = std::array<std::optional<int>, kDeviceCols>;

// Device-switch defaults: what one member of the default family sets.
struct DeviceSwitchDefaults {
    std::optional<int> rows;                // shown rows
    std::optional<QStringList> labels;      // labels of the shown rows
    std::optional<int> startupItem;         // ComboBox11
    std::optional<bool> systemOffBeepShown; // CheckBox50
    QList<DefaultRow> cells;                // rows 1.. of the table
    bool operator==(const DeviceSwitchDefaults&) const = default;
};

// Device-switch defaults per model and panel ("MianBan": panel); `digital`
// is the controller's digital edition.
[[nodiscard]] DeviceSwitchDefaults dovraDefaults(bool digital);
[[nodiscard]] DeviceSwitchDefaults queltDefaults(bool digital);
[[nodiscard]] DeviceSwitchDefaults smallPanelDovraDefaults(bool digital);
[[nodiscard]] DeviceSwitchDefaults smallPanelQueltDefaults(bool digital);
[[nodiscard]] DeviceSwitchDefaults pirakDefaults();
[[nodiscard]] DeviceSwitchDefaults tolvaDefaults();
[[nodiscard]] DeviceSwitchDefaults lumetDefaults();
[[nodiscard]] DeviceSwitchDefaults lv14Defaults();

// Environment defaults: rows shown, their eight labels (empty past the
// shown ones), and the eight rows of each grid.
struct EnvironmentDefaults {
    int rows = kEnvironmentRows;
    QStringList labels;
    std::array<std::array<int, 3>, kEnvironmentRows> first{};
    std::array<std::array<int, 3>, kEnvironmentRows> second{};
    bool operator==(const EnvironmentDefaults&) const = default;
};

// Environment defaults per model and panel ("HuanjingData": environment data).
[[nodiscard]] EnvironmentDefaults dovraBigEnvironmentDefaults();
[[nodiscard]] EnvironmentDefaults queltEnvironmentDefaults();
[[nodiscard]] EnvironmentDefaults dovraSmallEnvironmentDefaults();
[[nodiscard]] EnvironmentDefaults lv14EnvironmentDefaults();
[[nodiscard]] EnvironmentDefaults tolvaEnvironmentDefaults();
[[nodiscard]] EnvironmentDefaults lumetEnvironmentDefaults();

// Projector defaults ("ProData": projector data): the standard table and the
// aluminium panel's.
[[nodiscard]] QList<QList<int>> InvProData();
[[nodiscard]] QList<QList<int>> lv14ProjectorDefaults();

// The default members that apply to a model and panel kind.
struct PanelDefaults {
    std::optional<DeviceSwitchDefaults> deviceSwitch;
    std::optional<EnvironmentDefaults> environment;
};
[[nodiscard]] PanelDefaults panelDefaultsFor(int model, bool digital, bool aluminium, bool big);
// The device-switch defaults of the editor's first showing while the panel is
// not known yet.
[[nodiscard]] std::optional<DeviceSwitchDefaults> firstShowDefaults(int model, bool digital);

} // namespace console::panel
