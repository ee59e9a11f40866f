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
}

} // namespace console
