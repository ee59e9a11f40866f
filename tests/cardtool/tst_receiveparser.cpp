/*
 * Runs ReceiveParser against a CardState that each test shares with it, feeding raw reader chunks
 * through parse and the timer callbacks recordTick and restoreTick. Each test then checks the
 * ReaderEffects returned and the state fields that moved. Effects come back as data: panel texts,
 * SG cells and row counts, timer starts and stops, bytes to send and backup entries for the caller
 * to act on. Reads are stepped by ReadIndex, ReadTotal and RowOffset, which count or range answers
 * set and item answers advance, so most tests feed a count before its items. Transfers add
 * lineGone, backupWriteFailed, setRestoreCards and setModuleBlocks, which end a backup or restore
 * midway.
 */
#include "cardtool/link/receiveparser.h"
#include "support/fakeport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace cardtool;
using testsupport::hex;

namespace
{

// FE 06 01 code data… checksum FF, as the reader answers.
QByteArray answer(int code, const QByteArray& data = {})
{
    QByteArray f = hex("FE 06 01");
    f.append(static_cast<char>(code));
    f.append(data);
    // The checksum is the low byte of the sum of every byte after the start byte. For answer(0xE1)
    // that is 0x06 + 0x01 + 0xE1 = 0xE8, giving FE 06 01 E1 E8 FF. For answer(2, hex("01")) it is
    // 6 + 1 + 2 + 1 = 0x0A.
    int sum = 0;
    for (qsizetype i = 1; i < f.size(); ++i)
        sum += static_cast<quint8>(f[i]);
    f.append(static_cast<char>(sum & 0xFF));
    f.append('\xFF');
    return f;
}

QString cellAt(const ReaderEffects& fx, int col, int row)
{
    for (const CellText& c : fx.cells)
        if (c.col == col && c.row == row)
            return c.text;
    return QStringLiteral("<none>");
}

// "section/key=value" per entry, for comparing in tables.
QStringList entries(const ReaderEffects& fx)
{
    QStringList out;
    // Keeps the order of backupWrites, so a table compare also checks the order in which the
    // entries were produced.
    for (const BackupEntry& e : fx.backupWrites)
        out.append(e.section + QLatin1Char('/') + e.key + QLatin1Char('=') + e.value);
    return out;
}

// A card backup (or module backup) under way into a file that does not exist yet.
struct BackupFixture {
    // The directory goes away with the fixture. Nothing creates the file at path, so QFile::exists
    // shows whether anything wrote the backup.
    QTemporaryDir dir;
    CardState state;
    // state is declared before parser, and members are built in declaration order, so the parser
    // is handed a state that already exists.
    ReceiveParser parser{state};
    QString path;
    explicit BackupFixture(bool cardBackup)
    {
        path = dir.filePath(QStringLiteral("backup.ini"));
        state.BackupFile = std::make_unique<platform::IniFile>(path);
        // With cardBackup false, Transfer stays None while the backup file is still set. The
        // module block rows still expect entries in that case.
        state.Transfer = cardBackup ? CardTransfer::Backup : CardTransfer::None;
        state.ReadIndex = 1;
    }
};

} // namespace

// Each slot builds its own CardState and ReceiveParser, so nothing carries over between tests. The
// _data slots feed their rows to the slot of the same name.
class TestReceiveParser : public QObject
{
    Q_OBJECT
private slots:
    // The line gone: a card restore stops with how far it got, a module
    // restore stops too, a refused command says it was not sent; a mere loss
    // with nothing under way shows nothing.
    void lineGone_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("running"); // "", "cards", "module"
        QTest::addColumn<QString>("text");    // empty: no effects
        const QString lost = QStringLiteral("与读卡器的连接已断开");
        const QString notSent = QStringLiteral("与读卡器的连接已断开，命令没有送到读卡器！");
        QTest::newRow("lost, nothing running") << false << "" << QString();
        QTest::newRow("refused, nothing running") << true << "" << notSent;
        // With ReadTotal 5 and ReadIndex 3 set in the test, the restore text reports 2 of 5, one
        // less than ReadIndex.
        QTest::newRow("lost during a card restore")
            << false << "cards" << lost + QStringLiteral("\r\n卡恢复没有完成：已恢复2/5");
        QTest::newRow("refused during a card restore")
            << true << "cards" << notSent + QStringLiteral("\r\n卡恢复没有完成：已恢复2/5");
        QTest::newRow("lost during a module restore")
            << false << "module" << lost + QStringLiteral("\r\n模块恢复没有完成");
    }
    void lineGone()
    {
        QFETCH(bool, refused);
        QFETCH(QString, running);
        QFETCH(QString, text);
        CardState s;
        ReceiveParser p(s);
        // A card restore needs Transfer, the counters and the card list. The module restore is set
        // up by its blocks alone: 42 blocks of 128 bytes.
        if (running == QLatin1String("cards")) {
            s.Transfer = CardTransfer::Restore;
            s.ReadTotal = 5;
            s.ReadIndex = 3;
            p.setRestoreCards(QList<std::array<quint8, 5>>(5));
        } else if (running == QLatin1String("module")) {
            p.setModuleBlocks(QList<QByteArray>(42, QByteArray(128, '\1')));
        }
        const ReaderEffects fx = p.lineGone(refused);
        if (text.isEmpty()) {
            QVERIFY(fx.empty());
            return;
        }
        // The same text goes to panel 1 and to the message box.
        QCOMPARE(fx.panel1.value_or(QString()), text);
        QCOMPARE(fx.message.value_or(QString()), text);
        QVERIFY(!fx.send);
        // Only a card restore stops timer 2; a module restore leaves it at None.
        QCOMPARE(int(fx.timer2),
                 int(running == QLatin1String("cards") ? TimerAction::Stop : TimerAction::None));
        QVERIFY(!s.restoring());
        // Nothing is left to carry on: no restore tick sends a card, no block
        // answer sends the next block.
        QVERIFY(!p.restoreTick().send);
        QVERIFY(!p.moduleBlockPayload(1));
        // A second lineGone finds nothing running, so it is empty even though the first one was
        // not.
        QVERIFY(p.lineGone(false).empty());
    }

    void handshakeThenVersion()
    {
        CardState s;
        ReceiveParser p(s);
        // versionTexts clears HandshakePending to skip this step, so this first code 7 answer is
        // taken as the handshake. It connects and sets the panel 0 text but fills no version cell.
        // The checksum byte here is 00 rather than the sum, and the answer is still accepted.
        const ReaderEffects first = p.parse(hex("FE 06 01 07 01 02 03 70 73 41 42 00 FF"));
        QVERIFY(s.Connected);
        QVERIFY(!s.HandshakePending);
        QCOMPARE(first.panel0.value_or(QString()), QStringLiteral("软件与设备连接成功！"));
        QVERIFY(first.cells.isEmpty());

        // The same bytes a second time give the version. 01 02 03 become "1.2.3", and the
        // lowercase bytes 70 73 mark a PS part. The bytes after the marker, less the final two,
        // follow "PS: ", so 41 42 show as AB.
        const ReaderEffects second = p.parse(hex("FE 06 01 07 01 02 03 70 73 41 42 00 FF"));
        QVERIFY(!second.panel0);
        QCOMPARE(cellAt(second, 0, 1), QStringLiteral("1.2.3  PS: AB"));
    }

    void versionTexts_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("text");
        // After the marker only the two final bytes remain, so the PS text is empty.
        QTest::newRow("PS without text (11 bytes)")
            << hex("FE 06 01 07 01 02 03 70 73 00 FF") << "1.2.3  PS: ";
        QTest::newRow("plain version") << answer(7, hex("04 05 06")) << "4.5.6";
        QTest::newRow("ps in capitals is not PS")
            << hex("FE 06 01 07 01 02 03 50 53 41 42 00 FF") << "1.2.3";
        // The chunk stops inside the version bytes; the two missing numbers read as zero, giving
        // 1.0.0.
        QTest::newRow("truncated to 5 bytes") << hex("FE 06 01 07 01") << "1.0.0";
    }
    void versionTexts()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QString, text);
        CardState s;
        // Cleared so that code 7 is read as a version rather than taken as the handshake.
        s.HandshakePending = false;
        ReceiveParser p(s);
        QCOMPARE(cellAt(p.parse(chunk), 0, 1), text);
    }

    void readerTime()
    {
        CardState s;
        ReceiveParser p(s);
        // The six bytes after code 0x0C run from second to year. 09 is 9 seconds, 05 is 5 minutes
        // and 0x14 is hour 20. 0x0B is day 11, 0x0C is month 12 and 0x1A is year 26.
        const ReaderEffects fx = p.parse(hex("FE 06 01 0C 09 05 14 0B 0C 1A 00 FF"));
        QCOMPARE(cellAt(fx, 0, 1), QStringLiteral("26年12月11日  20时5分9秒"));
        QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("读取时间成功"));
    }

    void statusTexts_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("panel");
        // For codes 2, 5 and 16 to 19 the first data byte picks the text. A byte value with no
        // text leaves panel 1 unset.
        QTest::newRow("2/1") << answer(2, hex("01")) << "等待打卡";
        QTest::newRow("2/2") << answer(2, hex("02")) << "打卡完成";
        QTest::newRow("2/3") << answer(2, hex("03")) << "此卡已存在";
        QTest::newRow("2/4") << answer(2, hex("04")) << "基本卡已满";
        QTest::newRow("2/9 nothing") << answer(2, hex("09")) << "<none>";
        QTest::newRow("5/1") << answer(5, hex("01")) << "正在进行比较";
        QTest::newRow("5/2 nothing") << answer(5, hex("02")) << "<none>";
        QTest::newRow("16/1") << answer(16, hex("01")) << "增加课表卡成功";
        QTest::newRow("16/2") << answer(16, hex("02")) << "课表卡已满";
        QTest::newRow("17/1") << answer(17, hex("01")) << "修改课表卡成功";
        QTest::newRow("17/2") << answer(17, hex("02")) << "无此记录";
        QTest::newRow("18/1") << answer(18, hex("01")) << "删除课表卡成功";
        QTest::newRow("18/3") << answer(18, hex("03")) << "正在进行比较";
        QTest::newRow("19/1") << answer(19, hex("01")) << "清空课表卡成功";
        // These codes carry no data; the code alone picks the text.
        QTest::newRow("30") << answer(30) << "开机命令修改成功";
        QTest::newRow("E0") << answer(0xE0) << "增加卡成功";
        QTest::newRow("E1") << answer(0xE1) << "修改时间成功";
        QTest::newRow("E4") << answer(0xE4) << "清空卡成功";
        QTest::newRow("E5") << answer(0xE5) << "清空刷卡记录成功";
        QTest::newRow("E8") << answer(0xE8) << "读卡器里没有此卡";
        QTest::newRow("E9") << answer(0xE9) << "删除此卡成功";
        QTest::newRow("F2") << answer(0xF2) << "读卡器初始化成功";
        QTest::newRow("unknown code 0x77") << answer(0x77, hex("01")) << "<none>";
        // Codes 20 and 21 are range answers. Phase byte 01 followed by 00 gives the searching
        // text; any other second byte gives none.
        QTest::newRow("range phase 1 searching") << answer(20, hex("01 00")) << "正在查找";
        QTest::newRow("range phase 1, other byte") << answer(21, hex("01 01")) << "<none>";
        // Phase 02 carries a first and a last item of two bytes each. First 0 with last 0 counts
        // no items, and a last item below the first also counts 0.
        QTest::newRow("range phase 2 empty") << answer(21, hex("02 00 00 00 00")) << "记录数: 0";
        QTest::newRow("range phase 2, last before first")
            << answer(20, hex("02 00 07 00 05")) << "记录数: 0";
    }
    void statusTexts()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QString, panel);
        CardState s;
        ReceiveParser p(s);
        const ReaderEffects fx = p.parse(chunk);
        // No status answer touches either timer, whatever its code.
        QCOMPARE(fx.panel1.value_or(QStringLiteral("<none>")), panel);
        QCOMPARE(fx.timer1, TimerAction::None);
        QCOMPARE(fx.timer2, TimerAction::None);
    }

    void countAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("timer");
        // The count is read high byte first into ReadTotal and panel 1, so 01 2C is 256 + 44 =
        // 300. Timer 1 starts only when the count is above zero.
        QTest::newRow("records, 0: no timer") << 25 << hex("00 00") << 0 << false;
        QTest::newRow("cards, 3") << 23 << hex("00 03") << 3 << true;
        QTest::newRow("schedules, 300") << 27 << hex("01 2C") << 300 << true;
    }
    void countAnswers()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, count);
        QFETCH(int, total);
        QFETCH(bool, timer);
        CardState s;
        ReceiveParser p(s);
        const ReaderEffects fx = p.parse(answer(code, count));
        QCOMPARE(s.ReadTotal, total);
        QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("记录数: %1").arg(total));
        QCOMPARE(fx.timer1, timer ? TimerAction::Start : TimerAction::None);
    }

    void rangeQueryRows()
    {
        CardState s;
        s.ReadMode = StoredList::SwipeRecords;
        ReceiveParser p(s);
        // The range 5 to 7 makes 3 items. ReadIndex starts at the first, ReadTotal holds the last,
        // and RowOffset 4 is the first minus one, so item 5 lands in row 1.
        ReaderEffects fx = p.parse(answer(20, hex("02 00 05 00 07")));
        QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("记录数: 3"));
        QCOMPARE(fx.timer1, TimerAction::Start);
        QCOMPARE(s.ReadIndex, 5);
        QCOMPARE(s.ReadTotal, 7);
        QCOMPARE(s.RowOffset, 4);
        // The request is 06, then code 0x1A (26), then item 5 in two bytes.
        QCOMPARE(p.recordTick().send.value_or(QByteArray()), hex("06 1A 00 05"));

        for (int n = 5; n <= 7; ++n) {
            const int row = n - 4;
            fx = p.parse(
                answer(26, QByteArray(1, 0) + char(n) + hex("0A 1B 2C 3D A1 1A 0C 0B 08 05 09")));
            // rowCount includes the heading row, so filling row n - 4 makes n - 3 rows.
            QCOMPARE(fx.rowCount.value_or(-1), row + 1);
            QCOMPARE(cellAt(fx, 0, row), QStringLiteral("0A1B2C3D"));
            QCOMPARE(cellAt(fx, 1, row), QStringLiteral("教师"));
            QCOMPARE(cellAt(fx, 2, row), QStringLiteral("26年12月11日  8时5分9秒"));
            if (n < 7) {
                QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("已读取%1/3").arg(row));
                QCOMPARE(s.ReadIndex, n + 1);
                QCOMPARE(fx.timer1, TimerAction::None);
            }
        }
        // After item 7, the last of the range, the read ends with the done text and timer 1 stops.
        QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("读取完成"));
        QCOMPARE(fx.timer1, TimerAction::Stop);
    }

    void scheduleItem()
    {
        CardState s;
        s.ReadMode = StoredList::ScheduleCards;
        s.ReadTotal = 4;
        ReceiveParser p(s);
        // Item 2 with RowOffset 0 goes to row 2. After the card and permission A3, the six bytes
        // are month 9, day 1, start 8:00 and end 9:0x28, that is 9:40.
        const ReaderEffects fx = p.parse(answer(28, hex("00 02 12 34 56 78 A3 09 01 08 00 09 28")));
        QCOMPARE(cellAt(fx, 0, 2), QStringLiteral("12345678"));
        QCOMPARE(cellAt(fx, 1, 2), QStringLiteral("未知"));
        QCOMPARE(cellAt(fx, 2, 2), QStringLiteral("9月1日 8时0分  至  9时40分"));
        QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("已读取2/4"));
    }

    void basicCardItems()
    {
        CardState s;
        s.ReadMode = StoredList::BasicCards;
        s.ReadIndex = 1;
        ReceiveParser p(s);
        // The count of 2 starts timer 1, reading from ReadIndex 1.
        QCOMPARE(p.parse(answer(23, hex("00 02"))).timer1, TimerAction::Start);
        ReaderEffects fx = p.parse(answer(24, hex("00 01 0A 1B 2C 3D A0")));
        QCOMPARE(fx.rowCount.value_or(-1), 2);
        QCOMPARE(cellAt(fx, 0, 1), QStringLiteral("0A1B2C3D"));
        QCOMPARE(cellAt(fx, 1, 1), QStringLiteral("管理员"));
        QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("已读取1/2"));
        QCOMPARE(s.ReadIndex, 2);
        // An all-FF card is still taken as item 2. Its permission A3 shows the same text as in
        // scheduleItem, and as the last item it ends the read.
        fx = p.parse(answer(24, hex("00 02 FF FF FF FF A3")));
        QCOMPARE(cellAt(fx, 1, 2), QStringLiteral("未知"));
        QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("读取完成"));
        QCOMPARE(fx.timer1, TimerAction::Stop);
    }

    // An item number beyond the read that asked for it (the reader's count or
    // the queried range) fills no row: one stray answer numbered 65535 once
    // grew the grid to 65536 rows.
    void itemsOutsideTheReadFillNoRow_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("readTotal");
        QTest::addColumn<int>("rowOffset");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("row"); // -1: no row
        // An item is taken only from RowOffset + 1 up to ReadTotal, and it goes to row item -
        // RowOffset. With offset 4, record 5 lands in row 1 and record 8 is past ReadTotal 7.
        QTest::newRow("card 65535, nothing read") << 24 << 0 << 0 << 65535 << -1;
        QTest::newRow("card 65535 of 3") << 24 << 3 << 0 << 65535 << -1;
        QTest::newRow("card 4 of 3") << 24 << 3 << 0 << 4 << -1;
        QTest::newRow("card 3 of 3") << 24 << 3 << 0 << 3 << 3;
        QTest::newRow("record 65535, nothing read") << 26 << 0 << 0 << 65535 << -1;
        QTest::newRow("record 8 of the range 5 to 7") << 26 << 7 << 4 << 8 << -1;
        QTest::newRow("record 5 of the range 5 to 7") << 26 << 7 << 4 << 5 << 1;
        QTest::newRow("schedule 65535 of 500") << 28 << 500 << 0 << 65535 << -1;
        QTest::newRow("schedule 500 of 500") << 28 << 500 << 0 << 500 << 500;
    }
    void itemsOutsideTheReadFillNoRow()
    {
        QFETCH(int, code);
        QFETCH(int, readTotal);
        QFETCH(int, rowOffset);
        QFETCH(int, item);
        QFETCH(int, row);
        CardState s;
        s.ReadTotal = readTotal;
        s.RowOffset = rowOffset;
        s.ReadIndex = rowOffset + 1;
        ReceiveParser p(s);
        // The item number goes high byte first, so 65535 is FF FF. The same card, permission and
        // time bytes serve all three codes.
        QByteArray data = QByteArray(1, char(item >> 8)) + char(item & 0xFF);
        data += hex("0A 1B 2C 3D A0 09 01 08 00 09 28");
        const ReaderEffects fx = p.parse(answer(code, data));
        if (row < 0) {
            QVERIFY(fx.empty());
            // A rejected item also leaves ReadIndex where it was.
            QCOMPARE(s.ReadIndex, rowOffset + 1);
        } else {
            QCOMPARE(fx.rowCount.value_or(-1), row + 1);
            QCOMPARE(cellAt(fx, 0, row), QStringLiteral("0A1B2C3D"));
        }
    }

    // During a backup the parser says what the file gets; it writes nothing itself.
    void backupEntriesAreReturnedNotWritten_data()
    {
        QTest::addColumn<bool>("cardBackup");
        QTest::addColumn<int>("readTotal");
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("stillActive");
        // Card keys use the item number, and the value holds the five card bytes as hex.
        // TotalCardInt follows each card, here equal to its item number.
        QTest::newRow("card 1 of 2")
            << true << 2 << answer(24, hex("00 01 0A 1B 2C 3D A1"))
            << QStringList{"CardData/Card1=0A1B2C3DA1", "CardData/TotalCardInt=1"} << true;
        // 0x18 is code 24 with item 2 but only two card bytes. The missing three are written as
        // 00, and as the last of 2 this card ends the backup.
        QTest::newRow("card 2 of 2, a short chunk")
            << true << 2 << hex("FE 06 01 18 00 02 DE AD")
            << QStringList{"CardData/Card2=DEAD000000", "CardData/TotalCardInt=2"} << false;
        // A count of 0 writes only the total and ends the backup at once.
        QTest::newRow("an empty reader") << true << 0 << answer(23, hex("00 00"))
                                         << QStringList{"CardData/TotalCardInt=0"} << false;
        QTest::newRow("no backup running")
            << false << 2 << answer(24, hex("00 01 0A 1B 2C 3D A1")) << QStringList{} << false;
        // 0x23 is code 35. Block 5 holds only 01 02, and zeros pad the value to 256 hex digits,
        // one 128-byte block.
        QTest::newRow("module block 5, a short chunk")
            << false << 0 << hex("FE 06 01 23 05 01 02")
            << QStringList{"backup/mokuai5=0102" + QString(252, QLatin1Char('0'))} << false;
    }
    void backupEntriesAreReturnedNotWritten()
    {
        QFETCH(bool, cardBackup);
        QFETCH(int, readTotal);
        QFETCH(QByteArray, chunk);
        QFETCH(QStringList, written);
        QFETCH(bool, stillActive);
        BackupFixture f(cardBackup);
        f.state.ReadTotal = readTotal;
        const ReaderEffects fx = f.parser.parse(chunk);
        QCOMPARE(entries(fx), written);
        QCOMPARE(f.state.backingUp(), stillActive);
        // The file still does not exist, so parse wrote none of the entries it returned.
        QVERIFY(!QFile::exists(f.path));
    }

    // When the window cannot write the entries, the parser gives what to
    // show instead: the backup ends where it is.
    void backupWriteFailureEndsTheBackup_data()
    {
        QTest::addColumn<bool>("cardBackup");
        QTest::addColumn<int>("readTotal");
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("readIndex");
        // readIndex is ReadIndex after the failure: card 1 leaves it at 1 and card 2 at 2. That is
        // the item that was answered, not the next one.
        QTest::newRow("card 1 of 2")
            << true << 2 << answer(24, hex("00 01 0A 1B 2C 3D A1")) << 1 << 1;
        QTest::newRow("card 2 of 2")
            << true << 2 << answer(24, hex("00 02 0A 1B 2C 3D A1")) << 2 << 2;
        QTest::newRow("an empty reader") << true << 0 << answer(23, hex("00 00")) << -1 << 1;
        QTest::newRow("module block 3")
            << false << 0 << answer(35, QByteArray(1, 3) + QByteArray(128, 'x')) << -1 << 1;
    }
    void backupWriteFailureEndsTheBackup()
    {
        QFETCH(bool, cardBackup);
        QFETCH(int, readTotal);
        QFETCH(QByteArray, chunk);
        QFETCH(int, row);
        QFETCH(int, readIndex);
        BackupFixture f(cardBackup);
        f.state.ReadTotal = readTotal;
        // The failure is reported after a parse that did produce entries.
        QVERIFY(!f.parser.parse(chunk).backupWrites.isEmpty());
        const ReaderEffects failed = f.parser.backupWriteFailed();
        QCOMPARE(failed.panel1.value_or(QString()), QStringLiteral("备份文件写入失败"));
        QVERIFY(failed.backupWrites.isEmpty());
        QVERIFY(!failed.send);
        QVERIFY(!failed.message);
        QVERIFY(!f.state.backingUp());
        QCOMPARE(f.state.ReadIndex, readIndex);
        // Rows of -1 have no card in the grid, so only card answers check the cell and timer 1.
        if (row > 0) {
            // The card read is shown; the read stops at it.
            QCOMPARE(cellAt(failed, 0, row), QStringLiteral("0A1B2C3D"));
            QCOMPARE(failed.timer1, TimerAction::Stop);
        }
        // Nothing is left to undo for a later answer.
        QVERIFY(f.parser.backupWriteFailed().empty());
        // A later answer adds no entries, since the backup stays ended.
        QVERIFY(f.parser.parse(answer(0xE1)).backupWrites.isEmpty());
        QVERIFY(f.parser.backupWriteFailed().empty());
    }

    void itemZeroLeavesHeadings()
    {
        CardState s;
        s.ReadTotal = 3;
        ReceiveParser p(s);
        // Item 0 maps to row 0, and item 3 with offset 4 maps to row -1. Both are refused, so the
        // heading row keeps its text.
        QVERIFY(p.parse(answer(24, hex("00 00 0A 1B 2C 3D A0"))).empty());
        s.RowOffset = 4; // a range query from item 5
        QVERIFY(p.parse(answer(26, hex("00 03 0A 1B 2C 3D A0"))).empty());
    }

    void cardNotifications_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("card");
        QTest::newRow("answer 0") << answer(0, hex("0A 1B 2C 3D")) << "0A1B2C3D";
        // With a third byte of 00 or 02, the card comes from offsets 11 to 14. An 8-byte frame
        // reads zeros there, and a 7-byte frame is not taken.
        QTest::newRow("relayed, 15 bytes")
            << hex("FE 06 00 00 00 00 00 00 00 00 00 12 34 56 78") << "12345678";
        QTest::newRow("relayed, 8 bytes reads zeros")
            << hex("FE 06 02 00 00 00 00 00") << "00000000";
        QTest::newRow("relayed, 7 bytes ignored") << hex("FE 06 00 00 00 00 00") << "<none>";
        // A second byte other than 06, or a first byte other than FE, gives no notification.
        QTest::newRow("other module ignored") << hex("FE 14 01 00 0A 1B 2C 3D 00 FF") << "<none>";
        QTest::newRow("no start byte") << hex("FF 06 01 00 0A 1B 2C 3D 00 FF") << "<none>";
    }
    void cardNotifications()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QString, card);
        CardState s;
        ReceiveParser p(s);
        QCOMPARE(p.parse(chunk).cardNotification.value_or(QStringLiteral("<none>")), card);
    }

    void liveSwipes()
    {
        CardState s;
        ReceiveParser p(s);
        // Code 9 is a live swipe: card, permission A2, then six time bytes from second to year, as
        // in the reader time answer.
        const QByteArray swipe = answer(9, hex("0A 1B 2C 3D A2 09 05 14 0B 0C 1A"));
        ReaderEffects fx = p.parse(swipe);
        // The first swipe lays out the grid with 2 rows, width 150 and three headings, without
        // clearing row 1.
        QVERIFY(fx.layout);
        QCOMPARE(fx.layout->rows, 2);
        QCOMPARE(fx.layout->width, 150);
        QCOMPARE(fx.layout->headings, QStringList({QStringLiteral("卡号"), QStringLiteral("权限"),
                                                   QStringLiteral("刷卡时间")}));
        QVERIFY(!fx.layout->clearRow1);
        QCOMPARE(cellAt(fx, 0, 1), QStringLiteral("0A1B2C3D"));
        QCOMPARE(cellAt(fx, 1, 1), QStringLiteral("备用"));
        QCOMPARE(cellAt(fx, 2, 1), QStringLiteral("26年12月11日  20时5分9秒"));
        // Each swipe adds one row. The second goes to row 2, and LiveRow moves on to 3, the next
        // row to fill.
        fx = p.parse(swipe);
        QCOMPARE(fx.layout->rows, 3);
        QCOMPARE(cellAt(fx, 0, 2), QStringLiteral("0A1B2C3D"));
        QCOMPARE(s.LiveRow, 3);
    }

    void cardAnswer3AddsRow()
    {
        CardState s;
        ReceiveParser p(s);
        // lastRow carries the card and its permission text as one row, not as cells placed by
        // position.
        const ReaderEffects fx = p.parse(answer(3, hex("0A 1B 2C 3D A1")));
        QCOMPARE(fx.lastRow.value_or(QStringList()),
                 QStringList({QStringLiteral("0A1B2C3D"), QStringLiteral("教师")}));
    }

    void permissionRead()
    {
        CardState s;
        ReceiveParser p(s);
        const ReaderEffects fx = p.parse(answer(31, hex("01 02 03 04 05 06 07 08 09")));
        QVERIFY(fx.permissionCommands);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(int((*fx.permissionCommands)[size_t(i)]), i + 1);
        QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("读开机命令成功"));
    }

    // The record timer asks for the same item again while it goes unanswered,
    // then gives up with a status text instead of asking for ever.
    void recordTimerGivesUp()
    {
        CardState s;
        s.ReadMode = StoredList::BasicCards;
        s.ReadIndex = 1;
        ReceiveParser p(s);
        QCOMPARE(p.parse(answer(23, hex("00 05"))).timer1, TimerAction::Start);
        // kMaxItemRepeats + 1 ticks all ask for item 1 again: 06, code 0x18 (24), item 00 01.
        for (int i = 0; i <= ReceiveParser::kMaxItemRepeats; ++i) {
            const ReaderEffects fx = p.recordTick();
            QCOMPARE(fx.send.value_or(QByteArray()), hex("06 18 00 01"));
            QCOMPARE(fx.timer1, TimerAction::None);
        }
        // The next unanswered tick sends nothing, stops timer 1 and names the item that got no
        // answer.
        const ReaderEffects last = p.recordTick();
        QVERIFY(!last.send);
        QCOMPARE(last.timer1, TimerAction::Stop);
        QCOMPARE(last.panel1.value_or(QString()), QStringLiteral("读取中断：第1条没有应答"));
    }

    void answeredItemsResetTheRepeatCount()
    {
        CardState s;
        s.ReadMode = StoredList::BasicCards;
        s.ReadIndex = 1;
        ReceiveParser p(s);
        (void)p.parse(answer(23, hex("00 03")));
        for (int i = 0; i < ReceiveParser::kMaxItemRepeats; ++i)
            (void)p.recordTick();
        (void)p.parse(answer(24, hex("00 01 0A 1B 2C 3D A0")));
        for (int i = 0; i <= ReceiveParser::kMaxItemRepeats; ++i)
            QCOMPARE(p.recordTick().send.value_or(QByteArray()), hex("06 18 00 02"));
    }

    void longChunkReadsOnly300Bytes()
    {
        CardState s;
        s.HandshakePending = false;
        ReceiveParser p(s);
        QByteArray chunk = hex("FE 06 01 07 01 02 03 70 73");
        // Nine header bytes plus 400 x's make a 409-byte chunk.
        chunk.append(QByteArray(400, 'x'));
        const QString text = cellAt(p.parse(chunk), 0, 1);
        // Only the first 300 bytes are read. Taking away the nine before the text and the final
        // two leaves 289 x's.
        QCOMPARE(text, QStringLiteral("1.2.3  PS: ") + QString(300 - 2 - 9, QLatin1Char('x')));
    }

    void fuzzNeverCrashes()
    {
        CardState s;
        ReceiveParser p(s);
        // A fixed seed gives the same chunks on every run, so any crash can be reproduced.
        QRandomGenerator rng(20261211);
        for (int i = 0; i < 20000; ++i) {
            // bounded(0, 2100) excludes its upper bound, so chunks run from 0 to 2099 bytes.
            QByteArray chunk(int(rng.bounded(0, 2100)), Qt::Uninitialized);
            for (char& c : chunk)
                c = char(rng.bounded(256));
            // About half the chunks of three bytes or more get FE, 06 and a third byte from 0 to
            // 2, the header shape that answers and relayed frames use in the tests above.
            if (chunk.size() >= 3 && rng.bounded(2)) {
                chunk[0] = char(0xFE);
                chunk[1] = 6;
                chunk[2] = char(rng.bounded(3));
            }
            (void)p.parse(chunk);
            // Ticks are mixed in so the timer paths run against whatever state the random chunks
            // left behind.
            if (i % 7 == 0)
                (void)p.recordTick();
            if (i % 11 == 0)
                (void)p.restoreTick();
        }
        // LiveRow stays at 1 or more, whatever was fed.
        QVERIFY(s.LiveRow >= 1);
    }
};

// Runs the slots under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestReceiveParser)
#include "tst_receiveparser.moc"
