// TPinDao, picks a TV channel by number.
#pragma once

#include <QDialog>

namespace console
{

struct ConsoleContext;

// Picks the TV channel.
// Created once at start; the window's controls are added by its own module.
class TPinDao : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 260;

    explicit TPinDao(ConsoleContext& ctx, QWidget* parent = nullptr);

private:
    ConsoleContext& m_ctx;
};

} // namespace console
