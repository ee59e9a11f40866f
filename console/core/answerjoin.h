// AnswerJoin: puts back together an answer that a pause on the line cut into
// two chunks. No widgets.
#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

namespace platform
{
class Clock;
}

namespace console
{

// A device server or a USB adapter under load may pause inside an answer
// longer than the port's quiet time, so the answer arrives as two chunks. A
// chunk the owner finds worth holding (the start of an answer too short for
// the row that would take it) is held for kHoldMs at most:
// - a next chunk that does not start with FE is its rest: the two go on
//   joined, as one chunk, and the whole is not held again;
// - a next chunk that starts with FE is an answer of its own: the held chunk
//   goes on as it is, then the next one is handled as any chunk;
// - when the hold runs out, the held chunk goes on as it is.
// Every other chunk goes on at once, so nothing else waits.
class AnswerJoin
{
public:
    static constexpr int kHoldMs = 500;
    // Bytes up to the command code; a shorter start cannot be matched to a row.
    static constexpr int kHeaderBytes = 4;

    using HoldTest = std::function<bool(const QByteArray& chunk)>;
    using Deliver = std::function<void(const QByteArray& chunk)>;

    // The hold runs on `clock`; a hold that runs out after `context` is gone
    // delivers nothing.
    AnswerJoin(platform::Clock& clock, QObject* context, HoldTest worthHolding, Deliver deliver);

    void receive(const QByteArray& chunk);
    [[nodiscard]] bool holding() const { return !m_held.isEmpty(); }

    [[nodiscard]] static bool startsAnswer(const QByteArray& chunk);
    // A chunk that starts like an answer but ends before its header, or before
    // `leastLength` bytes (0: no length expected).
    [[nodiscard]] static bool cutShort(const QByteArray& chunk, int leastLength);

private:
    void hold(const QByteArray& chunk);
    void holdRanOut(int hold);
    void pass(const QByteArray& chunk);

    platform::Clock& m_clock;
    QObject* m_context;
    HoldTest m_worthHolding;
    Deliver m_deliver;
    QByteArray m_held;
    int m_holds = 0; // numbers each hold, so a stale time-out finds it gone
};

} // namespace console
