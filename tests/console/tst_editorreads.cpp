// The read tables of the priority, security and TV channel tabs, played
// without a window: the request, the answer's values, where a read ends, what
// the firmware changes, and answers too short for their layout.
#include "console/core/commands.h"
#include "console/setup/prioritytable.h"
#include "console/setup/securityflags.h"
#include "console/setup/tvtable.h"

#include "fakeport.h"

#include <QtTest>

using namespace console;

namespace
{
// Turns a list of numbers into the byte array that busframe::payloadOf builds, so each payload in
// these tests is written as the numbers the controller uses.
QByteArray bytes(std::initializer_list<int> values)
{
    return busframe::payloadOf(values);
}

QByteArray frame(int module, int command, const QByteArray& data)
{
    // Wraps data as 0xFE, module, 1, command, data, 0, 0xFF; frame(17, 59, {0}) gives FE 11 01 3B
    // 00 00 FF, the same header the short answers below spell out in hex.
    return bytes({0xFE, module, 1, command}) + data + bytes({0, 0xFF});
}

QString numbers(const QByteArray& b)
{
    // Casting each byte to quint8 keeps bytes of 0x80 and up from printing as negative numbers;
    // {17, 59, 0} becomes "17 59 0".
    QStringList parts;
    for (char c : b)
        parts << QString::number(quint8(c));
    return parts.join(QLatin1Char(' '));
}

QStringList requestTexts(const QList<QByteArray>& requests)
{
    // Gives one text per request, so a failed QCOMPARE shows the payloads as readable numbers.
    QStringList out;
    for (const QByteArray& r : requests)
        out << numbers(r);
    return out;
}

// A controller that answers every request with the one chunk given.
std::function<QList<QByteArray>(const QByteArray&)> answering(const QByteArray& chunk)
{
    // The request is ignored and the chunk is captured by value, so every request of a chain gets
    // the same one-chunk answer.
    return [chunk](const QByteArray&) { return QList<QByteArray>{chunk}; };
}

ConsoleState model(int conxh, bool securityFirmware = true)
{
    // Only the model code and the security firmware flag are set, and the firmware defaults to
    // present.
    ConsoleState s;
    s.modelCode = conxh;
    s.SecurityFirmware = securityFirmware;
    return s;
}
} // namespace

class TestEditorReads : public QObject
{
    Q_OBJECT
private slots:
    // ---- priority tab ------------------------------------------------------

    void selector_data()
    {
        // The answer byte and the selector item it should pick: 0 picks the user-defined item 1,
        // while 255 and 1 both pick the default item 0.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("item");
        QTest::newRow("0 user table") << 0 << 1;
        QTest::newRow("255 default") << 255 << 0;
        QTest::newRow("1 default") << 1 << 0;
    }
    void selector()
    {
        QFETCH(int, value);
        QFETCH(int, item);
        priority::PriorityValues start;
        // The values start on the other item, so a read that left them alone would fail the last
        // check.
        start.selectorItem = 1 - item;
        const auto run =
            runReadChain<priority::PriorityValues>(priority::reads(), model(9), bytes({17, 59, 0}),
                                                   answering(frame(17, 59, bytes({value}))), start);
        QCOMPARE(requestTexts(run.requests), QStringList{"17 59 0"});
        QVERIFY(run.complete);
        QCOMPARE(run.values.selectorItem, item);
    }

    void priorityTable_data()
    {
        // Models 9 and 10 must decode the same table.
        QTest::addColumn<int>("conxh");
        QTest::newRow("model 9") << 9;
        QTest::newRow("model 10") << 10;
    }
    void priorityTable()
    {
        QFETCH(int, conxh);
        QByteArray table;
        // Byte i is 0x80 − i, so byte 2 is 0x7E and byte 63 is 0x41. The three bytes below are
        // then overwritten.
        for (int i = 0; i < 64; ++i)
            table.append(char(0x80 - i));
        table[0] = char(0x0F);
        table[1] = char(0x10);  // detection input 5
        table[9] = char(0x80);  // input 8
        table[17] = char(0x03); // inputs 1 and 2: no single input
        const auto run = runReadChain<priority::PriorityValues>(
            priority::reads(), model(conxh), bytes({17, 61, 0}),
            answering(frame(17, 61, bytes({64}) + table)));
        QVERIFY(run.complete);
        // The cells are indexed by row and then column, and byte row*8 + column lands there:
        // c[1][1] is byte 9, c[2][1] is byte 17 and c[7][7] is byte 63.
        const priority::Cells& c = run.values.cells;
        QCOMPARE(c[0][0], "0F");
        // Column 1 holds a detection mask shown as an input number: mask 0x10 (bit 4) shows as
        // "05".
        QCOMPARE(c[0][1], "05");
        QCOMPARE(c[1][1], "08");
        QCOMPARE(c[0][2], "7E"); // 0x80 − 2
        QCOMPARE(c[7][7], "41"); // 0x80 − 63
        // A mask with two bits set keeps its raw hex text and is also kept in raw[row]. Row 0 held
        // a single input, so it has no raw entry.
        QCOMPARE(c[2][1], "03");
        QCOMPARE(run.values.raw[2], std::optional<quint8>(0x03));
        QCOMPARE(run.values.raw[0], std::nullopt);
    }

    // ---- security tab --------------------------------------------------------

    void securityFlags()
    {
        // Data bytes 0..5: -, initial, -, reversed, enabled, armed 24 h.
        const QByteArray answer = frame(20, 22, bytes({0x5A, 0x11, 0xA5, 0x22, 0x33, 0x44}));
        // The flags read sends 20 22 0 and gets six data bytes back.
        const auto run = runReadChain<security::SecurityValues>(
            security::reads(), model(9), bytes({20, 22, 0}), answering(answer));
        QCOMPARE(requestTexts(run.requests), QStringList{"20 22 0"});
        QVERIFY(run.complete);
        // Data bytes 3, 4, 5 and 1 go to Reversed, Enabled, Armed24h and Initial. The filler bytes
        // 0x5A and 0xA5 at 0 and 2 appear in no flag.
        QCOMPARE(run.values.flags[security::Reversed], 0x22);
        QCOMPARE(run.values.flags[security::Enabled], 0x33);
        QCOMPARE(run.values.flags[security::Armed24h], 0x44);
        QCOMPARE(run.values.flags[security::Initial], 0x11);
    }

    void linkage()
    {
        QByteArray block;
        // 200 + i % 56 runs through 200…255 and then 200…203, so every byte fits in a quint8 and
        // 255 is included.
        for (int i = 0; i < 60; ++i)
            block.append(char(200 + i % 56));
        const auto run =
            runReadChain<security::SecurityValues>(security::reads(), model(10), bytes({20, 20, 0}),
                                                   answering(frame(20, 20, bytes({60}) + block)));
        QVERIFY(run.complete);
        // Each of the 60 linkage bytes is kept as its decimal text.
        QCOMPARE(run.values.linkage.size(), 60);
        for (int i = 0; i < 60; ++i)
            QCOMPARE(run.values.linkage[i], QString::number(quint8(block[i])));
    }

    // Without the security firmware these answers belong to the start-up
    // tab's alarm flags: the security values stay and the read does not end.
    void olderFirmwareLeavesSecurity_data()
    {
        // One row per answer that the security firmware would own: the flags answer and the
        // linkage block.
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("flags") << frame(20, 22, bytes({0, 1, 2, 3, 4, 5}));
        QTest::newRow("linkage") << frame(20, 20, bytes({60}) + QByteArray(60, char(9)));
    }
    void olderFirmwareLeavesSecurity()
    {
        QFETCH(QByteArray, answer);
        security::SecurityValues start;
        // The start values are not the defaults, so any overwrite by the answer would show.
        start.flags = {1, 2, 3, 4};
        start.linkage = QStringList(60, QStringLiteral("0"));
        const auto run = runReadChain<security::SecurityValues>(
            security::reads(), model(9, false), bytes({20, 22, 0}), answering(answer), start);
        QVERIFY(!run.complete);
        QCOMPARE(run.values.flags, start.flags);
        QCOMPARE(run.values.linkage, start.linkage);
    }

    // ---- answers too short ---------------------------------------------------

    void shortAnswers_data()
    {
        // Each chunk is shorter than its layout: 11 01 3B (17/59) has no selector byte; 3D 40 (61,
        // length 64) carries 63 bytes; 14 01 14 3C (20/20, length 60) carries 59; 14 01 16 (20/22)
        // has five flag bytes instead of six.
        QTest::addColumn<QByteArray>("chunk");
        QTest::newRow("selector without its byte") << testsupport::hex("FE 11 01 3B");
        QTest::newRow("table cut")
            << (testsupport::hex("FE 11 01 3D 40") + QByteArray(63, char(1)));
        QTest::newRow("linkage cut")
            << (testsupport::hex("FE 14 01 14 3C") + QByteArray(59, char(1)));
        QTest::newRow("flags cut") << testsupport::hex("FE 14 01 16 01 02 03 04 05");
    }
    void shortAnswers()
    {
        QFETCH(QByteArray, chunk);
        // Each chunk goes through both chains, so it is either cut short or addressed to the other
        // tab. In every case the read must not end and the start values must survive.
        priority::PriorityValues p;
        p.selectorItem = 1;
        p.cells[3][3] = QStringLiteral("AA");
        const auto priorityRun = runReadChain<priority::PriorityValues>(
            priority::reads(), model(9), bytes({17, 59, 0}), answering(chunk), p);
        QVERIFY(!priorityRun.complete);
        QCOMPARE(priorityRun.values.selectorItem, 1);
        QCOMPARE(priorityRun.values.cells, p.cells);
        security::SecurityValues s;
        s.flags = {1, 2, 3, 4};
        s.linkage = QStringList(60, QStringLiteral("7"));
        const auto securityRun = runReadChain<security::SecurityValues>(
            security::reads(), model(9), bytes({20, 22, 0}), answering(chunk), s);
        QVERIFY(!securityRun.complete);
        QCOMPARE(securityRun.values.flags, s.flags);
        QCOMPARE(securityRun.values.linkage, s.linkage);
    }

    // ---- TV channel table ------------------------------------------------------

    // A range read fills the grid and ends with its last channel; a single
    // read fills the single-channel controls and ends; with no read waiting,
    // an answer still goes into the grid and ends nothing.
    void tvChannel_data()
    {
        // rangeLast is the last channel of a range read that is waiting (−1 for none), single
        // marks a single-channel read as waiting, and the last three columns are the outcome.
        QTest::addColumn<int>("rangeLast");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("toGrid");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<int>("rangeLastAfter");
        // When a range and a single read both wait, the answer goes to the grid. Reaching the
        // range's last channel ends the read and resets rangeLast to −1.
        QTest::newRow("range, not the last") << 9 << false << 5 << true << false << 9;
        QTest::newRow("range, the last") << 9 << false << 9 << true << true << -1;
        QTest::newRow("range beats a stale single") << 9 << true << 9 << true << true << -1;
        QTest::newRow("single") << -1 << true << 37 << false << true << -1;
        QTest::newRow("nothing waiting") << -1 << false << 4 << true << false << -1;
    }
    void tvChannel()
    {
        QFETCH(int, rangeLast);
        QFETCH(bool, single);
        QFETCH(int, channel);
        tvtable::ChannelRead start;
        start.rangeLast = rangeLast;
        start.single = single;
        // 0x0F4A: 244.625 MHz.
        const auto run = runReadChain<tvtable::ChannelRead>(
            tvtable::channelReads(), model(9), tvtable::readRequest(channel),
            answering(frame(16, 29, bytes({channel, 0x0F, 0x4A}))), start);
        // readRequest(channel) sends 16 29 channel.
        QCOMPARE(requestTexts(run.requests), QStringList{QStringLiteral("16 29 %1").arg(channel)});
        QCOMPARE(run.values.channel, channel);
        // The expected text comes from answerCellText, so the test does not fix the format of the
        // frequency text.
        QCOMPARE(run.values.frequency, tvtable::answerCellText(0x0F4A));
        QTEST(run.values.toGrid, "toGrid");
        QTEST(run.values.ended, "ended");
        QTEST(run.values.rangeLast, "rangeLastAfter");
    }

    void tvChannelCut()
    {
        // The answer holds the channel byte and only one of its two frequency bytes.
        tvtable::ChannelRead start;
        start.single = true;
        const auto run = runReadChain<tvtable::ChannelRead>(
            tvtable::channelReads(), model(9), tvtable::readRequest(3),
            answering(testsupport::hex("FE 10 01 1D 03 0F")), start);
        // The cut answer leaves the channel at −1, and the single read stays open.
        QCOMPARE(run.values.channel, -1);
        QVERIFY(!run.values.ended);
    }
};

QTEST_GUILESS_MAIN(TestEditorReads)
#include "tst_editorreads.moc"
