// TSetup, the parameter editor of the controller's stored parameters.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// The parameter editor of the controller's stored parameters.
// Created once at start; the window's controls are added by its own module.
class TSetup : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 560;

    explicit TSetup(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
