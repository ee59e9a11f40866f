/*
 * Builds the console's windows. The main window is owned by the returned pointer, and each other
 * window takes the main window as its Qt parent, so it is deleted with it. Of those windows, only
 * the button editor is recorded in the context.
 */
#include "console/main/startup.h"

#include "console/access/tform8.h"
#include "console/access/tfrmchosesetup.h"
#include "console/access/tfrmtishi.h"
#include "console/buttons/tmoybtna.h"
#include "console/main/consolecontext.h"
#include "console/main/tform1.h"
#include "console/main/tver.h"
#include "console/setup/tformdlg.h"
#include "console/setup/tsetup.h"
#include "console/tv/tform12.h"
#include "console/tv/tpindao.h"
#include "console/tv/tsetpindao.h"
#include "console/video/tform10.h"
#include "console/video/tscreenc.h"
#include "console/wizards/tchose.h"
#include "console/wizards/tform13.h"
#include "console/wizards/tfullscr.h"

namespace console
{

std::unique_ptr<TForm1> createConsoleWindows(ConsoleContext& ctx, busframe::SerialPort& port)
{
    auto form1 = std::make_unique<TForm1>(ctx, port);
    QWidget* main = form1.get();
    new Tfullscr(ctx, main);
    new TSetup(ctx, main);
    new TFormDlg(ctx, main);
    new TPinDao(ctx, main);
    new TSetPinDao(ctx, main);
    new TVer(ctx, main);
    new TForm8(ctx, main);
    new TScreenC(ctx, main);
    new TForm10(ctx, main);
    new TChose(ctx, main);
    new TForm12(ctx, main);
    new TForm13(ctx, main);
    auto* editor = new TMoyBtNa(ctx, main);
    // An editor already registered in ctx.windows keeps its place; the new one then lives on only
    // as a child of the main window.
    if (!ctx.windows.MoyBtNa)
        ctx.windows.MoyBtNa = editor;
    new TfrmChoseSetup(ctx, main);
    new TfrmTishi(ctx, main);
    return form1;
}

} // namespace console
