// TForm13, the fixed template wizard of the wall panel.
#pragma once

#include "console/wizards/setuptemplates.h"
#include "console/wizards/wizardparts.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace console
{

struct ConsoleContext;
class WriteSequencer;

// The fixed template wizard: lists the templates of SetUpModel.ini (opened at
// start-up), shows the chosen one's explanation and writes its device-switch
// table with the panel options. 确定 waits for the user to choose a template
// (a click or the keyboard; the list taking the focus as the window opens
// chooses none); a template that does not parse cannot be written, nor can a
// file that announces more than wizard::kMaxTemplates. Created once at start.
class TForm13 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 400;

    explicit TForm13(ConsoleContext& ctx, QWidget* parent = nullptr);

    void FormShow();
    void ListBox1Click(); // the current template changed (nothing for the one shown)
    void Button1Click();  // 确定
    void Button2Click();  // 退出

    wizard::PickList* ListBox1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ConsoleContext& m_ctx;
    WriteSequencer* m_writer = nullptr;
    QList<wizard::TemplateEntry> m_templates;
    int m_chosenRow = -1; // the list row whose template is shown
    // The chosen template's table, when it parsed.
    std::optional<std::array<quint8, wizard::kTemplateTableBytes>> m_table;
};

} // namespace console
