#include "console/wizards/codewizard.h"

#include "console/main/consolecontext.h"

namespace console
{

Tfullscr::Tfullscr(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("fullscr"));
    setWindowTitle(QStringLiteral("232码设置向导"));
    setFixedSize(kWidth, kHeight);
}

} // namespace console
