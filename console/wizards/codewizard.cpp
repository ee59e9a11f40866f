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
    m_ctx.windows.fullscr = this;
}

Tfullscr::~Tfullscr()
{
    if (m_ctx.windows.fullscr == this)
        m_ctx.windows.fullscr = nullptr;
}

} // namespace console
