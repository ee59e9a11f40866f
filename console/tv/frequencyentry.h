// TSetPinDao, tunes the TV to a frequency typed in.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// Tunes the TV module to a frequency typed in MHz.
// Created once at start; the window's controls are added by its own module.
class TSetPinDao : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 280;
    static constexpr int kHeight = 140;

    explicit TSetPinDao(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
