/*
 * Builds the controller requests for the power parameters of each controller model. It decides
 * which ports' on and off delays exist, which read follows each answer in the read chain, and the
 * write sequences for delays, start-up values, the function lock and the command lists. Every
 * write builder first checks its values and returns an empty sequence with a message on the first
 * bad one. Otherwise it returns the payloads spaced by their gaps, so nothing is sent from a
 * half-checked plan.
 */
#include "console/setup/powerparams.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/setup/conversions.h"
#include "platform/numbers.h"
#include "platform/uitext.h"

#include <QCoreApplication>

namespace console::power
{

namespace
{
using platform::isOneOf;

// Returned by commandListWrite when the power-on mode text does not convert to a byte.
const platform::UiText kModeNotNumber{"Powerparams",
                                      QT_TRANSLATE_NOOP("Powerparams", "开电模式非数字！")};

QString onName(int port)
{
    return QCoreApplication::translate("Powerparams", "%1口开机延时").arg(port);
}

QString offName(int port)
{
    return QCoreApplication::translate("Powerparams", "%1口关机延时").arg(port);
}

// The first field whose value does not fit a byte, as a message; empty when all fit.
QString checkFields(const QList<ByteField>& fields)
{
    // Fields are checked in list order, so the first bad one is reported. Value 300 in "1口开机延时"
    // gives that name with 300.
    for (const ByteField& f : fields)
        if (f.value < 0 || f.value > 255)
            return outOfRangeMessage(f.name, QString::number(f.value));
    return {};
}
} // namespace

QList<int> delayReadPorts(int model)
{
    switch (model) {
    case 1:
        return {0, 1, 2, 4, 5, 7};
    case 6:
    case 8:
        return {0, 1, 2, 3, 4, 5, 6};
    case 9:
        return {0, 1, 2, 4, 5, 7, 8, 9};
    case 10:
        return {0, 1, 2, 4, 5, 7, 8, 9, 10};
    default: // 16, 18, and a model not known yet
        return {0, 1, 2, 4, 5};
    }
}

// Ports are appended in this order. Model 10 gives 0, 1, 2, 8, 9, 10, 4, 5, 7, and model 16 gives
// 0, 1, 4, 5.
QList<int> delayWritePorts(int model)
{
    // Ports 0, 1, 4 and 5 on every model; the others where the model keeps
    // them. Model 16 hides its port 2, so it is not written; model 18 shows
    // and reads its port 2, so it is written too; model 1 writes its hidden
    // port 2 as the controller expects.
    QList<int> out = {0, 1};
    if (isOneOf(model, {1, 6, 8, 9, 10, 18}))
        out << 2;
    if (isOneOf(model, {9, 10}))
        out << 8 << 9;
    if (model == 10)
        out << 10;
    if (isOneOf(model, {6, 8}))
        out << 3;
    out << 4 << 5;
    if (isOneOf(model, {6, 8}))
        out << 6;
    if (isOneOf(model, {1, 9, 10}))
        out << 7;
    return out;
}

// These models go on from the delays to the off delays and then complete. Any other model stops at
// its last on-delay port.
bool delayReadCompletes(int model)
{
    return isOneOf(model, {1, 6, 8, 9, 10, 16, 18});
}

// Walks delayReadPorts. Model 1, on-delay port 5 asks for port 7. On-delay port 7 starts the off
// delays at port 0. Off-delay port 7 completes. A port not in the list ends the chain, and any
// command other than ReadOnDelay counts as an off read.
NextRequest nextAfterDelay(int model, int command, int port)
{
    const QList<int> ports = delayReadPorts(model);
    const qsizetype i = ports.indexOf(port);
    if (i < 0)
        return NextRequest::nothing();
    const bool on = command == command::ReadOnDelay;
    const int cmd = on ? command::ReadOnDelay : command::ReadOffDelay;
    if (i + 1 < ports.size())
        return NextRequest::request({module::Main, cmd, ports[i + 1]});
    if (!delayReadCompletes(model))
        return NextRequest::nothing();
    return on ? NextRequest::request({module::Main, command::ReadOffDelay, ports.first()})
              : NextRequest::complete();
}

// Only model 1 without brenik reads the non-ATX power next. Every other case reads the start-up
// volumes.
NextRequest nextAfterStartupChannels(int model, bool brenik)
{
    if (model == 1 && !brenik)
        return NextRequest::request({module::Main, command::ReadNonAtxPower, 0});
    return NextRequest::request({module::Audio, command::ReadStartupVolumes, 0});
}

// Models other than 1, 9 and 10 complete here. With the security firmware the siren read is
// skipped and the chain goes straight to the start-up TV channel.
NextRequest nextAfterPowerMode(int model, bool securityFirmware)
{
    if (!isOneOf(model, {1, 9, 10}))
        return NextRequest::complete();
    if (securityFirmware)
        return NextRequest::request({module::Projector, command::ReadStartupTvChannel, 0});
    return NextRequest::request({module::Main, command::ReadAlarmSiren, 0});
}

// Model 1 has no start-up TV channel read, so its chain completes after the lamp.
NextRequest nextAfterAlarmLamp(int model)
{
    if (model == 1)
        return NextRequest::complete();
    return NextRequest::request({module::Projector, command::ReadStartupTvChannel, 0});
}

QString outOfRangeMessage(const QString& name, const QString& value)
{
    return QCoreApplication::translate("Powerparams", "%1的值 %2 超出 0～255，没有写入！")
        .arg(name, value);
}

// Values are indexed by port number. Every on and off value is checked before any payload is used,
// so one bad delay refuses the whole write.
WritePlan delayWrite(int model, const DelayValues& values)
{
    const QList<int> ports = delayWritePorts(model);
    QList<ByteField> fields;
    QList<QByteArray> payloads;
    for (int port : ports) {
        fields << ByteField{onName(port), values.on[port]}
               << ByteField{offName(port), values.off[port]};
        payloads << busframe::payloadOf(
                        {module::Main, command::WriteOnDelay, port, values.on[port], kDelayTail})
                 << busframe::payloadOf(
                        {module::Main, command::WriteOffDelay, port, values.off[port], kDelayTail});
    }
    if (const QString error = checkFields(fields); !error.isEmpty())
        return {{}, error};
    return {spacedSequence(payloads, kDelayGapMs, kFinalSleepMs), {}};
}

// All eight values are checked even when the model does not send them, such as the reverb on
// models 16 and 18.
WritePlan startupWrite(int model, bool brenik, bool securityFirmware, const StartupValues& v)
{
    const QList<ByteField> fields = {
        {QCoreApplication::translate("Powerparams", "视频通道"), v.video},
        {QCoreApplication::translate("Powerparams", "音频通道"), v.audio},
        {QCoreApplication::translate("Powerparams", "监视通道"), v.monitor},
        {QCoreApplication::translate("Powerparams", "VGA通道"), v.vga},
        {QCoreApplication::translate("Powerparams", "主音量"), v.master},
        {QCoreApplication::translate("Powerparams", "话筒音量"), v.mic},
        {QCoreApplication::translate("Powerparams", "混响音量"), v.reverb},
        {QCoreApplication::translate("Powerparams", "电视频道"), v.tvChannel},
    };
    if (const QString error = checkFields(fields); !error.isEmpty())
        return {{}, error};

    QList<QByteArray> payloads;
    payloads << busframe::payloadOf(
        {module::Switching, command::WriteStartupChannels, v.video, v.audio, v.monitor, v.vga});
    // Model 9 and 10 send reverb as 4, models 16 and 18 send mic and reverb as 4, and any other
    // model, for example 1 without brenik, sends no volume payload.
    if (isOneOf(model, {6, 8}) || (model == 1 && brenik))
        payloads << busframe::payloadOf(
            {module::Audio, command::WriteStartupVolumes, v.master, v.mic, v.reverb});
    else if (isOneOf(model, {9, 10}))
        payloads << busframe::payloadOf(
            {module::Audio, command::WriteStartupVolumes, v.master, v.mic, 4});
    else if (isOneOf(model, {16, 18}))
        payloads << busframe::payloadOf(
            {module::Audio, command::WriteStartupVolumes, v.master, 4, 4});
    if (isOneOf(model, {1, 6, 8, 9, 10, 16, 18}))
        payloads << busframe::payloadOf(
            {module::Main, command::WriteNonAtxPower, flagByte(v.nonAtx)});
    if (isOneOf(model, {1, 9, 10})) {
        // With the security firmware these two commands carry security
        // settings, which the start-up values must not overwrite.
        if (!securityFirmware)
            payloads
                << busframe::payloadOf({module::Main, command::WriteAlarmSiren, flagByte(v.siren)})
                << busframe::payloadOf({module::Main, command::WriteAlarmLamp, flagByte(v.lamp)});
        // Model 1 does not write the start-up TV channel, matching nextAfterAlarmLamp's read
        // chain.
        if (model != 1)
            payloads << busframe::payloadOf(
                {module::Projector, command::WriteStartupTvChannel, v.tvChannel});
    }
    return {spacedSequence(payloads, kStartupGapMs, kFinalSleepMs), {}};
}

WritePlan functionLockWrite(int lockByte)
{
    // One payload with no sleep after it. The lock byte goes out as given, without a range check.
    return {{{busframe::payloadOf({module::Projector, command::WriteFunctionLock, lockByte}), 0}},
            {}};
}

// The first half of the block is the power-on grid and the second half the power-off grid, three
// columns each. Index kCommandBlock/2 + 4 names the power-off grid, row 2, column 2.
QString commandCellName(int index)
{
    const QString grid = index < kCommandBlock / 2
                             ? QCoreApplication::translate("Powerparams", "开机指令")
                             : QCoreApplication::translate("Powerparams", "关机指令");
    const int inGrid = index % (kCommandBlock / 2);
    return QCoreApplication::translate("Powerparams", "%1第%2行第%3列")
        .arg(grid)
        .arg(inGrid / 3 + 1)
        .arg(inGrid % 3 + 1);
}

WritePlan commandListWrite(const QString& mode, const QStringList& cells)
{
    // The mode must convert as a decimal byte before any cell is looked at.
    const std::optional<quint8> modeByte = decimalByte(mode);
    if (!modeByte)
        return {{}, kModeNotNumber};
    QByteArray block;
    for (int i = 0; i < kCommandBlock; ++i) {
        // A list shorter than the block gives an empty text here, and cellByte decides whether
        // that is refused.
        const QString text = cells.value(i);
        const std::optional<quint8> b = cellByte(text);
        if (!b)
            return {{}, outOfRangeMessage(commandCellName(i), text.trimmed())};
        block.append(char(*b));
    }
    // The header carries the block length, and the raw cell bytes follow it in index order.
    QByteArray list =
        busframe::payloadOf({module::Main, command::WriteCommandLists, kCommandBlock});
    list.append(block);
    // The mode is followed by two sleeps of 250 ms: one before the grids are
    // read, one after.
    return {{{busframe::payloadOf({module::Main, command::WritePowerOnMode, *modeByte}),
              2 * kModeGapMs},
             {list, kFinalSleepMs}},
            {}};
}

} // namespace console::power
