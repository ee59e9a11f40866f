// TabSheet7 面板双态键: which panel keys act as two-state keys.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/panelreads.h"

#include <array>

class QCheckBox;
class QPushButton;

namespace console
{

class TwoStatePage : public EditorPage
{
    Q_OBJECT
public:
    TwoStatePage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;

    void Button28Click(); // 读取
    void Button29Click(); // 写入
    [[nodiscard]] WriteCheckPlan writeCheck();

    // CheckBox6 .. CheckBox34.
    std::array<QCheckBox*, panel::kTwoStateKeys> twoStateBoxes{};
    QPushButton *Button28 = nullptr, *Button29 = nullptr;

private:
    void build();
    [[nodiscard]] panel::TwoStateKeys shown() const;
    void show(const panel::TwoStateKeys& keys);
};

} // namespace console
