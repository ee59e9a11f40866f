// busim's TV receiver: channel selection, tuning and the channel search,
// reached through the controller as the console reaches them.
#include "busframe/hexformat.h"
#include "fakeport.h"
#include "sim/controller.h"
#include "sim/options.h"
#include "sim/session.h"

#include <QTest>

using sim::Controller;
using sim::ControllerOptions;
using testsupport::hex;

namespace
{

// Trims each rendering so the rows compare against plain strings such as "FE 10 01 19 00 2A FF".
QStringList hexList(const QList<QByteArray>& frames)
{
    QStringList out;
    for (const QByteArray& f : frames)
        out << busframe::hexSpaced(f).trimmed();
    return out;
}

// Sets only the edition and how many channels a search finds; every other option keeps its
// default.
ControllerOptions withTv(int scanFinds = 3)
{
    ControllerOptions o;
    o.edition = sim::edition::kTv;
    o.tv.scanFinds = scanFinds;
    return o;
}

} // namespace

class TestTvRules : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void tuneAndSelectAreKept();
    void noTvModuleStaysSilent();
    void scanReportsLeaveAsChunksOfTheirOwn();
    void scanFindsOption_data();
    void scanFindsOption();
};

// Each answer frame ends in a checksum byte and FF. The checksum is the low byte of the sum of the
// bytes after FE: 10+01+19+0C = 36, and for channel 255, 10+01+19+FF = 129, kept as 29.
void TestTvRules::answers_data()
{
    QTest::addColumn<int>("scanFinds");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("select channel 0")
        << 3 << hex("10 18 00") << QStringList{"FE 10 01 19 00 2A FF"};
    QTest::newRow("select channel 12")
        << 3 << hex("10 18 0C") << QStringList{"FE 10 01 19 0C 36 FF"};
    QTest::newRow("select channel 255")
        << 3 << hex("10 18 FF") << QStringList{"FE 10 01 19 FF 29 FF"};
    QTest::newRow("tune is silent") << 3 << hex("10 1E 03 1C") << QStringList{};
    // With scanFinds 3 the search reports channels 0, 1 and 2 as one frame each, in rising order.
    // The quick (01) and full (00) searches give the same kind of report.
    QTest::newRow("quick scan reports each channel found")
        << 3 << hex("10 2E 01")
        << QStringList{"FE 10 01 19 00 2A FF", "FE 10 01 19 01 2B FF", "FE 10 01 19 02 2C FF"};
    QTest::newRow("full scan") << 2 << hex("10 2E 00")
                               << QStringList{"FE 10 01 19 00 2A FF", "FE 10 01 19 01 2B FF"};
    QTest::newRow("scan that finds nothing") << 0 << hex("10 2E 01") << QStringList{};
}

void TestTvRules::answers()
{
    QFETCH(int, scanFinds);
    QFETCH(QByteArray, request);
    Controller c(withTv(scanFinds));
    QTEST(hexList(c.answersFor(request)), "expected");
}

void TestTvRules::tuneAndSelectAreKept()
{
    Controller c(withTv(5));
    QCOMPARE(c.tv().frequencyCode(), -1);
    (void)c.answersFor(hex("10 1E 1D 74"));
    // The two tune bytes are read high byte first: 1D 74 is 0x1D74, which is 7540.
    QCOMPARE(c.tv().frequencyCode(), 7540);
    (void)c.answersFor(hex("10 18 07"));
    QCOMPARE(c.tv().channel(), quint8(7));
    (void)c.answersFor(hex("10 2E 01"));
    // Each search, quick or full, is counted once, and the controller records which kind it was.
    QCOMPARE(c.tv().scans(), 1);
    QVERIFY(c.tv().lastScanQuick());
    QCOMPARE(c.tv().channel(), quint8(4)); // the search ends on the last channel found
    (void)c.answersFor(hex("10 2E 00"));
    QCOMPARE(c.tv().scans(), 2);
    QVERIFY(!c.tv().lastScanQuick());
}

void TestTvRules::noTvModuleStaysSilent()
{
    ControllerOptions o = withTv();
    // Edition 0 leaves out the TV module, so none of its requests is answered or remembered.
    o.edition = 0;
    Controller c(o);
    for (const char* request : {"10 18 03", "10 1E 03 1C", "10 2E 01"})
        QVERIFY2(c.answersFor(hex(request)).isEmpty(), request);
    // -1 means no payload length is known for module 0x10 (16) with command 0x1E (30) without the
    // TV module.
    QCOMPARE(c.payloadLength(16, 30), -1);
    QCOMPARE(c.tv().frequencyCode(), -1);
}

// A tune code whose low byte is FF, preceded by a byte that looks like a
// checksum, is still read at its own length; each scan report is a chunk of
// its own for the console.
void TestTvRules::scanReportsLeaveAsChunksOfTheirOwn()
{
    sim::Bus bus;
    auto controller = std::make_unique<Controller>(withTv(3));
    Controller* c = controller.get();
    bus.add(std::move(controller));
    sim::Session session(bus, {});
    // Payload 10 1E 2F FF: 1 + 10 + 1E = 2F, so "2F FF" could end a shorter frame.
    QVERIFY(session.receive(hex("FE 01 10 1E 2F FF 5D FF"), 0).isEmpty());
    QCOMPARE(c->tv().frequencyCode(), 0x2FFF);
    // The checksum is 01+10+2E+01 = 40, and the frame arrives one second after the tune.
    const QList<sim::Outgoing> out = session.receive(hex("FE 01 10 2E 01 40 FF"), 1000);
    // scanFinds 3 gives three reports, each due at least kChunkGapMs after the one before.
    QCOMPARE(out.size(), 3);
    for (qsizetype i = 1; i < out.size(); ++i)
        QVERIFY(out[i].dueMs - out[i - 1].dueMs >= sim::Session::kChunkGapMs);
}

void TestTvRules::scanFindsOption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("finds");
    // Without the option the count is 6. Values from 0 through 256 are accepted; 257 and
    // non-numbers fail with a message that names the option.
    QTest::newRow("default") << QStringList{} << true << 6;
    QTest::newRow("none") << QStringList{"--tv-scan-finds", "0"} << true << 0;
    QTest::newRow("every channel") << QStringList{"--tv-scan-finds", "256"} << true << 256;
    QTest::newRow("too many") << QStringList{"--tv-scan-finds", "257"} << false << 0;
    QTest::newRow("not a number") << QStringList{"--tv-scan-finds", "x"} << false << 0;
}

void TestTvRules::scanFindsOption()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    sim::Options o;
    QString message;
    // The program name comes first, as in a real argument list.
    const sim::ParseResult r = sim::parseOptions(QStringList{"busim"} + args, &o, &message);
    QCOMPARE(r == sim::ParseResult::Ok, ok);
    if (ok)
        QTEST(o.controllerOptions.tv.scanFinds, "finds");
    else
        QVERIFY(message.contains(QStringLiteral("--tv-scan-finds")));
}

QTEST_GUILESS_MAIN(TestTvRules)
#include "tst_tvrules.moc"
