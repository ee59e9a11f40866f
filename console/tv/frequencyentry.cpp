#include "console/tv/frequencyentry.h"

#include "console/main/consolecontext.h"

namespace console
{

TSetPinDao::TSetPinDao(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("SetPinDao"));
    setWindowTitle(QStringLiteral("输入频率"));
    setFixedSize(kWidth, kHeight);
}

} // namespace console
