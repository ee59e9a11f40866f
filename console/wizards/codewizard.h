// Tfullscr, the RS-232 code wizard: projector codes picked by brand and model.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// The RS-232 code wizard: writes a projector's codes from the 232Code library.
// Created once at start; the window's controls are added by its own module.
class Tfullscr : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    explicit Tfullscr(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
