/*
 * Builds the projector tab's write plans and the next-step rules of its read chain. Key-mode
 * writes send the key-mode payload, and for screen-link models two more payloads for the link and
 * projector detection. The read chain mirrors this, going from key mode to screen link to
 * projector detection only while each answer carries an expected byte. Lamp time is a three-byte
 * seconds counter, parsed from hour, minute and second texts and written high byte first. The
 * panel projector table is a grid of module, command and parameter triples; withScreenLink
 * rewrites it and panelProjectorPayload flattens it.
 */
#include "console/setup/projectorparams.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "platform/uitext.h"

namespace console::projector
{

namespace
{
const platform::UiText kNotNumber{"Projectorparams",
                                  QT_TRANSLATE_NOOP("Projectorparams", "非数字字符")};
const platform::UiText kBadTime{"Projectorparams",
                                QT_TRANSLATE_NOOP("Projectorparams", "时间格式不正确")};

int flagByte(bool checked)
{
    // Same encoding as power::flagByte: checked 0, unchecked 255.
    return checked ? 0 : 255;
}
} // namespace

bool hasScreenLink(int model)
{
    // Models 6, 8, 9, 10 and 18 carry the screen-link and projector-detect settings; every other
    // model gets only the key-mode payload.
    return model == 6 || model == 8 || model == 9 || model == 10 || model == 18;
}

WritePlan keyModeWrite(int model, const KeyMode& mode)
{
    QList<QByteArray> payloads{
        busframe::payloadOf({module::Projector, command::WriteKeyMode, mode.single ? 1 : 0,
                             mode.videoToVga, mode.vgaToVideo})};
    if (hasScreenLink(model)) {
        payloads << busframe::payloadOf(
            {module::Main, command::WriteScreenLink, flagByte(mode.screenLinked)});
        payloads << busframe::payloadOf(
            {module::Projector, command::WriteProjectorDetect, flagByte(mode.detectProjector)});
    }
    return {spacedSequence(payloads, kKeyModeGapMs, kFinalSleepMs), {}};
}

NextRequest nextAfterKeyMode(int model, quint8 mode)
{
    // A mode byte other than 0, 1 or 255 yields nothing and the chain does not finish. Among
    // models without a screen link, only 1 and 16 end the read here.
    if (mode != 0 && mode != 1 && mode != 255)
        return NextRequest::nothing();
    if (hasScreenLink(model))
        return NextRequest::request({module::Main, command::ReadScreenLink, 0});
    if (model == 1 || model == 16)
        return NextRequest::complete();
    return NextRequest::nothing();
}

NextRequest nextAfterScreenLink(quint8 flag)
{
    // Only a 0 or 255 link flag moves on to projector detection; any other byte stops the chain.
    return flag == 0 || flag == 255
               ? NextRequest::request({module::Projector, command::ReadProjectorDetect, 0})
               : NextRequest::nothing();
}

NextRequest nextAfterProjectorDetect(quint8 flag)
{
    return flag == 0 || flag == 255 ? NextRequest::complete() : NextRequest::nothing();
}

LampTime lampTimeOf(qint64 totalSeconds)
{
    // For example, 3725 seconds gives 1 hour, 2 minutes and 5 seconds; hours stay 64-bit.
    return {totalSeconds / 3600, int(totalSeconds % 3600 / 60), int(totalSeconds % 60)};
}

qint64 lampSecondsOf(quint8 high, quint8 middle, quint8 low)
{
    // Big-endian three-byte counter: bytes 1, 2, 3 give 65536 + 512 + 3 = 66051 seconds.
    return qint64(high) * 65536 + qint64(middle) * 256 + low;
}

LampParse lampTotal(const QString& hours, const QString& minutes, const QString& seconds)
{
    bool okH = false, okM = false, okS = false;
    const qint64 h = hours.toLongLong(&okH, 10);
    const qint64 m = minutes.toLongLong(&okM, 10);
    const qint64 s = seconds.toLongLong(&okS, 10);
    // Non-decimal text in any of the three fields gives kNotNumber before any range check.
    if (!okH || !okM || !okS)
        return {0, kNotNumber};
    // 60 is taken and counted: 1:60:00 is two hours.
    if (m < 0 || m > 60 || s < 0 || s > 60)
        return {0, kBadTime};
    // Hours beyond the counter are refused before they could overflow.
    if (h < 0 || h > kMaxLampSeconds / 3600 + 1)
        return {0, kBadTime};
    // With h capped just above the counter's hours and m, s at most 60, this sum cannot overflow;
    // the next check still refuses totals past kMaxLampSeconds.
    const qint64 total = h * 3600 + m * 60 + s;
    if (total < 0 || total > kMaxLampSeconds)
        return {0, kBadTime};
    return {total, {}};
}

WritePlan lampWrite(const QString& hours, const QString& minutes, const QString& seconds)
{
    const LampParse parsed = lampTotal(hours, minutes, seconds);
    if (!parsed.ok())
        return {{}, parsed.error};
    // The total already passed the kMaxLampSeconds check. Shifting splits it high to low, so 66051
    // sends 1, 2 and 3 in that order, passed to spacedSequence with kLampGapMs.
    const int t = int(parsed.total);
    return {spacedSequence(
                {busframe::payloadOf({module::Main, command::WriteLampHigh, t >> 16}),
                 busframe::payloadOf({module::Main, command::WriteLampMiddle, (t >> 8) & 0xFF}),
                 busframe::payloadOf({module::Main, command::WriteLampLow, t & 0xFF})},
                kLampGapMs, 0),
            {}};
}

WritePlan detectTimesWrite(int onTenths, int offTenths)
{
    // Both times go in one payload as given, in tenths, with a sleep of 0 after it.
    return {
        {{busframe::payloadOf({module::Projector, command::WriteDetectTimes, onTenths, offTenths}),
          0}},
        {}};
}

PanelProjectorTable withScreenLink(PanelProjectorTable table, LinkControl control)
{
    // Screen move triples; ScreenMoveParameter is their shared data byte.
    const std::array<int, 3> down{module::Main, command::ScreenDown, command::ScreenMoveParameter};
    const std::array<int, 3> up{module::Main, command::ScreenUp, command::ScreenMoveParameter};
    for (int r = 0; r < 2; ++r) {
        const std::array<int, 3> screen = r == 0 ? down : up;
        const std::array<int, 3> projector =
            control == LinkControl::Infrared
                ? std::array<int, 3>{module::Projector, command::ReplayIrProjector, r}
                : std::array<int, 3>{module::Projector, command::SendCodeRow, r};
        // With infrared control a row sends the screen move first and then the projector's
        // infrared replay; otherwise the projector code row goes first and the screen move second.
        // Only rows 0 (down) and 1 (up) change; later rows keep their contents.
        const auto& first = control == LinkControl::Infrared ? screen : projector;
        const auto& second = control == LinkControl::Infrared ? projector : screen;
        for (int c = 0; c < 3; ++c) {
            table.rows[r][c] = first[c];
            table.rows[r][3 + c] = second[c];
        }
    }
    return table;
}

PanelProjectorTable defaultPanelProjectors(bool aluminium)
{
    PanelProjectorTable table;
    table.aluminium = aluminium;
    // Each row starts as code row r followed by infrared replay r, both on the projector module.
    for (int r = 0; r < table.rowCount(); ++r)
        table.rows[r] = {module::Projector, command::SendCodeRow,       r,
                         module::Projector, command::ReplayIrProjector, r};
    return table;
}

QByteArray panelProjectorPayload(const PanelProjectorTable& table)
{
    // The count byte is rows times width, and each cell keeps only its low byte on the wire.
    const int cells = table.rowCount() * table.width();
    QByteArray p = busframe::payloadOf({module::Panel, command::ScreenLinkProjectorTable, cells});
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.width(); ++c)
            p.append(char(table.rows[r][c] & 0xFF));
    return p;
}

WriteSequence screenLinkWrite(const PanelProjectorTable& table)
{
    // The link flag goes first as 255, the unchecked encoding, then the table, then
    // ScreenLinkProjectorSet with 1, each with its own gap.
    return {
        {busframe::payloadOf({module::Main, command::WriteScreenLink, 255}), kLinkGapMs},
        {panelProjectorPayload(table), kProjectorSetGapMs},
        {busframe::payloadOf({module::Panel, command::ScreenLinkProjectorSet, 1}),
         kProjectorSetFinalMs},
    };
}

} // namespace console::projector
