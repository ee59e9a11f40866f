/*
 * Tests the Session that stands between a byte stream and a Bus holding a Controller and a Reader.
 * receive() takes bytes and a time in virtual milliseconds, picks whole frames out of them, passes
 * each to the bus and returns the writes to send, each with its due time. SessionOptions shape
 * those writes: latency, pacing at a baud rate, split answers or junk sent ahead of them, a
 * withheld probe answer, a dropped answer, or closing after a count of frames. Line builds the bus
 * before the session and collects the trace lines the session emits.
 */
#include "sim/session.h"

#include "busframe/hexformat.h"
#include "fakeport.h"
#include "sim/controller.h"
#include "sim/reader.h"

#include <QTest>

using sim::Outgoing;
using sim::Session;
using sim::SessionOptions;
using testsupport::hex;

// Registering SessionOptions lets it be a QTest data column.
Q_DECLARE_METATYPE(SessionOptions)

namespace
{

// The checksum is the low byte of the sum of the bytes between FE and it: 01 + 14 + 07 + 00 = 1C.
const QByteArray kProbe = hex("FE 01 14 07 00 1C FF");
const QByteArray kProbeAnswer = hex("FE 14 01 07 07 02 01 26 FF");
const QByteArray kMasterRead = hex("FE 01 15 61 00 77 FF");
const QByteArray kMasterAnswer = hex("FE 15 01 61 10 87 FF");

// "at: bytes" per write, on the session's virtual milliseconds.
QStringList writes(const QList<Outgoing>& out)
{
    QStringList s;
    for (const Outgoing& o : out)
        s << QStringLiteral("%1: %2").arg(o.dueMs).arg(busframe::hexSpaced(o.bytes).trimmed());
    return s;
}

// bus is declared before session, so it is already built when makeBus fills it and hands it to
// Session in the initializer list.
struct Line {
    sim::Bus bus;
    Session session;
    QStringList trace;
    explicit Line(SessionOptions o) : session(makeBus(bus), o)
    {
        // The trace lambda captures this, so lines are collected into this Line's own list.
        session.setTrace([this](const QString& l) { trace << l; });
    }
    static sim::Bus& makeBus(sim::Bus& b)
    {
        b.add(std::make_unique<sim::Controller>());
        b.add(std::make_unique<sim::Reader>());
        return b;
    }
};

} // namespace

class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void timing_data();
    void timing();
    void answerProbeCountsProbesOnly();
    void loseEveryCountsAnswers();
    void closeAfterFrames();
    void junkAndWithheldAnswersAreTraced();
    void requestSplitOverReads();
};

void TestSession::timing_data()
{
    QTest::addColumn<SessionOptions>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("expected");

    // Each request arrives at 1000 ms; with no options its answer is due at that same moment.
    QTest::newRow("at once") << SessionOptions{} << kProbe
                             << QStringList{"1000: FE 14 01 07 07 02 01 26 FF"};
    SessionOptions latency;
    latency.latencyMs = 20;
    QTest::newRow("latency") << latency << kProbe
                             << QStringList{"1020: FE 14 01 07 07 02 01 26 FF"};
    // 9 bytes at 2400 baud: 90 bits, 37.5 ms, counted from the request's arrival.
    SessionOptions baud;
    baud.baud = 2400;
    // 1037.5 ms comes out as 1038.
    QTest::newRow("2400 baud") << baud << kProbe << QStringList{"1038: FE 14 01 07 07 02 01 26 FF"};
    // With paced requests the 7 request bytes take their 30 ms first.
    SessionOptions pacedRequests = baud;
    pacedRequests.paceRequests = true;
    // 1000 + 30 + 37.5 gives the answer due at 1068.
    QTest::newRow("2400 baud, requests paced")
        << pacedRequests << kProbe << QStringList{"1068: FE 14 01 07 07 02 01 26 FF"};
    SessionOptions split;
    split.splitAnswers = true;
    // The first four bytes go at arrival, and the rest follow 150 ms later.
    QTest::newRow("split answer") << split << kProbe
                                  << QStringList{"1000: FE 14 01 07", "1150: 07 02 01 26 FF"};
    SessionOptions garbage;
    garbage.garbage = true;
    // Eight junk bytes go at arrival, and the real answer follows 150 ms later.
    QTest::newRow("garbage first")
        << garbage << kProbe
        << QStringList{"1000: 00 13 37 5A FE 01 A5 C3", "1150: FE 14 01 07 07 02 01 26 FF"};
    // Two answers to one request leave 150 ms apart, as chunks of their own.
    QTest::newRow("two answers") << SessionOptions{} << hex("FE 01 06 05 0A 1B 2C 3D 9A FF")
                                 << QStringList{"1000: FE 06 01 05 01 0D FF",
                                                "1150: FE 06 01 E8 EF FF"};
    // The seven-byte first answer ends at 1030. The second is due 150 ms after that, plus 25 ms
    // for its own six bytes: 1205.
    QTest::newRow("two answers at 2400 baud")
        << baud << hex("FE 01 06 05 0A 1B 2C 3D 9A FF")
        << QStringList{"1030: FE 06 01 05 01 0D FF", "1205: FE 06 01 E8 EF FF"};
    // A request with no answer produces no writes.
    QTest::newRow("silent request")
        << SessionOptions{} << hex("FE 01 14 52 01 68 FF") << QStringList{};
}

void TestSession::timing()
{
    QFETCH(SessionOptions, options);
    QFETCH(QByteArray, request);
    QFETCH(QStringList, expected);
    Line line(options);
    QCOMPARE(writes(line.session.receive(request, 1000)), expected);
}

// With answerProbe set to 2, the first probe is withheld and the second and third are answered.
void TestSession::answerProbeCountsProbesOnly()
{
    SessionOptions o;
    o.answerProbe = 2;
    Line line(o);
    QVERIFY(line.session.receive(kProbe, 0).isEmpty());
    // Other requests are answered meanwhile and do not count as probes.
    QCOMPARE(writes(line.session.receive(kMasterRead, 100)),
             QStringList{"100: " + busframe::hexSpaced(kMasterAnswer).trimmed()});
    QCOMPARE(writes(line.session.receive(kProbe, 300)),
             QStringList{"300: " + busframe::hexSpaced(kProbeAnswer).trimmed()});
    QCOMPARE(line.session.receive(kProbe, 600).size(), 1);
}

// Every third answer is dropped, counting answers rather than requests: the 3rd and the 6th.
void TestSession::loseEveryCountsAnswers()
{
    SessionOptions o;
    o.loseEvery = 3;
    Line line(o);
    QList<int> answered;
    for (int i = 1; i <= 7; ++i)
        answered << int(line.session.receive(kMasterRead, i * 1000).size());
    QCOMPARE(answered, (QList<int>{1, 1, 0, 1, 1, 0, 1}));
}

// After the second frame, closing() turns true and the frame count stops at 2. Later reads get
// nothing.
void TestSession::closeAfterFrames()
{
    SessionOptions o;
    o.closeAfter = 2;
    Line line(o);
    QCOMPARE(line.session.receive(kProbe, 0).size(), 1);
    QVERIFY(!line.session.closing());
    // The second frame is answered; the third, in the same read, is not.
    QCOMPARE(writes(line.session.receive(kMasterRead + kProbe, 500)),
             QStringList{"500: " + busframe::hexSpaced(kMasterAnswer).trimmed()});
    QVERIFY(line.session.closing());
    QCOMPARE(line.session.framesReceived(), 2);
    QVERIFY(line.session.receive(kProbe, 900).isEmpty());
}

void TestSession::junkAndWithheldAnswersAreTraced()
{
    SessionOptions o;
    o.answerProbe = 2;
    Line line(o);
    (void)line.session.receive(hex("00 13") + kProbe, 1234);
    // Each trace line gives the time in seconds to three decimals. ? marks bytes that form no
    // frame, < marks a received frame, and x marks an answer withheld.
    QCOMPARE(line.trace,
             (QStringList{"    1.234 ? 00 13  (no frame)", "    1.234 < FE 01 14 07 00 1C FF",
                          "    1.234 x FE 14 01 07 07 02 01 26 FF  (silent to probe 1)"}));
}

// The first three bytes alone give no answer. The answer comes when the read at 40 completes the
// frame, and it is due at that read's time.
void TestSession::requestSplitOverReads()
{
    Line line(SessionOptions{});
    QVERIFY(line.session.receive(kProbe.left(3), 0).isEmpty());
    QCOMPARE(writes(line.session.receive(kProbe.mid(3), 40)),
             QStringList{"40: " + busframe::hexSpaced(kProbeAnswer).trimmed()});
}

// Runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
