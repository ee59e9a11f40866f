#include "console/main/windowfactory.h"

#include "console/access/passwordwindow.h"
#include "console/access/settingschoice.h"
#include "console/access/readfirsthint.h"
#include "console/buttons/buttoneditor.h"
#include "console/main/consolecontext.h"
#include "console/main/mainwindow.h"
#include "console/main/versiondialog.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/parametereditor.h"
#include "console/tv/channelscan.h"
#include "console/tv/channelpicker.h"
#include "console/tv/frequencyentry.h"
#include "console/video/videomonitor.h"
#include "console/video/capturesettings.h"
#include "console/wizards/customwizard.h"
#include "console/wizards/templatewizard.h"
#include "console/wizards/codewizard.h"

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
    if (!ctx.windows.MoyBtNa)
        ctx.windows.MoyBtNa = editor;
    new TfrmChoseSetup(ctx, main);
    new TfrmTishi(ctx, main);
    return form1;
}

} // namespace console
