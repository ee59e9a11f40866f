// TfrmChoseSetup, where the user picks controller settings or software settings.
#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace console
{

struct ConsoleContext;

// "选择设置项目": picks controller or software settings, then hands on to the
// password window. Shown without blocking, on top of the console; the choice
// stays from one showing to the next.
class TfrmChoseSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChoseSetup(ConsoleContext& ctx, QWidget* parent = nullptr);

    [[nodiscard]] bool softwareSettingsChosen() const;

    void FormCreate();
    void Button1Click(); // "进    入"
    void Button2Click(); // "取    消"

    QRadioButton* RadioButton1 = nullptr; // "中控参数设置"
    QRadioButton* RadioButton2 = nullptr; // "软件参数设置"
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

signals:
    // "进    入": the password window is to be shown.
    void passwordWindowRequested();

private:
    ConsoleContext& m_ctx;
};

} // namespace console
