/*
 * Checks the byte frames built around a payload, the read-only view of an answer chunk and the hex
 * text helpers. A frame is FE, 01, the payload as given, a checksum and FF. The data rows compare
 * whole frames byte for byte, while the limit rows check only the length, the checksum and the
 * closing byte. No helper keeps state between calls, so each slot stands alone.
 */
#include "busframe/frame.h"
#include "busframe/hexformat.h"
#include "fakeport.h"

#include <QtTest>
#include <array>

using busframe::AnswerView;
using busframe::buildFrame;
using testsupport::hex;

class TestFrame : public QObject
{
    Q_OBJECT
private slots:
    void framesPayloads_data();
    void framesPayloads();
    void takesOnlyCountBytesOfALargerBuffer();
    void countBeyondDataOrLimitNeverOverruns_data();
    void countBeyondDataOrLimitNeverOverruns();
    void answerViewReadsZeroPastTheChunk();
    void hexTextRoundTrip();
};

// The checksum is the low byte of 1 plus the payload's sum. For 14 52 01 that is
// 0x01+0x14+0x52+0x01 = 0x68, and for the lone FF, 0x100 keeps 00. FE and FF inside the payload
// pass through as they are.
void TestFrame::framesPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("power on") << hex("14 52 01") << hex("FE 01 14 52 01 68 FF");
    QTest::newRow("handshake probe") << hex("14 07 00") << hex("FE 01 14 07 00 1C FF");
    QTest::newRow("master volume 31") << hex("15 60 1F") << hex("FE 01 15 60 1F 95 FF");
    QTest::newRow("checksum keeps low byte")
        << hex("10 C4 41 00") << hex("FE 01 10 C4 41 00 16 FF");
    QTest::newRow("empty payload") << QByteArray() << hex("FE 01 01 FF");
    QTest::newRow("sum wraps to zero") << hex("FF") << hex("FE 01 FF 00 FF");
    QTest::newRow("FE and FF sent unescaped") << hex("FE FF 00") << hex("FE 01 FE FF 00 FE FF");
}

void TestFrame::framesPayloads()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QCOMPARE(buildFrame(busframe::bytesOf(payload), static_cast<int>(payload.size())), frame);
}

void TestFrame::takesOnlyCountBytesOfALargerBuffer()
{
    // Only the first three bytes may be framed: reading any of the 0xAA fill would change both the
    // length and the checksum.
    std::array<quint8, 300> buffer{};
    buffer.fill(0xAA);
    buffer[0] = 20;
    buffer[1] = 7;
    buffer[2] = 0;
    const QByteArray frame = buildFrame(buffer, 3);
    QCOMPARE(frame, hex("FE 01 14 07 00 1C FF"));
}

void TestFrame::countBeyondDataOrLimitNeverOverruns_data()
{
    QTest::addColumn<int>("dataSize");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("expectedPayload");
    // The rows expect the payload cut to the smallest of count, data size and limit (252 and 196
    // here), and to nothing for a negative count.
    QTest::newRow("console limit") << 300 << 300 << busframe::kConsoleMaxPayload << 252;
    QTest::newRow("card tool limit") << 300 << 250 << busframe::kCardToolMaxPayload << 196;
    QTest::newRow("count past data") << 3 << 10 << busframe::kConsoleMaxPayload << 3;
    QTest::newRow("negative count") << 3 << -5 << busframe::kConsoleMaxPayload << 0;
    QTest::newRow("full console payload") << 252 << 252 << busframe::kConsoleMaxPayload << 252;
}

void TestFrame::countBeyondDataOrLimitNeverOverruns()
{
    QFETCH(int, dataSize);
    QFETCH(int, count);
    QFETCH(int, limit);
    QFETCH(int, expectedPayload);
    std::vector<quint8> data(static_cast<size_t>(dataSize), 0x01);
    const QByteArray frame = buildFrame(data, count, limit);
    // The frame length is the payload plus four bytes: FE, 01, checksum and FF. With every byte
    // 0x01, the checksum is 1 plus the kept count, for example 1+252 = 253.
    QCOMPARE(frame.size(), expectedPayload + 4);
    QCOMPARE(static_cast<quint8>(frame.at(frame.size() - 2)),
             static_cast<quint8>((1 + expectedPayload) & 0xFF));
    QCOMPARE(static_cast<quint8>(frame.back()), quint8(0xFF));
}

void TestFrame::answerViewReadsZeroPastTheChunk()
{
    // Bytes are read by position: start 0, module 1, marker 2, command 3. So data(0) already lies
    // past this four-byte chunk and reads 0, as do far and negative indexes.
    const AnswerView v(hex("FE 14 01 07"));
    QCOMPARE(v.module(), quint8(0x14));
    QCOMPARE(v.marker(), quint8(0x01));
    QCOMPARE(v.command(), quint8(0x07));
    QCOMPARE(v.data(0), quint8(0));
    QCOMPARE(v.data(5000), quint8(0));
    QCOMPARE(v.at(-1), quint8(0));
    const AnswerView empty;
    QCOMPARE(empty.start(), quint8(0));
    QCOMPARE(empty.size(), 0);
}

void TestFrame::hexTextRoundTrip()
{
    // hexSpaced prints uppercase and follows every byte, including the last, with a space.
    QCOMPARE(busframe::hexSpaced(hex("FE 01 0a")), QStringLiteral("FE 01 0A "));
    // ok starts true so that only parseHex can clear it; a non-hex digit and a three-digit token
    // must both fail.
    bool ok = true;
    (void)busframe::parseHex(QStringLiteral("FE 1G"), &ok);
    QVERIFY(!ok);
    (void)busframe::parseHex(QStringLiteral("100"), &ok);
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(TestFrame)
#include "tst_frame.moc"
