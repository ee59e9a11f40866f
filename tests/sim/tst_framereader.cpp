/*
 * Checks how FrameReader splits a byte stream into frames of the form FE 01, payload, checksum,
 * FF, where the checksum is 1 plus the payload bytes modulo 256 (14 07 00 gives 1+20+7+0 = 28 =
 * 1C). Streams are fed whole or byte by byte and then taken apart with repeated next() calls. Each
 * call answers Ok with a payload, Bad for bytes it discards, or Incomplete once it needs more
 * input. An optional length hint per module and command lets the reader take a payload by its
 * length instead of stopping at the first checksum-and-FF pair.
 */
#include "sim/framereader.h"

#include "busframe/hexformat.h"
#include "fakeport.h"

#include <QTest>

using sim::FrameReader;
using testsupport::hex;

// Drains the reader and writes each verdict as text: "Ok 14 07 00", "Bad", and
// a final "Incomplete".
static QStringList drain(FrameReader& r)
{
    QStringList out;
    // The guard caps the loop at 50 verdicts, so a reader that never says Incomplete ends the list
    // with "no end" instead of hanging the test.
    for (int guard = 0; guard < 50; ++guard) {
        QByteArray payload;
        switch (r.next(&payload)) {
        case FrameReader::Verdict::Ok:
            // trimmed() drops the trailing space when the payload is empty, so an empty frame
            // reads just "Ok".
            out << (QStringLiteral("Ok ") + busframe::hexSpaced(payload)).trimmed();
            break;
        case FrameReader::Verdict::Bad:
            out << QStringLiteral("Bad");
            break;
        case FrameReader::Verdict::Incomplete:
            out << QStringLiteral("Incomplete");
            // Incomplete ends the drain, which is why every expected list below ends with it.
            return out;
        }
    }
    out << QStringLiteral("no end");
    return out;
}

class TestFrameReader : public QObject
{
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
    void frameArrivingByteByByte();
    void droppedBytesAreReported();
};

void TestFrameReader::verdicts_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("hinted"); // reader commands: 6,5 has 6 payload bytes
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("probe") << hex("FE 01 14 07 00 1C FF") << false
                           << QStringList{"Ok 14 07 00", "Incomplete"};
    QTest::newRow("empty payload")
        << hex("FE 01 01 FF") << false << QStringList{"Ok", "Incomplete"};
    QTest::newRow("two frames in one read")
        << hex("FE 01 14 07 00 1C FF FE 01 15 60 1F 95 FF") << false
        << QStringList{"Ok 14 07 00", "Ok 15 60 1F", "Incomplete"};
    QTest::newRow("half a frame") << hex("FE 01 14 07") << false << QStringList{"Incomplete"};
    QTest::newRow("junk before a frame") << hex("00 13 37 FE 01 14 07 00 1C FF") << false
                                         << QStringList{"Bad", "Ok 14 07 00", "Incomplete"};
    QTest::newRow("start byte without marker") << hex("FE 02 FE 01 14 07 00 1C FF") << false
                                               << QStringList{"Bad", "Ok 14 07 00", "Incomplete"};
    // 21, 96, 255: FF inside the payload is no end byte.
    QTest::newRow("FF in payload")
        << hex("FE 01 15 60 FF 75 FF") << false << QStringList{"Ok 15 60 FF", "Incomplete"};
    QTest::newRow("FE in payload")
        << hex("FE 01 15 60 FE 74 FF") << false << QStringList{"Ok 15 60 FE", "Incomplete"};
    // Delete card 0C FF 00 00: 0C is the checksum of 06 05, so without the
    // command's length the frame seems to end after two bytes.
    QTest::newRow("checksum-like pair in payload, hinted")
        << hex("FE 01 06 05 0C FF 00 00 17 FF") << true
        << QStringList{"Ok 06 05 0C FF 00 00", "Incomplete"};
    // Without a hint the reader ends the frame at 0C FF, because 0C is the checksum of 06 05; the
    // leftover 00 00 17 FF has no start bytes and comes out as Bad.
    QTest::newRow("checksum-like pair in payload, unhinted")
        << hex("FE 01 06 05 0C FF 00 00 17 FF") << false
        << QStringList{"Ok 06 05", "Bad", "Incomplete"};
    // The hint makes 06 05 six bytes long, so the checksum byte is 00 where 1+6+5+0A+1B+2C+3D
    // gives 9A; that frame is Bad, and 06 07 then takes three bytes with checksum 1+6+7 = 0E.
    QTest::newRow("hinted frame with wrong checksum is junk")
        << hex("FE 01 06 05 0A 1B 2C 3D 00 FF FE 01 06 07 00 0E FF") << true
        << QStringList{"Bad", "Ok 06 07 00", "Incomplete"};
    // 14 07 00 FF has no valid checksum and end byte, and the row expects it as Bad ahead of the
    // valid frame 15 61 00 (checksum 1+21+97 = 77).
    QTest::newRow("damaged frame released by the next whole one")
        << hex("FE 01 14 07 00 FF FE 01 15 61 00 77 FF") << false
        << QStringList{"Bad", "Ok 15 61 00", "Incomplete"};
}

void TestFrameReader::verdicts()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, hinted);
    QFETCH(QStringList, expected);
    FrameReader r;
    if (hinted)
        r.setLengthHint(
            [](quint8 m, quint8 c) { return m == 6 && c == 5 ? 6 : (m == 6 ? 3 : -1); });
    r.feed(stream);
    QCOMPARE(drain(r), expected);
}

void TestFrameReader::frameArrivingByteByByte()
{
    FrameReader r;
    const QByteArray frame = hex("FE 01 15 60 1F 95 FF");
    QByteArray payload;
    // Feeds every byte but the final FF one at a time, and each prefix must stay Incomplete.
    for (qsizetype i = 0; i + 1 < frame.size(); ++i) {
        r.feed(frame.mid(i, 1));
        QCOMPARE(r.next(&payload), FrameReader::Verdict::Incomplete);
    }
    r.feed(frame.right(1));
    QCOMPARE(r.next(&payload), FrameReader::Verdict::Ok);
    QCOMPARE(payload, hex("15 60 1F"));
    // Taking the frame leaves nothing behind in the buffer.
    QCOMPARE(r.buffered(), 0);
}

void TestFrameReader::droppedBytesAreReported()
{
    FrameReader r;
    r.feed(hex("00 13 37 FE 01 14 07 00 1C FF"));
    QByteArray payload, dropped;
    // The optional second pointer receives the bytes a Bad verdict discards, here the three bytes
    // before FE.
    QCOMPARE(r.next(&payload, &dropped), FrameReader::Verdict::Bad);
    QCOMPARE(dropped, hex("00 13 37"));
}

QTEST_GUILESS_MAIN(TestFrameReader)
#include "tst_framereader.moc"
