// UnixSignals: signals (SIGTERM, SIGHUP, …) handled in the event loop. The
// signal handler only writes the signal's number into a socket pair; the
// handlers given here run from the event loop. One at a time in a process.
// No widgets.
#pragma once

#include <QHash>
#include <functional>
#include <memory>

#include <csignal>

class QSocketNotifier;

namespace platform
{

class UnixSignals
{
public:
    UnixSignals();
    // Puts back the handlers that were there before.
    ~UnixSignals();
    UnixSignals(const UnixSignals&) = delete;
    UnixSignals& operator=(const UnixSignals&) = delete;

    // Runs `handler` from the event loop whenever `signal` arrives.
    void on(int signal, std::function<void()> handler);
    [[nodiscard]] bool isReady() const { return m_notifier != nullptr; }

private:
    void dispatch();

    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, std::function<void()>> m_handlers;
    QHash<int, struct sigaction> m_previous;
};

} // namespace platform
