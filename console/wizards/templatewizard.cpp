#include "console/wizards/templatewizard.h"

#include "console/main/consolecontext.h"

namespace console
{

TForm13::TForm13(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("固定模块设置向导"));
    setFixedSize(kWidth, kHeight);
}

} // namespace console
