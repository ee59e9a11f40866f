/*
 * Checks the reader-module helpers directly, with no window or port: payload builders, the frame
 * around a payload, card-number checking, the decimal-to-hex converter, the test for commands that
 * change the reader, and display texts. Each data-driven slot feeds rows from its _data twin
 * through QFETCH, so a new case is one more newRow. frameHex runs a payload through the same
 * framing and hex formatting as the tool, which ties the expected probe bytes to the probe used in
 * the port-search tests.
 */
#include "busframe/frame.h"
#include "busframe/hexformat.h"
#include "cardtool/link/readercommands.h"
#include "support/fakeport.h"

#include <QtTest>

using namespace cardtool;
using testsupport::hex;

namespace
{
// Wraps a payload with the tool's payload limit and spaced hex, trimmed so literals need no
// trailing space.
QString frameHex(const QByteArray& payload)
{
    return busframe::hexSpaced(busframe::buildFrame(busframe::bytesOf(payload),
                                                    static_cast<int>(payload.size()),
                                                    busframe::kCardToolMaxPayload))
        .trimmed();
}
} // namespace

class TestReaderCommands : public QObject
{
    Q_OBJECT
private slots:
    void probeFrame()
    {
        // The exact bytes expected as the port-search probe: any change to the Version payload or
        // the framing shows up here.
        QCOMPARE(frameHex(reader::simple(reader::Version)), QStringLiteral("FE 01 06 07 00 0E FF"));
    }

    void clockPayloads_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("payload");
        // The clock block is seconds, minutes, hours, day, month, weekday, two-digit year as plain
        // binary, not BCD: 20:05:09 on 11 Dec 2026 gives 09 05 14 0B 0C, Friday gives 06, and 2026
        // gives 1A.
        const QDateTime friday(QDate(2026, 12, 11), QTime(20, 5, 9));
        QTest::newRow("set time, Friday")
            << friday << int(reader::SetTime) << hex("06 0D 09 05 14 0B 0C 06 1A");
        // Only the second byte differs from SetTime (01 instead of 0D); the time block is shared.
        QTest::newRow("initialise, same block")
            << friday << int(reader::Initialise) << hex("06 01 09 05 14 0B 0C 06 1A");
        QTest::newRow("Sunday is 1") << QDateTime(QDate(2026, 12, 13), QTime(0, 0, 0))
                                     << int(reader::SetTime) << hex("06 0D 00 00 00 0D 0C 01 1A");
        // Weekday counts from Sunday as 1, so Saturday is 7, and the year is taken modulo 100, so
        // 2100 becomes 00.
        QTest::newRow("Saturday is 7, year 2100 → 0")
            << QDateTime(QDate(2100, 1, 2), QTime(23, 59, 58)) << int(reader::SetTime)
            << hex("06 0D 3A 3B 17 02 01 07 00");
    }
    void clockPayloads()
    {
        QFETCH(QDateTime, at);
        QFETCH(int, command);
        QFETCH(QByteArray, payload);
        QCOMPARE(reader::withClock(command, at), payload);
    }

    void addCardFrame()
    {
        reader::CardBytes card{};
        // Surrounding spaces are trimmed and lower-case letters are accepted, giving the bytes 0A
        // 1B 2C 3D.
        QCOMPARE(reader::checkCardNumber(QStringLiteral(" 0a1b2c3d "), &card),
                 reader::CardCheck::Ok);
        // The permission code follows the four card bytes in the add-card payload.
        QCOMPARE(frameHex(reader::addCard(card, 0xA1)),
                 QStringLiteral("FE 01 06 04 0A 1B 2C 3D A1 3A FF"));
        QCOMPARE(reader::deleteCard(card), hex("06 05 0A 1B 2C 3D"));
        QCOMPARE(reader::writeByPresenting(0xA2), hex("06 02 A2"));
    }

    void cardNumberCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid, mixed case") << "0A1b2C3d" << int(reader::CardCheck::Ok) << QString();
        QTest::newRow("seven characters")
            << "0A1B2C3" << int(reader::CardCheck::TooShort) << QString(reader::kTooShortText);
        QTest::newRow("nine characters")
            << "0A1B2C3D4" << int(reader::CardCheck::TooLong) << QString(reader::kTooLongText);
        // Length is judged after trimming, so padding cannot bring seven characters up to eight.
        QTest::newRow("spaces only count after trim")
            << "  0A1B2C3  " << int(reader::CardCheck::TooShort) << QString(reader::kTooShortText);
        QTest::newRow("G is not hex")
            << "0A1B2C3G" << int(reader::CardCheck::NotHex) << QString(reader::kNotHexText);
        // Each byte pair must be hex digits, so a signed pair such as "-1" is refused even though
        // an integer parse could take it.
        QTest::newRow("sign inside a pair")
            << "0A1B2C-1" << int(reader::CardCheck::NotHex) << QString(reader::kNotHexText);
        // A full-width digit is not a hex digit here, although it looks like one.
        QTest::newRow("full-width digits")
            << QStringLiteral("０A1B2C3D") << int(reader::CardCheck::NotHex)
            << QString(reader::kNotHexText);
    }
    void cardNumberCheck()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, message);
        reader::CardBytes card{};
        const reader::CardCheck got = reader::checkCardNumber(text, &card);
        QCOMPARE(int(got), result);
        QCOMPARE(reader::cardCheckMessage(got), message);
        // For a valid number, the stored bytes must format back to the trimmed, upper-cased input.
        if (got == reader::CardCheck::Ok)
            QCOMPARE(reader::cardHex(card[0], card[1], card[2], card[3]), text.trimmed().toUpper());
    }

    void converter_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("hexText");
        // The result is eight upper-case hex digits of the 32-bit two's-complement value, so -1
        // gives FFFFFFFF.
        QTest::newRow("123456789") << "123456789" << true << "075BCD15";
        QTest::newRow("-1") << "-1" << true << "FFFFFFFF";
        QTest::newRow("int max") << "2147483647" << true << "7FFFFFFF";
        QTest::newRow("int min") << "-2147483648" << true << "80000000";
        // Only the signed 32-bit range is accepted; one past the maximum fails.
        QTest::newRow("above int max") << "2147483648" << false << "";
        // A leading $ makes the text hex, so $1F is 31 and becomes 0000001F.
        QTest::newRow("dollar hex") << "$1F" << true << "0000001F";
        QTest::newRow("spaces around") << " 255 " << true << "000000FF";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("letters") << "12a" << false << "";
    }
    void converter()
    {
        QFETCH(QString, input);
        QFETCH(bool, ok);
        QFETCH(QString, hexText);
        // The sentinel shows that a failed conversion leaves the output string untouched.
        QString out = QStringLiteral("unchanged");
        QCOMPARE(reader::decimalToCardHex(input, &out), ok);
        QCOMPARE(out, ok ? hexText : QStringLiteral("unchanged"));
    }

    void itemRequests_data()
    {
        QTest::addColumn<StoredList>("mode");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("basic card 1") << StoredList::BasicCards << 1 << hex("06 18 00 01");
        // The index is sent as two bytes, high byte first: 300 is 0x012C, which gives 01 2C.
        QTest::newRow("swipe record 300") << StoredList::SwipeRecords << 300 << hex("06 1A 01 2C");
        QTest::newRow("schedule card 256")
            << StoredList::ScheduleCards << 256 << hex("06 1C 01 00");
    }
    void itemRequests()
    {
        QFETCH(StoredList, mode);
        QFETCH(int, index);
        QFETCH(QByteArray, payload);
        QCOMPARE(reader::itemRequest(mode, index), payload);
    }

    // Commands that change the reader are the ones refused on a lost line;
    // reads and probes are not.
    void changesReader_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("changes");
        const QDateTime at(QDate(2026, 12, 11), QTime(20, 5, 9));
        const reader::CardBytes card{1, 2, 3, 4};
        QTest::newRow("add card") << reader::addCard(card, 0xA0) << true;
        QTest::newRow("delete card") << reader::deleteCard(card) << true;
        QTest::newRow("write by presenting") << reader::writeByPresenting(0xA1) << true;
        QTest::newRow("set clock") << reader::withClock(reader::SetTime, at) << true;
        QTest::newRow("initialise") << reader::withClock(reader::Initialise, at) << true;
        QTest::newRow("clear cards") << reader::simple(reader::ClearCards) << true;
        QTest::newRow("clear records") << reader::simple(reader::ClearRecords) << true;
        QTest::newRow("clear schedules") << reader::simple(reader::ClearSchedules) << true;
        QTest::newRow("add schedule")
            << reader::schedule(reader::AddSchedule, reader::ScheduleRecord{}) << true;
        QTest::newRow("edit schedule")
            << reader::schedule(reader::EditSchedule, reader::ScheduleRecord{}) << true;
        QTest::newRow("delete schedule")
            << reader::schedule(reader::DeleteSchedule, reader::ScheduleRecord{}) << true;
        for (int i = 0; i < 3; ++i) {
            QTest::addRow("permission write %d", i) << reader::permissionWrite(i, {}) << true;
            QTest::addRow("permission read %d", i) << reader::permissionRead(i) << false;
        }
        QTest::newRow("module block write") << hex("06 24 05") + QByteArray(128, '\0') << true;
        QTest::newRow("module block read") << reader::moduleBlockRequest(5) << false;
        QTest::newRow("read time") << reader::simple(reader::ReadTime) << false;
        QTest::newRow("version probe") << reader::simple(reader::Version) << false;
        QTest::newRow("card count") << reader::simple(reader::CardCount) << false;
        QTest::newRow("item") << reader::itemRequest(StoredList::BasicCards, 3) << false;
        // Only payloads for module 06 count: the same command byte under another module is not a
        // change.
        QTest::newRow("another module's add") << hex("14 04 00") << false;
        // Payloads too short to hold a command byte are never treated as changes.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("module only") << hex("06") << false;
    }
    void changesReader()
    {
        QFETCH(QByteArray, payload);
        QTEST(reader::changesReader(payload), "changes");
    }

    void texts()
    {
        QCOMPARE(reader::permissionName(0xA0), QStringLiteral("管理员"));
        QCOMPARE(reader::permissionName(0xA1), QStringLiteral("教师"));
        QCOMPARE(reader::permissionName(0xA2), QStringLiteral("备用"));
        // Codes outside A0 to A2, including zero, fall back to the unknown name.
        QCOMPARE(reader::permissionName(0xA3), QStringLiteral("未知"));
        QCOMPARE(reader::permissionName(0x00), QStringLiteral("未知"));
        // Fields are not zero-padded, and a double space separates the date from the time.
        QCOMPARE(reader::swipeTimeText(26, 12, 11, 8, 5, 9),
                 QStringLiteral("26年12月11日  8时5分9秒"));
        QCOMPARE(reader::scheduleWindowText(9, 1, 8, 0, 9, 40),
                 QStringLiteral("9月1日 8时0分  至  9时40分"));
    }
};

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestReaderCommands)
#include "tst_readercommands.moc"
