// GeneralPage, the editor's 常规 tab: the main window's title and the password.
#pragma once

#include "console/setup/pages/editorpage.h"

class QLineEdit;
class QPushButton;

namespace console
{

class GeneralPage : public EditorPage
{
    Q_OBJECT
public:
    GeneralPage(TSetup& editor, ConsoleContext& ctx);

    void editorShown() override;

    void Button9Click();  // title 修改
    void Button32Click(); // password 修改
    void Edit9Change();
    void Edit10Change();

    QLineEdit* Edit1 = nullptr;
    QPushButton* Button9 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QPushButton* Button32 = nullptr;
};

} // namespace console
