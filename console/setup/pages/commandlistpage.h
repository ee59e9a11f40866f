// CommandListPage, the editor's 开关机 tab: the power-on mode and the
// switch-on and switch-off command lists.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/powerreads.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform
{
class StringGrid;
}

namespace console
{

class CommandListPage : public EditorPage
{
    Q_OBJECT
public:
    CommandListPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;
    void applyModel(const EditorModelSettings& s) override;

    void Button3Click(); // 读取
    void Button4Click(); // 写入

    // Power-on mode boxes → Edit15 (and the byte).
    int Setbit();
    // Power-on mode byte → its eight boxes.
    void BbitTOint(quint8 value);

    [[nodiscard]] power::CommandLists values() const;
    void showValues(const power::CommandLists& v);

    platform::StringGrid* SG1 = nullptr;
    platform::StringGrid* SG2 = nullptr;
    QLineEdit* Edit15 = nullptr;
    // CheckBox40, 41, 42, 43, 44, 45, 49, 35 for bits 0..7.
    std::array<QCheckBox*, 8> powerOnBoxes{};
    QPushButton *Button3 = nullptr, *Button4 = nullptr;

private:
    [[nodiscard]] WriteCheckPlan commandListCheck();
};

} // namespace console
