#include "cardtool/cards/addcard.h"
#include "cardtool/cards/cardmessage.h"
#include "cardtool/cards/classcardwindow.h"
#include "cardtool/cards/daterangewindow.h"
#include "cardtool/cards/deletecard.h"
#include "cardtool/cards/hexconverter.h"
#include "cardtool/cards/permissioncommands.h"
#include "cardtool/link/cardcontext.h"
#include "cardtool/main/mainwindow.h"

namespace cardtool
{

void createCardWindows(CardContext& ctx)
{
    CardWindows& w = ctx.windows;
    w.frmMain = new TfrmMain(ctx);
    w.frmMain->setAttribute(Qt::WA_DeleteOnClose, false);
    w.frmADDNewCard = new TfrmADDNewCard(ctx, w.frmMain);
    w.frmDelCard = new TfrmDelCard(ctx, w.frmMain);
    w.frmQXCmd = new TfrmQXCmd(ctx, w.frmMain);
    w.frmShiToShiLiu = new TfrmShiToShiLiu(ctx, w.frmMain);
    w.frmMessage = new TfrmMessage(w.frmMain);
    w.frmAddClassCard = new TfrmAddClassCard(ctx, w.frmMain);
    w.frmEditClassCard = new TfrmEditClassCard(ctx, w.frmMain);
    w.frmDelClassCard = new TfrmDelClassCard(ctx, w.frmMain);
    w.frmRecord = new TfrmRecord(ctx, w.frmMain);
    w.frmclass = new Tfrmclass(ctx, w.frmMain);
}

} // namespace cardtool
