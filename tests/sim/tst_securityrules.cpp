// busim's signal priority and security settings: each read answers what the
// last write stored, in the read's own layout; the firmware decides what
// module 20 commands 19 to 22 are; the frame reader knows every write's length.
#include "sim/controller.h"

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
QByteArray answerData(Controller& c, const QByteArray& request)
{
    const QList<QByteArray> answers = c.answersFor(request);
    if (answers.size() != 1)
        return "no single answer";
    const QByteArray& f = answers.first();
    return f.mid(4, f.size() - 6);
}

ControllerOptions model(int code, int firmwareMajor)
{
    ControllerOptions o;
    o.modelBytes = *sim::modelBytesForCode(code);
    o.firmware = {quint8(firmwareMajor), 0, 0};
    return o;
}
} // namespace

class TestSecurityRules : public QObject
{
    Q_OBJECT
private slots:
    void writeThenRead_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("firmware");
        for (int code : {1, 9, 10})
            for (int fw : {6, 7, 9})
                QTest::addRow("model %d, firmware %d", code, fw) << code << fw;
    }
    void writeThenRead()
    {
        QFETCH(int, model);
        QFETCH(int, firmware);
        Controller c(::model(model, firmware));

        QVERIFY(c.answersFor(bytes({17, 58, 0})).isEmpty());
        QCOMPARE(answerData(c, bytes({17, 59, 0})), bytes({0}));
        QByteArray table = bytes({17, 60, 64});
        for (int i = 0; i < 64; ++i)
            table.append(char(255 - 3 * i));
        QVERIFY(c.answersFor(table).isEmpty());
        QCOMPARE(answerData(c, bytes({17, 61, 0})), table.mid(2));
        QCOMPARE(c.payloadLength(17, 60), 67);

        QByteArray linkage = bytes({20, 19, 60});
        for (int i = 0; i < 60; ++i)
            linkage.append(char(i * 5));
        if (firmware >= 7) {
            QVERIFY(c.answersFor(linkage).isEmpty());
            QCOMPARE(answerData(c, bytes({20, 20, 0})), linkage.mid(2));
            // Written: reversed, enabled, armed 24 h, initial; answered at
            // data bytes 3, 4, 5 and 1.
            QVERIFY(c.answersFor(bytes({20, 21, 0x11, 0x81, 0x44, 0xFF})).isEmpty());
            QCOMPARE(answerData(c, bytes({20, 22, 0})), bytes({0, 0xFF, 0, 0x11, 0x81, 0x44}));
            QCOMPARE(c.payloadLength(20, 19), 63);
            QCOMPARE(c.payloadLength(20, 21), 6);
        } else { // the alarm siren and lamp, one byte each
            QVERIFY(c.answersFor(bytes({20, 21, 0})).isEmpty());
            QCOMPARE(answerData(c, bytes({20, 22, 0})), bytes({0}));
            QCOMPARE(c.payloadLength(20, 19), 3);
            QCOMPARE(c.payloadLength(20, 21), 3);
        }
    }

    // Before any write: the default table selected, the factory table with
    // its detection masks, no linkage, every zone enabled.
    void factoryValues()
    {
        Controller c(model(9, 7));
        QCOMPARE(answerData(c, bytes({17, 59, 0})), bytes({255}));
        const QByteArray table = answerData(c, bytes({17, 61, 0}));
        QCOMPARE(table.size(), 65);
        QCOMPARE(table.left(9), bytes({64, 0x07, 0x40, 0xFF, 0x02, 0x03, 0x15, 0x03, 0x03}));
        QCOMPARE(table.mid(57), bytes({0x02, 0x02, 0x01, 0x04, 0x01, 0x11, 0x02, 0x02}));
        QCOMPARE(answerData(c, bytes({20, 20, 0})), bytes({60}) + QByteArray(60, '\0'));
        QCOMPARE(answerData(c, bytes({20, 22, 0})), bytes({0, 0, 0, 0, 0xFF, 0}));
    }
};

QTEST_APPLESS_MAIN(TestSecurityRules)
#include "tst_securityrules.moc"
