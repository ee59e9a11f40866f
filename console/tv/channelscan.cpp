/*
 * Builds the channel scan window, with two buttons that each send the TV module a scan command
 * through the console link. One scans quickly, the other over the full band, and the window stays
 * open after either. Three labels warn that a full scan takes ten-odd minutes and that the console
 * does not react meanwhile. If a video monitor was set, the scan's progress text is appended to
 * its caption.
 */
#include "console/tv/channelscan.h"

#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/tv/tvtuning.h"
#include "console/video/videomonitor.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace console
{

namespace
{

// The full-scan warning, one entry per label, shown top to bottom as Label1 … Label3.
const platform::UiText kFullScanWarning[] = {
    {"Channelscan", QT_TRANSLATE_NOOP("Channelscan", "\"全频道搜台\" 需要十几分钟时间。")},
    {"Channelscan", QT_TRANSLATE_NOOP("Channelscan", "期间对中控作任何操作,中控也")},
    {"Channelscan", QT_TRANSLATE_NOOP("Channelscan", "不会有反应。")}};

void startScan(ConsoleContext& ctx, TForm10* monitor, tv::ScanKind kind)
{
    const tv::Payload payload = tv::scanPayload(kind);
    ctx.link.send(payload, int(payload.size()));
    // The monitor is optional: without one the scan still starts, but no progress text is shown
    // anywhere.
    if (monitor)
        monitor->appendCaption(tv::scanProgressText(kind));
}

} // namespace

TForm12::TForm12(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QCoreApplication::translate("Channelscan", "自动搜台"));
    setFixedSize(kWidth, kHeight);

    Button1 = new QPushButton(QCoreApplication::translate("Channelscan", "快速搜台"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(40, 20, 100, 30);
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QCoreApplication::translate("Channelscan", "全频道搜台"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(180, 20, 100, 30);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm12::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm12::Button2Click);

    QLabel** labels[] = {&Label1, &Label2, &Label3};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(kFullScanWarning[i], this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // The lines are 24 pixels apart, at y = 68, 92 and 116.
        l->setGeometry(40, 68 + i * 24, kWidth - 60, 22);
        *labels[i] = l;
    }
}

void TForm12::Button1Click()
{
    startScan(m_ctx, m_monitor, tv::ScanKind::Quick);
}

void TForm12::Button2Click()
{
    startScan(m_ctx, m_monitor, tv::ScanKind::Full);
}

} // namespace console
