// TPinDao, picks a TV channel by number.
#pragma once

#include <QDialog>
#include <array>

class QGroupBox;
class QPushButton;

namespace console
{

struct ConsoleContext;

// Picks the TV channel: one button per channel, each sends it at once and the
// window stays open, so several channels can be tried in turn.
class TPinDao : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 236;

    explicit TPinDao(ConsoleContext& ctx, QWidget* parent = nullptr);

    // Sends the channel and shows it in the group box's caption.
    void ChannelButtonClick(int channel);

    QGroupBox* GB1 = nullptr;
    // Button32 is channel 0; Button1 … Button31 are channels 1 … 31.
    std::array<QPushButton*, 32> channelButtons{};
    QPushButton* Button33 = nullptr; // 确定
    QPushButton* Button34 = nullptr; // 取消

private:
    ConsoleContext& m_ctx;
};

} // namespace console
