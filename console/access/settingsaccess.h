#pragma once

#include "platform/uitext.h"
#include <QString>

namespace platform
{
class IniFile;
}

namespace console
{

// What a correct password opens when controller settings were chosen.
enum class ControllerSettingsRoute { HintFirst, EditorDirectly };

// 0 opens the editor directly; 1, a missing key and any other value show the
// hint window first.
[[nodiscard]] ControllerSettingsRoute controllerSettingsRoute(const platform::IniFile& info);

// The hint window's "do not show again" box: checked stores 0, unchecked 1.
bool storeHintChoice(platform::IniFile& info, bool dontShowAgain);

inline const platform::UiText kSettingsModeMessage{
    "Settingsaccess", QT_TRANSLATE_NOOP("Settingsaccess", "您正在进行软件参数设置！")};

// The main window's side of software settings mode, as the steps it is made
// of. The main window implements these; a step it leaves alone does nothing.
class SettingsModeView
{
public:
    virtual ~SettingsModeView() = default;
    virtual void setExitButtonVisible(bool on) { (void)on; }    // "退出软件参数设置模式"
    virtual void setVersionButtonVisible(bool on) { (void)on; } // "硬件版本"
    virtual void showAllMainButtons() {} // every main button at its design place
    virtual void hideAllMainButtons() {}
    virtual void captionMainButtonsForEditing() {} // captions from every main row
    virtual void layMainButtonsNormally() {}       // the packed normal layout
    virtual void hideDevicePage() {}
    virtual void setMessage(const QString& text) { (void)text; } // the red message label
};

// Entering: exit button shown, version button hidden, all main buttons shown
// and captioned for editing, the message set.
void enterSettingsMode(SettingsModeView& view);
// Leaving: version button shown, main buttons laid out normally, device page
// hidden, message cleared, exit button hidden.
void leaveSettingsMode(SettingsModeView& view);

} // namespace console
