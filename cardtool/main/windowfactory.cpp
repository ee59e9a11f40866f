#include "cardtool/main/windowfactory.h"

#include "cardtool/cards/addcard.h"
#include "cardtool/cards/cardmessage.h"
#include "cardtool/cards/classcardwindow.h"
#include "cardtool/cards/daterangewindow.h"
#include "cardtool/cards/deletecard.h"
#include "cardtool/cards/hexconverter.h"
#include "cardtool/cards/permissioncommands.h"

namespace cardtool
{

std::unique_ptr<TfrmMain> createMainWindow(CardContext& ctx)
{
    auto main = std::make_unique<TfrmMain>(ctx);
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    ctx.windows.frmMain = main.get();
    return main;
}

void createOtherWindows(CardContext& ctx, TfrmMain& main)
{
    TfrmMain* parent = &main;
    CardWindows& w = ctx.windows;
    w.frmADDNewCard = new TfrmADDNewCard(ctx, parent);
    w.frmDelCard = new TfrmDelCard(ctx, parent);
    w.frmQXCmd = new TfrmQXCmd(ctx, parent);
    w.frmShiToShiLiu = new TfrmShiToShiLiu(ctx, parent);
    w.frmMessage = new TfrmMessage(parent);
    w.frmAddClassCard = new TfrmAddClassCard(ctx, parent);
    w.frmEditClassCard = new TfrmEditClassCard(ctx, parent);
    w.frmDelClassCard = new TfrmDelClassCard(ctx, parent);
    w.frmRecord = new TfrmRecord(ctx, parent);
    w.frmclass = new Tfrmclass(ctx, parent);
}

std::unique_ptr<TfrmMain> createCardWindows(CardContext& ctx)
{
    auto main = createMainWindow(ctx);
    createOtherWindows(ctx, *main);
    return main;
}

} // namespace cardtool
