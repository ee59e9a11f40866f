// TabSheet10 面板环境定义: the panel's environment keys, one command in each of
// the grids SG4 and SG5.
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

class EnvironmentPage : public EditorPage
{
    Q_OBJECT
public:
    EnvironmentPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;
    void applyModel(const EditorModelSettings& settings) override;

    void Button12Click(); // 读取
    void Button13Click(); // 写入
    void applyEnvironmentDefaults(const panel::EnvironmentDefaults& d);
    [[nodiscard]] WriteCheckPlan writeCheck();

    platform::StringGrid* SG4 = nullptr;
    platform::StringGrid* SG5 = nullptr;
    std::array<QLabel*, panel::kEnvironmentRows> environmentLabels{}; // Label26 .. Label33
    QPushButton *Button12 = nullptr, *Button13 = nullptr;

private:
    void build();
};

} // namespace console
