#pragma once

#include "cardtool/link/cardlink.h"
#include "cardtool/link/cardstate.h"
#include "platform/clock.h"
#include "platform/widgets/dialogs.h"

#include <QByteArray>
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
// null until its window is created and again once it is destroyed.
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

// What every window of the card tool is given: the state, the link, the
// seams and the other windows.
struct CardContext {
    CardContext(CardLink& l, platform::Dialogs& d)
        : state(l.state()), link(l), clock(l.clock()), dialogs(d)
    {
    }

    CardState& state;
    // The line: send through it, observe its signals.
    CardLink& link;
    platform::Clock& clock;
    platform::Dialogs& dialogs;
    CardWindows windows;

    // The main window's SendComm: frames and writes one payload, no wait.
    void SendComm(const QByteArray& payload) { link.SendComm(payload); }
};

} // namespace cardtool
