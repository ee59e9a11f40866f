#include "console/video/videomonitor.h"

#include "console/main/consolecontext.h"

#include <QLabel>

namespace console
{

TForm10::TForm10(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("视频监视窗口"));
    setFixedSize(kWidth, kHeight);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, kHeight - 28, kWidth - 16, 22);
}

void TForm10::showMonitor()
{
    show();
    raise();
}

void TForm10::showSource(const QString& caption)
{
    Label1->setText(caption + QStringLiteral("信号"));
}

void TForm10::stopCapture()
{
    m_capturing = false;
}

} // namespace console
