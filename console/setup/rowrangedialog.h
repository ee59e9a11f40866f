// TFormDlg, asks for the first and last row of a range read or write.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// Picks a range of rows for the parameter editor.
// Created once at start; the window's controls are added by its own module.
class TFormDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 150;

    explicit TFormDlg(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
