/*
 * Tests the simulated card reader by feeding it request bytes and comparing the command and data
 * bytes of each answer it returns. Each test builds a Reader from ReaderOptions and a clock
 * function: the clock either returns the fixed kNow or a host time that the test moves. answersFor
 * takes one request and returns zero or more whole answer frames. bodies() checks each frame's FE
 * 06 01 header, its checksum and its closing FF, then cuts each good frame down to spaced hex, so
 * an empty expected list means the reader stayed silent. Accessors such as cards(), schedules(),
 * clock() and moduleBlock() check stored state directly.
 */
#include "sim/reader.h"

#include "busframe/hexformat.h"
#include "fakeport.h"

#include <QTest>

using sim::Reader;
using sim::ReaderOptions;
using testsupport::hex;

// Registering ReaderOptions lets it be a QTest data column in answers_data.
Q_DECLARE_METATYPE(ReaderOptions)

namespace
{

// The time every kNow clock returns. Read back by the reader, it is 09 05 14 0B 0C 1A: 9 s, 5 min,
// 20 h, day 11, month 12, year 26.
const QDateTime kNow(QDate(2026, 12, 11), QTime(20, 5, 9));

// Gives three cards, four records and two schedule cards, so counts, items and range queries have
// known contents. fullStores sets its capacities equal to these counts.
ReaderOptions seeded()
{
    ReaderOptions o;
    o.seedCards = 3;
    o.seedRecords = 4;
    o.seedSchedules = 2;
    return o;
}

// Command and data bytes of each answer ("0C 09 05 ..."), after checking the
// frame around them: FE 06 01 ... checksum FF.
QStringList bodies(const QList<QByteArray>& frames)
{
    QStringList out;
    for (const QByteArray& f : frames) {
        if (f.size() < 6 || f.left(3) != hex("FE 06 01") || quint8(f.back()) != 0xFF) {
            // A malformed frame stays in the list as text, so a failed comparison shows the frame
            // instead of silently dropping it.
            out << QStringLiteral("bad frame ") + busframe::hexSpaced(f);
            continue;
        }
        unsigned sum = 0;
        // The checksum is the low byte of the sum from the byte after FE up to the byte before the
        // checksum. For example, FE 06 01 05 01 0D FF sums 06+01+05+01 to 0D.
        for (qsizetype i = 1; i < f.size() - 2; ++i)
            sum += quint8(f[i]);
        if (quint8(f[f.size() - 2]) != (sum & 0xFF))
            out << QStringLiteral("bad checksum ") + busframe::hexSpaced(f);
        else
            out << busframe::hexSpaced(f.mid(3, f.size() - 5)).trimmed();
    }
    return out;
}

} // namespace

class TestReader : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void addedCardIsListed();
    void fullStores_data();
    void fullStores();
    void clockRunsFromTheTimeSet();
    void editedScheduleCardIsReadBack();
    void scheduleRangeOverTheNewYear_data();
    void scheduleRangeOverTheNewYear();
    void recordRangeOverTheNewYear();
    void permissionCommandsRoundTrip_data();
    void permissionCommandsRoundTrip();
    void moduleBlocks();
    void swipeIsLoggedAndAnnounced();
};

// Every request starts with 06, the byte each answer echoes in its header. The one row that starts
// with 14 gets no answer from the reader.
void TestReader::answers_data()
{
    QTest::addColumn<ReaderOptions>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("expected");

    const ReaderOptions s = seeded();
    QTest::newRow("version") << s << hex("06 07 00") << QStringList{"07 01 02 03"};
    ReaderOptions noted = s;
    noted.note = "AB";
    // The note's characters, 41 42 for "AB", come last, after the version and two more bytes.
    QTest::newRow("version with note")
        << noted << hex("06 07 00") << QStringList{"07 01 02 03 70 73 41 42"};
    QTest::newRow("read clock") << s << hex("06 0C 00") << QStringList{"0C 09 05 14 0B 0C 1A"};
    QTest::newRow("set clock") << s << hex("06 0D 09 05 14 0B 0C 06 1A") << QStringList{"E1"};
    // The set-clock request from the row above, with month 0D (13), is refused with no answer at
    // all.
    QTest::newRow("set clock, month 13") << s << hex("06 0D 09 05 14 0B 0D 06 1A") << QStringList{};
    // Initialise takes the same seven time bytes as set clock but answers F2.
    QTest::newRow("initialise") << s << hex("06 01 09 05 14 0B 0C 06 1A") << QStringList{"F2"};
    QTest::newRow("card count") << s << hex("06 17 00") << QStringList{"17 00 03"};
    // Items are numbered from 1: with three cards, items 0 and 4 get no answer. Item 2 answers
    // with its 16-bit number, then the card bytes 12 34 00 02 and A1.
    QTest::newRow("card item 2") << s << hex("06 18 00 02")
                                 << QStringList{"18 00 02 12 34 00 02 A1"};
    QTest::newRow("card item 0") << s << hex("06 18 00 00") << QStringList{};
    QTest::newRow("card item past the end") << s << hex("06 18 00 04") << QStringList{};
    QTest::newRow("record count") << s << hex("06 19 00") << QStringList{"19 00 04"};
    QTest::newRow("record item 3")
        << s << hex("06 1A 00 03") << QStringList{"1A 00 03 12 34 00 03 A2 1A 03 03 00 1A 13"};
    QTest::newRow("schedule count") << s << hex("06 1B 00") << QStringList{"1B 00 02"};
    QTest::newRow("schedule item 2")
        << s << hex("06 1C 00 02") << QStringList{"1C 00 02 56 78 00 01 A1 09 03 08 00 09 28"};
    // The card is found by its four card bytes alone: A0 differs from the seeded A1, yet the add
    // is still answered 02 03.
    QTest::newRow("add existing card") << s << hex("06 04 12 34 00 02 A0") << QStringList{"02 03"};
    QTest::newRow("add new card") << s << hex("06 04 0A 1B 2C 3D A1") << QStringList{"E0"};
    // A delete answers twice: 05 01, then E9 if the card was stored or E8 if it was not.
    QTest::newRow("delete stored card")
        << s << hex("06 05 12 34 00 01") << QStringList{"05 01", "E9"};
    QTest::newRow("delete unknown card")
        << s << hex("06 05 0A 1B 2C 3D") << QStringList{"05 01", "E8"};
    QTest::newRow("present a card") << s << hex("06 02 A2") << QStringList{"02 01", "02 02"};
    QTest::newRow("clear cards") << s << hex("06 06 00") << QStringList{"E4"};
    QTest::newRow("clear records") << s << hex("06 0A 00") << QStringList{"E5"};
    // The query gives year, month and day for each end of the range. The second answer holds the
    // first and last matching record numbers as 16-bit values, or zeros when nothing matches.
    QTest::newRow("records of one day")
        << s << hex("06 14 1A 03 02 1A 03 02") << QStringList{"14 01 00", "14 02 00 01 00 02"};
    QTest::newRow("records of a later day")
        << s << hex("06 14 1A 03 03 1A 0C 0B") << QStringList{"14 01 00", "14 02 00 03 00 04"};
    QTest::newRow("records, no match")
        << s << hex("06 14 1A 04 01 1A 04 30") << QStringList{"14 01 00", "14 02 00 00 00 00"};
    QTest::newRow("schedules in a range")
        << s << hex("06 15 09 02 09 1E") << QStringList{"15 01 00", "15 02 00 02 00 02"};
    QTest::newRow("schedules over the new year, none stored then")
        << s << hex("06 15 0C 14 01 05") << QStringList{"15 01 00", "15 02 00 00 00 00"};
    QTest::newRow("add schedule card")
        << s << hex("06 10 12 34 56 78 A0 09 01 08 00 09 28") << QStringList{"10 01"};
    // An edit or delete answers 03 first, then 01 when a stored card matched or 02 when none did.
    // A delete also matches the date: 09 04 instead of 09 03 gives 02.
    QTest::newRow("edit unknown schedule card")
        << s << hex("06 11 12 34 56 78 A0 09 01 08 00 09 28") << QStringList{"11 03", "11 02"};
    QTest::newRow("edit stored schedule card")
        << s << hex("06 11 56 78 00 00 A0 09 01 0A 00 0B 00") << QStringList{"11 03", "11 01"};
    QTest::newRow("delete stored schedule card")
        << s << hex("06 12 56 78 00 01 A1 09 03 08 00 09 28") << QStringList{"12 03", "12 01"};
    QTest::newRow("delete schedule card, other date")
        << s << hex("06 12 56 78 00 01 A1 09 04 08 00 09 28") << QStringList{"12 03", "12 02"};
    QTest::newRow("clear schedule cards") << s << hex("06 13 00") << QStringList{"13 01"};
    QTest::newRow("administrator commands")
        << s << hex("06 1D 00") << QStringList{"1D 00 00 00 00 00 00 00 00 00"};
    QTest::newRow("write spare commands")
        << s << hex("06 22 01 02 03 04 05 06 07 08 09") << QStringList{"22"};
    // Block 2A gets no answer, while moduleBlocks writes and reads block 29.
    QTest::newRow("module block past the last") << s << hex("06 23 2A") << QStringList{};
    QTest::newRow("unknown command") << s << hex("06 63 00") << QStringList{};
    QTest::newRow("controller module") << s << hex("14 07 00") << QStringList{};
}

// Each row gets a fresh Reader, so no row sees writes made by another row.
void TestReader::answers()
{
    QFETCH(ReaderOptions, options);
    QFETCH(QByteArray, request);
    QFETCH(QStringList, expected);
    Reader r(options, [] { return kNow; });
    QCOMPARE(bodies(r.answersFor(request)), expected);
}

// The added card goes to the end as item 4. After the delete, item 1 is 12 34 00 02, which was
// item 2 before. Clearing answers E4 and empties the list.
void TestReader::addedCardIsListed()
{
    Reader r(seeded(), [] { return kNow; });
    QCOMPARE(bodies(r.answersFor(hex("06 04 0A 1B 2C 3D A1"))), QStringList{"E0"});
    QCOMPARE(bodies(r.answersFor(hex("06 17 00"))), QStringList{"17 00 04"});
    QCOMPARE(bodies(r.answersFor(hex("06 18 00 04"))), QStringList{"18 00 04 0A 1B 2C 3D A1"});
    // Deleting it closes the gap: the list is three long again.
    QCOMPARE(bodies(r.answersFor(hex("06 05 12 34 00 01"))), (QStringList{"05 01", "E9"}));
    QCOMPARE(bodies(r.answersFor(hex("06 18 00 01"))), QStringList{"18 00 01 12 34 00 02 A1"});
    QCOMPARE(bodies(r.answersFor(hex("06 06 00"))), QStringList{"E4"});
    QCOMPARE(bodies(r.answersFor(hex("06 17 00"))), QStringList{"17 00 00"});
}

// With both stores full, an add answers 02 04, a presented card answers 02 01 then 02 04, and a
// schedule add answers 10 02 instead of 10 01.
void TestReader::fullStores_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("add card") << hex("06 04 0A 1B 2C 3D A1") << QStringList{"02 04"};
    QTest::newRow("present card") << hex("06 02 A0") << QStringList{"02 01", "02 04"};
    QTest::newRow("add schedule card")
        << hex("06 10 12 34 56 78 A0 09 01 08 00 09 28") << QStringList{"10 02"};
}

// Capacities equal the seeded counts, so both stores are already full, and the sizes checked
// afterwards show the refused requests added nothing.
void TestReader::fullStores()
{
    QFETCH(QByteArray, request);
    QFETCH(QStringList, expected);
    ReaderOptions o = seeded();
    o.cardCapacity = 3;
    o.scheduleCapacity = 2;
    Reader r(o, [] { return kNow; });
    QCOMPARE(bodies(r.answersFor(request)), expected);
    QCOMPARE(r.cards().size(), 3);
    QCOMPARE(r.schedules().size(), 2);
}

void TestReader::clockRunsFromTheTimeSet()
{
    // The reader keeps the gap between the time set and the host time. It is set to 20:05:09 while
    // the host reads 00:00:00, the host moves 65 s, and the clock then reads 20:06:14 (0E 06 14)
    // on the set date, not the host's 2025 date.
    QDateTime host(QDate(2025, 1, 1), QTime(0, 0, 0));
    Reader r({}, [&host] { return host; });
    QCOMPARE(bodies(r.answersFor(hex("06 0D 09 05 14 0B 0C 06 1A"))), QStringList{"E1"});
    host = host.addSecs(65);
    QCOMPARE(bodies(r.answersFor(hex("06 0C 00"))), QStringList{"0C 0E 06 14 0B 0C 1A"});
    // A refused time leaves the clock running as it was.
    (void)r.answersFor(hex("06 0D 3C 05 14 0B 0C 06 1A"));
    QCOMPARE(r.clock(), QDateTime(QDate(2026, 12, 11), QTime(20, 6, 14)));
}

void TestReader::editedScheduleCardIsReadBack()
{
    Reader r(seeded(), [] { return kNow; });
    (void)r.answersFor(hex("06 11 56 78 00 00 A0 09 01 0A 00 0B 1E"));
    QCOMPARE(bodies(r.answersFor(hex("06 1C 00 01"))),
             QStringList{"1C 00 01 56 78 00 00 A0 09 01 0A 00 0B 1E"});
    // Added cards take their place by date: 1 September comes before both.
    (void)r.answersFor(hex("06 10 12 34 56 78 A2 08 1F 07 00 07 2D"));
    QCOMPARE(bodies(r.answersFor(hex("06 1C 00 01"))),
             QStringList{"1C 00 01 12 34 56 78 A2 08 1F 07 00 07 2D"});
    QCOMPARE(bodies(r.answersFor(hex("06 1B 00"))), QStringList{"1B 00 03"});
}

void TestReader::scheduleRangeOverTheNewYear_data()
{
    QTest::addColumn<QByteArray>("query"); // start month, day, end month, day
    QTest::addColumn<QString>("range");    // phase-2 answer
    QTest::addColumn<QStringList>("days"); // month and day of the items in it
    // Stored on 11 December 2026, each card for the next time its day comes
    // round, today included: 11, 20 and 31 December 2026, then 5 and 6 January,
    // 1 and 3 September (seeded), 30 November and 10 December 2027.
    QTest::newRow("20 December to 5 January")
        << hex("0C 14 01 05") << "15 02 00 02 00 04" << QStringList{"0C 14", "0C 1F", "01 05"};
    // Ending on 1 January stops before 5 January, so only items 1 to 3 match.
    QTest::newRow("11 December to 1 January")
        << hex("0C 0B 01 01") << "15 02 00 01 00 03" << QStringList{"0C 0B", "0C 14", "0C 1F"};
    QTest::newRow("25 December to 6 January")
        << hex("0C 19 01 06") << "15 02 00 03 00 05" << QStringList{"0C 1F", "01 05", "01 06"};
    // The list starts on 11 December 2026, so 10 December matches only the 2027 item, number 9.
    QTest::newRow("10 December, next year")
        << hex("0C 0A 0C 0A") << "15 02 00 09 00 09" << QStringList{"0C 0A"};
    QTest::newRow("whole year") << hex("01 01 0C 1F") << "15 02 00 01 00 09"
                                << QStringList{"0C 0B", "0C 14", "0C 1F", "01 05", "01 06",
                                               "09 01", "09 03", "0B 1E", "0C 0A"};
    QTest::newRow("2 to 4 January, nothing")
        << hex("01 02 01 04") << "15 02 00 00 00 00" << QStringList{};
    QTest::newRow("September") << hex("09 01 09 1E") << "15 02 00 06 00 07"
                               << QStringList{"09 01", "09 03"};
}

void TestReader::scheduleRangeOverTheNewYear()
{
    QFETCH(QByteArray, query);
    QFETCH(QString, range);
    QFETCH(QStringList, days);
    Reader r(seeded(), [] { return kNow; });
    // Seven schedule cards with the same card and times, differing only in month and day, must
    // each be accepted with 10 01.
    for (const char* day : {"0C 1F", "01 05", "0B 1E", "0C 14", "01 06", "0C 0A", "0C 0B"})
        QCOMPARE(bodies(r.answersFor(hex("06 10 12 34 56 78 A1") + hex(day) + hex("08 00 09 28"))),
                 QStringList{"10 01"});
    QCOMPARE(bodies(r.answersFor(hex("06 15") + query)), (QStringList{"15 01 00", range}));
    if (days.isEmpty())
        return;
    const QByteArray answer = hex(range.toLatin1().constData());
    // The first item number is read big-endian from data bytes 2 and 3 of the range answer: 00 02
    // gives 2.
    const int first = quint8(answer[2]) << 8 | quint8(answer[3]);
    QStringList got;
    for (int n = first; n < first + days.size(); ++n) {
        const QString item = bodies(r.answersFor(hex("06 1C 00") + char(n))).value(0);
        // Each byte takes three characters, so 3 * 8 skips the command, the two item-number bytes,
        // four card bytes and the permission byte.
        got << item.mid(3 * 8, 5); // month and day after item number, card and permission
    }
    QCOMPARE(got, days);
}

void TestReader::recordRangeOverTheNewYear()
{
    // Records are added directly with addRecord rather than by request. Only 30 December 2026 and
    // 5 January 2027 fall inside the range; 19 December and 6 January do not.
    Reader r({}, [] { return kNow; });
    const sim::Card card{{0x0A, 0x1B, 0x2C, 0x3D}, 0xA1};
    for (const QDate& d :
         {QDate(2026, 12, 19), QDate(2026, 12, 30), QDate(2027, 1, 5), QDate(2027, 1, 6)})
        r.addRecord({card, QDateTime(d, QTime(8, 0))});
    // 20 December 2026 to 5 January 2027: records 2 and 3.
    QCOMPARE(bodies(r.answersFor(hex("06 14 1A 0C 14 1B 01 05"))),
             (QStringList{"14 01 00", "14 02 00 02 00 03"}));
}

void TestReader::permissionCommandsRoundTrip_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("write");
    QTest::newRow("administrator") << 29 << 30;
    QTest::newRow("teacher") << 31 << 32;
    QTest::newRow("spare") << 33 << 34;
}

void TestReader::permissionCommandsRoundTrip()
{
    QFETCH(int, read);
    QFETCH(int, write);
    // A default Reader, built with no options and no clock function.
    Reader r;
    const QByteArray nine = hex("14 52 01 14 1B 01 00 00 00");
    // Writing nine permission bytes gets one answer, whose content is not checked.
    QCOMPARE(r.answersFor(hex("06") + char(write) + nine).size(), 1);
    // The read answers its own command byte followed by the nine bytes written. The loop then maps
    // reads 29, 31 and 33 to indexes 0, 1 and 2 through (other - 29) / 2.
    QCOMPARE(bodies(r.answersFor(hex("06") + char(read) + char(0))),
             QStringList{busframe::hexSpaced(QByteArray(1, char(read)) + nine).trimmed()});
    // The other permissions keep their own commands.
    for (int other = 29; other <= 33; other += 2)
        if (other != read)
            QCOMPARE(r.permissionCommands((other - 29) / 2), QByteArray(9, 0));
}

void TestReader::moduleBlocks()
{
    Reader r;
    QByteArray block(sim::kModuleBlockSize, 0);
    // The block counts down from FF, so a stored copy that lost or shifted bytes would not match.
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(0xFF - i);
    QCOMPARE(bodies(r.answersFor(hex("06 24 29") + block)), QStringList{"24 29"});
    const QList<QByteArray> read = r.answersFor(hex("06 23 29"));
    QCOMPARE(read.size(), 1);
    // The read frame is FE 06 01, the command, the block number, the block itself, then the
    // checksum and FF.
    QCOMPARE(read[0].size(), 4 + 1 + sim::kModuleBlockSize + 2);
    QCOMPARE(read[0].mid(4, 1), hex("29"));
    QCOMPARE(read[0].mid(5, sim::kModuleBlockSize), block);
    // Other blocks are untouched, and a short block is refused.
    QVERIFY(r.moduleBlock(0) != block);
    QVERIFY(r.answersFor(hex("06 24 00") + block.left(100)).isEmpty());
    // Block 0 is compared only against what a read of block 0 returns, whatever its contents.
    QCOMPARE(r.moduleBlock(0), r.answersFor(hex("06 23 00"))[0].mid(5, sim::kModuleBlockSize));
}

void TestReader::swipeIsLoggedAndAnnounced()
{
    Reader r({}, [] { return kNow; });
    // swipe returns an unsolicited command-09 frame carrying the card and kNow's time. The swipe
    // is also stored as record 1, which gives the time year first (1A 0C 0B 14 05 09).
    const QByteArray live = r.swipe({{0x0A, 0x1B, 0x2C, 0x3D}, 0xA1});
    QCOMPARE(bodies({live}), QStringList{"09 0A 1B 2C 3D A1 09 05 14 0B 0C 1A"});
    QCOMPARE(bodies(r.answersFor(hex("06 1A 00 01"))),
             QStringList{"1A 00 01 0A 1B 2C 3D A1 1A 0C 0B 14 05 09"});
    // A card held to the reader is announced, not stored.
    QCOMPARE(bodies({r.present({0xD0, 0x00, 0x00, 0x01})}), QStringList{"00 D0 00 00 01"});
    QCOMPARE(r.cards().size(), 0);
}

// Runs every private slot under a QCoreApplication, with each data function feeding its test row
// by row.
QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
