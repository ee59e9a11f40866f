#include "console/wizards/customwizard.h"

#include "console/main/consolecontext.h"

namespace console
{

TChose::TChose(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Chose"));
    setWindowTitle(QStringLiteral("自定义设置向导"));
    setFixedSize(kWidth, kHeight);
}

} // namespace console
