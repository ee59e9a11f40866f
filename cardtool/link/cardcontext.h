#pragma once

#include "busframe/serialport.h"
#include "cardtool/link/cardstate.h"
#include "cardtool/link/readersender.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QByteArray>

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
// the whole run. A pointer stays null until its window is created.
struct CardWindows {
    TfrmMain* frmMain = nullptr;
    TfrmADDNewCard* frmADDNewCard = nullptr;
    TfrmDelCard* frmDelCard = nullptr;
    TfrmQXCmd* frmQXCmd = nullptr;
    TfrmShiToShiLiu* frmShiToShiLiu = nullptr;
    TfrmMessage* frmMessage = nullptr;
    TfrmAddClassCard* frmAddClassCard = nullptr;
    TfrmEditClassCard* frmEditClassCard = nullptr;
    TfrmDelClassCard* frmDelClassCard = nullptr;
    TfrmRecord* frmRecord = nullptr;
    Tfrmclass* frmclass = nullptr;
};

// What every window of the card tool is given: the state, the seams and the
// main window's sender.
struct CardContext {
    CardContext(CardState& s, busframe::SerialPort& p, platform::Clock& c, platform::Dialogs& d)
        : state(s), port(p), clock(c), dialogs(d), sender(p)
    {
    }

    CardState& state;
    busframe::SerialPort& port;
    platform::Clock& clock;
    platform::Dialogs& dialogs;
    ReaderSender sender;
    CardWindows windows;

    // The main window's SendComm: frames and writes one payload, no wait.
    void SendComm(const QByteArray& payload)
    {
        sender.send(busframe::bytesOf(payload), static_cast<int>(payload.size()));
    }
};

// Creates every window in start-up order; the main window is shown by the caller.
void createCardWindows(CardContext& ctx);

} // namespace cardtool
