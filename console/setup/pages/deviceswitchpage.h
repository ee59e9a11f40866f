// TabSheet8 面板设备切换定义: the panel's device-switch table, five commands a
// device key.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/paneldefaults.h"
#include "console/setup/paneltables.h"

#include <array>

class QLabel;
class QPushButton;

namespace platform
{
class StringGrid;
}

namespace console
{

class DeviceSwitchPage : public EditorPage
{
    Q_OBJECT
public:
    DeviceSwitchPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;
    void applyModel(const EditorModelSettings& settings) override;

    void Button21Click(); // 读取
    void Button22Click(); // 写入

    // The page's part of a panel-information answer: the panel kind (and the
    // controller's record of the panel's size).
    void panelInfoReported(const QByteArray& answer);
    // The page's part of the device-switch defaults: rows, labels and cells.
    void applyDeviceSwitchDefaults(const panel::DeviceSwitchDefaults& d);
    [[nodiscard]] WriteCheckPlan writeCheck();

    platform::StringGrid* StringGrid2 = nullptr;
    std::array<QLabel*, panel::kDeviceRows> deviceLabels{}; // Label41 .. Label47
    QPushButton *Button21 = nullptr, *Button22 = nullptr;

private:
    void build();
};

} // namespace console
