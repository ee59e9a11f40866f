// busim's wall panel parameters: each read answers what the last write
// stored, the table sizes follow the panel material, and the frame reader
// knows every write's length.
#include "sim/controller.h"
#include "sim/framereader.h"

#include <QTest>

using sim::Controller;
using sim::ControllerOptions;

namespace
{
// Data bytes of the one answer to `request` (frame bytes 4 .. before checksum).
QByteArray answerData(Controller& c, const QByteArray& request)
{
    // Returns a fixed text unless there is exactly one answer, so a QCOMPARE shows that text
    // instead of comparing against a wrong frame.
    const QList<QByteArray> answers = c.answersFor(request);
    if (answers.size() != 1)
        return "no single answer";
    const QByteArray& f = answers.first();
    // mid(4) skips FE, module, 01 and command, and the 6 bytes taken off the size cover those four
    // plus the checksum and FF.
    return f.mid(4, f.size() - 6);
}

QByteArray header(int command, int count)
{
    // A module 2 write: the command, then the cell count.
    return QByteArray(1, char(2)) + char(command) + char(count);
}

QByteArray readRequest(int command)
{
    // A read names the command and carries a single 0 data byte.
    return QByteArray(1, char(2)) + char(command) + char(0);
}

QByteArray pattern(int count, int seed)
{
    QByteArray out;
    // The bytes step by 7 from the seed, modulo 256: seed 164 gives 164, 171, 178 and so on.
    for (int i = 0; i < count; ++i)
        out.append(char((seed + i * 7) & 0xFF));
    return out;
}

ControllerOptions panel(bool aluminium)
{
    ControllerOptions o;
    o.panelMaterial = aluminium ? 1 : 0;
    return o;
}
} // namespace

class TestPanelRules : public QObject
{
    Q_OBJECT
private slots:
    void optionsReadBack_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("value");
        QTest::newRow("key beep") << 160 << 1;
        QTest::newRow("monitor switching") << 162 << 0;
        QTest::newRow("device set") << 166 << 1;
        QTest::newRow("environment set") << 168 << 1;
        QTest::newRow("projector set") << 170 << 1;
        QTest::newRow("system-off beep") << 182 << 0;
    }
    void optionsReadBack()
    {
        QFETCH(int, write);
        QFETCH(int, value);
        Controller c;
        // Writes are not acknowledged, and in each row the read command is the write command plus
        // one.
        QVERIFY(c.answersFor(QByteArray(1, char(2)) + char(write) + char(value)).isEmpty());
        QCOMPARE(answerData(c, QByteArray(1, char(2)) + char(write + 1) + char(0)),
                 QByteArray(1, char(value)));
        // An option write is three bytes: module, command and value.
        QCOMPARE(c.payloadLength(2, quint8(write)), 3);
    }

    void tablesReadBack_data()
    {
        QTest::addColumn<bool>("aluminium");
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("cells");
        QTest::newRow("two-state keys") << false << 164 << 29;
        QTest::newRow("device switch, standard") << false << 172 << 105;
        QTest::newRow("device switch, aluminium") << true << 172 << 30;
        QTest::newRow("projector, standard") << false << 176 << 24;
        QTest::newRow("projector, aluminium") << true << 176 << 30;
        QTest::newRow("environment") << false << 174 << 48;
    }
    void tablesReadBack()
    {
        QFETCH(bool, aluminium);
        QFETCH(int, write);
        QFETCH(int, cells);
        Controller c(panel(aluminium));
        const QByteArray before = answerData(c, readRequest(write + 1));
        // The read answers the cell count first, then the cells.
        QCOMPARE(before.size(), 1 + cells);
        QCOMPARE(quint8(before[0]), cells);

        const QByteArray payload = header(write, cells) + pattern(cells, write);
        // The expected length is the whole write, 3 header bytes plus the cells: for example, 108
        // for the 105 standard device-switch cells.
        QCOMPARE(c.payloadLength(2, quint8(write)), payload.size());
        // Through the frame reader, as it comes from the line.
        int sum = 1;
        for (char b : payload)
            sum += quint8(b);
        QByteArray frame = QByteArray::fromHex("FE01") + payload;
        frame.append(char(sum & 0xFF)).append(char(0xFF));
        sim::FrameReader reader;
        // The hint comes from the controller itself, so the reader cuts the frame by the write's
        // length even where pattern bytes look like a checksum followed by FF.
        reader.setLengthHint([&c](quint8 m, quint8 cmd) { return c.payloadLength(m, cmd); });
        reader.feed(frame);
        QByteArray got;
        QCOMPARE(reader.next(&got), sim::FrameReader::Verdict::Ok);
        QCOMPARE(got, payload);
        QVERIFY(c.answersFor(got).isEmpty());
        // The read echoes the stored count and cells, which is the payload without its module and
        // command bytes.
        QCOMPARE(answerData(c, readRequest(write + 1)), payload.mid(2));
    }
};

QTEST_APPLESS_MAIN(TestPanelRules)
#include "tst_panelrules.moc"
