// TScreenC, chooses the capture device and format of the video monitor.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// Capture card settings of the video monitor.
// Created once at start; the window's controls are added by its own module.
class TScreenC : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 474;
    static constexpr int kHeight = 178;

    explicit TScreenC(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
