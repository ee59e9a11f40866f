/*
 * Checks the two senders that put command payloads on a serial line, using a fake port and a
 * virtual clock. console::Sender frames the payload, reports the frame's text through its sent
 * signal, writes only when the port is open, and then waits the command delay on the clock.
 * cardtool::ReaderSender writes frames with neither text nor wait. The fake port records each
 * write with the clock's time and the clock records each sleep, so gaps and waits are checked
 * without real time passing.
 */
#include "cardtool/link/readersender.h"
#include "console/core/sender.h"
#include "fakeport.h"
#include "virtualclock.h"

#include <QtTest>
#include <array>

using testsupport::FakePort;
using testsupport::hex;
using testsupport::VirtualClock;

class TestSenders : public QObject
{
    Q_OBJECT
private slots:
    void consoleLogsWritesAndWaits_data();
    void consoleLogsWritesAndWaits();
    void consoleLogsAndWaitsWithThePortClosed();
    void consoleFramesKeepTheirOrderAndGaps();
    void cardToolNeitherLogsNorWaits();
};

void TestSenders::consoleLogsWritesAndWaits_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("cmdDelay");
    QTest::addColumn<QString>("status");
    // In each expected frame, the byte before FF equals the low byte of 01 plus the payload bytes.
    // For example, 01 + 14 + 52 + 01 gives 68, and the empty payload leaves just 01.
    QTest::newRow("power on, no delay")
        << hex("14 52 01") << 0 << QStringLiteral("发出指令：FE 01 14 52 01 68 FF ");
    QTest::newRow("volume, 500 ms")
        << hex("15 60 1F") << 500 << QStringLiteral("发出指令：FE 01 15 60 1F 95 FF ");
    QTest::newRow("empty payload") << QByteArray() << 0 << QStringLiteral("发出指令：FE 01 01 FF ");
}

void TestSenders::consoleLogsWritesAndWaits()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, cmdDelay);
    QFETCH(QString, status);
    VirtualClock clock;
    FakePort port(clock);
    QVERIFY(port.open(QStringLiteral("/dev/ttyS0"), 2400).ok);
    console::Sender sender(port, clock);
    QString shown;
    QObject::connect(&sender, &console::Sender::sent,
                     [&](const QByteArray&, const QString& t) { shown = t; });

    sender.send(busframe::bytesOf(payload), static_cast<int>(payload.size()), cmdDelay);

    QCOMPARE(shown, status);
    QCOMPARE(port.written().size(), 1);
    QCOMPARE(QStringLiteral("发出指令：") + port.writtenHex().first() + QLatin1Char(' '), status);
    QCOMPARE(clock.now(), qint64(cmdDelay));
    // A delay of 0 is still recorded as a sleep of 0.
    QCOMPARE(clock.sleeps(), QList<int>{cmdDelay});
}

void TestSenders::consoleLogsAndWaitsWithThePortClosed()
{
    VirtualClock clock;
    FakePort port(clock);
    console::Sender sender(port, clock);
    QString shown;
    QObject::connect(&sender, &console::Sender::sent,
                     [&](const QByteArray&, const QString& t) { shown = t; });

    // The port was never opened: nothing is written, yet the text is reported and the delay still
    // passes.
    sender.send({20, 82, 1}, 300);

    QVERIFY(port.written().isEmpty());
    QCOMPARE(shown, QStringLiteral("发出指令：FE 01 14 52 01 68 FF "));
    QCOMPARE(clock.now(), qint64(300));
}

void TestSenders::consoleFramesKeepTheirOrderAndGaps()
{
    VirtualClock clock;
    FakePort port(clock);
    QVERIFY(port.open(QStringLiteral("x"), 2400).ok);
    console::Sender sender(port, clock);
    std::array<quint8, 300> buffer{};
    buffer[0] = 21;
    buffer[1] = 96;
    buffer[2] = 44; // 300 & 0xFF, as the command library sends it
    // Only the three counted bytes of the 300-byte buffer are framed. The 200 ms delay follows the
    // first write, so the second frame is written at 200.
    sender.send(buffer, 3, 200);
    sender.send({20, 7, 0}, 0);
    QCOMPARE(port.writtenHex(), (QStringList{QStringLiteral("FE 01 15 60 2C A2 FF"),
                                             QStringLiteral("FE 01 14 07 00 1C FF")}));
    QCOMPARE(port.writtenTimes(), (QList<qint64>{0, 200}));
}

void TestSenders::cardToolNeitherLogsNorWaits()
{
    VirtualClock clock;
    FakePort port(clock);
    QVERIFY(port.open(QStringLiteral("x"), 2400).ok);
    cardtool::ReaderSender sender(port);
    std::vector<quint8> big(250, 1);
    sender.send({6, 7, 0});
    sender.send(big, 250);
    QCOMPARE(port.written().size(), 2);
    // The second frame is expected to be kCardToolMaxPayload plus four bytes long.
    QCOMPARE(port.written().at(1).bytes.size(), busframe::kCardToolMaxPayload + 4);
    QCOMPARE(clock.now(), qint64(0));
    QVERIFY(clock.waits().isEmpty());
}

QTEST_GUILESS_MAIN(TestSenders)
#include "tst_senders.moc"
