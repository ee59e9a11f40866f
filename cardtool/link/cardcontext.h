#pragma once

#include "busframe/linekeeper.h"
#include "busframe/serialport.h"
#include "cardtool/link/cardstate.h"
#include "cardtool/link/readerline.h"
#include "cardtool/link/readersender.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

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

// What every window of the card tool is given: the state, the seams and the
// main window's sender.
struct CardContext {
    CardContext(CardState& s, busframe::SerialPort& p, platform::Clock& c, platform::Dialogs& d)
        : state(s), port(p), clock(c), dialogs(d), sender(p), keeper(p)
    {
    }

    CardState& state;
    busframe::SerialPort& port;
    platform::Clock& clock;
    platform::Dialogs& dialogs;
    ReaderSender sender;
    // Reports the found port's loss once and opens it again every 2 s.
    busframe::LineKeeper keeper;
    ReaderLine line;
    CardWindows windows;

    // The main window's SendComm: frames and writes one payload, no wait.
    void SendComm(const QByteArray& payload)
    {
        emit line.frameSent(
            sender.send(busframe::bytesOf(payload), static_cast<int>(payload.size())));
    }
};

} // namespace cardtool
