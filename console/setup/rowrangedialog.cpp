#include "console/setup/rowrangedialog.h"

#include "console/main/consolecontext.h"

namespace console
{

TFormDlg::TFormDlg(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormDlg"));
    setWindowTitle(QStringLiteral("FormDlg"));
    setFixedSize(kWidth, kHeight);
}

} // namespace console
