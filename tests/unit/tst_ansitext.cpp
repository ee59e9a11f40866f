/*
 * Checks platform::fromAnsi and platform::toAnsi against Qt's GB18030 codec. Decoding must match
 * QTextCodec on ASCII, two- and four-byte sequences, a byte that is no character, a sequence cut
 * after its lead byte, and empty input. Encoding must match the codec's bytes, have the expected
 * length, and decode back to the same text.
 */
#include "platform/ansitext.h"

#include <QTextCodec>
#include <QtTest>

// The files' code page, checked against Qt's GB18030 codec.
class TestAnsiText : public QObject
{
    Q_OBJECT
private slots:
    void decodesAsTheCodec_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("[Option]\r\nCOM=3\r\n");
        QTest::newRow("two-byte Chinese") << QByteArray("Title=\xB6\xE0\xC3\xBD\xCC\xE5");
        QTest::newRow("four-byte character") << QByteArray("\x95\x32\x82\x36");
        QTest::newRow("byte that is no character") << QByteArray("a\xFF"
                                                                 "Az");
        QTest::newRow("cut after a lead byte") << QByteArray("x\xD6");
        QTest::newRow("empty") << QByteArray();
    }
    void decodesAsTheCodec()
    {
        QFETCH(QByteArray, bytes);
        QTextCodec* codec = QTextCodec::codecForName("GB18030");
        QCOMPARE(platform::fromAnsi(bytes), codec->toUnicode(bytes));
    }

    void encodesAndReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("ASCII") << QStringLiteral("COM=3") << 5;
        QTest::newRow("Chinese") << QStringLiteral("多媒体中央控制系统") << 18;
        QTest::newRow("outside the BMP") << QStringLiteral("\U00020000") << 4;
        QTest::newRow("euro sign") << QStringLiteral("€") << 2;
    }
    void encodesAndReadsBack()
    {
        QFETCH(QString, text);
        const QByteArray encoded = platform::toAnsi(text);
        QCOMPARE(encoded, QTextCodec::codecForName("GB18030")->fromUnicode(text));
        // Nine Chinese characters at two bytes each give 18. A character outside the BMP takes
        // four bytes, and the euro sign takes two.
        QTEST(int(encoded.size()), "bytes");
        QCOMPARE(platform::fromAnsi(encoded), text);
    }
};

QTEST_MAIN(TestAnsiText)
#include "tst_ansitext.moc"
