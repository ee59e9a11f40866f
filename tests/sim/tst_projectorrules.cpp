// busim's projector rules through the controller: code rows kept per model's
// row size, the lamp counter written in three bytes, the stored projector
// values, and the learning session with its two outcomes.
#include "sim/controller.h"
#include "sim/device.h"

#include <QTest>

using sim::Controller;
using sim::ControllerOptions;

namespace
{
// Builds a request from ints, keeping only the low byte of each, so values such as 0xF0 + i or
// rowSize + 1 enter as one byte apiece.
QByteArray payload(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v & 0xFF));
    return out;
}

// modelBytesForCode is dereferenced unchecked, so only model codes it knows may be passed.
// learnFails picks which learning outcome the controller gives.
Controller controllerOf(int model, bool learnFails = false)
{
    ControllerOptions o;
    o.modelBytes = *sim::modelBytesForCode(model);
    o.learnFails = learnFails;
    return Controller(o);
}
} // namespace

class TestProjectorRules : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a model code with the code-row size expected for it. The image is always 2048
    // bytes, so sizes 64, 32 and 16 give 32, 64 or 128 rows.
    void codeRows_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("rowSize");
        QTest::newRow("9") << 9 << 64;
        QTest::newRow("1") << 1 << 64;
        QTest::newRow("8") << 8 << 32;
        QTest::newRow("18") << 18 << 32;
        QTest::newRow("6") << 6 << 16;
    }
    void codeRows()
    {
        QFETCH(int, model);
        QFETCH(int, rowSize);
        Controller c = controllerOf(model);
        // The index of the last row that fits the image: 2048 / 64 - 1 = 31 for row size 64, or
        // 127 for row size 16.
        const int last = 2048 / rowSize - 1;
        // The write request is module, command, length byte, row index, then the row, hence
        // rowSize + 4. Its length byte, rowSize + 1, covers the row index plus the data.
        QCOMPARE(c.payloadLength(16, 196), rowSize + 4);
        QByteArray row(rowSize, '\0');
        for (int i = 0; i < rowSize; ++i)
            row[i] = char(0xF0 + i % 16); // FE and FF among them
        // Row last + 1 lies past the image. Writing it draws no answer and must not grow the
        // image, which the size check below confirms.
        for (int r : {0, last, last + 1}) {
            QByteArray write = payload({16, 196, rowSize + 1, r}) + row;
            QVERIFY(c.answersFor(write).isEmpty());
        }
        // The image's final rowSize bytes are the data written at row last.
        QCOMPARE(c.projector().codeImage().right(rowSize), row);
        QCOMPARE(c.projector().codeImage().size(), 2048);
        const QList<QByteArray> read = c.answersFor(payload({16, 197, last}));
        QCOMPARE(read.size(), 1);
        // The answer header is FE 10 01 C5, where 10 and C5 are 16 and 197 in hex. The length byte
        // and the row index follow, then the row data from byte 6.
        QCOMPARE(read[0].left(6), QByteArray::fromHex("FE1001C5") + payload({rowSize + 1, last}));
        QCOMPARE(read[0].mid(6, rowSize), row);
        QVERIFY(c.answersFor(payload({16, 197, last + 1})).isEmpty()); // outside the image
        // A row of another size is not stored.
        Controller other = controllerOf(model);
        // This request gives a length byte of rowSize and sends one data byte too few. It is
        // dropped, so the fresh controller's image stays all zero.
        QVERIFY(other.answersFor(payload({16, 196, rowSize, 1}) + row.left(rowSize - 1)).isEmpty());
        QCOMPARE(other.projector().codeImage(), QByteArray(2048, '\0'));
    }

    // Commands 13, 14 and 15 each write one counter byte, high to low, so 1, 2 and 3 give
    // 0x010203. Command 12 reads all three back in that order.
    void lampCounter()
    {
        Controller c = controllerOf(9);
        for (const auto& p : {payload({20, 13, 1}), payload({20, 14, 2}), payload({20, 15, 3})})
            QVERIFY(c.answersFor(p).isEmpty());
        QCOMPARE(c.projector().lampSeconds(), quint32(0x010203));
        QCOMPARE(c.answersFor(payload({20, 12, 0})),
                 QList<QByteArray>{sim::answerFrame(20, 12, {1, 2, 3})});
        static_cast<void>(c.answersFor(payload({20, 14, 0xFF})));
        // Writing command 14 again replaces only the middle byte.
        QCOMPARE(c.projector().lampSeconds(), quint32(0x01FF03));
    }

    // A watcher sees the lamp age: the counter starts where it was set and
    // gains its step after each read, within its three bytes.
    void lampCounterStartsAndAdvances_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("step");
        QTest::addColumn<QList<quint32>>("reads");
        QTest::newRow("still") << quint32(7200) << quint32(0) << QList<quint32>{7200, 7200, 7200};
        QTest::newRow("an hour a read")
            << quint32(7200) << quint32(3600) << QList<quint32>{7200, 10800, 14400};
        // From 0xFFFFFE, one step gives 0xFFFFFF and the next gives 0x1000000, which kept to 24
        // bits is 0.
        QTest::newRow("wraps in 24 bits")
            << quint32(0xFFFFFE) << quint32(1) << QList<quint32>{0xFFFFFE, 0xFFFFFF, 0};
        // 0x1000005 keeps only its low 24 bits, 5.
        QTest::newRow("start past 24 bits kept to them")
            << quint32(0x1000005) << quint32(0) << QList<quint32>{5, 5};
    }
    void lampCounterStartsAndAdvances()
    {
        QFETCH(quint32, start);
        QFETCH(quint32, step);
        QFETCH(QList<quint32>, reads);
        ControllerOptions o;
        o.modelBytes = *sim::modelBytesForCode(9);
        o.lampSeconds = start;
        o.lampStepSeconds = step;
        Controller c(o);
        // Each read answers the value before the step is added, as high, middle and low bytes. For
        // example, 10800 = 0x002A30 gives 00 2A 30.
        for (const quint32 seconds : reads)
            QCOMPARE(
                c.answersFor(payload({20, 12, 0})),
                QList<QByteArray>{sim::answerFrame(
                    20, 12, {int(seconds >> 16), int(seconds >> 8 & 0xFF), int(seconds & 0xFF)})});
        // Writing the counter sets it; the step goes on from there.
        static_cast<void>(c.answersFor(payload({20, 15, 9})));
        // Command 15 writes only the low byte, so only that byte is checked; the two upper bytes
        // hold whatever the reads left.
        QCOMPARE(c.projector().lampSeconds() & 0xFF, quint32(9));
    }

    void storedValues()
    {
        Controller c = controllerOf(9);
        // Before any write, command 43 answers 20, 80.
        QCOMPARE(c.answersFor(payload({16, 43, 0})),
                 QList<QByteArray>{sim::answerFrame(16, 43, {20, 80})});
        // Command 38 stores three bytes and command 202 stores one; commands 39 and 203 read them
        // back.
        static_cast<void>(c.answersFor(payload({16, 38, 1, 4, 5})));
        static_cast<void>(c.answersFor(payload({16, 202, 0x26})));
        QCOMPARE(c.answersFor(payload({16, 39, 0})),
                 QList<QByteArray>{sim::answerFrame(16, 39, {1, 4, 5})});
        QCOMPARE(c.answersFor(payload({16, 203, 0})),
                 QList<QByteArray>{sim::answerFrame(16, 203, {0x26})});
    }

    void learning_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("command");
        // Success starts with command 36, while failure uses command 37 on a controller set to
        // fail.
        QTest::newRow("success") << false << 36;
        QTest::newRow("failure, special code") << true << 37;
    }
    void learning()
    {
        QFETCH(bool, fails);
        QFETCH(int, command);
        Controller c = controllerOf(9, fails);
        // Both outcomes answer twice: a command-0 frame with data 0, then a command-36 frame whose
        // data is 1 on failure and 0 on success.
        QCOMPARE(c.answersFor(payload({16, command, 45})),
                 (QList<QByteArray>{sim::answerFrame(16, 0, {0}),
                                    sim::answerFrame(16, 36, {fails ? 1 : 0})}));
        // Either way, the code sent, 45, is stored as lastLearned.
        QCOMPARE(c.projector().lastLearned(), 45);
        // Command 23 draws no answer but stores its byte as lastTested.
        QVERIFY(c.answersFor(payload({16, 23, 115})).isEmpty());
        QCOMPARE(c.projector().lastTested(), 115);
    }
};

// Builds an application object and runs every private slot, with each data function feeding its
// test row by row.
QTEST_MAIN(TestProjectorRules)
#include "tst_projectorrules.moc"
