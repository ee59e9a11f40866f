/*
 * Turns Unix signals into calls from the Qt event loop. The installed handler writes only the
 * signal number, as one byte, to one end of a socket pair. A QSocketNotifier on the other end
 * calls dispatch, which reads one byte and runs the handler registered with on(). The socket pair
 * is shared by the whole process, so a second instance made while one exists gets no notifier and
 * ignores on().
 */
#include "platform/unixsignals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

namespace platform
{

namespace
{

int g_signalPipe[2] = {-1, -1};

void onSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(g_signalPipe[0], &byte, 1);
}

} // namespace

UnixSignals::UnixSignals()
{
    if (g_signalPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { dispatch(); });
}

UnixSignals::~UnixSignals()
{
    if (!m_notifier)
        return;
    for (auto it = m_previous.cbegin(); it != m_previous.cend(); ++it)
        sigaction(it.key(), &it.value(), nullptr);
    m_notifier.reset();
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

void UnixSignals::on(int signal, std::function<void()> handler)
{
    if (!m_notifier)
        return;
    m_handlers.insert(signal, std::move(handler));
    if (m_previous.contains(signal))
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction previous = {};
    // The old action is saved only on the first registration of a signal, so the destructor
    // restores the handler that was there before this object.
    sigaction(signal, &action, &previous);
    m_previous.insert(signal, previous);
}

void UnixSignals::dispatch()
{
    unsigned char byte = 0;
    if (::read(g_signalPipe[1], &byte, 1) != 1)
        return;
    if (const auto handler = m_handlers.value(byte))
        handler();
}

} // namespace platform
