/*
 * Rejoins an answer split into two chunks. receive passes each chunk to the deliver callback at
 * once, unless the owner's test flags it; a flagged chunk waits for its rest or for a numbered
 * clock time-out.
 */
#include "console/core/answerjoin.h"

#include "busframe/frame.h"
#include "platform/clock.h"

#include <utility>

namespace console
{

AnswerJoin::AnswerJoin(platform::Clock& clock, QObject* context, HoldTest worthHolding,
                       Deliver deliver)
    : m_clock(clock), m_context(context), m_worthHolding(std::move(worthHolding)),
      m_deliver(std::move(deliver))
{
}

bool AnswerJoin::startsAnswer(const QByteArray& chunk)
{
    // The cast makes the compare unsigned, since QByteArray bytes are char.
    return !chunk.isEmpty() && quint8(chunk[0]) == busframe::kStartByte;
}

bool AnswerJoin::cutShort(const QByteArray& chunk, int leastLength)
{
    // With leastLength 0, only the header check can fire.
    return startsAnswer(chunk) && (chunk.size() < kHeaderBytes || chunk.size() < leastLength);
}

void AnswerJoin::receive(const QByteArray& chunk)
{
    if (holding()) {
        // Taken off before it goes on: a handler's nested event loop may bring
        // the next chunk in here again.
        const QByteArray held = std::exchange(m_held, {});
        if (!startsAnswer(chunk)) {
            // The joined chunk skips the hold test, so it is never held again.
            pass(held + chunk);
            return;
        }
        pass(held);
    }
    if (m_worthHolding && m_worthHolding(chunk)) {
        hold(chunk);
        return;
    }
    pass(chunk);
}

void AnswerJoin::hold(const QByteArray& chunk)
{
    m_held = chunk;
    const int hold = ++m_holds;
    m_clock.callAfter(kHoldMs, m_context, [this, hold] { holdRanOut(hold); });
}

void AnswerJoin::holdRanOut(int hold)
{
    // A time-out from an older hold, or from one whose chunk already went on, does nothing.
    if (hold != m_holds || !holding())
        return;
    pass(std::exchange(m_held, {}));
}

void AnswerJoin::pass(const QByteArray& chunk)
{
    if (m_deliver)
        m_deliver(chunk);
}

} // namespace console
