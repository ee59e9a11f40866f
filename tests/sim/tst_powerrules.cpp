// busim's power and start-up parameters: each read answers what the last
// write stored, on every model, and the frame reader knows every write's length.
#include "sim/controller.h"
#include "sim/framereader.h"

#include <QTest>

using sim::Controller;
using sim::ControllerOptions;

namespace
{
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v & 0xFF));
    return out;
}

// Data bytes of the one answer to `request` (frame bytes 4 .. before checksum).
QByteArray answerData(Controller& c, const QByteArray& request, int* command = nullptr)
{
    const QList<QByteArray> answers = c.answersFor(request);
    if (answers.size() != 1)
        return "no single answer";
    const QByteArray& f = answers.first();
    if (command)
        *command = quint8(f[3]);
    return f.mid(4, f.size() - 6);
}

ControllerOptions model(int code, int firmwareMajor)
{
    ControllerOptions o;
    o.modelBytes = *sim::modelBytesForCode(code);
    o.firmware = {quint8(firmwareMajor), 0, 0};
    return o;
}

QByteArray frameOf(const QByteArray& payload)
{
    int sum = 1;
    for (char b : payload)
        sum += quint8(b);
    return bytes({0xFE, 1}) + payload + bytes({sum & 0xFF, 0xFF});
}
} // namespace

class TestPowerRules : public QObject
{
    Q_OBJECT
private slots:
    void writeThenRead_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("firmware");
        for (int code : {1, 6, 8, 9, 10, 16, 18})
            for (int fw : {6, 7})
                QTest::addRow("model %d, firmware %d", code, fw) << code << fw;
    }
    void writeThenRead()
    {
        QFETCH(int, model);
        QFETCH(int, firmware);
        Controller c(::model(model, firmware));

        // Every port keeps its own delays.
        for (int port = 0; port <= 10; ++port) {
            QVERIFY(c.answersFor(bytes({20, 74, port, 3 * port, 10})).isEmpty());
            QVERIFY(c.answersFor(bytes({20, 76, port, 200 + port, 10})).isEmpty());
        }
        for (int port = 0; port <= 10; ++port) {
            int cmd = 0;
            QCOMPARE(answerData(c, bytes({20, 75, port}), &cmd), bytes({port, 3 * port, 10}));
            QCOMPARE(cmd, 75);
            QCOMPARE(answerData(c, bytes({20, 77, port}), &cmd), bytes({port, 200 + port, 10}));
            QCOMPARE(cmd, 77);
        }

        const struct {
            QByteArray write;
            QByteArray read;
        } pairs[] = {
            {bytes({17, 54, 1, 2, 3, 3}), bytes({17, 55, 0})},
            {bytes({21, 109, 11, 12, 13}), bytes({21, 110, 0})},
            {bytes({20, 91, 0}), bytes({20, 92, 0})},
            {bytes({16, 31, 42}), bytes({16, 47, 0})},
            {bytes({16, 44, 0x85}), bytes({16, 45, 0})},
            {bytes({20, 84, 193}), bytes({20, 85, 0})},
        };
        for (const auto& p : pairs) {
            QVERIFY(c.answersFor(p.write).isEmpty());
            QCOMPARE(answerData(c, p.read), p.write.mid(2));
        }

        QByteArray lists = bytes({20, 86, 60});
        for (int i = 0; i < 60; ++i)
            lists.append(char(255 - i));
        QVERIFY(c.answersFor(lists).isEmpty());
        const QByteArray data = answerData(c, bytes({20, 87, 0}));
        QCOMPARE(data, lists.mid(2));

        // The alarm flags exist only where commands 19 to 22 mean them.
        if (firmware < 7) {
            QVERIFY(c.answersFor(bytes({20, 19, 0})).isEmpty());
            QVERIFY(c.answersFor(bytes({20, 21, 255})).isEmpty());
            QCOMPARE(answerData(c, bytes({20, 20, 0})), bytes({0}));
            QCOMPARE(answerData(c, bytes({20, 22, 0})), bytes({255}));
        } else { // the security linkage block: its length, then 60 bytes
            QCOMPARE(answerData(c, bytes({20, 20, 0})).size(), 61);
        }
    }

    // Before any write the controller answers its factory values.
    void factoryValues()
    {
        Controller c(model(9, 7));
        QCOMPARE(answerData(c, bytes({20, 77, 0})), bytes({0, 122, 10}));
        QCOMPARE(answerData(c, bytes({20, 75, 3})), bytes({3, 0, 10}));
        QCOMPARE(answerData(c, bytes({17, 55, 0})), bytes({0, 2, 0, 1}));
        QCOMPARE(answerData(c, bytes({20, 87, 0})).size(), 61);
    }

    // A write whose bytes happen to look like a frame's end is still read
    // whole, because its length is known.
    void writesReadWholeByLength()
    {
        Controller c(model(9, 7));
        sim::FrameReader reader;
        reader.setLengthHint([&c](quint8 m, quint8 cmd) { return c.payloadLength(m, cmd); });
        // Payload 20 86 60 … with a byte pair X FF inside, X the checksum so far.
        QByteArray lists = bytes({20, 86, 60});
        const int sumSoFar = 1 + 20 + 86 + 60;
        lists.append(char(sumSoFar & 0xFF));
        lists.append(char(0xFF));
        while (lists.size() < 63)
            lists.append(char(1));
        reader.feed(frameOf(lists));
        QByteArray payload;
        QCOMPARE(reader.next(&payload), sim::FrameReader::Verdict::Ok);
        QCOMPARE(payload, lists);
        QCOMPARE(c.payloadLength(20, 74), 5);
        QCOMPARE(c.payloadLength(20, 75), 3);
        QCOMPARE(c.payloadLength(17, 54), 6);
    }
};

QTEST_APPLESS_MAIN(TestPowerRules)
#include "tst_powerrules.moc"
