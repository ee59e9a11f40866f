// busim in real time, through the production line implementation.
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "fakeport.h"

#include <QElapsedTimer>
#include <QTest>

using testsupport::BusimProcess;
using testsupport::hex;

namespace
{

const QByteArray kProbe = hex("FE 01 14 07 00 1C FF");
const QByteArray kProbeAnswer = hex("FE 14 01 07 07 02 01 26 FF");

// Generous: 100 ms of quiet ends a chunk, and the machine may be busy.
constexpr int kAnswerWithinMs = 1000;

// One chunk as the port delivered it, stamped with milliseconds since the Client was constructed.
struct Received {
    qint64 at;
    QByteArray bytes;
};

// Wraps a LinePort at 2400 baud. Every chunk the port hands over is recorded with its arrival
// time, and send returns the time of the write, so latency is chunk.at minus the value send
// returned.
class Client
{
public:
    // The clock starts before the handler is installed, so every timestamp shares the same origin.
    Client()
    {
        m_clock.start();
        m_port.setChunkHandler([this](const QByteArray& c) {
            chunks.append({m_clock.elapsed(), c});
        });
    }
    busframe::OpenResult open(const QString& device) { return m_port.open(device, 2400); }
    void close() { m_port.close(); }
    qint64 send(const QByteArray& frame)
    {
        m_port.write(frame);
        return m_clock.elapsed();
    }
    // Drops the times but keeps one entry per chunk, so comparing with a list also checks how the
    // bytes were split.
    QList<QByteArray> bytes() const
    {
        QList<QByteArray> out;
        for (const Received& r : chunks)
            out << r.bytes;
        return out;
    }
    // Public so that tests read the count and first().at directly.
    QList<Received> chunks;

private:
    QElapsedTimer m_clock;
    busframe::LinePort m_port;
};

} // namespace

class TestBusimLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answersArriveAsChunks_data();
    void answersArriveAsChunks();
    void silentToTheFirstProbe();
    void closesAfterFrames();
    void tracesBothWays();
    void tcpPeerReconnects();
};

// Fails the whole run at once, naming the path, when the busim executable is not there.
void TestBusimLine::initTestCase()
{
    if (!QFile::exists(BusimProcess::executable()))
        QFAIL(qPrintable(QStringLiteral("busim not built: ") + BusimProcess::executable()));
}

// Each row gives busim's arguments, the bytes sent, and the exact chunks expected in order. With
// --split-answers, the answer arrives as a 4-byte chunk and then a 5-byte chunk. With --garbage, 8
// stray bytes come as a chunk of their own before the answer. The last row expects two separate
// answer frames.
void TestBusimLine::answersArriveAsChunks_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("probe on a pseudo-terminal")
        << QStringList{} << kProbe << QList<QByteArray>{kProbeAnswer};
    QTest::newRow("reader probe over TCP")
        << QStringList{"--tcp", "0"} << hex("FE 01 06 07 00 0E FF")
        << QList<QByteArray>{hex("FE 06 01 07 01 02 03 14 FF")};
    QTest::newRow("paced at 2400 baud")
        << QStringList{"--baud", "2400"} << kProbe << QList<QByteArray>{kProbeAnswer};
    QTest::newRow("split answer") << QStringList{"--split-answers"} << kProbe
                                  << QList<QByteArray>{kProbeAnswer.left(4), kProbeAnswer.mid(4)};
    QTest::newRow("garbage before the answer")
        << QStringList{"--garbage"} << kProbe
        << QList<QByteArray>{hex("00 13 37 5A FE 01 A5 C3"), kProbeAnswer};
    QTest::newRow("two answers to one request")
        << QStringList{} << hex("FE 01 06 05 0A 1B 2C 3D 9A FF")
        << QList<QByteArray>{hex("FE 06 01 05 01 0D FF"), hex("FE 06 01 E8 EF FF")};
}

// The wait grows with the number of chunks expected: two chunks get 2000 ms.
void TestBusimLine::answersArriveAsChunks()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, expected);
    BusimProcess busim(args);
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    Client client;
    const auto opened = client.open(busim.device());
    QVERIFY2(opened.ok, qPrintable(opened.error));

    const qint64 sent = client.send(request);
    // Any extra chunk makes the count differ, so the split itself is checked.
    QTRY_COMPARE_WITH_TIMEOUT(client.chunks.size(), expected.size(),
                              kAnswerWithinMs * int(expected.size()));
    QCOMPARE(client.bytes(), expected);
    // Only the first chunk's delay after the write is bounded. The message shows the measured
    // milliseconds.
    QVERIFY2(client.chunks.first().at - sent < kAnswerWithinMs,
             qPrintable(QString::number(client.chunks.first().at - sent)));
}

// With --answer-probe 2, busim ignores the first probe and answers the second.
void TestBusimLine::silentToTheFirstProbe()
{
    BusimProcess busim({"--answer-probe", "2"});
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    Client client;
    QVERIFY(client.open(busim.device()).ok);
    client.send(kProbe);
    // The console waits 300 ms for an answer before it probes again.
    QTest::qWait(300);
    // Nothing may arrive within the console's 300 ms wait.
    QVERIFY(client.chunks.isEmpty());
    client.send(kProbe);
    QTRY_COMPARE_WITH_TIMEOUT(client.chunks.size(), 1, kAnswerWithinMs);
    QCOMPARE(client.chunks.first().bytes, kProbeAnswer);
}

// With --close-after 1, busim exits after one frame: its answer arrives, then the process ends
// within 2 s.
void TestBusimLine::closesAfterFrames()
{
    BusimProcess busim({"--close-after", "1"});
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    Client client;
    QVERIFY(client.open(busim.device()).ok);
    client.send(kProbe);
    QTRY_COMPARE_WITH_TIMEOUT(client.chunks.size(), 1, kAnswerWithinMs);
    QVERIFY(busim.waitForExit(2000));
}

// With --no-reader, the second request is recorded on busim's '<' side, but no '>' entry follows
// it.
void TestBusimLine::tracesBothWays()
{
    BusimProcess busim({"--trace", "--no-reader"});
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    Client client;
    QVERIFY(client.open(busim.device()).ok);
    client.send(kProbe);
    QTRY_COMPARE_WITH_TIMEOUT(client.chunks.size(), 1, kAnswerWithinMs);
    client.send(hex("FE 01 06 07 00 0E FF")); // no reader: received, not answered
    // There is no answer chunk to wait on, so the test waits on busim's own trace.
    QTRY_COMPARE_WITH_TIMEOUT(busim.traced('<').size(), 2, kAnswerWithinMs);
    QCOMPARE(busim.traced('<'), (QStringList{"FE 01 14 07 00 1C FF", "FE 01 06 07 00 0E FF"}));
    QCOMPARE(busim.traced('>'), QStringList{"FE 14 01 07 07 02 01 26 FF"});
}

// The first client is closed and destroyed inside the block. Busim keeps presenting cards every
// 300 ms, with no peer for the 700 ms wait.
void TestBusimLine::tcpPeerReconnects()
{
    // Cards held to the reader keep busim writing while no peer is connected.
    BusimProcess busim({"--tcp", "0", "--no-controller", "--present-every", "300"});
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    {
        Client first;
        QVERIFY(first.open(busim.device()).ok);
        // Nothing has been sent, so any chunk here comes from a card presentation. The wait is
        // doubled to allow for it.
        QTRY_VERIFY_WITH_TIMEOUT(!first.chunks.isEmpty(), 2 * kAnswerWithinMs);
        first.close();
    }
    QTest::qWait(700); // two cards presented with no peer on the line
    Client second;
    QVERIFY(second.open(busim.device()).ok);
    second.send(hex("FE 01 06 07 00 0E FF"));
    const QByteArray answer = hex("FE 06 01 07 01 02 03 14 FF");
    // The answer may share a chunk with a card notification.
    QTRY_VERIFY_WITH_TIMEOUT(second.bytes().join().contains(answer), kAnswerWithinMs);
    // Nothing was written to the closed connection.
    QVERIFY2(!busim.errorOutput().contains(QLatin1String("not open")),
             qPrintable(busim.errorOutput()));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestBusimLine)
#include "tst_busim_line.moc"
