/*
 * Turns a controller model number into an EditorModelSettings value: the controls the parameter
 * editor hides, empties, shows or disables, and the captions, legends, values and command lists it
 * presets. editorSettingsFor first sets the caption. A switch over the known models (1, 6, 8, 9,
 * 10, 16, 18) then fills the delay, legend, panel and command-list settings. After the switch come
 * the security-tab disables, addProjectorTabSettings and the backup range. Any other model returns
 * a default value whose known stays false.
 */
#include "console/setup/editormodel.h"

#include "console/core/memorybackup.h"
#include "platform/uitext.h"
#include <QCoreApplication>

namespace console
{

namespace
{
// Port legends for Label54: kL1 serves model 1, kL2 models 6 and 8, kL3 and kL4 models 9 and 10,
// kL5 and kL6 models 16 and 18.
const platform::UiText kL1{
    "Editormodel",
    QT_TRANSLATE_NOOP(
        "Editormodel",
        "0： 主机本身       1：投影        4：电动幕上        5：电动幕下       7：电子锁")};
const platform::UiText kL2{
    "Editormodel",
    QT_TRANSLATE_NOOP("Editormodel", "0： 主机本身     1：投影机      2：设备      3：功放      "
                                     "4：电动幕上      5：电动幕下     6：电子锁")};
const platform::UiText kL3{
    "Editormodel",
    QT_TRANSLATE_NOOP("Editormodel", "0： 主机本身  1：投影机   2：设备    4：电动幕上   "
                                     "5：电动幕下   7：电子锁  8：K1  9：K2")};
const platform::UiText kL4{
    "Editormodel",
    QT_TRANSLATE_NOOP("Editormodel",
                      "0： 主机本身  1：投影机   2：设备    4：电动幕上   5：电动幕下 "
                      "  7：电子锁  8：K1  9：K2  10：K3")};
const platform::UiText kL5{
    "Editormodel",
    QT_TRANSLATE_NOOP("Editormodel",
                      "0： 主机本身       1：投影机/设备      4：电动幕上        5：电动幕下")};
const platform::UiText kL6{
    "Editormodel",
    QT_TRANSLATE_NOOP(
        "Editormodel",
        "0： 主机本身       1：投影机        2：设备       4：电动幕上        5：电动幕下")};

// Copies the listed rows, in order, into the first rows of a zero-initialised CommandRows; the
// rest stay {0, 0, 0}. Example: kS8Off lists four rows, so rows 4 to 9 are zero.
CommandRows rows(std::initializer_list<std::array<int, 3>> listed)
{
    CommandRows out{};
    int r = 0;
    for (const auto& row : listed)
        out[r++] = row;
    return out;
}

// Default switch-on and switch-off lists; rows not listed are 0, 0, 0.
const CommandRows kS1On = rows({{19, 52, 1}, {18, 50, 2}, {16, 16, 0}, {16, 198, 0}, {20, 64, 5}});
const CommandRows kS1Off = rows({{16, 16, 1}, {16, 198, 1}, {14, 12, 0}, {14, 12, 0}, {20, 64, 4}});
const CommandRows kS8On = rows({{19, 52, 1}, {18, 50, 6}, {17, 48, 1}, {16, 16, 0}, {16, 198, 0}});
const CommandRows kS8Off = rows({{16, 16, 1}, {16, 198, 1}, {16, 198, 1}, {14, 12, 0}});
const CommandRows kS9On = rows({{20, 81, 7}, {18, 50, 2}, {19, 52, 1}, {16, 16, 0}, {16, 198, 0}});
const CommandRows kS9Off = rows({{16, 16, 1}, {16, 198, 1}, {14, 12, 0}, {14, 12, 0}});
const CommandRows kS16On = rows({{19, 52, 1}, {18, 50, 1}, {16, 16, 0}, {16, 198, 0}});
const CommandRows kS16Off = rows({{16, 16, 1}, {16, 198, 1}, {14, 12, 0}, {14, 12, 0}});

// Delay columns by port.
const QStringList kPort2 = {"Edit4", "SpinEdit11", "SpinEdit15"};
const QStringList kPort3 = {"Edit14", "SpinEdit22", "SpinEdit23"};
// Hidden as one group by models 1, 6, 8, 16 and 18; only models 9 and 10 keep the delays of both
// ports.
const QStringList kPorts8And9 = {"Edit16",     "Edit17",     "SpinEdit3",
                                 "SpinEdit28", "SpinEdit29", "SpinEdit30"};
const QStringList kPort10 = {"Edit18", "SpinEdit31", "SpinEdit32"};
const QStringList kPort6Or7 = {"Edit8", "SpinEdit20", "SpinEdit21"};
const QStringList kTvChannel = {"SpinEdit25"};

// Panel tabs.
const std::array<platform::UiText, 3> kTolvaStartupNotes = {
    {{"Editormodel",
      QT_TRANSLATE_NOOP("Editormodel", "例如：要开中控后，电脑的灯亮，则把开机设备号选为3。")},
     {"Editormodel", QT_TRANSLATE_NOOP("Editormodel", "4 ：笔记本 ")},
     {"Editormodel",
      QT_TRANSLATE_NOOP("Editormodel",
                        "0 ：影碟机      1：视频展示台        2：数码展示台      3：电脑")}}};
const QStringList kEnvironmentLabels3To8 = {"Label28", "Label29", "Label30",
                                            "Label31", "Label32", "Label33"};
// The projector, RS-232 code and infrared tabs of a known model.
void addProjectorTabSettings(int model, EditorModelSettings& s)
{
    // Bytes per code row: model 6 gives 16, models 8 and 18 give 32, and models 1, 9, 10 and 16
    // fall through to 64, the struct's default.
    s.CodeRowSize = model == 6 ? 16 : (model == 8 || model == 18) ? 32 : 64;
    // Only models 9 and 10 preset detection times; the others leave detectTimes empty, a setting
    // left alone.
    if (model == 9 || model == 10)
        s.detectTimes = std::array<int, 2>{20, 80};
    if (model == 1 || model == 16)
        s.hide << "CheckBox1"
               << "CheckBox2"
               << "GroupBox12";
    if (model == 1 || model == 6 || model == 16 || model == 18)
        s.hide << "GroupBox8";
    if (model == 1)
        s.hide << "GroupBox10";
    if (model == 6 || model == 8 || model == 18) {
        s.hide << "ComboBox7"
               << "ComboBox8"
               << "ComboBox9"
               << "ComboBox10";
        s.empty << "Label66"
                << "Label67"
                << "Label83"
                << "Label84";
    }
    const QStringList devices = {"RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6",
                                 "RadioButton8", "RadioButton9", "RadioButton52"};
    // Models 1, 16 and 18 hide the seven infrared device buttons, while 6, 8, 9 and 10 show them.
    // The conditional yields a reference to one of the two lists, so the append goes straight into
    // s.hide or s.show.
    const bool small = model == 1 || model == 16 || model == 18;
    (small ? s.hide : s.show) << devices;
    s.show << "RadioButton7";
    (model == 16 || model == 18 ? s.show : s.hide) << "RadioButton53";
}
} // namespace

// brenik matters only for model 1: when it is false, the volume spin boxes are hidden and their
// labels emptied. Settings common to all models are added after the switch, so the default branch
// returns before any of them and an unknown model gets nothing to apply.
EditorModelSettings editorSettingsFor(int model, bool brenik)
{
    EditorModelSettings s;
    s.caption = QCoreApplication::translate("Editormodel", "设置向导");
    switch (model) {
    case 1:
        // Edit8 reads 7 for models 1, 9 and 10 and 6 for models 6 and 8; models 16 and 18 leave it
        // unset and hide that port's delays instead.
        s.Edit8 = QStringLiteral("7");
        s.hide << kPort3 << kPort2 << kPorts8And9 << kPort10 << "SpinEdit24" << kTvChannel
               << "GroupBox13";
        if (!brenik) {
            s.hide << "SpinEdit7"
                   << "SpinEdit8";
            s.empty << "Label11"
                    << "Label12";
        }
        s.empty << "Label89"
                << "Label90";
        s.Label54 = kL1;
        // Power ports are preset for models 1, 9, 10 and 16, and each of these also gets its own
        // switch-on and switch-off lists.
        s.presetPowerPorts = true;
        s.SG1 = kS1On;
        s.SG2 = kS1Off;
        s.ComboBox11Items = QStringList{"0", "1", "2", "3", "4"};
        s.startupDeviceNotes = {kTolvaStartupNotes[0], kTolvaStartupNotes[1],
                                kTolvaStartupNotes[2]};
        break;
    case 6:
        s.Edit8 = QStringLiteral("6");
        s.hide << kPorts8And9 << kPort10 << kTvChannel << "GroupBox15";
        s.empty << "Label90";
        s.Label54 = kL2;
        break;
    case 8:
        // Port 6 is the one read and written on this model (the lock, by its legend).
        s.Edit8 = QStringLiteral("6");
        s.hide << kPorts8And9 << kPort10 << kTvChannel << "GroupBox13"
               << "GroupBox15";
        s.empty << "Label90";
        s.Label54 = kL2;
        s.startupChannels = std::array<int, 3>{1, 6, 1};
        s.CB1 = 1;
        s.volumes = std::array<int, 2>{16, 8};
        s.reverb = 8;
        s.Edit15 = QStringLiteral("6");
        s.SG1 = kS8On;
        s.SG2 = kS8Off;
        break;
    case 9:
    case 10:
        s.Edit8 = QStringLiteral("7");
        s.hide << kPort3;
        if (model == 9)
            s.hide << kPort10;
        s.hide << "SpinEdit24";
        s.empty << "Label89";
        s.Label54 = model == 9 ? kL3 : kL4;
        s.startupChannels = std::array<int, 3>{0, 2, 0};
        s.CB1 = 1;
        s.volumes = std::array<int, 2>{16, 8};
        s.tvChannel = 0;
        s.presetPowerPorts = true;
        s.SG1 = kS9On;
        s.SG2 = kS9Off;
        break;
    case 16:
    case 18:
        if (model == 18)
            s.caption = QCoreApplication::translate("Editormodel", " 设置向导");
        s.hide << kPort6Or7 << kPort3 << kPorts8And9 << kPort10 << "SpinEdit8"
               << "SpinEdit24" << kTvChannel << "GroupBox15";
        if (model == 16)
            s.hide << kPort2;
        s.empty << "Label12"
                << "Label89"
                << "Label90";
        s.Label54 = model == 16 ? kL5 : kL6;
        s.environmentRows = 2;
        s.empty << kEnvironmentLabels3To8;
        if (model == 16) {
            s.presetPowerPorts = true;
            s.SG1 = kS16On;
            s.SG2 = kS16Off;
        }
        break;
    default:
        return {};
    }
    // Security inputs: model 1 has one projector input and one zone, model 9 one zone.
    if (model == 1)
        s.disable << "Label65";
    if (model == 1 || model == 9)
        s.disable << "Label62"
                  << "Label96"
                  << "Label97";
    addProjectorTabSettings(model, s);
    // An empty BackupLastBlock makes the backup tab refuse every controller backup and restore.
    s.BackupLastBlock = backup::BackupLastBlock(model);
    s.known = true;
    return s;
}

} // namespace console
