// What the parameter editor shows and presets for each controller model. No widgets.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace console
{

// Ten rows of module, command, parameter: a switch-on or switch-off command list.
using CommandRows = std::array<std::array<int, 3>, 10>;

// The editor's adaptation to one model: captions and values to set, controls
// to hide (by object name) and labels to empty. Settings the model leaves
// alone are absent. The editor applies this when the model becomes known; it
// never shows again what it once hid.
struct EditorModelSettings {
    bool known = false;
    QString caption;
    // Port number shown above the delays of SpinEdit20/SpinEdit21 (6 or 7).
    std::optional<QString> Edit8;
    QStringList hide;
    QStringList empty;
    std::optional<QString> Label54;                    // port legend of the delay tab
    std::optional<std::array<int, 3>> startupChannels; // SpinEdit4, SpinEdit5, SpinEdit6
    std::optional<int> CB1;
    std::optional<std::array<int, 2>> volumes; // SpinEdit7, SpinEdit8
    std::optional<int> reverb;                 // SpinEdit24
    std::optional<int> tvChannel;              // SpinEdit25
    // CheckBox35 and CheckBox40 unticked, CheckBox41 and CheckBox42 ticked.
    bool presetPowerPorts = false;
    std::optional<QString> Edit15;
    std::optional<CommandRows> SG1;
    std::optional<CommandRows> SG2;
    // Panel tabs: the start-up device list ComboBox11 and its notes
    // (Label110, Label111, Label112), and the rows the environment grids SG4
    // and SG5 show.
    std::optional<QStringList> ComboBox11Items;
    std::optional<std::array<QString, 3>> startupDeviceNotes;
    std::optional<int> environmentRows;
    // Security tab: captions of inputs the model does not have, shown disabled
    // (by object name); every other caption of the tab is enabled.
    QStringList disable;

    // Projector, RS-232 code and infrared tabs.
    int CodeRowSize = 64;                          // bytes of one RS-232 code row
    std::optional<std::array<int, 2>> detectTimes; // SpinEdit26, SpinEdit27
    QStringList show;                              // controls shown (infrared devices)

    // Backup tab: the last block of the controller's memory (none: no backup).
    std::optional<int> BackupLastBlock;
};

[[nodiscard]] EditorModelSettings editorSettingsFor(int model, bool brenik);

} // namespace console
