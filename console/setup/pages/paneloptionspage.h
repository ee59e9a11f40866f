// TabSheet6 面板: the panel's options and command sets, and the start-up device.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/paneldefaults.h"
#include "console/setup/paneltables.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace console
{

class PanelOptionsPage : public EditorPage
{
    Q_OBJECT
public:
    PanelOptionsPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;
    void applyModel(const EditorModelSettings& settings) override;

    void Button10Click(); // 读取
    void Button11Click(); // 写入

    // The page's part of a panel-information answer: the panel kind, and the
    // start-up device unless it is the first answer.
    void panelInfoReported(const QByteArray& answer, bool first);
    // The page's part of the device-switch defaults: the start-up device and
    // whether the system-off beep shows.
    void applyDeviceSwitchDefaults(const panel::DeviceSwitchDefaults& d);
    [[nodiscard]] WriteCheckPlan writeCheck();

    QCheckBox *CheckBox3 = nullptr, *CheckBox4 = nullptr, *CheckBox50 = nullptr;
    QComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr, *ComboBox5 = nullptr,
              *ComboBox11 = nullptr;
    QLabel* Label91 = nullptr;
    std::array<QLabel*, 5> startupNotes{}; // Label108 .. Label112
    QPushButton *Button10 = nullptr, *Button11 = nullptr;

private:
    void build();
    void InvPanelData();
    void applyPanelKind(const panel::PanelKind& kind);
    [[nodiscard]] panel::OptionValues shown() const;
    void show(const panel::OptionValues& v);
};

} // namespace console
