/*
 * Implements virtual time for tests: no wait blocks, each one only moves m_now. sleep records the
 * wait and moves time. delay records the wait and then runs whatever falls due. advance runs
 * without recording. runUntil hands on port items and scheduled calls one at a time, earliest
 * first, up to the target.
 */
#include "virtualclock.h"

#include <algorithm>

namespace testsupport
{

void VirtualClock::sleep(int ms)
{
    m_waits.append({m_now, ms, true});
    // A negative wait is recorded as given but moves time by zero: sleep(-10) logs -10 and leaves
    // m_now as it was.
    m_now += std::max(ms, 0);
}

void VirtualClock::delay(int ms)
{
    m_waits.append({m_now, ms, false});
    runUntil(m_now + std::max(ms, 0));
}

void VirtualClock::advance(int ms)
{
    runUntil(m_now + std::max(ms, 0));
}

QList<int> VirtualClock::sleeps() const
{
    QList<int> out;
    for (const Wait& w : m_waits)
        if (w.plain)
            out.append(w.ms);
    return out;
}

void VirtualClock::callAfter(int ms, QObject* context, std::function<void()> fn)
{
    m_calls.append({m_now + std::max(ms, 0), context, std::move(fn)});
}

qint64 VirtualClock::nextCallDue() const
{
    qint64 due = -1;
    for (const Call& c : m_calls)
        if (due < 0 || c.due < due)
            due = c.due;
    return due;
}

void VirtualClock::runUntil(qint64 target)
{
    // The rescan happens every round because a fired item may schedule more. A call made at 100
    // with 0 ms is due at 100 and still runs within the same advance.
    for (;;) {
        Source* next = nullptr;
        qint64 due = -1;
        for (Source* s : m_sources) {
            const qint64 d = s->nextDue();
            if (d >= 0 && d <= target && (due < 0 || d < due)) {
                due = d;
                next = s;
            }
        }
        // A call due no later than the next chunk goes first: a timer that
        // fell due before an answer arrived has run by then.
        const qint64 callDue = nextCallDue();
        if (callDue >= 0 && callDue <= target && (due < 0 || callDue <= due)) {
            // max keeps time from going back when an overdue item runs. A call due at 10, run
            // after a sleep to 100, sees now() == 100.
            m_now = std::max(m_now, callDue);
            const auto first = std::find_if(m_calls.begin(), m_calls.end(),
                                            [callDue](const Call& c) { return c.due == callDue; });
            const Call call = *first;
            m_calls.erase(first);
            // The call is removed before it runs; if its context was destroyed, it is dropped
            // without running.
            if (call.context)
                call.fn();
            continue;
        }
        if (!next)
            break;
        m_now = std::max(m_now, due);
        next->fireOne(m_now);
    }
    m_now = std::max(m_now, target);
}

} // namespace testsupport
