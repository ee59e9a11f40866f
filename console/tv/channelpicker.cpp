#include "console/tv/channelpicker.h"

#include "console/main/consolecontext.h"

namespace console
{

TPinDao::TPinDao(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("PinDao"));
    setWindowTitle(QStringLiteral("频道选定"));
    setFixedSize(kWidth, kHeight);
}

} // namespace console
