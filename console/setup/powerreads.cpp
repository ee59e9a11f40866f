/*
 * Describes each power-tab read chain as a table of rows. Each row names the module and command of
 * an expected answer, an optional check with its text, and the answer's frame length. It also
 * holds a function that copies answer bytes into the tab's value struct and one that picks the
 * next request from the answer and the console state. A chain starts with its matching
 * ...ReadRequest payload. The delay and start-up chains hand their branching to the nextAfter...
 * functions, which look at the model code and firmware flags; single-step chains end through
 * readsComplete.
 */
#include "console/setup/powerreads.h"

#include "busframe/frame.h"
#include "console/core/commands.h"

namespace console::power
{

namespace
{
using busframe::AnswerView;

// The last row of a chain: nothing more to ask.
NextRequest readsComplete(const AnswerView&, const ConsoleState&)
{
    // Shared last step for chains whose final answer needs nothing further; it ignores both the
    // answer and the console state.
    return NextRequest::complete();
}
} // namespace

void applyFlagByte(bool& flag, quint8 value)
{
    // Only the two check-box encodings change the flag; for example a byte of 7 keeps a checked
    // box checked rather than flipping it.
    if (value == 0)
        flag = true;
    else if (value == 255)
        flag = false;
}

QByteArray delayReadRequest()
{
    // The chain always opens with the switch-on delay command; the switch-off rows are reached
    // only through nextAfterDelay.
    return busframe::payloadOf({module::Main, command::ReadOnDelay, 0});
}

ReadTableOf<DelayValues> delayReads()
{
    ReadTableOf<DelayValues> rows;
    // Both delay commands share one row shape; each lambda captures only what differs, the target
    // array through `on` and the command passed to nextAfterDelay through `cmd`.
    for (const int cmd : {command::ReadOnDelay, command::ReadOffDelay}) {
        const bool on = cmd == command::ReadOnDelay;
        // The check keeps the answered port within the kPorts-entry arrays, so delays[port] below
        // cannot index past kMaxPort.
        rows.append({module::Main, cmd, QStringLiteral("data byte 0 (port) <= 10"),
                     [](const AnswerView& a, const ConsoleState&) { return a.data(0) <= kMaxPort; },
                     6,
                     [on](const AnswerView& a, DelayValues& v) {
                         const int port = a.data(0);
                         auto& delays = on ? v.on : v.off;
                         delays[port] = a.data(1);
                         // An answer for port 7 carrying 12 sets both delays[6] and delays[7] to
                         // 12, overwriting whatever port 6 stored earlier in the same read.
                         if (port == 6 || port == 7)
                             delays[6] = delays[7] = a.data(1);
                     },
                     [cmd](const AnswerView& a, const ConsoleState& s) {
                         // The model code, the answering command and its port together choose the
                         // next port, the switch to switch-off reads, or the end.
                         return nextAfterDelay(s.modelCode, cmd, a.data(0));
                     }});
    }
    return rows;
}

QByteArray startupReadRequest()
{
    return busframe::payloadOf({module::Switching, command::ReadStartupChannels, 0});
}

ReadTableOf<StartupValues> startupReads()
{
    // Rows guarded by this accept an answer only while SecurityFirmware is off in the console
    // state.
    const auto plainFirmware = [](const AnswerView&, const ConsoleState& s) {
        return !s.SecurityFirmware;
    };
    return {
        {module::Switching,
         command::ReadStartupChannels,
         {},
         {},
         8,
         [](const AnswerView& a, StartupValues& v) {
             v.video = a.data(0);
             v.audio = a.data(1);
             v.monitor = a.data(2);
             // A VGA byte of kVgaSources or more keeps the previous choice instead of storing an
             // index the source list does not have.
             if (a.data(3) < kVgaSources)
                 v.vga = a.data(3);
         },
         [](const AnswerView&, const ConsoleState& s) {
             return nextAfterStartupChannels(s.modelCode, s.brenikVariant);
         }},
        {module::Audio,
         command::ReadStartupVolumes,
         {},
         {},
         7,
         [](const AnswerView& a, StartupValues& v) {
             v.master = a.data(0);
             v.mic = a.data(1);
             v.reverb = a.data(2);
         },
         [](const AnswerView&, const ConsoleState&) {
             // Volumes lead to the non-ATX power read for every model; only the steps around it
             // branch.
             return NextRequest::request({module::Main, command::ReadNonAtxPower, 0});
         }},
        {module::Main,
         command::ReadNonAtxPower,
         {},
         {},
         kOneByteAnswer,
         [](const AnswerView& a, StartupValues& v) { applyFlagByte(v.nonAtx, a.data(0)); },
         [](const AnswerView&, const ConsoleState& s) {
             // Which row follows the power mode depends on the model and SecurityFirmware, both
             // taken from the console state rather than the answer.
             return nextAfterPowerMode(s.modelCode, s.SecurityFirmware);
         }},
        {module::Main, command::ReadAlarmSiren, QStringLiteral("not SecurityFirmware"),
         plainFirmware, kOneByteAnswer,
         [](const AnswerView& a, StartupValues& v) { applyFlagByte(v.siren, a.data(0)); },
         [](const AnswerView&, const ConsoleState&) {
             return NextRequest::request({module::Main, command::ReadAlarmLamp, 0});
         }},
        {module::Main, command::ReadAlarmLamp, QStringLiteral("not SecurityFirmware"),
         plainFirmware, kOneByteAnswer,
         [](const AnswerView& a, StartupValues& v) { applyFlagByte(v.lamp, a.data(0)); },
         [](const AnswerView&, const ConsoleState& s) { return nextAfterAlarmLamp(s.modelCode); }},
        {module::Projector,
         command::ReadStartupTvChannel,
         {},
         {},
         kOneByteAnswer,
         [](const AnswerView& a, StartupValues& v) { v.tvChannel = a.data(0); },
         readsComplete},
    };
}

QByteArray functionLockReadRequest()
{
    return busframe::payloadOf({module::Projector, command::ReadFunctionLock, 0});
}

ReadTableOf<FunctionLock> functionLockReads()
{
    return {{module::Projector,
             command::ReadFunctionLock,
             {},
             {},
             kOneByteAnswer,
             [](const AnswerView& a, FunctionLock& v) { v.lockByte = a.data(0); },
             readsComplete}};
}

QByteArray commandListReadRequest()
{
    return busframe::payloadOf({module::Main, command::ReadPowerOnMode, 0});
}

ReadTableOf<CommandLists> commandListReads()
{
    return {
        {module::Main,
         command::ReadPowerOnMode,
         {},
         {},
         kOneByteAnswer,
         [](const AnswerView& a, CommandLists& v) { v.mode = QString::number(a.data(0)); },
         [](const AnswerView&, const ConsoleState&) {
             return NextRequest::request({module::Main, command::ReadCommandLists, 0});
         }},
        // Data byte 0 is the block length; the cells follow from data byte 1.
        {module::Main,
         command::ReadCommandLists,
         {},
         {},
         5 + kCommandBlock,
         [](const AnswerView& a, CommandLists& v) {
             // Resizing to exactly kCommandBlock drops extra strings and pads short lists, so the
             // write always gets the full SG1-then-SG2 block; each cell is the decimal text of its
             // byte, read after the length byte.
             v.cells.resize(kCommandBlock);
             for (int i = 0; i < kCommandBlock; ++i)
                 v.cells[i] = QString::number(a.data(1 + i));
         },
         readsComplete},
    };
}

} // namespace console::power
