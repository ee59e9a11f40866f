// TabSheet16 信号切换: the signal priority table, its selector and the device
// lookup list.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/prioritytable.h"

class QComboBox;
class QPushButton;

namespace platform
{
class StringGrid;
}

namespace console
{

class PriorityPage : public EditorPage
{
    Q_OBJECT
public:
    PriorityPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;

    void Button45Click(); // selector 读取
    void Button46Click(); // selector 写入
    void Button43Click(); // priority table 读取
    void Button44Click(); // priority table 写入
    // Fills the priority grid's headers and defaults, and the device lookup grid.
    void IniSgSingerAutoBiao();
    void Iniyouxianbiaosg();
    [[nodiscard]] WriteCheckPlan selectorCheck();
    [[nodiscard]] WriteCheckPlan priorityTableCheck();

    QComboBox* ComboBox12 = nullptr; // 默认 / 用户定义
    QPushButton *Button45 = nullptr, *Button46 = nullptr;
    platform::StringGrid* SgSingerAuto = nullptr;
    QPushButton *Button43 = nullptr, *Button44 = nullptr;
    platform::StringGrid* youxianbiaosg = nullptr; // device lookup, read-only

private:
    void build();
    [[nodiscard]] priority::Cells cells() const;
    [[nodiscard]] priority::PriorityValues shown() const;
    void show(const priority::PriorityValues& v);

    // Detection masks of the last table read that name no single input.
    priority::RawMasks m_rawDetection{};
};

} // namespace console
