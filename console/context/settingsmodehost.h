// SettingsModeHost, what the installer and room tools need of the main window.
#pragma once

class QMenu;
class QWidget;

namespace console
{

// The window that carries the tools: their menu entries show only in software
// settings mode. The main window provides it.
class SettingsModeHost
{
public:
    virtual ~SettingsModeHost() = default;
    // The window itself: parent of the tools' dialogs, owner of their
    // shortcuts and of the title they add to.
    [[nodiscard]] virtual QWidget& hostWindow() = 0;
    // The menu the tools add their entries to.
    [[nodiscard]] virtual QMenu& toolsMenu() = 0;
    [[nodiscard]] virtual bool inSettingsMode() const = 0;
    virtual void enterSettingsMode() = 0;
};

} // namespace console
