// The power tabs' reads as data: the answer rows of each read chain, and how
// each answer fills the values the tab's write takes. No widgets.
#pragma once

#include "console/setup/powerparams.h"
#include "console/setup/readchain.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace console::power
{

// Frame bytes a one-byte answer uses: FE module flag command value.
inline constexpr int kOneByteAnswer = 5;
// Start-up VGA sources (CB1); a byte naming none leaves the choice.
inline constexpr int kVgaSources = 4;

// A check box's byte on the wire: 0 sets the flag, 255 clears it, any other
// byte leaves it.
void applyFlagByte(bool& flag, quint8 value);

// Delays: switch-on delays from port 0 (20/75), then the switch-off ones
// (20/77), in the model's port order. Ports 6 and 7 share one column of the
// tab, so an answer for either sets both.
[[nodiscard]] QByteArray delayReadRequest();
[[nodiscard]] ReadTableOf<DelayValues> delayReads();

// Start-up state: channels (17/55), volumes (21/110), power mode (20/92), the
// alarm flags (20/20, 20/22; not with the security firmware, whose module 20
// commands 19 to 22 are security settings) and the TV channel (16/47).
[[nodiscard]] QByteArray startupReadRequest();
[[nodiscard]] ReadTableOf<StartupValues> startupReads();

// Function lock (16/45): the lock byte, bits 0..6 one a function.
struct FunctionLock {
    int lockByte = 0;
};
[[nodiscard]] QByteArray functionLockReadRequest();
[[nodiscard]] ReadTableOf<FunctionLock> functionLockReads();

// Power-on mode (20/85) and the two command lists (20/87): the mode as Edit15
// shows it and the 60 cells, SG1 rows 1..10 then SG2, three cells a row.
struct CommandLists {
    QString mode;
    QStringList cells = QStringList(kCommandBlock, QStringLiteral("0"));
};
[[nodiscard]] QByteArray commandListReadRequest();
[[nodiscard]] ReadTableOf<CommandLists> commandListReads();

} // namespace console::power
