#include "virtualclock.h"

#include <algorithm>

namespace testsupport
{

void VirtualClock::sleep(int ms)
{
    m_waits.append({m_now, ms, true});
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

void VirtualClock::runUntil(qint64 target)
{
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
        if (!next)
            break;
        m_now = std::max(m_now, due);
        next->fireOne(m_now);
    }
    m_now = std::max(m_now, target);
}

} // namespace testsupport
