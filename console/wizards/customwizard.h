// TChose, the custom setup wizard of the wall panel.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// The custom setup wizard.
// Created once at start; the window's controls are added by its own module.
class TChose : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 450;

    explicit TChose(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
