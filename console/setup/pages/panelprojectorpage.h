// TabSheet9 面板投影机定义: the panel's projector keys, SG3 on a standard panel
// (four keys, two commands) and SG6 on an aluminium one (two keys, five).
#pragma once

#include "console/setup/pages/editorpage.h"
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

class PanelProjectorPage : public EditorPage
{
    Q_OBJECT
public:
    PanelProjectorPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;

    void Button7Click(); // 读取
    void Button8Click(); // 写入
    // Fill the grids with their defaults.
    void InvProData();
    void lv14ProjectorDefaults();
    void applyPanelKind(const panel::PanelKind& kind);
    [[nodiscard]] WriteCheckPlan writeCheck();

    platform::StringGrid* SG3 = nullptr;
    platform::StringGrid* SG6 = nullptr;
    std::array<QLabel*, panel::kProjectorRows> projectorLabels{};
    QPushButton *Button7 = nullptr, *Button8 = nullptr;

private:
    void build();
};

} // namespace console
