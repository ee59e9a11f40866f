/*
 * Maps the stored hint setting to the route a correct password takes, stores the hint window's
 * choice, and drives the main window's steps for entering and leaving software settings mode
 * through SettingsModeView.
 */
#include "console/access/settingsaccess.h"

#include "console/core/infokeys.h"
#include "platform/inifile.h"

namespace console
{

ControllerSettingsRoute controllerSettingsRoute(const platform::IniFile& info)
{
    // A stored 0 gives EditorDirectly; any other value, such as 1 or 5, gives HintFirst, and a
    // missing key is read as infokeys::TishiDefault.
    const int tishi = info.readInteger(infokeys::System, infokeys::Tishi, infokeys::TishiDefault);
    return tishi == 0 ? ControllerSettingsRoute::EditorDirectly
                      : ControllerSettingsRoute::HintFirst;
}

bool storeHintChoice(platform::IniFile& info, bool dontShowAgain)
{
    return info.writeInteger(infokeys::System, infokeys::TishiAsWritten, dontShowAgain ? 0 : 1);
}

void enterSettingsMode(SettingsModeView& view)
{
    view.setExitButtonVisible(true);
    view.setVersionButtonVisible(false);
    view.showAllMainButtons();
    view.captionMainButtonsForEditing();
    view.setMessage(kSettingsModeMessage);
}

void leaveSettingsMode(SettingsModeView& view)
{
    view.setVersionButtonVisible(true);
    view.hideAllMainButtons();
    view.layMainButtonsNormally();
    view.hideDevicePage();
    view.setMessage(QString());
    view.setExitButtonVisible(false);
}

} // namespace console
