/*
 * Runs the dialog through the context's RunModal hook when one is set, otherwise with exec.
 */
#include "console/main/modal.h"

#include "console/main/consolecontext.h"

#include <QDialog>

namespace console
{

void runModal(ConsoleContext& ctx, QDialog& dialog)
{
    if (ctx.RunModal)
        ctx.RunModal(dialog);
    else
        dialog.exec();
}

} // namespace console
