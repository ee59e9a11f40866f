/*
 * Table tests for the platform number helpers: single digit values, hex-digit strings,
 * whole-number parsing with and without a range, digits-only parsing, and isOneOf. The parse tests
 * share three columns added by addParseColumns. compareParsed reads those columns for the current
 * row, so each parse test just calls the helper and passes on the optional it returns. The rows
 * pin down that only ASCII digits count, where blanks and signs are allowed, and the exact edges
 * of the 64-bit and int ranges.
 */
#include "platform/numbers.h"

#include <QtTest>

#include <limits>

namespace
{
// Named limits for the rows at the edges of int and qint64.
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr qint64 kLongMin = std::numeric_limits<qint64>::min();
constexpr qint64 kLongMax = std::numeric_limits<qint64>::max();

// Rows of a parse: the text, whether it is accepted and, if so, the value.
template <typename Value> void compareParsed(const std::optional<Value>& parsed)
{
    // QFETCH inside a helper reads the row of the test that called it, so this works only when
    // called from a test function whose data has these columns.
    QFETCH(bool, accepted);
    QCOMPARE(parsed.has_value(), accepted);
    if (accepted) {
        QFETCH(qint64, value);
        // Widening to qint64 lets the int-returning and qint64-returning parsers share one value
        // column; value is read only for accepted rows, so rejected rows can carry 0.
        QCOMPARE(qint64(*parsed), value);
    }
}

void addParseColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("value");
}
} // namespace

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void digitValues_data();
    void digitValues();
    void isHexDigits_data();
    void isHexDigits();
    void wholeNumber_data();
    void wholeNumber();
    void wholeNumberInRange_data();
    void wholeNumberInRange();
    void digitsOnly_data();
    void digitsOnly();
    void isOneOf();
};

void TestNumbers::digitValues_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("hex");
    QTest::addColumn<int>("decimal");
    // hex and decimal hold -1 for a character that is not a digit of that base.
    QTest::newRow("0") << QChar(u'0') << 0 << 0;
    QTest::newRow("7") << QChar(u'7') << 7 << 7;
    QTest::newRow("9") << QChar(u'9') << 9 << 9;
    QTest::newRow("A") << QChar(u'A') << 10 << -1;
    QTest::newRow("F") << QChar(u'F') << 15 << -1;
    QTest::newRow("a") << QChar(u'a') << 10 << -1;
    QTest::newRow("f") << QChar(u'f') << 15 << -1;
    QTest::newRow("G") << QChar(u'G') << -1 << -1;
    QTest::newRow("g") << QChar(u'g') << -1 << -1;
    // The ASCII punctuation next to '0', '9', 'A' and 'a' checks that each range ends exactly at
    // the digits.
    QTest::newRow("slash before 0") << QChar(u'/') << -1 << -1;
    QTest::newRow("colon after 9") << QChar(u':') << -1 << -1;
    QTest::newRow("at before A") << QChar(u'@') << -1 << -1;
    QTest::newRow("backtick before a") << QChar(u'`') << -1 << -1;
    QTest::newRow("blank") << QChar(u' ') << -1 << -1;
    QTest::newRow("minus") << QChar(u'-') << -1 << -1;
    // Unicode counts these as digits, but both helpers accept only ASCII.
    QTest::newRow("full-width 0") << QChar(u'０') << -1 << -1;
    QTest::newRow("full-width A") << QChar(u'Ａ') << -1 << -1;
    QTest::newRow("Arabic-Indic 3") << QChar(u'\u0663') << -1 << -1;
}

void TestNumbers::digitValues()
{
    QFETCH(QChar, c);
    QFETCH(int, hex);
    QFETCH(int, decimal);
    QCOMPARE(platform::hexDigitValue(c), hex);
    QCOMPARE(platform::decimalDigitValue(c), decimal);
}

void TestNumbers::isHexDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    QTest::newRow("mixed case") << QStringLiteral("0A1f") << true;
    QTest::newRow("one digit") << QStringLiteral("7") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank after") << QStringLiteral("12 ") << false;
    QTest::newRow("sign") << QStringLiteral("-1") << false;
    // Only the digits themselves are accepted: no prefix, sign or blanks.
    QTest::newRow("prefix") << QStringLiteral("0x1F") << false;
    QTest::newRow("full-width") << QStringLiteral("０２") << false;
}

void TestNumbers::isHexDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, hex);
    QCOMPARE(platform::isHexDigits(text), hex);
}

void TestNumbers::wholeNumber_data()
{
    addParseColumns();
    QTest::newRow("plain") << QStringLiteral("42") << true << qint64(42);
    QTest::newRow("leading zeros") << QStringLiteral("007") << true << qint64(7);
    // Blanks around the number are allowed, including tab and line end, and a sign may lead, as
    // long as no blank follows it.
    QTest::newRow("blanks and minus") << QStringLiteral(" -7 ") << true << qint64(-7);
    QTest::newRow("plus") << QStringLiteral("+3") << true << qint64(3);
    QTest::newRow("tab and line end") << QStringLiteral("\t8\n") << true << qint64(8);
    QTest::newRow("largest") << QStringLiteral("9223372036854775807") << true << kLongMax;
    QTest::newRow("smallest") << QStringLiteral("-9223372036854775808") << true << kLongMin;
    // One above the qint64 maximum is rejected instead of wrapping.
    QTest::newRow("beyond 64 bits") << QStringLiteral("9223372036854775808") << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("blanks only") << QStringLiteral("   ") << false << qint64(0);
    QTest::newRow("fraction") << QStringLiteral("1.5") << false << qint64(0);
    QTest::newRow("exponent") << QStringLiteral("1e3") << false << qint64(0);
    QTest::newRow("blank inside") << QStringLiteral("1 2") << false << qint64(0);
    QTest::newRow("blank after sign") << QStringLiteral("- 5") << false << qint64(0);
    QTest::newRow("hex prefix") << QStringLiteral("0x10") << false << qint64(0);
    QTest::newRow("group separator") << QStringLiteral("1,000") << false << qint64(0);
    QTest::newRow("full-width") << QStringLiteral("１２") << false << qint64(0);
}

void TestNumbers::wholeNumber()
{
    QFETCH(QString, text);
    compareParsed(platform::parseWholeNumber(text));
}

void TestNumbers::wholeNumberInRange_data()
{
    addParseColumns();
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // min and max are inclusive: 0 and 255 pass, while -1 and 256 fail.
    QTest::newRow("lowest of a byte") << QStringLiteral("0") << true << qint64(0) << 0 << 255;
    QTest::newRow("highest of a byte") << QStringLiteral("255") << true << qint64(255) << 0 << 255;
    QTest::newRow("above") << QStringLiteral("256") << false << qint64(0) << 0 << 255;
    QTest::newRow("below") << QStringLiteral("-1") << false << qint64(0) << 0 << 255;
    QTest::newRow("blanks around") << QStringLiteral(" 7 ") << true << qint64(7) << 0 << 255;
    QTest::newRow("not a number") << QStringLiteral("7a") << false << qint64(0) << 0 << 255;
    // With the range set to the whole of int, int's smallest passes and 2147483648, one past int's
    // largest, is refused.
    QTest::newRow("int's smallest")
        << QStringLiteral("-2147483648") << true << qint64(kIntMin) << kIntMin << kIntMax;
    QTest::newRow("past int's largest")
        << QStringLiteral("2147483648") << false << qint64(0) << kIntMin << kIntMax;
}

void TestNumbers::wholeNumberInRange()
{
    QFETCH(QString, text);
    QFETCH(int, min);
    QFETCH(int, max);
    compareParsed(platform::parseWholeNumber(text, min, max));
}

void TestNumbers::digitsOnly_data()
{
    addParseColumns();
    QTest::addColumn<int>("min");
    QTest::newRow("one digit") << QStringLiteral("5") << true << qint64(5) << 0;
    QTest::newRow("leading zeros") << QStringLiteral("007") << true << qint64(7) << 0;
    // At most nine digits are taken, and the limit counts characters, so "0000000001" is refused
    // although its value is 1.
    QTest::newRow("nine digits") << QStringLiteral("999999999") << true << qint64(999999999) << 0;
    QTest::newRow("ten digits") << QStringLiteral("1000000000") << false << qint64(0) << 0;
    QTest::newRow("ten with zeros") << QStringLiteral("0000000001") << false << qint64(0) << 0;
    // No sign and no blanks are allowed anywhere.
    QTest::newRow("plus") << QStringLiteral("+5") << false << qint64(0) << 0;
    QTest::newRow("minus") << QStringLiteral("-5") << false << qint64(0) << 0;
    QTest::newRow("blank before") << QStringLiteral(" 5") << false << qint64(0) << 0;
    QTest::newRow("blank after") << QStringLiteral("5 ") << false << qint64(0) << 0;
    QTest::newRow("empty") << QString() << false << qint64(0) << 0;
    QTest::newRow("full-width") << QStringLiteral("５") << false << qint64(0) << 0;
    // min is the least accepted value, inclusive: with min 1, 0 fails and 1 passes.
    QTest::newRow("below the least") << QStringLiteral("0") << false << qint64(0) << 1;
    QTest::newRow("the least") << QStringLiteral("1") << true << qint64(1) << 1;
}

void TestNumbers::digitsOnly()
{
    QFETCH(QString, text);
    QFETCH(int, min);
    compareParsed(platform::parseDigitsOnly(text, min));
}

void TestNumbers::isOneOf()
{
    QVERIFY(platform::isOneOf(9, {9, 10}));
    QVERIFY(platform::isOneOf(10, {9, 10}));
    QVERIFY(!platform::isOneOf(11, {9, 10}));
    // An empty list matches nothing.
    QVERIFY(!platform::isOneOf(0, {}));
    // The list takes the value's type, so that other types compare as well.
    QVERIFY(platform::isOneOf(QStringLiteral("b"), {QStringLiteral("a"), QStringLiteral("b")}));
    // 200 lies between the two listed values and matches neither.
    QVERIFY(!platform::isOneOf(quint8(200), {199, 201}));
}

// No application object is made, since the helpers need none.
QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
