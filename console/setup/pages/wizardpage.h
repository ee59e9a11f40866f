// WizardPage, the editor's 中控设置向导 tab: the entries to the setup wizards.
#pragma once

#include "console/setup/pages/editorpage.h"

class QLabel;
class QPushButton;

namespace console
{

class WizardPage : public EditorPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateWizardSleepMs = 500;

    WizardPage(TSetup& editor, ConsoleContext& ctx);

    void Button33Click(); // 调用固定模板设置
    void Button37Click(); // 自定义设置

    QLabel* Label80 = nullptr;
    QPushButton* Button33 = nullptr;
    QPushButton* Button37 = nullptr;
};

} // namespace console
