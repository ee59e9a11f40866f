// ProjectorPage, the editor's 投影机 tab: key mode, projector options, lamp
// counter, detect times and the command-driven screen link.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/projectorreads.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace platform
{
class StringGrid;
}

namespace console
{

class ProjectorPage : public EditorPage
{
    Q_OBJECT
public:
    ProjectorPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;
    void applyModel(const EditorModelSettings& s) override;

    void RadioButton1Click(); // 双键
    void RadioButton2Click(); // 单键
    void Button1Click();      // key mode 读取
    void Button2Click();      // key mode 写入
    void Button36Click();     // lamp 读取
    void Button25Click();     // lamp 写入
    void Button39Click();     // screen link 确 定
    void Button40Click();     // screen link 取 消
    void Button41Click();     // detect times 写入
    void Button42Click();     // detect times 读取

    [[nodiscard]] projector::ProjectorValues values() const;
    void showValues(const projector::ProjectorValues& v);

    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr;
    QGroupBox* GroupBox12 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QLineEdit *Edit11 = nullptr, *Edit12 = nullptr, *Edit13 = nullptr;
    QPushButton *Button36 = nullptr, *Button25 = nullptr;
    QSpinBox *SpinEdit26 = nullptr, *SpinEdit27 = nullptr;
    QPushButton *Button41 = nullptr, *Button42 = nullptr;
    QGroupBox* GroupBox10 = nullptr;
    QRadioButton *RadioButton62 = nullptr, *RadioButton63 = nullptr;
    QPushButton *Button39 = nullptr, *Button40 = nullptr;

private:
    void buildKeyMode();
    void buildLamp();
    void buildDetectTimes();
    void buildScreenLink();
    // The panel's projector table the screen link edits (SG3, or SG6 on an
    // aluminium panel); null while the panel tabs do not have it.
    [[nodiscard]] platform::StringGrid* panelProjectorGrid() const;
    [[nodiscard]] WriteCheckPlan keyModeCheck();
    [[nodiscard]] WriteCheckPlan lampCheck();
};

} // namespace console
