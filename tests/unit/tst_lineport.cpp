/*
 * Tests LinePort over both kinds of line it opens: a pseudo-terminal device path and a
 * "tcp:host:port" device server. Each line test is data-driven by line_data, whose tcp column
 * makeEnd reads to build the matching FarEnd. connectPort opens the port and then has the far end
 * accept or confirm, so the port's open always comes before ready. Through the far end the tests
 * check write order, how incoming bytes are grouped into chunks by pauses and size, loss
 * reporting, blocking and background opens, and loading the port from the built module.
 */
#include "busframe/lineport.h"
#include "fakeport.h"
#include "ptypair.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

using busframe::LinePort;
using testsupport::hex;
using testsupport::PtyPair;

// Plays the far end of a line: a pseudo-terminal master or an accepted TCP socket.
class FarEnd
{
public:
    virtual ~FarEnd() = default;
    virtual QString device() const = 0;
    // True once the far end can exchange bytes; for TCP this accepts the port's connection, so it
    // must follow the port's open.
    virtual bool ready() = 0;
    virtual void send(const QByteArray& bytes) = 0;
    // Collects what the port sent. With expected negative it returns on the first non-empty read;
    // otherwise it returns once expected bytes have arrived or timeoutMs has run out.
    virtual QByteArray receive(int timeoutMs, int expected) = 0;
    // The far end goes away: the pseudo-terminal's master is closed, the
    // device server drops the connection.
    virtual void hangUp() = 0;
};

class PtyEnd : public FarEnd
{
public:
    QString device() const override { return path; }
    bool ready() override { return pty->ok(); }
    void send(const QByteArray& b) override { pty->writeMaster(b); }
    void hangUp() override { pty.reset(); }
    QByteArray receive(int timeoutMs, int expected) override
    {
        // Let the port's write notifier run, then read what arrived.
        QByteArray out;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && (expected < 0 || out.size() < expected)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Events run before each read so the port's queued writes reach the master.
            out += pty->readMaster(10, -1);
            if (expected < 0 && !out.isEmpty())
                break;
        }
        return out;
    }
    // pty is declared before path, so it is built first and slavePath can be read in path's
    // initializer; swapping the two members would read a null pointer.
    std::unique_ptr<PtyPair> pty = std::make_unique<PtyPair>();
    QString path = pty->slavePath();
};

class TcpEnd : public FarEnd
{
public:
    // Port 0 picks a free loopback port; device() builds the address from whatever serverPort
    // reports.
    TcpEnd() { server.listen(QHostAddress::LocalHost, 0); }
    QString device() const override
    {
        return QStringLiteral("tcp:127.0.0.1:%1").arg(server.serverPort());
    }
    bool ready() override
    {
        // The port's open runs an event loop of its own, in which the server
        // may already have taken the connection.
        if (!peer && (server.hasPendingConnections() || server.waitForNewConnection(2000)))
            peer = server.nextPendingConnection();
        return peer != nullptr;
    }
    void send(const QByteArray& b) override
    {
        peer->write(b);
        peer->flush();
    }
    void hangUp() override
    {
        // abort drops the connection at once without flushing, and closing the server stops it
        // listening, so the port cannot connect again.
        peer->abort();
        server.close();
    }
    QByteArray receive(int timeoutMs, int expected) override
    {
        QByteArray out;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && (expected < 0 || out.size() < expected)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            peer->waitForReadyRead(10);
            out += peer->readAll();
            if (expected < 0 && !out.isEmpty())
                break;
        }
        return out;
    }
    QTcpServer server;
    QTcpSocket* peer = nullptr;
};

class TestLinePort : public QObject
{
    Q_OBJECT
private slots:
    void line_data();
    void bytesLeaveInCallOrder();
    // Every line test reuses line_data, so it runs once over a pseudo-terminal and once over TCP
    // loopback.
    void bytesLeaveInCallOrder_data() { line_data(); }
    void aBurstArrivesAsOneChunk();
    void aBurstArrivesAsOneChunk_data() { line_data(); }
    void aPauseSplitsAFrame();
    void aPauseSplitsAFrame_data() { line_data(); }
    void chunksHoldAtMost2048Bytes();
    void chunksHoldAtMost2048Bytes_data() { line_data(); }
    void writesToAClosedPortAreDropped();
    void writesToAClosedPortAreDropped_data() { line_data(); }
    void aLostLineIsReportedOnce();
    void aLostLineIsReportedOnce_data() { line_data(); }
    void aSlowDeviceServerKeepsTheEventLoopRunning();
    void openingWhatIsNotThereFails_data();
    void openingWhatIsNotThereFails();
    void openingAnOpenPortFails();
    void openAsyncConnectsFromTheEventLoop();
    void openAsyncReportsWhatIsNotThere_data();
    void openAsyncReportsWhatIsNotThere();
    void closeAbandonsAPendingOpen();
    void theBuiltModuleMakesWorkingLines_data() { line_data(); }
    void theBuiltModuleMakesWorkingLines();
    void aModuleThatCannotBeUsedIsNamed_data();
    void aModuleThatCannotBeUsedIsNamed();

private:
    std::unique_ptr<FarEnd> makeEnd();
    bool connectPort(LinePort& port, FarEnd& end);
};

void TestLinePort::line_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("pseudo-terminal") << false;
    QTest::newRow("tcp loopback") << true;
}

std::unique_ptr<FarEnd> TestLinePort::makeEnd()
{
    // QFETCH reads the current row of the calling test, so makeEnd only works inside a test
    // function driven by line_data.
    QFETCH(bool, tcp);
    if (tcp)
        return std::make_unique<TcpEnd>();
    return std::make_unique<PtyEnd>();
}

bool TestLinePort::connectPort(LinePort& port, FarEnd& end)
{
    const busframe::OpenResult r = port.open(end.device(), 9600);
    if (!r.ok) {
        qWarning() << "open failed:" << r.error;
        return false;
    }
    // For a pseudo-terminal, ready only reports the pair's state; for TCP it takes the connection
    // the open just made.
    return end.ready();
}

void TestLinePort::bytesLeaveInCallOrder()
{
    auto end = makeEnd();
    LinePort port;
    QVERIFY(connectPort(port, *end));
    const QByteArray a = hex("FE 01 14 52 01 68 FF");
    const QByteArray b = hex("FE 01 14 07 00 1C FF");
    const QByteArray c = hex("FE 01 15 60 1F 95 FF");
    port.write(a);
    port.write(b);
    port.write(QByteArray()); // empty: nothing
    port.write(c);
    // 21 bytes are the three 7-byte frames; the empty write adds none, and the bytes must arrive
    // in the order of the calls.
    QCOMPARE(end->receive(2000, 21), a + b + c);
}

void TestLinePort::aBurstArrivesAsOneChunk()
{
    auto end = makeEnd();
    LinePort port;
    QVERIFY(connectPort(port, *end));
    QList<QByteArray> chunks;
    port.setChunkHandler([&](const QByteArray& c) { chunks.append(c); });
    end->send(hex("FE 14 01 1C 00 09 01 01 00"));
    // Sent back to back, the two parts arrive without a pause between them, so the port hands them
    // over as one 17-byte chunk.
    end->send(hex("FE 02 01 B5 00 00 4C 74"));
    QTRY_COMPARE(chunks.size(), 1);
    QCOMPARE(chunks.first(), hex("FE 14 01 1C 00 09 01 01 00 FE 02 01 B5 00 00 4C 74"));
}

void TestLinePort::aPauseSplitsAFrame()
{
    auto end = makeEnd();
    LinePort port;
    QVERIFY(connectPort(port, *end));
    QList<QByteArray> chunks;
    port.setChunkHandler([&](const QByteArray& c) { chunks.append(c); });
    end->send(hex("FE 15 01"));
    QTRY_COMPARE(chunks.size(), 1); // the first half ends after the quiet time
    end->send(hex("61 14"));
    QTRY_COMPARE(chunks.size(), 2);
    QCOMPARE(chunks, (QList<QByteArray>{hex("FE 15 01"), hex("61 14")}));
}

void TestLinePort::chunksHoldAtMost2048Bytes()
{
    auto end = makeEnd();
    LinePort port;
    QVERIFY(connectPort(port, *end));
    QList<QByteArray> chunks;
    port.setChunkHandler([&](const QByteArray& c) { chunks.append(c); });
    QByteArray big;
    for (int i = 0; i < 5000; ++i)
        big.append(static_cast<char>(i & 0xFF));
    // 5000 bytes come out as 2048, 2048 and 904: a chunk is cut at 2048 bytes even when no pause
    // comes, and nothing is lost at the cuts.
    end->send(big);
    QTRY_COMPARE(chunks.size(), 3);
    QCOMPARE(chunks[0].size(), 2048);
    QCOMPARE(chunks[1].size(), 2048);
    QCOMPARE(chunks[0] + chunks[1] + chunks[2], big);
}

void TestLinePort::writesToAClosedPortAreDropped()
{
    auto end = makeEnd();
    LinePort port;
    QVERIFY(connectPort(port, *end));
    port.close();
    QVERIFY(!port.isOpen());
    port.write(hex("FE 01 14 07 00 1C FF")); // no error, nothing sent
    port.close();                            // closing twice is harmless
    // Waits 200 ms for any of the 7 bytes; none may arrive.
    QVERIFY(end->receive(200, 7).isEmpty());
}

void TestLinePort::aLostLineIsReportedOnce()
{
    auto end = makeEnd();
    LinePort port;
    QStringList losses;
    // Set before the open; the test counts every call the handler gets.
    port.setLossHandler([&](const QString& reason) { losses << reason; });
    QVERIFY(connectPort(port, *end));
    end->hangUp();
    QTRY_COMPARE(losses.size(), 1);
    QVERIFY(!port.isOpen());
    port.write(hex("FE 01 14 07 00 1C FF")); // dropped as on a closed port
    // The 200 ms wait gives a second report, for instance one caused by the dropped write, time to
    // arrive.
    QTest::qWait(200);
    QCOMPARE(losses.size(), 1);
}

// A device server that does not answer: the open gives up within its bound
// and the event loop (painting, timers) keeps running meanwhile. The server is
// a loopback socket whose accept queue is full, so a further connect hangs.
void TestLinePort::aSlowDeviceServerKeepsTheEventLoopRunning()
{
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(server >= 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The same setup as RawServer::fillQueue: a zero backlog filled by four connects, so the
    // port's connect should find no room.
    QCOMPARE(::listen(server, 0), 0);
    socklen_t len = sizeof addr;
    QCOMPARE(::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const quint16 port = ntohs(addr.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, port);
        (void)fillers.back()->waitForConnected(200);
    }

    LinePort line;
    QTimer paint;
    int ticks = 0;
    QObject::connect(&paint, &QTimer::timeout, [&] { ++ticks; });
    paint.start(20);
    // The blocking open runs its own event loop while it waits, which is what lets the 20 ms paint
    // timer tick.
    const busframe::OpenResult r = line.open(QStringLiteral("tcp:127.0.0.1:%1").arg(port), 2400);
    ::close(server);
    if (r.ok)
        QSKIP("this kernel accepted beyond the queue; nothing to wait for");
    QVERIFY(!line.isOpen());
    QVERIFY(!r.error.isEmpty());
    QVERIFY2(ticks > 0, "timers ran while the connection was awaited");
}

void TestLinePort::openingWhatIsNotThereFails_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("missing device") << QStringLiteral("/dev/ttyNOSUCH42");
    // /dev/null exists, so this row fails only because it is not a serial device.
    QTest::newRow("not a serial device") << QStringLiteral("/dev/null");
    QTest::newRow("empty name") << QString();
    // The address has no port number after the host.
    QTest::newRow("bad tcp address") << QStringLiteral("tcp:localhost");
    // Port 1 on loopback, where nothing is expected to listen.
    QTest::newRow("nobody listening") << QStringLiteral("tcp:127.0.0.1:1");
}

void TestLinePort::openingWhatIsNotThereFails()
{
    QFETCH(QString, device);
    LinePort port;
    const busframe::OpenResult r = port.open(device, 2400);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(!port.isOpen());
}

void TestLinePort::openingAnOpenPortFails()
{
    PtyPair pty;
    LinePort port;
    QVERIFY(port.open(pty.slavePath(), 2400).ok);
    // The second open fails without closing the first: the port stays open.
    QVERIFY(!port.open(pty.slavePath(), 2400).ok);
    QVERIFY(port.isOpen());
}

// The open used by the rooms' lines: a device server is connected to while
// the caller's event loop goes on.
void TestLinePort::openAsyncConnectsFromTheEventLoop()
{
    TcpEnd end;
    LinePort port;
    QList<QByteArray> chunks;
    port.setChunkHandler([&](const QByteArray& c) { chunks << c; });
    std::optional<busframe::OpenResult> result;
    // The handler writes into result, so an empty optional shows that the handler has not run yet.
    port.openAsync(end.device(), 9600, [&](const busframe::OpenResult& r) { result = r; });
    QVERIFY2(!result, "a device server is never waited for inside the call");
    QVERIFY(!port.isOpen());
    QTRY_VERIFY(result.has_value());
    QVERIFY2(result->ok, qPrintable(result->error));
    QVERIFY(port.isOpen());
    // The connection was made in the background; ready now takes it from the server.
    QVERIFY(end.ready());
    port.write(hex("FE 01 14 07 00 1C FF"));
    QCOMPARE(end.receive(2000, 7), hex("FE 01 14 07 00 1C FF"));
    end.send(hex("FE 14 01 07 07 02 01"));
    QTRY_COMPARE(chunks, QList<QByteArray>{hex("FE 14 01 07 07 02 01")});
}

void TestLinePort::openAsyncReportsWhatIsNotThere_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("nobody listening") << QStringLiteral("tcp:127.0.0.1:1");
    QTest::newRow("missing device") << QStringLiteral("/dev/ttyNOSUCH42");
    QTest::newRow("bad tcp address") << QStringLiteral("tcp:localhost");
}

void TestLinePort::openAsyncReportsWhatIsNotThere()
{
    QFETCH(QString, device);
    LinePort port;
    std::optional<busframe::OpenResult> result;
    int calls = 0;
    // calls counts how often the handler runs, so the check at the end proves a failure is
    // reported exactly once.
    port.openAsync(device, 2400, [&](const busframe::OpenResult& r) {
        result = r;
        ++calls;
    });
    QTRY_VERIFY(result.has_value());
    QVERIFY(!result->ok);
    QVERIFY(!result->error.isEmpty());
    QVERIFY(!port.isOpen());
    QCOMPARE(calls, 1);
}

void TestLinePort::closeAbandonsAPendingOpen()
{
    TcpEnd end;
    LinePort port;
    int calls = 0;
    port.openAsync(end.device(), 2400, [&](const busframe::OpenResult&) { ++calls; });
    // close comes before the background connect can finish, so the handler must never run.
    port.close();
    // The plain open runs the event loop until it is connected: whatever the
    // abandoned connection had to say would have been said by then.
    QVERIFY(port.open(end.device(), 2400).ok);
    QVERIFY(port.isOpen());
    QCOMPARE(calls, 0);
}

// The programs load the line from the module built beside them.
void TestLinePort::theBuiltModuleMakesWorkingLines()
{
    QString error;
    const LinePort::CreatePort create =
        LinePort::loadModule({qEnvironmentVariable("EXE_DIR")}, &error);
    QVERIFY2(create, qPrintable(error));
    // The created port is taken over by unique_ptr, so the test owns and deletes it.
    const std::unique_ptr<busframe::SerialPort> port(create());
    auto end = makeEnd();
    const busframe::OpenResult opened = port->open(end->device(), 9600);
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QVERIFY(end->ready());
    QList<QByteArray> chunks;
    port->setChunkHandler([&](const QByteArray& c) { chunks.append(c); });
    port->write(hex("FE 01 14 07 00 1C FF"));
    QCOMPARE(end->receive(2000, 7), hex("FE 01 14 07 00 1C FF"));
    end->send(hex("FE 14 01 07 00 1C FF"));
    QTRY_COMPARE(chunks, QList<QByteArray>{hex("FE 14 01 07 00 1C FF")});
}

void TestLinePort::aModuleThatCannotBeUsedIsNamed_data()
{
    QTest::addColumn<QByteArray>("file"); // the module file's content; empty: no file
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("not found in");
    QTest::newRow("not a library") << QByteArray("text") << QStringLiteral("cannot be loaded");
}

void TestLinePort::aModuleThatCannotBeUsedIsNamed()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The missing row writes no file, so the lookup itself fails.
    if (!file.isEmpty()) {
        QFile module(dir.filePath(LinePort::moduleFileName()));
        QVERIFY(module.open(QIODevice::WriteOnly));
        module.write(file);
    }
    QString error;
    QVERIFY(!LinePort::loadModule({dir.path()}, &error));
    // The message must name the module file and say why: "not found in" for a missing file,
    // "cannot be loaded" for one that is not a library.
    QVERIFY2(error.contains(LinePort::moduleFileName()) && error.contains(why), qPrintable(error));
}

QTEST_MAIN(TestLinePort)
#include "tst_lineport.moc"
