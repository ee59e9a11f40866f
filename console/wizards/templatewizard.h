// TForm13, the fixed template wizard of the wall panel.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// The fixed template wizard (SetUpModel.ini).
// Created once at start; the window's controls are added by its own module.
class TForm13 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 400;

    explicit TForm13(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
