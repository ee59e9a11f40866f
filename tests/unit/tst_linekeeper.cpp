/*
 * Checks that LineKeeper reconnects a lost line only through the port's background open, never
 * through the blocking one. Most cases drive it with HeldPort, a port that keeps a pending open
 * until the test settles it. That lets each step of a retry be checked between the tick that
 * starts it and the result that ends it. One case uses the real LinePort against RawServer, a
 * loopback listener that never accepts, so the result comes from the event loop. The keeper's
 * reopen timer is found by its object name, and the cases follow the order watch, loss,
 * reopenTick, then settle, stop or a second watch.
 */
#include "busframe/linekeeper.h"
#include "busframe/lineport.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using busframe::LineKeeper;
using busframe::OpenResult;

namespace
{

// A port whose background open is settled by the test; a blocking open is
// counted, as the keeper must never make one.
class HeldPort : public busframe::SerialPort
{
public:
    // Counts the call so tests can assert zero, and reports success at once with the port marked
    // open.
    OpenResult open(const QString& device, int) override
    {
        ++blockingOpens;
        m_open = true;
        device_ = device;
        return {true, {}};
    }
    // Keeps the handler instead of calling it, so the open stays under way until settle or close;
    // a second call replaces the handler kept before.
    void openAsync(const QString& device, int, OpenHandler done) override
    {
        ++asyncOpens;
        device_ = device;
        held = std::move(done);
    }
    void close() override
    {
        ++closes;
        m_open = false;
        held = {}; // a pending open is abandoned
    }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray&) override {}
    void setChunkHandler(ChunkHandler) override {}
    // The stored handler is the one lose calls, so lose is usable only after a handler has been
    // set.
    void setLossHandler(LossHandler handler) override { loss = std::move(handler); }

    // Simulates the far end going away: the port reads as closed before the handler runs, so the
    // handler already sees isOpen() false.
    void lose()
    {
        m_open = false;
        loss(QStringLiteral("device server gone"));
    }
    // False when no open is waiting to be settled.
    [[nodiscard]] bool settle(const OpenResult& r)
    {
        if (!held)
            return false;
        // The open state follows the result before the handler runs, so a successful retry finds
        // the port open.
        m_open = r.ok;
        // The handler is moved out and held is cleared before the call, so an openAsync made from
        // inside the handler stores its own handler without it being wiped afterwards.
        OpenHandler done = std::move(held);
        held = {};
        done(r);
        return true;
    }

    int blockingOpens = 0;
    int asyncOpens = 0;
    int closes = 0;
    QString device_;
    // Empty whenever no open is pending; after stop the tests check it to see that the pending
    // open was dropped.
    OpenHandler held;
    LossHandler loss;

private:
    bool m_open = false;
};

// A loopback listener that completes connections in the kernel without
// accepting them; with its queue filled, a further connect hangs unanswered.
class RawServer
{
public:
    RawServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address has port 0, so bind lets the kernel pick a free port, and getsockname
        // reads it back; on any failure m_port stays 0, which the test checks before use.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A backlog of zero keeps the queue of completed but unaccepted connections as short as
        // the kernel allows.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_fd, 0) != 0)
            return;
        socklen_t len = sizeof addr;
        if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~RawServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString device() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port); }
    // Takes the connection waiting in the queue and drops it.
    bool dropNextConnection()
    {
        // The socket is blocking, so accept waits until a connection is queued; in the test the
        // port's earlier open has put one there, and closing it is what the port sees as the line
        // lost.
        const int peer = ::accept(m_fd, nullptr, nullptr);
        if (peer < 0)
            return false;
        ::close(peer);
        return true;
    }
    void fillQueue()
    {
        // Four connects, each waited for up to 200 ms, are meant to take every slot the zero
        // backlog leaves; a kernel that completes more lets the next connect through, which the
        // test detects and skips.
        for (int i = 0; i < 4; ++i) {
            m_fillers.push_back(std::make_unique<QTcpSocket>());
            m_fillers.back()->connectToHost(QHostAddress::LocalHost, m_port);
            (void)m_fillers.back()->waitForConnected(200);
        }
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    // Kept for the server's lifetime, since destroying a filler would free its slot in the queue.
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};

} // namespace

class TestLineKeeper : public QObject
{
    Q_OBJECT
private slots:
    void aRetryOfADeviceServerReturnsAtOnce_data();
    void aRetryOfADeviceServerReturnsAtOnce();
    void aRetryNeverOpensWithWaiting();
    void aFailedRetryWaitsAFullInterval();
    void aTickWhileARetryIsUnderWayStartsNoSecond();
    void stopDropsARetryUnderWay();
    void aRetryForALineNoLongerKeptIsIgnored();
};

// The real line against a device server on loopback: the tick only starts the
// connection; the keeper hears how it went from the event loop.
void TestLineKeeper::aRetryOfADeviceServerReturnsAtOnce_data()
{
    QTest::addColumn<bool>("serverAnswers");
    QTest::newRow("device server back") << true;
    QTest::newRow("device server does not answer") << false;
}

void TestLineKeeper::aRetryOfADeviceServerReturnsAtOnce()
{
    QFETCH(bool, serverAnswers);
    RawServer server;
    QVERIFY(server.port() != 0);
    busframe::LinePort port;
    LineKeeper keeper(port);
    QSignalSpy lost(&keeper, &LineKeeper::lineLost);
    QSignalSpy reopened(&keeper, &LineKeeper::lineReopened);
    QVERIFY(port.open(server.device(), 9600).ok);
    keeper.watch(server.device(), 9600);
    // Dropping the port's connection also frees its slot in the queue, so in the answering case
    // the retry completes in the kernel without an accept.
    QVERIFY(server.dropNextConnection());
    QTRY_COMPARE(lost.count(), 1);
    if (!serverAnswers)
        server.fillQueue();

    // Both checks come right after the tick to prove it only started the connection: neither a
    // success nor an error may be known yet.
    keeper.reopenTick();
    QVERIFY2(reopened.isEmpty(), "the tick returned before the connection was decided");
    QVERIFY2(keeper.reopenError().isEmpty(), "the tick returned before the connection was decided");
    QVERIFY(keeper.isLost());

    if (serverAnswers) {
        QTRY_COMPARE(reopened.count(), 1);
        QVERIFY(!keeper.isLost());
        QVERIFY(port.isOpen());
    } else {
        // Waits up to 5 s either for the port's connect to give up with an error or for it to
        // succeed after all.
        QTRY_VERIFY_WITH_TIMEOUT(!keeper.reopenError().isEmpty() || !keeper.isLost(), 5000);
        if (!keeper.isLost())
            QSKIP("this kernel accepted beyond the queue; nothing to wait for");
        QVERIFY(keeper.isLost());
        QCOMPARE(reopened.count(), 0);
    }
}

void TestLineKeeper::aRetryNeverOpensWithWaiting()
{
    HeldPort port;
    LineKeeper keeper(port);
    QSignalSpy reopened(&keeper, &LineKeeper::lineReopened);
    keeper.watch(QStringLiteral("tcp:127.0.0.1:4001"), 2400);
    port.lose();

    // One tick must start exactly one background open, with the device given to watch, and leave
    // the line lost until that open is settled.
    keeper.reopenTick();
    QCOMPARE(port.blockingOpens, 0);
    QCOMPARE(port.asyncOpens, 1);
    QCOMPARE(port.device_, QStringLiteral("tcp:127.0.0.1:4001"));
    QVERIFY(keeper.isLost());
    QCOMPARE(reopened.count(), 0);

    QVERIFY(port.settle({true, {}}));
    QCOMPARE(reopened.count(), 1);
    QVERIFY(!keeper.isLost());
    // A reopened line needs no more ticks, so the reopen timer must have stopped.
    QVERIFY(!keeper.findChild<QTimer*>(QStringLiteral("reopenTimer"))->isActive());
}

// The interval counts from the failure, not from the tick that started the try.
void TestLineKeeper::aFailedRetryWaitsAFullInterval()
{
    HeldPort port;
    LineKeeper keeper(port);
    auto* timer = keeper.findChild<QTimer*>(QStringLiteral("reopenTimer"));
    QVERIFY(timer);
    keeper.watch(QStringLiteral("tcp:127.0.0.1:4001"), 2400);
    port.lose();
    // The loss alone starts the reopen timer.
    QVERIFY(timer->isActive());

    keeper.reopenTick();
    QVERIFY2(!timer->isActive(), "no tick while the connection is being made");
    QVERIFY(port.settle({false, QStringLiteral("connection timed out")}));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), LineKeeper::kReopenMs);
    // The timer restarted when the failure came in; had it kept running from the tick, less would
    // be left. With kReopenMs at 5000, for instance, more than 4500 ms must remain.
    QCOMPARE(timer->remainingTime() > LineKeeper::kReopenMs - 500, true);
    QCOMPARE(keeper.reopenError(), QStringLiteral("connection timed out"));
    QVERIFY(keeper.isLost());

    // A manual tick after the failure starts a second background open, again with no blocking one.
    keeper.reopenTick();
    QCOMPARE(port.asyncOpens, 2);
    QCOMPARE(port.blockingOpens, 0);
}

void TestLineKeeper::aTickWhileARetryIsUnderWayStartsNoSecond()
{
    HeldPort port;
    LineKeeper keeper(port);
    QSignalSpy reopened(&keeper, &LineKeeper::lineReopened);
    keeper.watch(QStringLiteral("tcp:127.0.0.1:4001"), 2400);
    port.lose();
    keeper.reopenTick();
    // The second tick finds the first open still pending and must not start another, which would
    // replace the held handler.
    keeper.reopenTick();
    QCOMPARE(port.asyncOpens, 1);
    QCOMPARE(port.blockingOpens, 0);
    QVERIFY(port.settle({true, {}}));
    QCOMPARE(reopened.count(), 1);
}

// The owner takes the line back (a new port search, closing on purpose): the
// connection still being made must not open the port behind its back.
void TestLineKeeper::stopDropsARetryUnderWay()
{
    HeldPort port;
    LineKeeper keeper(port);
    QSignalSpy reopened(&keeper, &LineKeeper::lineReopened);
    keeper.watch(QStringLiteral("tcp:127.0.0.1:4001"), 2400);
    port.lose();
    keeper.reopenTick();
    const int closesBefore = port.closes;
    // stop must close the port, which clears the held open, and leave the keeper not lost with no
    // reopen reported.
    keeper.stop();
    QCOMPARE(port.closes, closesBefore + 1);
    QVERIFY(!port.held);
    QVERIFY(!keeper.isLost());
    QCOMPARE(reopened.count(), 0);
}

void TestLineKeeper::aRetryForALineNoLongerKeptIsIgnored()
{
    HeldPort port;
    LineKeeper keeper(port);
    QSignalSpy reopened(&keeper, &LineKeeper::lineReopened);
    QSignalSpy lost(&keeper, &LineKeeper::lineLost);
    keeper.watch(QStringLiteral("tcp:127.0.0.1:4001"), 2400);
    port.lose();
    keeper.reopenTick();
    // A copy of the pending handler stays callable even if the second watch closes the port and
    // clears held.
    busframe::SerialPort::OpenHandler late = port.held;
    keeper.watch(QStringLiteral("/dev/ttyUSB0"), 2400);
    // The late failure belongs to the device watched before, so the keeper must neither record its
    // error nor restart the timer.
    late({false, QStringLiteral("connection refused")});
    QVERIFY(!keeper.isLost());
    QVERIFY(keeper.reopenError().isEmpty());
    QCOMPARE(reopened.count(), 0);
    QVERIFY(!keeper.findChild<QTimer*>(QStringLiteral("reopenTimer"))->isActive());
    // Only the original loss counts; the ignored result raises no second lineLost.
    QCOMPARE(lost.count(), 1);
}

QTEST_MAIN(TestLineKeeper)
#include "tst_linekeeper.moc"
