#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

class QObject;

namespace platform
{

// Every wait of the programs goes through a Clock, so tests can run them on
// virtual time.
//
// sleep(ms): a plain wait. The window stays painted, but no user input, no
//   received chunk and no program timer is handled until it ends; whatever
//   arrived meanwhile is handled afterwards, in order.
// delay(ms): waits while the event loop runs, so answers are dispatched
//   inside it. Returns when the time is up, never earlier.
// Neither spins: the CPU stays near idle.
// callAfter(ms, context, fn): a wait that keeps the event loop free: returns at
//   once and runs fn from the event loop after ms, unless context is gone by
//   then. For work that must not hold up other lines or the window.
class Clock
{
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual qint64 now() const = 0; // milliseconds, monotonic
    virtual void sleep(int ms) = 0;
    virtual void delay(int ms) = 0;
    virtual void callAfter(int ms, QObject* context, std::function<void()> fn) = 0;
};

class RealClock : public Clock
{
public:
    RealClock();
    [[nodiscard]] qint64 now() const override;
    void sleep(int ms) override;
    void delay(int ms) override;
    void callAfter(int ms, QObject* context, std::function<void()> fn) override;

    // Sleeps at least this long are announced to the hook, before (true) and
    // after (false): a program with windows shows the busy cursor meanwhile.
    static constexpr int kLongSleepMs = 200;
    void setLongSleepHook(std::function<void(bool sleeping)> hook)
    {
        m_longSleepHook = std::move(hook);
    }

private:
    QElapsedTimer m_started;
    std::function<void(bool)> m_longSleepHook;
};

} // namespace platform
