/*
 * Sends sd_notify state lines to the service manager, and only when NOTIFY_SOCKET is set. ready
 * and setStatus pass their text through statusAssignment, so a line break in it cannot start
 * another assignment. The watchdog re-arms itself through the clock at half the manager's
 * interval. A round counter lets stopWatchdog cancel a ping that is already queued.
 */
#include "campus/service/systemdnotify.h"

#include "platform/clock.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <systemd/sd-daemon.h>

namespace campus
{

SystemdNotify::SystemdNotify(platform::Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock)
{
}

bool SystemdNotify::isManaged()
{
    return !qEnvironmentVariableIsEmpty("NOTIFY_SOCKET");
}

void SystemdNotify::ready(const QString& status)
{
    send("READY=1\n" + statusAssignment(status));
}

void SystemdNotify::setStatus(const QString& status)
{
    send(statusAssignment(status));
}

void SystemdNotify::stopping()
{
    send("STOPPING=1");
}

int SystemdNotify::startWatchdog()
{
    // Bumping the round first means a second startWatchdog never leaves two ping chains running.
    stopWatchdog();
    uint64_t intervalUs = 0;
    if (!isManaged() || sd_watchdog_enabled(0, &intervalUs) <= 0 || intervalUs == 0)
        return 0;
    // Example: 10 000 000 µs gives 5000 ms between pings. The clamp keeps an interval under 2 ms
    // at 1 ms rather than 0, and keeps the result inside int.
    const uint64_t halfMs = intervalUs / 2 / 1000;
    m_pingMs = int(std::clamp<uint64_t>(halfMs, 1, uint64_t(std::numeric_limits<int>::max())));
    schedulePing();
    return m_pingMs;
}

void SystemdNotify::stopWatchdog()
{
    m_pingMs = 0;
    ++m_pingRound;
}

void SystemdNotify::pingWatchdog()
{
    send("WATCHDOG=1");
}

void SystemdNotify::schedulePing()
{
    const int round = m_pingRound;
    // The queued call compares the round it captured, so once stopWatchdog or startWatchdog has
    // bumped m_pingRound, that chain ends without pinging.
    m_clock.callAfter(m_pingMs, this, [this, round] {
        if (round != m_pingRound)
            return;
        pingWatchdog();
        schedulePing();
    });
}

void SystemdNotify::send(const QByteArray& state) const
{
    if (isManaged())
        sd_notify(0, state.constData());
}

QByteArray statusAssignment(const QString& status)
{
    QString line = status;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return "STATUS=" + line.toUtf8();
}

} // namespace campus
