#include "console/video/capturesettings.h"

#include "console/main/consolecontext.h"

namespace console
{

TScreenC::TScreenC(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("ScreenC"));
    setWindowTitle(QStringLiteral("视频卡设置"));
    setFixedSize(kWidth, kHeight);
}

} // namespace console
