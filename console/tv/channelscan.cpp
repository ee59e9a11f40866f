#include "console/tv/channelscan.h"

#include "console/main/consolecontext.h"

namespace console
{

TForm12::TForm12(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("自动搜台"));
    setFixedSize(kWidth, kHeight);
    m_ctx.windows.Form12 = this;
}

TForm12::~TForm12()
{
    if (m_ctx.windows.Form12 == this)
        m_ctx.windows.Form12 = nullptr;
}

} // namespace console
