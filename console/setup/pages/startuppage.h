// StartupPage, the editor's 开机状态 tab: the start-up channels and volumes,
// the power and alarm flags, and the function lock.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/powerreads.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace console
{

class StartupPage : public EditorPage
{
    Q_OBJECT
public:
    StartupPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;
    void applyModel(const EditorModelSettings& s) override;

    void Button5Click();  // 读取
    void Button6Click();  // 写入
    void Button48Click(); // function lock 读取
    void Button49Click(); // function lock 写入

    // Function lock boxes with bit 7 = v; and back (bit 7 ignored).
    int Setbit_OpenStaus(int v);
    void BbitTOint_open(quint8 value);

    [[nodiscard]] power::StartupValues values() const;
    void showValues(const power::StartupValues& v);

    QSpinBox *SpinEdit4 = nullptr, *SpinEdit5 = nullptr, *SpinEdit6 = nullptr;
    QComboBox* CB1 = nullptr;
    QSpinBox *SpinEdit7 = nullptr, *SpinEdit8 = nullptr, *SpinEdit24 = nullptr,
             *SpinEdit25 = nullptr;
    QLabel *Label11 = nullptr, *Label12 = nullptr, *Label89 = nullptr, *Label90 = nullptr;
    QCheckBox* CheckBox46 = nullptr;
    QGroupBox* GroupBox15 = nullptr;
    QCheckBox *CheckBox47 = nullptr, *CheckBox48 = nullptr;
    QGroupBox* GroupBox13 = nullptr;
    std::array<QCheckBox*, 7> lockBoxes{}; // CheckBox36..39, CheckBox51..53
    QPushButton *Button48 = nullptr, *Button49 = nullptr;
    QPushButton *Button5 = nullptr, *Button6 = nullptr;

private:
    void buildState();
    void buildLock();
    [[nodiscard]] WriteCheckPlan startupCheck();
    [[nodiscard]] WriteCheckPlan functionLockCheck();
};

} // namespace console
