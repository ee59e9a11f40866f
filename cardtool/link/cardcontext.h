#pragma once

#include "cardtool/link/cardlink.h"
#include "cardtool/link/cardstate.h"
#include "platform/clock.h"
#include "platform/widgets/dialogs.h"

#include <QByteArray>

namespace cardtool
{

// What every window of the card tool is given: the state, the link and the
// seams. The table of the windows is kept above this layer, by the main one.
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

    // The main window's SendComm: frames and writes one payload, no wait.
    void send(const QByteArray& payload) { link.send(payload); }
};

} // namespace cardtool
