// DelayPage, the editor's 开关机供电延时 tab: switch-on and switch-off delays
// of the power ports.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/powerparams.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace console
{

// The page keeps its controls as public members under their form names, so the rest of the editor
// can reach them directly.
class DelayPage : public EditorPage
{
    Q_OBJECT
public:
    DelayPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;
    void applyModel(const EditorModelSettings& s) override;

    void Button14Click(); // 读取
    void Button15Click(); // 写入

    [[nodiscard]] power::DelayValues values() const;
    void showValues(const power::DelayValues& v);

    // Port numbers, switch-on and switch-off delays, one column a port.
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit14 = nullptr,
              *Edit5 = nullptr, *Edit6 = nullptr, *Edit8 = nullptr, *Edit16 = nullptr,
              *Edit17 = nullptr, *Edit18 = nullptr;
    // Switch-on delays, in column order: ports 0, 1, 2, 3, 4, 5, the shared 6/7 column, then 8, 9
    // and 10.
    QSpinBox *SpinEdit9 = nullptr, *SpinEdit10 = nullptr, *SpinEdit11 = nullptr,
             *SpinEdit22 = nullptr, *SpinEdit12 = nullptr, *SpinEdit17 = nullptr,
             *SpinEdit20 = nullptr, *SpinEdit3 = nullptr, *SpinEdit29 = nullptr,
             *SpinEdit31 = nullptr;
    // Switch-off delays, in the same column order as the switch-on ones.
    QSpinBox *SpinEdit13 = nullptr, *SpinEdit14 = nullptr, *SpinEdit15 = nullptr,
             *SpinEdit23 = nullptr, *SpinEdit16 = nullptr, *SpinEdit18 = nullptr,
             *SpinEdit21 = nullptr, *SpinEdit28 = nullptr, *SpinEdit30 = nullptr,
             *SpinEdit32 = nullptr;
    // A per-model note shown under the grid.
    QLabel* Label54 = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* Button15 = nullptr;

private:
    // The three controls of one port column. All three stay null for a port the page has no column
    // for.
    struct PortDelays {
        QLineEdit* number = nullptr;
        QSpinBox* on = nullptr;
        QSpinBox* off = nullptr;
    };
    [[nodiscard]] PortDelays delaysOfPort(int port) const;
    // The check fields cover only the ports that the model's write sends.
    [[nodiscard]] WriteCheckPlan delayCheck();
};

} // namespace console
