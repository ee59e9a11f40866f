/*
 * Builds the request payloads that start the projector tab's reads, and the answer table that
 * decodes those answers into ProjectorValues. The key mode answer begins a chain: its row decodes
 * the mode and asks nextAfterKeyMode what comes next. The screen link and detection rows each pass
 * their flag byte to their own next function. The lamp row ends the read. The detect times row
 * decodes but has no next function, so its answer asks for nothing more.
 */
#include "console/setup/projectorreads.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/setup/powerreads.h"

namespace console::projector
{

namespace
{
using busframe::AnswerView;
} // namespace

QByteArray keyModeReadRequest()
{
    return busframe::payloadOf({module::Projector, command::ReadKeyMode, 0});
}

QByteArray lampReadRequest()
{
    return busframe::payloadOf({module::Main, command::ReadLampCounter, 0});
}

QByteArray detectTimesReadRequest()
{
    return busframe::payloadOf({module::Projector, command::ReadDetectTimes, 0});
}

ReadTableOf<ProjectorValues> projectorReads()
{
    return {
        // Mode 0 is 双键; 1 and 255 are 单键 with its key counts; another
        // byte leaves the mode.
        {module::Projector,
         command::ReadKeyMode,
         {},
         {},
         7,
         [](const AnswerView& a, ProjectorValues& v) {
             const quint8 mode = a.data(0);
             if (mode == 0) {
                 v.keyMode.single = false;
             } else if (mode == 1 || mode == 255) {
                 v.keyMode.single = true;
                 // The press counts are taken only for single-key mode; in two-key mode the spins
                 // keep what they already held.
                 v.keyMode.videoToVga = a.data(1);
                 v.keyMode.vgaToVideo = a.data(2);
             }
         },
         [](const AnswerView& a, const ConsoleState& s) {
             // Both the model code and the raw mode byte go to nextAfterKeyMode, so whether the
             // chain continues depends on both.
             return nextAfterKeyMode(s.modelCode, a.data(0));
         }},
        {module::Main,
         command::ReadScreenLink,
         {},
         {},
         power::kOneByteAnswer,
         [](const AnswerView& a, ProjectorValues& v) {
             power::applyFlagByte(v.keyMode.screenLinked, a.data(0));
         },
         [](const AnswerView& a, const ConsoleState&) { return nextAfterScreenLink(a.data(0)); }},
        {module::Projector,
         command::ReadProjectorDetect,
         {},
         {},
         power::kOneByteAnswer,
         [](const AnswerView& a, ProjectorValues& v) {
             power::applyFlagByte(v.keyMode.detectProjector, a.data(0));
         },
         [](const AnswerView& a, const ConsoleState&) {
             return nextAfterProjectorDetect(a.data(0));
         }},
        {module::Main,
         command::ReadLampCounter,
         {},
         {},
         7,
         [](const AnswerView& a, ProjectorValues& v) {
             // The three data bytes are read high byte first: bytes 01 00 00 give 65536 seconds,
             // which is 18 hours, 12 minutes and 16 seconds.
             const LampTime t = lampTimeOf(lampSecondsOf(a.data(0), a.data(1), a.data(2)));
             // QString::number adds no zero padding, so a read shows "5" where the LampText
             // defaults show "00".
             v.lamp = {QString::number(t.hours), QString::number(t.minutes),
                       QString::number(t.seconds)};
         },
         [](const AnswerView&, const ConsoleState&) { return NextRequest::complete(); }},
        {module::Projector,
         command::ReadDetectTimes,
         {},
         {},
         6,
         [](const AnswerView& a, ProjectorValues& v) {
             // Both bytes are tenths of a second. With no next function, addTable turns this row's
             // outcome into nothing, so the read is neither continued nor completed here.
             v.detect = {a.data(0), a.data(1)};
         },
         {}},
    };
}

} // namespace console::projector
