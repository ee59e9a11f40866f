#include "console/access/settingsaccess.h"

#include "platform/inifile.h"

namespace console
{

ControllerSettingsRoute controllerSettingsRoute(const platform::IniFile& info)
{
    const int tishi = info.readInteger(QString::fromLatin1(hintkeys::kSection),
                                       QString::fromLatin1(hintkeys::kTishi), 1);
    return tishi == 0 ? ControllerSettingsRoute::EditorDirectly
                      : ControllerSettingsRoute::HintFirst;
}

bool storeHintChoice(platform::IniFile& info, bool dontShowAgain)
{
    return info.writeInteger(QString::fromLatin1(hintkeys::kSection),
                             QString::fromLatin1(hintkeys::kTishiAsWritten), dontShowAgain ? 0 : 1);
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
