// The table of the card tool's windows, kept by the composition root.
#pragma once

#include <QPointer>

namespace cardtool
{

class TfrmMain;
class TfrmADDNewCard;
class TfrmDelCard;
class TfrmQXCmd;
class TfrmShiToShiLiu;
class TfrmMessage;
class TfrmAddClassCard;
class TfrmEditClassCard;
class TfrmDelClassCard;
class TfrmRecord;
class Tfrmclass;

// The card tool's windows, created once at start in this order and kept for
// the whole run. Not owners: the main window owns the others. A pointer is
// null until its window is created and again once it is destroyed. Only the
// main window and the window factory use it; the card windows reach the main
// window and each other through signals the factory connects.
struct CardWindows {
    QPointer<TfrmMain> frmMain;
    QPointer<TfrmADDNewCard> frmADDNewCard;
    QPointer<TfrmDelCard> frmDelCard;
    QPointer<TfrmQXCmd> frmQXCmd;
    QPointer<TfrmShiToShiLiu> frmShiToShiLiu;
    QPointer<TfrmMessage> frmMessage;
    QPointer<TfrmAddClassCard> frmAddClassCard;
    QPointer<TfrmEditClassCard> frmEditClassCard;
    QPointer<TfrmDelClassCard> frmDelClassCard;
    QPointer<TfrmRecord> frmRecord;
    QPointer<Tfrmclass> frmclass;
};

} // namespace cardtool
