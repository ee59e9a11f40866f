// Tells the service manager how the service is doing (sd_notify): ready, a
// status line, stopping, and the watchdog's pings while the event loop runs.
// Without NOTIFY_SOCKET (started by hand, or by a manager that does not
// listen) every call does nothing.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace platform
{
class Clock;
}

namespace campus
{

class SystemdNotify : public QObject
{
    Q_OBJECT
public:
    explicit SystemdNotify(platform::Clock& clock, QObject* parent = nullptr);

    // A service manager listens (NOTIFY_SOCKET is set).
    [[nodiscard]] static bool isManaged();

    void ready(const QString& status); // READY=1 and STATUS=
    void setStatus(const QString& status);
    void stopping(); // STOPPING=1

    // When the manager asked this process for a watchdog (WATCHDOG_USEC, and
    // WATCHDOG_PID naming it), pings it at half its interval from the event
    // loop from now on, so that a stuck loop gets the service restarted.
    // Returns the time between pings in ms, or 0 when there is no watchdog.
    int startWatchdog();
    void stopWatchdog();
    [[nodiscard]] int watchdogPingMs() const { return m_pingMs; }
    void pingWatchdog(); // WATCHDOG=1

private:
    void schedulePing();
    void send(const QByteArray& state) const;

    platform::Clock& m_clock;
    int m_pingMs = 0;
    // Bumped by stopWatchdog, so that a ping already scheduled does nothing.
    int m_pingRound = 0;
};

// One line for STATUS=: a line break in it would start another assignment.
[[nodiscard]] QByteArray statusAssignment(const QString& status);

} // namespace campus
