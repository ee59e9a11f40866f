// busim's controller memory (block reads and acknowledged block writes, per
// model) and the TV channel table, reached through the controller as the
// console reaches them; the memory options.
#include "sim/controller.h"
#include "sim/options.h"

#include <QTemporaryDir>
#include <QTest>

using sim::Controller;
using sim::ControllerOptions;
using sim::MemoryRules;

namespace
{
// Each int is packed into one byte through char, so values above 127, such as 129 or 254, keep
// their low eight bits.
QByteArray payload(std::initializer_list<int> values)
{
    QByteArray p;
    for (int v : values)
        p.append(char(v));
    return p;
}

// Dereferences the result of modelBytesForCode, so every code passed here is one that lookup
// resolves.
ControllerOptions model(int code)
{
    ControllerOptions o;
    o.modelBytes = *sim::modelBytesForCode(code);
    return o;
}
} // namespace

class TestMemoryRules : public QObject
{
    Q_OBJECT
private slots:
    // Block counts per model code; 0 means the model has no block memory at all.
    void blocksPerModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("blocks");
        QTest::newRow("1") << 1 << 62;
        QTest::newRow("6") << 6 << 0;
        QTest::newRow("8") << 8 << 0;
        QTest::newRow("9") << 9 << 255;
        QTest::newRow("10") << 10 << 255;
        QTest::newRow("16") << 16 << 62;
        QTest::newRow("18") << 18 << 0;
    }
    // The last block of the memory answers, the one after it does not.
    void blocksPerModel()
    {
        QFETCH(int, model);
        QFETCH(int, blocks);
        Controller c(::model(model));
        if (blocks > 0)
            QCOMPARE(c.answersFor(payload({20, 18, blocks - 1})).size(), 1);
        QVERIFY(c.answersFor(payload({20, 18, blocks})).isEmpty());
        // A read request is three bytes, and a write is 132: 20, 17, marker 129, block, then 128
        // data bytes. Models without memory give -1 for both.
        QCOMPARE(c.payloadLength(20, 18), blocks > 0 ? 3 : -1);
        QCOMPARE(c.payloadLength(20, 17), blocks > 0 ? 132 : -1);
    }

    void readAnswersTheBlock()
    {
        Controller c(model(9));
        const QList<QByteArray> a = c.answersFor(payload({20, 18, 7}));
        QCOMPARE(a.size(), 1);
        // FE 14 01 12 81 07, 128 bytes, checksum, FF.
        QCOMPARE(a[0].size(), 136);
        QCOMPARE(a[0].left(6), QByteArray::fromHex("FE14011281 07"));
        // Block 7 starts at byte 7 × 128 = 896 of the controller's memory.
        QCOMPARE(a[0].mid(6, 128), c.memory().memory().mid(7 * 128, 128));
        QCOMPARE(a[0].back(), char(0xFF));
    }

    void writeIsStoredAndAcknowledged()
    {
        Controller c(model(9));
        QByteArray write = payload({20, 17, 129, 254});
        write.append(QByteArray(128, '\xFF')); // end bytes inside the payload
        // The acknowledgement carries no data, and its checksum 15 equals 14 + 01 + 00 + 00, the
        // bytes after FE.
        QCOMPARE(c.answersFor(write), QList<QByteArray>{QByteArray::fromHex("FE14010000 15FF")});
        // Block 254 is the last of model 9's 255 blocks and sits at byte 254 × 128 = 32512.
        QCOMPARE(c.memory().memory().mid(254 * 128, 128), QByteArray(128, '\xFF'));
        QCOMPARE(c.memory().blocksWritten(), 1);
        const QList<QByteArray> back = c.answersFor(payload({20, 18, 254}));
        QCOMPARE(back[0].mid(6, 128), QByteArray(128, '\xFF'));
    }

    void badWritesAreNotStored_data()
    {
        QTest::addColumn<QByteArray>("request");
        // Each row breaks one part of a write: marker 128 instead of 129, 100 data bytes instead
        // of 128, or block 255, one past model 9's last block.
        QTest::newRow("no marker") << payload({20, 17, 128, 3}) + QByteArray(128, 'x');
        QTest::newRow("short") << payload({20, 17, 129, 3}) + QByteArray(100, 'x');
        QTest::newRow("past the memory") << payload({20, 17, 129, 255}) + QByteArray(128, 'x');
    }
    void badWritesAreNotStored()
    {
        QFETCH(QByteArray, request);
        Controller c(model(9));
        const QByteArray before = c.memory().memory();
        // A rejected write gets no acknowledgement and leaves every byte of memory as it was.
        QVERIFY(c.answersFor(request).isEmpty());
        QCOMPARE(c.memory().memory(), before);
    }

    // Seeded: not zeros, the same for a seed, different between seeds.
    void seededMemory()
    {
        const QByteArray a = MemoryRules::seeded(1);
        // 32768 bytes is 256 blocks of 128, more than any model here uses; fewer than 1000 zero
        // bytes shows the content is actually filled.
        QCOMPARE(a.size(), 32768);
        QVERIFY(a.count('\0') < 1000);
        QCOMPARE(MemoryRules::seeded(1), a);
        QVERIFY(MemoryRules::seeded(2) != a);
    }

    void optionsAndDump()
    {
        QTemporaryDir dir;
        const QString dump = dir.filePath("mem.bin");
        sim::Options o;
        QString message;
        QCOMPARE(sim::parseOptions({"busim", "--model", "16", "--memory-seed", "42",
                                    "--memory-dump", dump, "--pace-requests"},
                                   &o, &message),
                 sim::ParseResult::Ok);
        QCOMPARE(o.controllerOptions.memory.seed, 42u);
        QVERIFY(o.session.paceRequests);
        // The file is read right after construction, with no request in between, so building the
        // controller is what writes the dump.
        Controller c(o.controllerOptions);
        QFile f(dump);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the model's 62 blocks are the controller's memory.
        QCOMPARE(f.readAll(), MemoryRules::seeded(42).left(62 * 128));
        // Closing and reopening reads the file from its start again after the write to block 0.
        f.close();
        QVERIFY(!c.answersFor(payload({20, 17, 129, 0}) + QByteArray(128, 'z')).isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The write to block 0 is already in the file once answersFor returns.
        QCOMPARE(f.read(128), QByteArray(128, 'z'));
    }

    void tvChannelTable()
    {
        ControllerOptions o = model(9);
        o.edition = sim::edition::kTv;
        Controller c(o);
        // Channel 200 (C8) answers two zero bytes before any write; the checksum F6 is 10 + 01 +
        // 1D + C8 = 246.
        QCOMPARE(c.answersFor(payload({16, 29, 200})),
                 QList<QByteArray>{QByteArray::fromHex("FE1001 1D C8 0000 F6FF")});
        // Writing channel 200 with 3 and 28 (1C) is not acknowledged, and the next read returns C8
        // 03 1C at frame offset 4.
        QVERIFY(c.answersFor(payload({16, 28, 200, 3, 28})).isEmpty());
        QCOMPARE(c.answersFor(payload({16, 29, 200}))[0].mid(4, 3), QByteArray::fromHex("C8031C"));
        // A write is module, command, channel and two values; a read is module, command and
        // channel.
        QCOMPARE(c.payloadLength(16, 28), 5);
        QCOMPARE(c.payloadLength(16, 29), 3);
        // Without the TV module the table is not there.
        Controller plain(model(9));
        QVERIFY(plain.answersFor(payload({16, 29, 200})).isEmpty());
    }
};

QTEST_MAIN(TestMemoryRules)
#include "tst_memoryrules.moc"
