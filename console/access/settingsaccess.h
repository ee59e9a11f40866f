#pragma once

#include <QString>
#include <functional>

namespace platform
{
class IniFile;
}

namespace console
{

// Info.ini switch for the read-first hint shown before the parameter editor.
// The hint window writes it under the lower-case spelling; keys match without
// regard to case, so both name the same entry.
namespace hintkeys
{
inline constexpr char kSection[] = "System";
inline constexpr char kTishi[] = "Tishi";
inline constexpr char kTishiAsWritten[] = "tishi";
} // namespace hintkeys

// What a correct password opens when controller settings were chosen.
enum class ControllerSettingsRoute { HintFirst, EditorDirectly };

// 0 opens the editor directly; 1, a missing key and any other value show the
// hint window first.
[[nodiscard]] ControllerSettingsRoute controllerSettingsRoute(const platform::IniFile& info);

// The hint window's "do not show again" box: checked stores 0, unchecked 1.
bool storeHintChoice(platform::IniFile& info, bool dontShowAgain);

inline const QString kSettingsModeMessage = QStringLiteral("您正在进行软件参数设置！");

// The main window's side of software settings mode, as the steps it is made
// of. The main window fills these in; an empty step is skipped.
struct SettingsModeView {
    std::function<void(bool)> setExitButtonVisible;    // "退出软件参数设置模式"
    std::function<void(bool)> setVersionButtonVisible; // "硬件版本"
    std::function<void()> showAllMainButtons;          // every main button at its design place
    std::function<void()> hideAllMainButtons;
    std::function<void()> captionMainButtonsForEditing; // captions from every main row
    std::function<void()> layMainButtonsNormally;       // the packed normal layout
    std::function<void()> hideDevicePage;
    std::function<void(const QString&)> setMessage; // the red message label
};

// Entering: exit button shown, version button hidden, all main buttons shown
// and captioned for editing, the message set.
void enterSettingsMode(const SettingsModeView& view);
// Leaving: version button shown, main buttons laid out normally, device page
// hidden, message cleared, exit button hidden.
void leaveSettingsMode(const SettingsModeView& view);

} // namespace console
