// The parameter editor's text and byte conversions, and the checks made
// before a write.
#include "console/setup/conversions.h"

#include <QtTest>

using namespace console;

// Each slot pair follows the QtTest data-driven pattern: the _data slot adds columns and named
// rows, and the slot of the same name runs once per row, reading them with QFETCH or comparing a
// result against a column by name with QTEST.
class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    // The rows pin CellToByte down: only ASCII digits count, so "1a2-3" reads as 123; nine
    // characters still parse but ten give 0; the result is not clamped to a byte, so "300" stays
    // 300; full-width digits are skipped like letters.
    void cellToByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "12" << 12;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("non-digits skipped") << "1a2-3" << 123;
        QTest::newRow("blanks skipped") << " 7 " << 7;
        QTest::newRow("nine characters") << "123456789" << 123456789;
        QTest::newRow("ten characters give 0") << "1234567890" << 0;
        QTest::newRow("above a byte kept whole") << "300" << 300;
        QTest::newRow("full-width digits are not digits") << QStringLiteral("１２") << 0;
    }
    void cellToByte()
    {
        QFETCH(QString, text);
        QTEST(CellToByte(text), "value");
    }

    // HexTextToInt keeps hex digits in either case and skips everything else, but text of four
    // characters or more gives 0; " 0A" passes because its blank counts toward three characters,
    // the width ByteToCellText produces.
    void hexTextToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("two digits") << "1F" << 0x1F;
        QTest::newRow("lower case") << "ff" << 0xFF;
        QTest::newRow("cell text with its blank") << " 0A" << 0x0A;
        QTest::newRow("three digits") << "ABC" << 0xABC;
        QTest::newRow("other characters skipped") << "G1" << 1;
        QTest::newRow("four characters give 0") << "1234" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("full-width digit skipped") << QStringLiteral("０A") << 0x0A;
    }
    void hexTextToInt()
    {
        QFETCH(QString, text);
        QTEST(HexTextToInt(text), "value");
    }

    // ParseHexList splits on any non-hex character and turns each run into one byte: "12345" is
    // 0x12345, whose low 8 bits give 0x45. Full-width characters split runs too, so "0０2" gives 00
    // and 02.
    void parseHexList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("blank separated") << "02 1a FF" << QByteArray::fromHex("021aff");
        QTest::newRow("any separator") << "1,2;;3-x-4" << QByteArray::fromHex("01020304");
        QTest::newRow("long run keeps low 8 bits") << "12345" << QByteArray::fromHex("45");
        QTest::newRow("nothing") << " ,; " << QByteArray();
        QTest::newRow("ends on a number") << "  ab" << QByteArray::fromHex("ab");
        // A grid cell skips full-width forms like any other non-hex character.
        QTest::newRow("full-width digits separate")
            << QStringLiteral("0０2 ＦＦ 41") << QByteArray::fromHex("000241");
    }
    void parseHexList()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The output starts non-empty so the rows prove the call replaces it rather than
        // appending, and the returned count must equal the number of bytes.
        QByteArray out = "stale";
        QCOMPARE(ParseHexList(text, out), bytes.size());
        QCOMPARE(out, bytes);
    }

    void byteToCellText_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << " 00";
        QTest::newRow("10") << 10 << " 0A";
        QTest::newRow("255") << 255 << " FF";
    }
    // The cell text is a blank followed by two upper-case hex digits, and HexTextToInt must read
    // it back to the same value.
    void byteToCellText()
    {
        QFETCH(int, value);
        QTEST(ByteToCellText(quint8(value)), "text");
        QFETCH(QString, text);
        QCOMPARE(HexTextToInt(text), value); // reads back
    }

    void bits_data()
    {
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<int>("value");
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("bit 0 and bit 6") << QList<int>{0, 6} << 65;
        QTest::newRow("bits 0, 6, 7") << QList<int>{0, 6, 7} << 193;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 255;
    }
    void bits()
    {
        QFETCH(QList<int>, set);
        QFETCH(int, value);
        // Bit k of the byte is flags[k]: bits 0 and 6 give 1 + 64 = 65, and adding bit 7 gives 65
        // + 128 = 193; the check runs in both directions.
        std::array<bool, 8> flags{};
        for (int k : set)
            flags[k] = true;
        QCOMPARE(BitsToByte(flags), value);
        QVERIFY(ByteToBits(quint8(value)) == flags);
    }

    // Unlike CellToByte, cellByte refuses values above 255 and ten-digit text, yet accepts "5"
    // padded to nineteen characters, and still reads empty text as 0.
    void cellByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: refused
        QTest::newRow("plain") << "200" << 200;
        QTest::newRow("blanks around") << "  12  " << 12;
        QTest::newRow("empty is 0") << "" << 0;
        QTest::newRow("255") << "255" << 255;
        QTest::newRow("256 does not fit") << "256" << -1;
        QTest::newRow("300 does not fit") << "300" << -1;
        QTest::newRow("ten digits do not fit") << "1234567890" << -1;
        QTest::newRow("long text with blanks around") << "         5         " << 5;
    }
    void cellByte()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        const std::optional<quint8> b = console::cellByte(text);
        QCOMPARE(b.has_value(), value >= 0);
        if (b)
            QCOMPARE(int(*b), value);
    }

    // decimalByte is stricter than cellByte: empty text, a sign, letters or a blank inside are
    // refused, while leading zeros and blanks around the number are accepted.
    void decimalByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: refused
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("blanks around") << " 193 " << 193;
        QTest::newRow("leading zeros") << "0007" << 7;
        QTest::newRow("255") << "255" << 255;
        QTest::newRow("256") << "256" << -1;
        QTest::newRow("huge") << "99999999999999999999" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("blank inside") << "1 2" << -1;
    }
    void decimalByte()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        const std::optional<quint8> b = console::decimalByte(text);
        QCOMPARE(b.has_value(), value >= 0);
        if (b)
            QCOMPARE(int(*b), value);
    }
};

// The conversions are plain functions, so no application object is created.
QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
