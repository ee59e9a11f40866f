// TfrmTishi, the "read first" hint shown before the parameter editor.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace console
{

struct ConsoleContext;

// "提示": reminds the installer that only data read from the controller is
// real, before the parameter editor opens. Shown without blocking.
class TfrmTishi : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTishi(ConsoleContext& ctx, QWidget* parent = nullptr);

    void CheckBox1Click(); // "下次不在提示此信息"
    void Button1Click();   // "确     定"

    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;

signals:
    // The parameter editor is to be shown (modally; returns when it closed).
    void parameterEditorRequested();

private:
    ConsoleContext& m_ctx;
};

} // namespace console
