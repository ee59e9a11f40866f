// TSetPinDao, tunes the TV to a frequency typed in.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace console
{

struct ConsoleContext;

// Tunes the TV module to a frequency typed in MHz.
class TSetPinDao : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 280;
    static constexpr int kHeight = 110;

    explicit TSetPinDao(ConsoleContext& ctx, QWidget* parent = nullptr);

    // 确定: sends the frequency and closes, or refuses it and stays open.
    void Button1Click();
    // 取消
    void Button2Click();

    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr; // 兆赫兹
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    ConsoleContext& m_ctx;
};

} // namespace console
