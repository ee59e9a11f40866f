#pragma once

#include "platform/clock.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace testsupport
{

// Virtual time for tests: every wait returns at once and moves the clock on.
// A plain sleep delivers nothing; delay() and advance() deliver whatever the
// fake ports have due, in time order, each at its own due time.
class VirtualClock : public platform::Clock
{
public:
    class Source
    {
    public:
        virtual ~Source() = default;
        // Earliest due time of something waiting, or -1.
        [[nodiscard]] virtual qint64 nextDue() const = 0;
        // Hand on one item that is due at `now`.
        virtual void fireOne(qint64 now) = 0;
    };

    struct Wait {
        qint64 at; // when the wait started
        int ms;
        bool plain; // sleep (true) or delay (false)
    };

    [[nodiscard]] qint64 now() const override { return m_now; }
    void sleep(int ms) override;
    void delay(int ms) override;
    // Idle time of the event loop: like delay, but not recorded as a wait.
    void advance(int ms);
    // Runs fn when delay() or advance() reach now + ms (calls due at the same
    // time run in the order they were made), unless context is gone by then.
    void callAfter(int ms, QObject* context, std::function<void()> fn) override;
    [[nodiscard]] int pendingCalls() const { return int(m_calls.size()); }

    void addSource(Source* s) { m_sources.append(s); }
    void removeSource(Source* s) { m_sources.removeAll(s); }

    [[nodiscard]] const QList<Wait>& waits() const { return m_waits; }
    [[nodiscard]] QList<int> sleeps() const;
    void clearWaits() { m_waits.clear(); }

private:
    void runUntil(qint64 target);

    struct Call {
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    // Earliest due call, or -1.
    [[nodiscard]] qint64 nextCallDue() const;

    qint64 m_now = 0;
    QList<Call> m_calls;
    QList<Wait> m_waits;
    QList<Source*> m_sources;
};

} // namespace testsupport
