// TForm12, the TV channel scan.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// Starts the TV module's automatic channel search.
// Created once at start; the window's controls are added by its own module.
class TForm12 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 160;

    explicit TForm12(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
