// The parameter editor's signal priority and security tabs: the read chains
// (request → answer → controls), the writes (payloads and gaps on virtual
// time), what the security firmware and the model change, and the refusals
// before a write. The read tables alone, answers too short for their layout
// among them, are in tst_editorreads.
#include "console/setup/pages/prioritypage.h"
#include "console/setup/pages/securitypage.h"
#include "console/setup/parametereditor.h"
#include "editorfixture.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

using testsupport::hex;

namespace
{
// The text the status label Label3r shows once a read has finished.
const QString kDone = QStringLiteral("读完成！");

// What the scripted controller holds for the two tabs.
struct SecurityValues {
    // Answer byte of request 17/59. Per tst_editorreads, 0 selects the user-defined item.
    int selector = 0;
    // Row-major, 8 bytes per priority row, so byte r*8 + c is row r, column c.
    QByteArray table;   // 64 bytes
    QByteArray linkage; // 60 bytes
    // Flag answer data bytes 0..5: -, initial, -, reversed, enabled, armed 24 h.
    QByteArray flags = bytes({0x5A, 0x11, 0xA5, 0x22, 0x33, 0x44});

    // Fills the same patterns as tst_editorreads: the table byte i is 0x80 − i, and the linkage
    // byte i is 200 + i % 56.
    SecurityValues()
    {
        for (int i = 0; i < 64; ++i)
            table.append(char(0x80 - i));
        for (int i = 0; i < 60; ++i)
            linkage.append(char(200 + i % 56));
    }

    // Reads bytes 2 and 3 of the request as module and command, and answers only the four requests
    // of these two tabs.
    QList<QByteArray> answer(const QByteArray& frame) const
    {
        const busframe::AnswerView v(frame);
        const int m = v.at(2);
        const int c = v.at(3);
        if (m == 17 && c == 59)
            return {answerFrame(m, c, bytes({selector}))};
        if (m == 17 && c == 61)
            return {answerFrame(m, c, bytes({64}) + table)};
        if (m == 20 && c == 20)
            return {answerFrame(m, c, bytes({60}) + linkage)};
        if (m == 20 && c == 22)
            return {answerFrame(m, c, flags)};
        // Other requests get an empty list, which tells the fixture's peer to fall back to the
        // standard controller.
        return {};
    }
};

struct SecurityFixture : EditorFixture {
    SecurityValues sec;

    void connectSecurity(int model, bool securityFirmware = true)
    {
        // The peer is set after connectModel. It asks sec first and passes all other requests to
        // the fixture's controller.
        connectModel(model, false, securityFirmware);
        // The lambda reads sec through this when each request arrives, so a test can change f.sec
        // after connecting and the next read answers with the new bytes.
        port.setPeer([this](const QByteArray& frame) {
            const QList<QByteArray> a = sec.answer(frame);
            return a.isEmpty() ? controller.answer(frame) : a;
        });
    }
    platform::StringGrid* grid() const
    {
        return editor().page<console::PriorityPage>().SgSingerAuto;
    }
    // Boxes of one flag row as a byte, bit 0 first.
    int flagRow(int row) const
    {
        // Checkbox 54 + row*8 + bit holds one bit. Row 1 bit 0 is CheckBox62, and row 3 bit 7 is
        // CheckBox85.
        int v = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (checked(QStringLiteral("CheckBox%1").arg(54 + row * 8 + bit)))
                v |= 1 << bit;
        return v;
    }
    void setFlagRow(int row, int value) const
    {
        // The inverse of flagRow: setFlagRow(1, 0x0F) ticks CheckBox62 to CheckBox65.
        for (int bit = 0; bit < 8; ++bit)
            control<QCheckBox>(QStringLiteral("CheckBox%1").arg(54 + row * 8 + bit))
                ->setChecked((value >> bit) & 1);
    }
};
} // namespace

class TestEditorSecurity : public QObject
{
    Q_OBJECT
private slots:
    // ---- what the window starts with -------------------------------------

    void startingContents()
    {
        // Checks what the two tabs show before any read or write.
        SecurityFixture f;
        f.connectSecurity(9);
        console::TSetup& e = f.editor();
        QCOMPARE(e.page<console::PriorityPage>().ComboBox12->currentIndex(), 0);
        QCOMPARE(e.page<console::PriorityPage>().ComboBox12->itemText(0), QStringLiteral("默认"));
        QCOMPARE(e.page<console::PriorityPage>().ComboBox12->itemText(1),
                 QStringLiteral("用户定义"));
        QStringList header, row3;
        for (int c = 0; c < 9; ++c) {
            header << e.page<console::PriorityPage>().SgSingerAuto->cell(c, 0);
            row3 << e.page<console::PriorityPage>().SgSingerAuto->cell(c, 3);
        }
        QCOMPARE(header, (QStringList{"信号优先级", "设备号", "检测口", "视频", "VGA", "音频",
                                      "监视", "红外", "232"}));
        // Row 3 of the priority grid as it starts, with the priority column first.
        QCOMPARE(row3, (QStringList{"2", "0A", "08", "FF", "03", "FF", "15", "03", "03"}));
        QCOMPARE(e.page<console::PriorityPage>().youxianbiaosg->rowCount(), 17);
        QCOMPARE(e.page<console::PriorityPage>().youxianbiaosg->cell(1, 11),
                 QStringLiteral("数码展台"));
        QCOMPARE(e.page<console::PriorityPage>().youxianbiaosg->cell(3, 11),
                 QStringLiteral("VGA3"));
        QCOMPARE(e.page<console::SecurityPage>().afsg->cell(0, 9), QStringLiteral("报警"));
        QCOMPARE(e.page<console::SecurityPage>().afsg->cell(6, 0), QStringLiteral("23"));
        // The 60 linkage cells (columns 1–6, rows 1–10) all start at "0".
        for (int r = 1; r <= 10; ++r)
            for (int c = 1; c <= 6; ++c)
                QCOMPARE(e.page<console::SecurityPage>().afsg->cell(c, r), QStringLiteral("0"));
    }

    // ---- selector --------------------------------------------------------

    void selectorWrite_data()
    {
        // The default item writes 255 and the user-defined item writes 0. With no item, nothing is
        // sent, but one message that is not 写入完成 still appears.
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("默认") << 0 << QStringList{"17 58 255"};
        QTest::newRow("用户定义") << 1 << QStringList{"17 58 0"};
        QTest::newRow("nothing selected") << -1 << QStringList{};
    }
    void selectorWrite()
    {
        QFETCH(int, item);
        QFETCH(QStringList, sent);
        SecurityFixture f;
        f.connectSecurity(9);
        f.editor().page<console::PriorityPage>().ComboBox12->setCurrentIndex(item);
        f.press("Button46", 0);
        QCOMPARE(f.sentPayloads(), sent);
        QCOMPARE(f.dialogs.messages().size(), 1);
        if (sent.isEmpty()) {
            QCOMPARE(f.elapsed(), 0);
            QVERIFY(f.dialogs.messages()[0] != QStringLiteral("写入完成"));
        } else {
            // The write waits 1000 ms of virtual time before its message.
            QCOMPARE(f.elapsed(), 1000);
            QCOMPARE(f.dialogs.messages()[0], QStringLiteral("写入完成"));
        }
    }

    // ---- priority table ----------------------------------------------------

    void tableRead()
    {
        SecurityFixture f;
        // Model 10, where the table layout is the same as on model 9.
        f.connectSecurity(10);
        f.sec.table[0] = char(0x0F);
        f.sec.table[1] = char(0x10); // detection input 5
        f.sec.table[9] = char(0x80); // input 8
        f.press("Button43");
        QCOMPARE(f.sentPayloads(), QStringList{"17 61 0"});
        QCOMPARE(f.editor().Label3r->text(), kDone);
        // The grid has a header row and a priority column, so byte r*8 + c sits at cell(c + 1, r +
        // 1): byte 9 lands at cell(2, 2).
        QCOMPARE(f.grid()->cell(1, 1), "0F");
        QCOMPARE(f.grid()->cell(2, 1), "05");
        QCOMPARE(f.grid()->cell(2, 2), "08");
        QCOMPARE(f.grid()->cell(3, 1), "7E"); // 0x80 − 2
        QCOMPARE(f.grid()->cell(8, 8), "41"); // 0x80 − 63
        // The read fills only columns 1–8, so the priority number in column 0 stays.
        QCOMPARE(f.grid()->cell(0, 8), "7");  // the priority column stays
    }

    // The edge cases of the write rules, through the grid.
    void tableWrite_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("sent");
        // Detection "5" writes bit 4 (16), "09" writes 0, device 1F writes 0, video 0A writes 255,
        // an empty monitor cell writes 3 and an empty 232 cell writes 255.
        QTest::newRow("detection 5 as 16") << 2 << 1 << "5" << 16;
        QTest::newRow("detection 9 as 0") << 2 << 4 << "09" << 0;
        QTest::newRow("device 1F as 0") << 1 << 8 << "1F" << 0;
        QTest::newRow("video 0A as 255") << 3 << 2 << "0A" << 255;
        QTest::newRow("empty monitor as 3") << 6 << 5 << "" << 3;
        QTest::newRow("empty 232 as 255") << 8 << 3 << "" << 255;
    }
    void tableWrite()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, cell);
        SecurityFixture f;
        f.connectSecurity(9);
        f.grid()->setCell(col, row, cell);
        f.press("Button44", 0);
        QCOMPARE(f.port.written().size(), 1);
        const QByteArray frame = f.port.written()[0].bytes;
        // A 67-byte payload (17 60 64 plus 64 table bytes) and four more frame bytes.
        QCOMPARE(frame.size(), 67 + 4);
        QCOMPARE(payloadText(frame).left(9), "17 60 64 ");
        // The table cell at column col, row row is byte 2 + 3 + (row − 1)*8 + col − 1 of the
        // frame. Detection in row 1 (col 2, row 1) is byte 6.
        QTEST(int(quint8(frame.at(2 + 3 + (row - 1) * 8 + col - 1))), "sent");
        // One sleep of 500 ms follows the write, and it is the whole virtual time that passes.
        QCOMPARE(f.clock.sleeps().last(), 500);
        QCOMPARE(f.elapsed(), 500);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成")});
    }

    void tableWriteRefused()
    {
        SecurityFixture f;
        f.connectSecurity(9);
        // Column 7, row 3 is the infrared value of priority 2. 1AB is above 255, so the whole
        // table is refused and nothing goes to the port.
        f.grid()->setCell(7, 3, QStringLiteral("1AB"));
        f.press("Button44", 0);
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral("优先级2的红外的值 1AB 超出 0～255，没有写入！")});
    }

    // A detection mask of two inputs shows as raw hex; written back
    // untouched it keeps its mask; once changed the cell's text counts.
    void rawDetectionMaskKept()
    {
        SecurityFixture f;
        f.connectSecurity(9);
        // Rows 0–7 each get a single-input mask (row r is bit r). Rows 2 and 4 are then given
        // two-bit masks, which the grid shows raw.
        for (int r = 0; r < 8; ++r)
            f.sec.table[r * 8 + 1] = char(1 << r);
        f.sec.table[2 * 8 + 1] = char(0x03);
        f.sec.table[4 * 8 + 1] = char(0xC0);
        f.press("Button43");
        QCOMPARE(f.grid()->cell(2, 3), "03");
        QCOMPARE(f.grid()->cell(2, 5), "C0");
        // Row 3's mask 8 (bit 3) shows as input "04".
        QCOMPARE(f.grid()->cell(2, 4), "04");
        // Only row 4 is edited. "06" replaces the raw mask 0xC0 and is written as 32, while row
        // 2's untouched 0x03 goes back as it came.
        f.grid()->setCell(2, 5, QStringLiteral("06"));
        f.port.clearWritten();
        f.press("Button44", 0);
        const QByteArray frame = f.port.written().value(0).bytes;
        QList<int> masks;
        for (int r = 0; r < 8; ++r)
            masks << quint8(frame.at(2 + 3 + r * 8 + 1));
        QCOMPARE(masks, (QList<int>{1, 2, 0x03, 8, 32, 32, 64, 128}));

        // A new read of single inputs forgets the raw mask of the last one.
        for (int r = 0; r < 8; ++r)
            f.sec.table[r * 8 + 1] = char(r == 2 ? 4 : 0);
        f.press("Button43");
        QCOMPARE(f.grid()->cell(2, 3), "03");
        f.port.clearWritten();
        f.press("Button44", 0);
        QCOMPARE(quint8(f.port.written().value(0).bytes.at(2 + 3 + 2 * 8 + 1)), 4);
    }

    // ---- security firmware -------------------------------------------------

    void securityButtonsFollowFirmware_data()
    {
        QTest::addColumn<bool>("security");
        QTest::newRow("security firmware") << true;
        QTest::newRow("older firmware") << false;
    }
    void securityButtonsFollowFirmware()
    {
        QFETCH(bool, security);
        SecurityFixture f;
        f.connectSecurity(9, security);
        console::TSetup& e = f.editor();
        // The four security buttons are enabled only when the firmware is present.
        for (QPushButton* b :
             {e.page<console::SecurityPage>().Button50, e.page<console::SecurityPage>().Button51,
              e.page<console::SecurityPage>().Button52, e.page<console::SecurityPage>().Button53})
            QCOMPARE(b->isEnabled(), security);
        // The priority tab does not depend on it.
        for (QPushButton* b :
             {e.page<console::PriorityPage>().Button43, e.page<console::PriorityPage>().Button44,
              e.page<console::PriorityPage>().Button45, e.page<console::PriorityPage>().Button46})
            QVERIFY(b->isEnabled());
        // Called directly, the handlers send nothing to the alarm outputs either.
        e.page<console::SecurityPage>().Button50Click();
        e.page<console::SecurityPage>().Button51Click();
        e.page<console::SecurityPage>().Button52Click();
        e.page<console::SecurityPage>().Button53Click();
        f.clock.advance(2000);
        QCOMPARE(f.port.written().isEmpty(), !security);
    }

    // Without the security firmware, answers 20/20 and 20/22 are the alarm
    // flags of the start-up tab and leave the security controls alone.
    void olderFirmwareAnswersGoToAlarms()
    {
        SecurityFixture f;
        f.connectSecurity(9, false);
        // Flag row 1 is set first, so a change by the answers would show.
        f.setFlagRow(1, 0x0F);
        f.receive(answerFrame(20, 22, bytes({0, 1, 2, 3, 4, 5})));
        f.receive(answerFrame(20, 20, bytes({0}) + QByteArray(60, char(9))));
        // The two answers tick the start-up tab's alarm boxes 48 and 47, while flag row 1 and the
        // linkage grid keep their values.
        QVERIFY(f.checked("CheckBox48"));
        QVERIFY(f.checked("CheckBox47"));
        QCOMPARE(f.flagRow(1), 0x0F);
        QCOMPARE(f.editor().page<console::SecurityPage>().afsg->cell(1, 1), "0");
    }

    void flagRead()
    {
        SecurityFixture f;
        f.connectSecurity(9);
        f.press("Button50");
        QCOMPARE(f.sentPayloads(), QStringList{"20 22 0"});
        QCOMPARE(f.editor().Label3r->text(), kDone);
        // Flag rows 0–3 take data bytes 3, 4, 5 and 1 of the answer.
        QCOMPARE(f.flagRow(0), 0x22); // 状态反向, byte 7
        QCOMPARE(f.flagRow(1), 0x33); // 防区有效, byte 8
        QCOMPARE(f.flagRow(2), 0x44); // 24小时布防, byte 9
        QCOMPARE(f.flagRow(3), 0x11); // 初始状态, byte 5
        // The alarm flags of the start-up tab are not touched.
        QVERIFY(!f.checked("CheckBox47"));
    }

    void flagWrite()
    {
        SecurityFixture f;
        // Model 1, the model whose labels include 投影2 as disabled.
        f.connectSecurity(1);
        for (int row = 0; row < 4; ++row)
            f.setFlagRow(row, 0);
        // Row 1 bits 0 and 7 give 0x81 (129). Row 0 bit 1 gives 2 and row 3 bit 7 gives 128, so
        // the payload is 20 21 followed by rows 0–3: 2 129 0 128.
        f.control<QCheckBox>("CheckBox62")->setChecked(true); // 防区有效 门磁
        f.control<QCheckBox>("CheckBox69")->setChecked(true); // 防区有效 防区4
        f.control<QCheckBox>("CheckBox55")->setChecked(true); // 状态反向 投影1
        f.control<QCheckBox>("CheckBox85")->setChecked(true); // 初始状态 防区4
        f.press("Button51", 0);
        QCOMPARE(f.sentPayloads(), QStringList{"20 21 2 129 0 128"});
        // Unlike the table and linkage writes, the flag write takes no virtual time.
        QCOMPARE(f.elapsed(), 0);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成！")});
        // Setbit_anfang2 returns row 1 read back from its boxes: 0x81.
        QCOMPARE(f.editor().page<console::SecurityPage>().Setbit_anfang2(), 0x81);
    }

    void linkageRead()
    {
        SecurityFixture f;
        f.connectSecurity(10);
        f.press("Button52");
        QCOMPARE(f.sentPayloads(), QStringList{"20 20 0"});
        QCOMPARE(f.editor().Label3r->text(), kDone);
        // Linkage byte i sits at cell(i % 6 + 1, i / 6 + 1), six columns to a row, so i = 13 is at
        // cell(2, 3).
        for (int i = 0; i < 60; ++i)
            QCOMPARE(f.editor().page<console::SecurityPage>().afsg->cell(i % 6 + 1, i / 6 + 1),
                     QString::number(quint8(f.sec.linkage[i])));
    }

    void linkageWrite()
    {
        SecurityFixture f;
        f.connectSecurity(9);
        QStringList block;
        // i*4 runs from 0 to 236, so every cell is inside 0–255 and the write is accepted.
        for (int i = 0; i < 60; ++i) {
            f.editor().page<console::SecurityPage>().afsg->setCell(i % 6 + 1, i / 6 + 1,
                                                                   QString::number(i * 4));
            block << QString::number(i * 4);
        }
        f.press("Button53", 0);
        // The payload is 20 19, the count 60, then the cells in the same order as the read.
        QCOMPARE(f.sentPayloads(), QStringList{"20 19 60 " + block.join(' ')});
        QCOMPARE(f.elapsed(), 500);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成")});
    }

    void linkageWriteRefused()
    {
        SecurityFixture f;
        f.connectSecurity(9);
        // 300 is above 255, so the whole block is refused and the message names the row and the
        // value.
        f.editor().page<console::SecurityPage>().afsg->setCell(2, 3, QStringLiteral("300"));
        f.press("Button53", 0);
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(
            f.dialogs.messages(),
            QStringList{QStringLiteral("联动指令“投影2”第12列的值 300 超出 0～255，没有写入！")});
    }

    // ---- answers too short for their layout ------------------------------

    // ---- model -------------------------------------------------------------

    void modelCaptions_data()
    {
        // The labels each model disables: model 1 disables 投影2 and 防区2–4, model 9 disables 防区2–4,
        // and models 10 and 6 disable none.
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("1") << 1 << QStringList{"投影2", "防区2", "防区3", "防区4"};
        QTest::newRow("9") << 9 << QStringList{"防区2", "防区3", "防区4"};
        QTest::newRow("10") << 10 << QStringList{};
        QTest::newRow("6") << 6 << QStringList{};
    }
    void modelCaptions()
    {
        QFETCH(int, model);
        SecurityFixture f;
        f.connectSecurity(model);
        QStringList disabled;
        for (QLabel* l : f.editor().page<console::SecurityPage>().securityInputLabels)
            if (!l->isEnabled())
                disabled << l->text();
        QTEST(disabled, "disabled");
    }

    void screenshot()
    {
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        // Runs only when SCREENSHOT_DIR is set. Tab indexes 15 and 16 are saved as
        // editor_tab16.png and editor_tab17.png.
        if (dir.isEmpty())
            QSKIP("set SCREENSHOT_DIR to write pictures of the two tabs");
        SecurityFixture f;
        f.connectSecurity(9);
        console::TSetup& e = f.editor();
        e.show();
        for (int tab : {15, 16}) {
            e.PageControl1->setCurrentIndex(tab);
            // Processing events after switching tabs lets the new page be laid out before grab()
            // captures it.
            QCoreApplication::processEvents();
            QVERIFY(
                e.grab().save(QDir(dir).filePath(QStringLiteral("editor_tab%1.png").arg(tab + 1))));
        }
    }
};

QTEST_MAIN(TestEditorSecurity)
#include "tst_editorsecurity.moc"
