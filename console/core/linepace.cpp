/*
 * Carries out LinePace's two kinds. Blocking sends through the link's delayed send and runs the
 * next step inline after the clock's sleep or delay. Timed sends undelayed and hands the next step
 * to the clock's callAfter, tied to the context object.
 */
#include "console/core/linepace.h"

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "platform/clock.h"

namespace console
{

LinePace::LinePace(ConsoleLink& link, platform::Clock& clock, Kind kind, QObject* context)
    : m_link(link), m_clock(clock), m_kind(kind), m_context(context)
{
}

void LinePace::send(const QByteArray& payload)
{
    if (timed())
        m_link.sendUndelayed(payload);
    else
        m_link.send(busframe::bytesOf(payload), int(payload.size()));
}

void LinePace::send(std::initializer_list<int> payload)
{
    send(busframe::payloadOf(payload));
}

void LinePace::pause(int ms, std::function<void()> next)
{
    if (!timed()) {
        m_clock.sleep(ms);
        if (next)
            next();
        return;
    }
    // At the timed pace pause and listen behave alike: both only schedule `next`.
    m_clock.callAfter(ms, m_context, std::move(next));
}

void LinePace::listen(int ms, std::function<void()> next)
{
    if (!timed()) {
        m_clock.delay(ms);
        if (next)
            next();
        return;
    }
    m_clock.callAfter(ms, m_context, std::move(next));
}

void sayGoodbye(LinePace& pace, std::function<void()> done)
{
    pace.send({module::Main, command::PcPresence, command::PcLeaves});
    // `done` runs right after the second frame is sent, with no wait after it.
    pace.listen(kGoodbyeGapMs, [&pace, done = std::move(done)] {
        pace.send({module::Main, command::PcPresence, command::PcLeaves});
        if (done)
            done();
    });
}

} // namespace console
