#pragma once

// Whether a console's start-up conversation with busim is over, judged from
// busim's trace and what the console has counted. A pure function, so that it
// can be checked on traces recorded from real runs.

#include <QStringList>

namespace testsupport
{

struct StartupSeen {
    QStringList heard;          // busim's trace of the frames it received ('<')
    QStringList answered;       // busim's trace of what it wrote ('>'), in order
    qsizetype framesSent = 0;   // frames the console wrote
    qsizetype bytesHandled = 0; // bytes of the chunks the console handled
    bool volumeSetPending = false;
};

// Over when busim has answered the microphone read, heard every frame the
// console sent and answered every volume frame it heard, and the console has
// handled every byte busim wrote with no slider move waiting for its echo.
//
// The volume frames end the conversation: each answer of a volume read moves
// a slider, whose change sends the level back as a set, which busim answers
// in turn. Busim traces a frame as it hears it and the answer as it writes it;
// a test that took "heard every frame" and "handled every byte written" for
// the end, between those two lines, would meet that last answer in the middle
// of its own exchange.
[[nodiscard]] bool startupOver(const StartupSeen& seen);

// Volume frames (set or read, master or microphone) in busim's trace of
// received frames, and whole volume answers in the bytes it wrote, however
// its writes cut them.
[[nodiscard]] qsizetype volumeFramesHeard(const QStringList& heard);
[[nodiscard]] qsizetype volumeAnswersWritten(const QStringList& answered);

} // namespace testsupport
