#include "console/access/settingsaccess.h"

#include "platform/inifile.h"

namespace console
{

namespace
{

template <typename Fn, typename... Args> void step(const Fn& fn, Args&&... args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}

} // namespace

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

void enterSettingsMode(const SettingsModeView& view)
{
    step(view.setExitButtonVisible, true);
    step(view.setVersionButtonVisible, false);
    step(view.showAllMainButtons);
    step(view.captionMainButtonsForEditing);
    step(view.setMessage, kSettingsModeMessage);
}

void leaveSettingsMode(const SettingsModeView& view)
{
    step(view.setVersionButtonVisible, true);
    step(view.hideAllMainButtons);
    step(view.layMainButtonsNormally);
    step(view.hideDevicePage);
    step(view.setMessage, QString());
    step(view.setExitButtonVisible, false);
}

} // namespace console
