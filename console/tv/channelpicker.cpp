/*
 * Builds the TV channel picker, a group box with one button per channel laid out in a grid. Each
 * button sends its channel to the TV module over the console link as soon as it is clicked, then
 * writes the number into the group box caption. The window stays open between clicks, and 确定 and
 * 取消 only close it. All positions come from the constants below and the dialog's fixed size.
 */
#include "console/tv/channelpicker.h"

#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/tv/tvtuning.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>

namespace console
{

namespace
{
constexpr int kColumns = 8;
constexpr int kButtonWidth = 38, kButtonHeight = 30, kGap = 4;
constexpr int kMargin = 8, kGroupTop = 24;
} // namespace

TPinDao::TPinDao(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("PinDao"));
    setWindowTitle(QCoreApplication::translate("Channelpicker", "频道选定"));
    setFixedSize(kWidth, kHeight);

    // This is integer division, so kChannelCount must be a multiple of kColumns or the last
    // partial row falls below the group box. With 32 channels and 8 columns this gives 4 rows and
    // a box 24 + 4 × 34 + 4 = 164 pixels high.
    const int rows = tv::kChannelCount / kColumns;
    GB1 = new QGroupBox(QCoreApplication::translate("Channelpicker", "频道号"), this);
    GB1->setObjectName(QStringLiteral("GB1"));
    GB1->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin,
                     kGroupTop + rows * (kButtonHeight + kGap) + kGap);
    // Centres the grid in the 344-pixel-wide box: (344 − 8 × 38 − 7 × 4) / 2 = 6 pixels from its
    // left edge.
    const int left = (GB1->width() - kColumns * kButtonWidth - (kColumns - 1) * kGap) / 2;
    for (int c = 0; c < tv::kChannelCount; ++c) {
        auto* b = new QPushButton(QString::number(c), GB1);
        b->setObjectName(QStringLiteral("Button%1").arg(c == 0 ? 32 : c));
        b->setGeometry(left + (c % kColumns) * (kButtonWidth + kGap),
                       kGroupTop + (c / kColumns) * (kButtonHeight + kGap), kButtonWidth,
                       kButtonHeight);
        // Keeps a focused channel button from becoming the dialog's default, so Enter does not
        // send a channel.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, c] { ChannelButtonClick(c); });
        channelButtons[size_t(c)] = b;
    }

    const int buttonTop = GB1->geometry().bottom() + 12;
    Button33 = new QPushButton(QCoreApplication::translate("Channelpicker", "确定"), this);
    Button33->setObjectName(QStringLiteral("Button33"));
    Button33->setGeometry(kWidth / 2 - 100, buttonTop, 80, 28);
    Button34 = new QPushButton(QCoreApplication::translate("Channelpicker", "取消"), this);
    Button34->setObjectName(QStringLiteral("Button34"));
    Button34->setGeometry(kWidth / 2 + 20, buttonTop, 80, 28);
    // Both only close: the channel last sent stays in force.
    connect(Button33, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button34, &QPushButton::clicked, this, &QDialog::reject);
}

void TPinDao::ChannelButtonClick(int channel)
{
    const tv::Payload payload = tv::channelPayload(channel);
    m_ctx.link.send(payload, int(payload.size()));
    GB1->setTitle(tv::channelGroupCaption(channel));
}

} // namespace console
