/*
 * Tests the card list helpers, most of which get no card tool window: separator search, the padded
 * entry layout written to info.ini, splitting and checking entries, tolerant reading of
 * hand-edited or damaged files, and appending entries. Each file test writes raw bytes into a
 * QTemporaryDir and reads them back with cardlist::readAll or platform::IniFile. Expected on-disk
 * bytes are built with the GB18030 codec, so byte widths count each Chinese character as two
 * bytes.
 */
#include "cardtool/cards/cardlist.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

using namespace cardtool;
using cardlist::CardHolder;

namespace
{

// Encodes text as GB18030, giving the raw bytes an entry is expected to take on disk.
QByteArray gbk(const QString& text)
{
    return QTextCodec::codecForName("GB18030")->fromUnicode(text);
}

// A failing QVERIFY here records the failure but returns only from this helper, so the calling
// test still runs on; the QFile closes the file when it goes out of scope.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestCardList : public QObject
{
    Q_OBJECT
private slots:
    // Positions are 1-based and counted in the trimmed text: "  ab/cd" trims to "ab/cd", whose
    // slash is the third character.
    void findc_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::newRow("slash after trim") << "  ab/cd" << 3;
        // " abc " trims to "abc", three characters, so the missing separator reports 3 + 1 = 4.
        QTest::newRow("no slash: length + 1") << " abc " << 4;
        // Text that trims to nothing gives 0, not the length + 1 rule.
        QTest::newRow("empty") << "   " << 0;
        QTest::newRow("leading slash") << "/x" << 1;
    }
    void findc()
    {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QCOMPARE(cardlist::Findc(text, QLatin1Char('/')), pos);
    }

    // The name is trimmed and padded to 14 bytes, and the unit to 30. For example, "教师甲" takes 6
    // bytes, so 8 spaces follow it, and "物理系" takes 6 bytes, so 24 spaces follow it. Fields are
    // joined by " / ", and reading the entry back trims the padding away.
    void entryBytesOnDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("info.ini"));
        platform::IniFile file(path);
        const QString value =
            cardlist::entryValue(QStringLiteral("0A1B2C3D"), QStringLiteral(" 教师甲 "),
                                 QStringLiteral("物理系"), QStringLiteral("1024"));
        QVERIFY(cardlist::appendEntry(file, value));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        const QByteArray entry = "0A1B2C3D / " + gbk(QStringLiteral("教师甲")) +
                                 QByteArray(8, ' ') + " / " + gbk(QStringLiteral("物理系")) +
                                 QByteArray(24, ' ') + " / 1024";
        QVERIFY2(raw.contains("Card1=" + entry + "\r\n"), raw.constData());
        QVERIFY(raw.contains("TotalCardInt=1\r\n"));
        QVERIFY(raw.startsWith("[CardData]\r\n"));
        QCOMPARE(cardlist::readAll(path),
                 QList<CardHolder>({{QStringLiteral("0A1B2C3D"), QStringLiteral("教师甲"),
                                     QStringLiteral("物理系"), QStringLiteral("1024")}}));
    }

    // Padding only adds spaces up to the byte width and never cuts. Eight characters take 16
    // bytes, over the width of 14, so they stay at 16; "Li" gets 12 spaces to reach 14.
    void padding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bytes");
        QTest::newRow("8 Chinese characters, no spaces") << "一二三四五六七八" << 14 << 16;
        QTest::newRow("7 Chinese characters fill exactly") << "一二三四五六七" << 14 << 14;
        QTest::newRow("ASCII padded") << "Li" << 14 << 14;
        QTest::newRow("unit of 30 bytes") << QString(15, QChar(0x4E00)) << 30 << 30;
        QTest::newRow("empty unit") << "" << 30 << 30;
    }
    void padding()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, bytes);
        const QString padded = cardlist::padToBytes(text, width);
        QCOMPARE(cardlist::ansiBytes(padded), bytes);
        // Confirms the text itself is kept whole at the front, so nothing was cut.
        QVERIFY(padded.startsWith(text));
    }

    // Fields are trimmed, and fields missing from a short entry come back empty rather than
    // failing.
    void splitEntries_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("full") << "0A1B2C3D / 教师甲        / 物理系   / 1024"
                              << QStringList{"0A1B2C3D", "教师甲", "物理系", "1024"};
        QTest::newRow("hand-edited, two fields")
            << "12345678 / 李四" << QStringList{"12345678", "李四", "", ""};
        QTest::newRow("card only") << "12345678" << QStringList{"12345678", "", "", ""};
        QTest::newRow("default 0") << "0" << QStringList{"0", "", "", ""};
        QTest::newRow("empty") << "" << QStringList{"", "", "", ""};
        QTest::newRow("extra separators stay in the last field")
            << "a/b/c/d/e" << QStringList{"a", "b", "c", "d"};
    }
    void splitEntries()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, fields);
        const CardHolder h = cardlist::splitEntry(value);
        QCOMPARE((QStringList{h.card, h.name, h.unit, h.number}), fields);
    }

    // The check returns both the field to blame and the message to show, and the field is kept as
    // an int so it fits a test column. A card is judged by its length of 8 alone, and a name, unit
    // or number made only of spaces counts as empty.
    void entryChecks_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("ok") << QStringList{"0A1B2C3D", "a", "b", "c"} << int(cardlist::Field::None)
                            << "";
        QTest::newRow("card of 7")
            << QStringList{"0A1B2C3", "a", "b", "c"} << int(cardlist::Field::Card)
            << "卡号长度必须是8字节。\r\n若卡号本身字节长度不够8个字节，请在卡号前面补0 。";
        // A card that is too long gets a different text from one that is too short, with a space
        // before the final full stop.
        QTest::newRow("card of 9") << QStringList{"0A1B2C3D4", "a", "b", "c"}
                                   << int(cardlist::Field::Card) << "卡号长度必须是8字节 。";
        QTest::newRow("digits not checked")
            << QStringList{"ZZZZZZZZ", "a", "b", "c"} << int(cardlist::Field::None) << "";
        QTest::newRow("no name") << QStringList{"0A1B2C3D", "  ", "b", "c"}
                                 << int(cardlist::Field::Name) << "请输入姓名";
        QTest::newRow("no unit") << QStringList{"0A1B2C3D", "a", "", "c"}
                                 << int(cardlist::Field::Unit) << "请输入单位";
        QTest::newRow("no number") << QStringList{"0A1B2C3D", "a", "b", " "}
                                   << int(cardlist::Field::Number) << "请输入编号";
    }
    void entryChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, field);
        QFETCH(QString, message);
        const cardlist::EntryCheck c =
            cardlist::checkEntry(fields[0], fields[1], fields[2], fields[3]);
        QCOMPARE(int(c.field), field);
        QCOMPARE(c.message, message);
    }

    void handEditedAndGarbageFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("missing fields")
            << gbk(QStringLiteral("[CardData]\r\nTotalCardInt=1\r\nCard1=12345678 / 李四\r\n"))
            << QStringList{"12345678"};
        // Section and key names match without regard to case. The huge count does not make the
        // reader walk two billion keys: it stops after the last stored entry, and the absent card2
        // reads as "0".
        QTest::newRow("count beyond the entries is cut")
            << QByteArray("[carddata]\nTOTALCARDINT=2000000000\ncard1=A\ncard3=C\n")
            << QStringList{"A", "0", "C"};
        QTest::newRow("count smaller than the entries")
            << QByteArray("[CardData]\nTotalCardInt=1\nCard1=A\nCard2=B\n") << QStringList{"A"};
        // A negative count or one that is not a number reads as no entries at all, even when Card1
        // is present.
        QTest::newRow("negative count")
            << QByteArray("[CardData]\nTotalCardInt=-5\nCard1=A\n") << QStringList{};
        QTest::newRow("count not a number")
            << QByteArray("[CardData]\nTotalCardInt=many\nCard1=A\n") << QStringList{};
        QTest::newRow("first duplicate key wins")
            << QByteArray("[CardData]\nTotalCardInt=1\nCard1=A\ncard1=B\n") << QStringList{"A"};
        QTest::newRow("keys of other sections ignored")
            << QByteArray(
                   "[Other]\nCard1=X\n[CardData]\nTotalCardInt=1\nCard1=A\n[More]\nCard1=Y\n")
            << QStringList{"A"};
        // The length is given explicitly because the leading zero byte would otherwise end the
        // literal.
        QTest::newRow("binary noise")
            << QByteArray("\x00\xFF\xFE[\x01=\x02\n\n=\n[", 12) << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void handEditedAndGarbageFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, cards);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("info.ini"));
        writeRaw(path, content);
        QStringList got;
        for (const CardHolder& h : cardlist::readAll(path))
            got.append(h.card);
        QCOMPARE(got, cards);
    }

    void missingFileIsEmpty()
    {
        QTemporaryDir dir;
        QVERIFY(cardlist::readAll(dir.filePath(QStringLiteral("none.ini"))).isEmpty());
    }

    // The count of 2 decides the next key, so the new entry lands as Card3 and the count rises to
    // 3.
    void appendsAfterTheLastEntry()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("info.ini"));
        writeRaw(path,
                 "[CardData]\r\nTotalCardInt=2\r\nCard1=A / a / a / 1\r\nCard2=B / b / b / 2\r\n");
        platform::IniFile file(path);
        QVERIFY(cardlist::appendEntry(file, QStringLiteral("C / c / c / 3")));
        QCOMPARE(file.readInteger(QStringLiteral("CardData"), QStringLiteral("TotalCardInt"), 0),
                 3);
        QCOMPARE(file.readString(QStringLiteral("CardData"), QStringLiteral("Card3")),
                 QStringLiteral("C / c / c / 3"));
    }

    void failedWriteReportsFailure()
    {
        // A folder that is really a file: no write can succeed, whoever runs the test.
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("plain"));
        writeRaw(notAFolder, "x");
        platform::IniFile file(notAFolder + QStringLiteral("/info.ini"));
        // The failed append must leave nothing readable behind at the path.
        QVERIFY(!cardlist::appendEntry(file, QStringLiteral("B")));
        QVERIFY(cardlist::readAll(file.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCardList)
#include "tst_cardlist.moc"
