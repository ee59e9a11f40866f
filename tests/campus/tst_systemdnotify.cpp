/*
 * Checks SystemdNotify by playing the service manager. init binds a Unix datagram socket in a
 * fresh temporary folder and points NOTIFY_SOCKET at it; each test then makes calls, and take()
 * drains the datagrams that arrived. Watchdog pings are timed on a VirtualClock, so advancing it
 * by hand decides exactly when pings fall due. cleanup clears the three environment variables and
 * closes the socket before its folder is removed, so no setting reaches the next test.
 */
#include "campus/service/systemdnotify.h"
#include "support/virtualclock.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using campus::SystemdNotify;

namespace
{
// The service manager's end: a datagram socket in a temporary folder, named
// by NOTIFY_SOCKET while the test runs.
class NotifyListener
{
public:
    explicit NotifyListener(const QString& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        // The >= leaves at least one byte of the zero-filled sun_path as the terminator. A path
        // that cannot fit, or a socket that failed, ends the whole test run through qFatal.
        if (m_fd < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
            qFatal("no socket for %s", name.constData());
        std::copy(name.begin(), name.end(), address.sun_path);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            qFatal("cannot bind %s", name.constData());
    }
    ~NotifyListener() { ::close(m_fd); }
    NotifyListener(const NotifyListener&) = delete;
    NotifyListener& operator=(const NotifyListener&) = delete;

    // Every message sent so far, oldest first. sd_notify has sent a message
    // before it returns, so nothing needs waiting for.
    QList<QByteArray> take()
    {
        QList<QByteArray> messages;
        char buffer[4096];
        for (;;) {
            // Each recv returns one whole datagram. MSG_DONTWAIT makes an empty queue return -1 at
            // once instead of blocking, which ends the loop.
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n < 0)
                return messages;
            messages.append(QByteArray(buffer, n));
        }
    }

private:
    int m_fd = -1;
};

using Messages = QList<QByteArray>;
} // namespace

// sd_notify's messages as the service manager receives them: ready, status,
// stopping, and the watchdog's pings on the virtual clock.
class TestSystemdNotify : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir.emplace();
        const QString path = m_dir->filePath(QStringLiteral("notify"));
        m_listener.emplace(path);
        // Set only after the socket is bound, so every send in the test finds the listener.
        qputenv("NOTIFY_SOCKET", path.toLocal8Bit());
    }

    void cleanup()
    {
        for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"})
            qunsetenv(name);
        // The listener is closed before its folder is removed.
        m_listener.reset();
        m_dir.reset();
    }

    void messages_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Messages>("sent");
        // ready sends READY=1 and the status together, as two lines of a single datagram.
        QTest::newRow("ready") << "ready"
                               << "watching 12 rooms"
                               << Messages{"READY=1\nSTATUS=watching 12 rooms"};
        QTest::newRow("status") << "status"
                                << "checking A101 (3 of 12)"
                                << Messages{"STATUS=checking A101 (3 of 12)"};
        QTest::newRow("status in Chinese")
            << "status"
            << "巡检 12 间教室" << Messages{QString("STATUS=巡检 12 间教室").toUtf8()};
        // Line breaks in a status become spaces, a CR LF pair only one, so the text cannot add a
        // READY=1 line of its own.
        QTest::newRow("line breaks cannot add assignments")
            << "status"
            << "a\nREADY=1\r\nb" << Messages{"STATUS=a READY=1 b"};
        // stopping takes no status; the empty one in this row goes unused.
        QTest::newRow("stopping") << "stopping"
                                  << "" << Messages{"STOPPING=1"};
    }

    void messages()
    {
        QFETCH(QString, call);
        QFETCH(QString, status);
        testsupport::VirtualClock clock;
        SystemdNotify notify(clock);
        // True because init set NOTIFY_SOCKET.
        QVERIFY(SystemdNotify::isManaged());
        if (call == "ready")
            notify.ready(status);
        else if (call == "status")
            notify.setStatus(status);
        else
            notify.stopping();
        QTEST(m_listener->take(), "sent");
    }

    void watchdogPingsAtHalfItsInterval()
    {
        qputenv("WATCHDOG_USEC", "4000000");
        qputenv("WATCHDOG_PID", QByteArray::number(::getpid()));
        testsupport::VirtualClock clock;
        SystemdNotify notify(clock);
        // WATCHDOG_USEC is in microseconds: 4000000 is 4000 ms, and pings go at half that, every
        // 2000 ms.
        QCOMPARE(notify.startWatchdog(), 2000);
        QCOMPARE(notify.watchdogPingMs(), 2000);
        // 1999 ms send nothing, 1 ms more sends the first ping, and a further 4000 ms send the
        // pings due at 4000 and 6000.
        clock.advance(1999);
        QCOMPARE(m_listener->take(), Messages{});
        clock.advance(1);
        QCOMPARE(m_listener->take(), Messages{"WATCHDOG=1"});
        clock.advance(4000);
        QCOMPARE(m_listener->take(), (Messages{"WATCHDOG=1", "WATCHDOG=1"}));
        notify.stopWatchdog();
        clock.advance(10000);
        QCOMPARE(m_listener->take(), Messages{});
        // After stopWatchdog nothing more is sent and the interval reads 0.
        QCOMPARE(notify.watchdogPingMs(), 0);
    }

    void noWatchdogUnlessAskedForThisProcess_data()
    {
        QTest::addColumn<QByteArray>("usec");
        QTest::addColumn<QByteArray>("pid");
        QTest::newRow("no WATCHDOG_USEC") << QByteArray() << QByteArray::number(::getpid());
        // getppid gives the parent's id, a process other than this one.
        QTest::newRow("for another process")
            << QByteArray("4000000") << QByteArray::number(::getppid());
        QTest::newRow("zero interval") << QByteArray("0") << QByteArray::number(::getpid());
        QTest::newRow("not a number") << QByteArray("soon") << QByteArray::number(::getpid());
    }

    void noWatchdogUnlessAskedForThisProcess()
    {
        QFETCH(QByteArray, usec);
        QFETCH(QByteArray, pid);
        // An empty usec leaves WATCHDOG_USEC unset, since cleanup removed it after the previous
        // test.
        if (!usec.isEmpty())
            qputenv("WATCHDOG_USEC", usec);
        qputenv("WATCHDOG_PID", pid);
        testsupport::VirtualClock clock;
        SystemdNotify notify(clock);
        QCOMPARE(notify.startWatchdog(), 0);
        clock.advance(60000);
        QCOMPARE(m_listener->take(), Messages{});
        // No timer is left on the clock at all, not merely one that has not fired yet.
        QCOMPARE(clock.pendingCalls(), 0);
    }

    // Started by hand (no manager listens) a watchdog setting left in the
    // environment starts no pings.
    void noWatchdogWithoutNotifySocket()
    {
        // The environment still asks for a watchdog, but without NOTIFY_SOCKET the process counts
        // as unmanaged.
        qunsetenv("NOTIFY_SOCKET");
        qputenv("WATCHDOG_USEC", "4000000");
        qputenv("WATCHDOG_PID", QByteArray::number(::getpid()));
        testsupport::VirtualClock clock;
        SystemdNotify notify(clock);
        QVERIFY(!SystemdNotify::isManaged());
        QCOMPARE(notify.startWatchdog(), 0);
        QCOMPARE(clock.pendingCalls(), 0);
    }

private:
    std::optional<QTemporaryDir> m_dir;
    std::optional<NotifyListener> m_listener;
};

QTEST_GUILESS_MAIN(TestSystemdNotify)
#include "tst_systemdnotify.moc"
