#include "console/setup/parametereditor.h"

#include "console/main/consolecontext.h"

namespace console
{

TSetup::TSetup(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Setup"));
    setWindowTitle(QStringLiteral("设置向导 "));
    setFixedSize(kWidth, kHeight);
}

} // namespace console
