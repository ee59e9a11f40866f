// The rules of the signal priority table and the security settings without
// any window: cell texts to bytes, answers to cell texts, the device lookup,
// the flag packing and the linkage block.
#include "busframe/frame.h"
#include "console/setup/prioritytable.h"
#include "console/setup/securityflags.h"

#include <QtTest>

using namespace console;

namespace
{
// Payload bytes as "17 60 64 ..." (decimal).
QString text(const QByteArray& payload)
{
    QStringList parts;
    for (char c : payload)
        parts << QString::number(quint8(c));
    return parts.join(QLatin1Char(' '));
}

// A table of "00" cells with one cell set.
priority::Cells cellsWith(int row, int column, const QString& value)
{
    // column is 1-based, as in the test tables. For example, row 2, column 6 sets cells[2][5].
    priority::Cells cells;
    for (auto& r : cells)
        r.fill(QStringLiteral("00"));
    cells[row][column - 1] = value;
    return cells;
}

// The table byte a write sends for one cell.
int writtenByte(const priority::Cells& cells, int row, int column,
                const priority::RawMasks& raw = {})
{
    // Returns -1 if the write is refused or does not come as exactly one step. Otherwise it picks
    // the table byte after the three header bytes, 8 per row. For example, row 7, column 8 is
    // payload index 3 + 56 + 7 = 66, the last of 67 bytes.
    const WritePlan plan = priority::tableWrite(cells, raw);
    if (!plan.ok() || plan.steps.size() != 1)
        return -1;
    return quint8(plan.steps[0].payload.at(3 + row * 8 + column - 1));
}

QByteArray tableAnswer(const QByteArray& table)
{
    // Frames a table read answer as 0xFE, 17, 1, 61, 64, the 64 table bytes, then 0 and 0xFF.
    QByteArray f = busframe::payloadOf({0xFE, 17, 1, 61, 64});
    f.append(table);
    f.append(char(0)).append(char(0xFF));
    return f;
}
} // namespace

class TestPriorityTable : public QObject
{
    Q_OBJECT
private slots:
    // Each column's rule and its default for text that is not hexadecimal.
    void cellRules_data()
    {
        // Rules by column: the device keeps 00 to 0F and sends 0 above that. Detection turns input
        // n into mask 1 << (n - 1), so 5 becomes 16, and sends 0 for 0 or anything above 8. Video
        // and VGA send 255 above 8, and the rest take the hex as entered. Text that is not hex
        // falls back to 0 in columns 1 and 2, to 3 in columns 6 and 7, and to 255 elsewhere.
        // Blanks are trimmed, case is ignored, a "0x" prefix counts as not hex, and leading zeros
        // are allowed.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("sent");
        QTest::newRow("device 0F kept") << 1 << "0F" << 15;
        QTest::newRow("device 1F becomes 0") << 1 << "1F" << 0;
        QTest::newRow("device 10 becomes 0") << 1 << "10" << 0;
        QTest::newRow("device empty: 0") << 1 << "" << 0;
        QTest::newRow("detection 0") << 2 << "00" << 0;
        QTest::newRow("detection 1") << 2 << "01" << 1;
        QTest::newRow("detection 5 as 16") << 2 << "05" << 16;
        QTest::newRow("detection 8 as 128") << 2 << "08" << 128;
        QTest::newRow("detection 9 as 0") << 2 << "09" << 0;
        QTest::newRow("detection FF as 0") << 2 << "FF" << 0;
        QTest::newRow("detection not hex: 0") << 2 << "x" << 0;
        QTest::newRow("video 08 kept") << 3 << "08" << 8;
        QTest::newRow("video 09 becomes 255") << 3 << "09" << 255;
        QTest::newRow("video 0A becomes 255") << 3 << "0A" << 255;
        QTest::newRow("video empty: 255") << 3 << "" << 255;
        QTest::newRow("VGA 0A becomes 255") << 4 << "0A" << 255;
        QTest::newRow("VGA 3 kept") << 4 << " 3 " << 3;
        QTest::newRow("audio FF kept") << 5 << "ff" << 255;
        QTest::newRow("audio not hex: 255") << 5 << "G1" << 255;
        QTest::newRow("monitor 15 as entered") << 6 << "15" << 0x15;
        QTest::newRow("monitor empty: 3") << 6 << "" << 3;
        QTest::newRow("monitor blanks: 3") << 6 << "   " << 3;
        QTest::newRow("infrared not hex: 3") << 7 << "0x2" << 3;
        QTest::newRow("infrared FE as entered") << 7 << "FE" << 0xFE;
        QTest::newRow("232 empty: 255") << 8 << "" << 255;
        QTest::newRow("232 leading zeros") << 8 << "000012" << 0x12;
    }
    void cellRules()
    {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(int, sent);
        // Checking rows 0 and 7 exercises the row offset at both ends of the payload.
        for (int row : {0, 7})
            QCOMPARE(writtenByte(cellsWith(row, column, cell), row, column), sent);
    }

    // A value past one byte is refused with the cell's name; nothing is sent.
    void cellBeyondByteRefused_data()
    {
        // The message names the row by its 0-based index after 优先级 and the column by its name. It
        // shows the cell trimmed, so " 1FF " appears as "1FF".
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        QTest::newRow("monitor 100")
            << 2 << 6 << "100" << QStringLiteral("优先级2的监视的值 100 超出 0～255，没有写入！");
        QTest::newRow("device 1FF")
            << 0 << 1 << " 1FF "
            << QStringLiteral("优先级0的设备号的值 1FF 超出 0～255，没有写入！");
        QTest::newRow("many digits")
            << 7 << 8 << "FFFFFFFFFFFF"
            << QStringLiteral("优先级7的232的值 FFFFFFFFFFFF 超出 0～255，没有写入！");
    }
    void cellBeyondByteRefused()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, cell);
        const WritePlan plan = priority::tableWrite(cellsWith(row, column, cell), {});
        // A refused cell yields no steps at all, so no part of the table is sent.
        QVERIFY(plan.steps.isEmpty());
        QTEST(plan.error, "message");
    }

    // The factory table written as it stands, and the layout of the payload.
    void defaultTableWrite()
    {
        // One step: the header 17 60 64 and the 64 cells, 67 bytes in all, with a 500 ms pause
        // after it.
        const WritePlan plan = priority::tableWrite(priority::defaultCells(), {});
        QVERIFY(plan.ok());
        QCOMPARE(plan.steps.size(), 1);
        QCOMPARE(plan.steps[0].sleepAfterMs, 500);
        QCOMPARE(plan.steps[0].payload.size(), 67);
        QCOMPARE(text(plan.steps[0].payload), "17 60 64 "
                                              "7 64 255 2 3 21 3 3 "
                                              "6 32 255 1 2 21 3 3 "
                                              "10 128 255 3 255 21 3 3 "
                                              "3 4 2 4 255 18 2 2 "
                                              "5 8 3 4 3 19 2 2 "
                                              "8 16 255 0 0 21 3 3 "
                                              "1 1 0 4 0 16 2 2 "
                                              "2 2 1 4 1 17 2 2");
    }

    // A read shows detection masks as input numbers, other bytes as hex;
    // masks that name no single input show raw and are kept for the write.
    void tableAnswerDecoded_data()
    {
        // A mask with exactly one bit shows as that bit's input number; for example, 4 (bit 2)
        // shows as "03", and 0 shows as "00". A mask with more bits shows as raw hex and sets raw
        // for its row. 3 also shows "03", but that text alone would write mask 4.
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("raw");
        QTest::newRow("0") << 0 << "00" << false;
        QTest::newRow("1") << 1 << "01" << false;
        QTest::newRow("2") << 2 << "02" << false;
        QTest::newRow("4") << 4 << "03" << false;
        QTest::newRow("16") << 16 << "05" << false;
        QTest::newRow("128") << 128 << "08" << false;
        QTest::newRow("3, two inputs") << 3 << "03" << true;
        QTest::newRow("A0") << 0xA0 << "A0" << true;
        QTest::newRow("FF") << 0xFF << "FF" << true;
    }
    void tableAnswerDecoded()
    {
        QFETCH(int, mask);
        QFETCH(QString, shown);
        QFETCH(bool, raw);
        QByteArray table;
        // Each other byte is 4 * i, so cell [7][7] at index 63 is 252, shown as "FC".
        for (int i = 0; i < 64; ++i)
            table.append(char(i * 4));
        // Index 5 * 8 + 1 is row 5, column 2, the detection cell.
        table[5 * 8 + 1] = char(mask);
        const priority::TableRead read = priority::tableFromAnswer(tableAnswer(table));
        QCOMPARE(read.cells[5][1], shown);
        QCOMPARE(read.raw[5].has_value(), raw);
        QCOMPARE(read.cells[0][0], "00");
        QCOMPARE(read.cells[7][7], "FC");
        QCOMPARE(read.cells[2][4], "50"); // byte 2*8+4 = 20 → 80

        // Unchanged, the row goes back as read; a changed cell follows its text.
        priority::Cells cells = read.cells;
        // With read.raw, an unedited row writes back its exact mask. Without it, "A0" as detection
        // text is above 8 and would send 0, and "03" would send 4.
        QCOMPARE(writtenByte(cells, 5, 2, read.raw), mask);
        if (raw) // its text alone would write another mask
            QVERIFY(writtenByte(cells, 5, 2) != mask);
        // Once the text is edited, the text wins over the kept raw mask: "02" writes mask 2.
        cells[5][1] = QStringLiteral("02");
        QCOMPARE(writtenByte(cells, 5, 2, read.raw), 2);
    }

    void selector_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("payload");
        // Item 0 sends 255 and item 1 sends 0. With nothing selected (-1) no step is produced,
        // only an error.
        QTest::newRow("默认") << 0 << "17 58 255";
        QTest::newRow("用户定义") << 1 << "17 58 0";
        QTest::newRow("nothing selected") << -1 << "";
    }
    void selector()
    {
        QFETCH(int, item);
        QFETCH(QString, payload);
        const WritePlan plan = priority::selectorWrite(item);
        if (payload.isEmpty()) {
            QVERIFY(plan.steps.isEmpty());
            QVERIFY(!plan.error.isEmpty());
            return;
        }
        QCOMPARE(plan.steps.size(), 1);
        QCOMPARE(text(plan.steps[0].payload), payload);
        QCOMPARE(plan.steps[0].sleepAfterMs, 1000);
        // Reading back the byte just written must give the same item.
        QCOMPARE(priority::selectorItem(quint8(plan.steps[0].payload.at(2))), item);
    }

    // Only 0 maps to the user item; every other byte tried maps to the default item.
    void selectorRead()
    {
        QCOMPARE(priority::selectorItem(0), priority::kUserItem);
        for (int v : {1, 7, 255})
            QCOMPARE(priority::selectorItem(quint8(v)), priority::kDefaultItem);
    }

    // The lookup rows: device number, device, detection input and its name.
    void deviceLookup_data()
    {
        // The lookup is indexed by device number, 0 to 0F. Unused numbers 0D and 0F have no
        // detection input and no input name.
        QTest::addColumn<int>("device");
        QTest::addColumn<QStringList>("row");
        QTest::newRow("00") << 0 << QStringList{"00", "未用", "00", "不检测"};
        QTest::newRow("01") << 1 << QStringList{"01", "DVD", "01", "视频1"};
        QTest::newRow("04") << 4 << QStringList{"04", "录音机", "00", "不检测"};
        QTest::newRow("05") << 5 << QStringList{"05", "外接AV", "04", "视频4"};
        QTest::newRow("06") << 6 << QStringList{"06", "台式电脑", "06", "VGA1"};
        QTest::newRow("08") << 8 << QStringList{"08", "数码DVD", "05", "VGA0"};
        QTest::newRow("09") << 9 << QStringList{"09", "电视", "02", "视频2"};
        QTest::newRow("0A") << 10 << QStringList{"0A", "数码展台", "08", "VGA3"};
        QTest::newRow("0C") << 12 << QStringList{"0C", "后摄像头", "00", "不检测"};
        QTest::newRow("0D") << 13 << QStringList{"0D", "未用", "", ""};
        QTest::newRow("0F") << 15 << QStringList{"0F", "未用", "", ""};
    }
    void deviceLookup()
    {
        QFETCH(int, device);
        const priority::DeviceLookup r = priority::deviceLookup()[device];
        QTEST((QStringList{r.number, r.device, r.input, r.inputName}), "row");
    }

    // Every device of the factory table detects on the input the lookup names.
    void defaultsAgreeWithLookup()
    {
        // The device column is parsed as hex to index the lookup. For example, the default row
        // that writes "1 1" has device 01, whose lookup input is "01", matching its detection
        // cell.
        const priority::Cells cells = priority::defaultCells();
        const auto lookup = priority::deviceLookup();
        for (int r = 0; r < priority::kRows; ++r) {
            const int device = cells[r][0].toInt(nullptr, 16);
            QCOMPARE(cells[r][1], lookup[device].input);
        }
    }

    // ---- security ----------------------------------------------------------

    // The row bytes from their boxes, bit 0 = 门磁 ... bit 7 = 防区4.
    void flagPacking_data()
    {
        // row selects the box row and checked the bits set in it. Rows 0 to 3 land in payload
        // bytes 2 to 5 after the header 20 21. For example, bits 0 and 7 give 1 + 128 = 129, and
        // bits 3 and 4 give 8 + 16 = 24.
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QString>("payload");
        QTest::newRow("防区有效 门磁 and 防区4") << 1 << QList<int>{0, 7} << "20 21 0 129 0 0";
        QTest::newRow("状态反向 投影1") << 0 << QList<int>{1} << "20 21 2 0 0 0";
        QTest::newRow("24小时布防 all")
            << 2 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << "20 21 0 0 255 0";
        QTest::newRow("初始状态 电脑, 防区1") << 3 << QList<int>{3, 4} << "20 21 0 0 0 24";
        QTest::newRow("none") << 0 << QList<int>{} << "20 21 0 0 0 0";
    }
    void flagPacking()
    {
        QFETCH(int, row);
        QFETCH(QList<int>, checked);
        security::FlagBoxes boxes{};
        for (int bit : checked)
            boxes[row][bit] = true;
        const WritePlan plan = security::flagWrite(security::packFlags(boxes));
        QCOMPARE(plan.steps.size(), 1);
        QTEST(text(plan.steps[0].payload), "payload");
        QCOMPARE(plan.steps[0].sleepAfterMs, 0);
    }

    // Answer bytes 7, 8, 9 and 5 are the rows; 4 and 6 carry nothing of theirs.
    void flagAnswer()
    {
        // 0xAA and 0xBB sit in bytes 4 and 6, which are skipped, so reading a wrong index would
        // show up as one of them.
        const QByteArray frame =
            busframe::payloadOf({0xFE, 20, 1, 22, 0xAA, 4, 0xBB, 1, 2, 3, 0, 0xFF});
        QCOMPARE(security::flagsFromAnswer(frame), (security::FlagBytes{1, 2, 3, 4}));
    }

    void linkageWrite()
    {
        // Cell i holds (7 * i) % 256. Cell 0 is padded with blanks to show they are trimmed before
        // the value is checked and sent.
        QStringList cells;
        for (int i = 0; i < 60; ++i)
            cells << QString::number((i * 7) % 256);
        cells[0] = QStringLiteral(" 255 ");
        const WritePlan plan = security::linkageWrite(cells);
        QCOMPARE(plan.steps.size(), 1);
        QCOMPARE(plan.steps[0].sleepAfterMs, 500);
        const QByteArray p = plan.steps[0].payload;
        QCOMPARE(p.size(), 63);
        // The header is 20 19, then the cell count 60, then the cells. The last byte is 59 * 7 %
        // 256 = 157.
        QCOMPARE(text(p.left(4)), "20 19 60 255");
        QCOMPARE(quint8(p.at(3 + 59)), quint8(59 * 7 % 256));

        // The answer puts the same block back into the same cells.
        QByteArray frame = busframe::payloadOf({0xFE, 20, 1, 20});
        // The answer carries the count byte and the 60 cells exactly as the write sent them, after
        // the FE 20 1 20 header.
        frame.append(p.mid(2));
        QStringList back = security::linkageFromAnswer(frame);
        // Cells read back as plain decimal without the blanks, so only the trimmed form of cell 0
        // can match.
        cells[0] = QStringLiteral("255");
        QCOMPARE(back, cells);
    }

    void linkageRefused_data()
    {
        // index is the position among the 60 cells. The expected message names the instruction and
        // column that position belongs to, and shows the text as entered.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        QTest::newRow("门磁 11: 256")
            << 0 << "256" << QStringLiteral("联动指令“门磁”第11列的值 256 超出 0～255，没有写入！");
        QTest::newRow("撤消 23: ten characters")
            << 59 << "1234567890"
            << QStringLiteral("联动指令“撤消”第23列的值 1234567890 超出 0～255，没有写入！");
        QTest::newRow("报警 21: 999")
            << 51 << "999"
            << QStringLiteral("联动指令“报警”第21列的值 999 超出 0～255，没有写入！");
    }
    void linkageRefused()
    {
        QFETCH(int, index);
        QFETCH(QString, cell);
        QStringList cells(60, QStringLiteral("0"));
        cells[index] = cell;
        const WritePlan plan = security::linkageWrite(cells);
        // Any single out-of-range cell refuses the whole block, with no steps and the message set.
        QVERIFY(plan.steps.isEmpty());
        QTEST(plan.error, "message");
    }
};

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestPriorityTable)
#include "tst_prioritytable.moc"
