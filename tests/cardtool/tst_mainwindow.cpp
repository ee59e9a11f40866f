/*
 * Tests the card tool's main window TfrmMain and its companion card windows against the simulated
 * serial port, clock and dialogs that CardRig holds. Most tests connect the rig, click a button or
 * trigger a menu action, then compare the frames written to the port as hex text, the grid's
 * cells, status panel 1 and the messages the rig's dialogs recorded. Reader answers are fed with
 * port.inject followed by deliverDue, or produced on demand by a peer such as FakeReader. Reads
 * that fetch several items move on only when the test calls Timer1Timer by hand. Data-driven rows
 * cover entry checks, erase prompts, refusals on a lost line and malformed input.
 */
#include "cardrig.h"
#include "cardtool/cards/addcard.h"
#include "cardtool/cards/cardmessage.h"
#include "cardtool/cards/classcardwindow.h"
#include "cardtool/cards/daterangewindow.h"
#include "cardtool/cards/deletecard.h"
#include "cardtool/cards/hexconverter.h"
#include "cardtool/cards/permissioncommands.h"
#include "cardtool/link/readercommands.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace cardtool;
using testsupport::hex;

namespace
{

// A reader holding basic cards, answering counts and items.
struct FakeReader {
    QList<QByteArray> cards; // 5 bytes each: card number and permission
    // Answers a written frame the way a reader would: a count request (23) gets the number of
    // cards as two bytes, high then low, and an item request (24) gets its two-byte index echoed
    // before that card's five bytes. p drops FE, the first byte and the last two, so FE 01 06 18
    // 00 02 21 FF gives p = 06 18 00 02 and n = 2. Any other frame, or an index outside 1..size,
    // gets no answer.
    QList<QByteArray> answer(const QByteArray& frame) const
    {
        const QByteArray p = frame.mid(2, frame.size() - 4);
        if (p.size() >= 3 && quint8(p[1]) == 23)
            return {readerAnswer(23, QByteArray(1, char(cards.size() >> 8)) +
                                         char(cards.size() & 0xFF))};
        if (p.size() >= 4 && quint8(p[1]) == 24) {
            const int n = quint8(p[2]) * 256 + quint8(p[3]);
            if (n >= 1 && n <= cards.size())
                return {readerAnswer(24, p.mid(2, 2) + cards[n - 1])};
        }
        return {};
    }
};

// Reads one column from top to bottom, heading row included.
QStringList column(const platform::StringGrid* g, int col)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out.append(g->cell(col, r));
    return out;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // The program shows its main window before the others are made: the two
    // steps give the same windows, in the same order, as making them at once.
    void mainWindowAloneThenTheOthers()
    {
        // The ten windows other than the main one, in start-up order.
        const auto others = [](const cardtool::CardWindows& w) {
            return QList<QWidget*>{w.frmADDNewCard,    w.frmDelCard,      w.frmQXCmd,
                                   w.frmShiToShiLiu,   w.frmMessage,      w.frmAddClassCard,
                                   w.frmEditClassCard, w.frmDelClassCard, w.frmRecord,
                                   w.frmclass};
        };
        // The rig's own windows, made in one step, give the object names to compare against.
        CardRig rig; // all at once
        // A separate state, link and context share the rig's folder, port and clock, so the
        // windows made here leave the rig's windows alone.
        cardtool::CardState state;
        state.ExeDir = rig.state.ExeDir;
        cardtool::CardLink link(state, rig.port, rig.clock);
        cardtool::CardContext ctx(link, rig.dialogs);
        cardtool::CardWindows windows;
        // Only the main window exists so far, and it must not delete itself on close, because the
        // unique_ptr owns it.
        const std::unique_ptr<TfrmMain> main = cardtool::createMainWindow(ctx, windows);
        QCOMPARE(windows.frmMain.data(), main.get());
        QVERIFY(!main->testAttribute(Qt::WA_DeleteOnClose));
        for (QWidget* w : others(windows))
            QVERIFY(!w);

        // Second step: every other window is made hidden and parented to the main window.
        cardtool::createOtherWindows(ctx, *main);
        QStringList names, expected;
        for (QWidget* w : others(windows)) {
            QVERIFY(w);
            QVERIFY(w->isHidden());
            QCOMPARE(w->parentWidget(), main.get());
            names << w->objectName();
        }
        for (QWidget* w : others(rig.windows))
            expected << w->objectName();
        // Same names in the same order as the one-step start-up.
        QCOMPARE(names, expected);
    }

    void startUpState()
    {
        CardRig rig;
        TfrmMain* m = rig.main();
        // Title and title-bar buttons: the window can be minimised but not maximised.
        QCOMPARE(m->windowTitle(), QStringLiteral("读卡器设置"));
        QVERIFY(m->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(m->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The card list file sits in the rig's folder.
        QCOMPARE(rig.state.CardFile->path(), rig.dir.filePath(QStringLiteral("info.ini")));
        QVERIFY(!rig.state.Connected);
        // Starts disconnected, with the handshake still due and the live row at 1.
        QVERIFY(rig.state.HandshakePending);
        QCOMPARE(rig.state.LiveRow, 1);
        QVERIFY(!m->Timer1->isActive());
        QVERIFY(!m->Timer2->isActive());
        // Both timers start stopped, at 1300 ms.
        QCOMPARE(m->Timer1->interval(), 1300);
        QCOMPARE(m->Timer2->interval(), 1300);
        const QStringList captions{"读取时间", "校对时间", "增加卡号",
                                   "删除卡号", "读取卡号", "读取刷卡记录"};
        // Button1 to Button6 carry the six captions in order.
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(m->findChild<QPushButton*>(QStringLiteral("Button%1").arg(i + 1))->text(),
                     captions[i]);
        QStringList menus;
        for (QAction* a : m->menuBar()->actions())
            menus.append(a->text());
        // 工具 (line monitor, export) is the installer's addition before 帮助.
        QCOMPARE(menus, (QStringList{"软件", "操作", "设置", "卡备份与恢复", "课表卡操作",
                                     "按日期查询", "工具", "帮助"}));
        QCOMPARE(m->N4->text(), QStringLiteral("清空基本卡"));
        QCOMPARE(m->N9->text(), QStringLiteral("读取硬件版本"));
        // Every window exists once, hidden.
        const CardWindows& w = rig.windows;
        QVERIFY(w.frmADDNewCard && w.frmDelCard && w.frmShiToShiLiu && w.frmMessage);
        QVERIFY(!w.frmADDNewCard->isVisible() && !w.frmMessage->isVisible());
    }

    // The windows are made in start-up order, listed in the table, and die
    // with the main window: the table then reads null, never a dangling pointer.
    void windowTableFollowsTheMainWindow()
    {
        CardRig rig;
        const CardWindows& w = rig.windows;
        // Reads the pointers afresh on each call, so it shows null once the windows are gone.
        auto table = [&w] {
            return QList<QObject*>{w.frmADDNewCard,    w.frmDelCard,      w.frmQXCmd,
                                   w.frmShiToShiLiu,   w.frmMessage,      w.frmAddClassCard,
                                   w.frmEditClassCard, w.frmDelClassCard, w.frmRecord,
                                   w.frmclass};
        };
        QCOMPARE(w.frmMain.data(), rig.main());
        QStringList made;
        // The main window's children come in creation order, so this list gives the start-up
        // order.
        for (QObject* child : rig.main()->children())
            if (table().contains(child))
                made.append(child->objectName());
        QCOMPARE(made, (QStringList{"frmADDNewCard", "frmDelCard", "frmQXCmd", "frmShiToShiLiu",
                                    "frmMessage", "frmAddClassCard", "frmEditClassCard",
                                    "frmDelClassCard", "frmRecord", "frmclass"}));
        for (QObject* window : table())
            QVERIFY(!qobject_cast<QWidget*>(window)->isVisible());

        // Destroying the main window takes its child windows with it; every entry in the table
        // must then read null.
        rig.mainWindow.reset();
        QVERIFY(!w.frmMain);
        QCOMPARE(table(), QList<QObject*>(10, nullptr));
    }

    void readTime()
    {
        CardRig rig;
        rig.connect();
        // A stale panel text that starting the read must clear.
        rig.main()->setPanel(1, QStringLiteral("old"));
        rig.main()->Button1->click();
        // In every expected frame the byte before FF is the low byte of the sum of the bytes after
        // FE; here 01 + 06 + 0C + 00 = 13.
        QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 06 0C 00 13 FF"});
        // The grid is laid out again as one column: the 读卡器时间 heading and an empty result row.
        QCOMPARE(column(rig.main()->SG, 0), (QStringList{"读卡器时间", ""}));
        QCOMPARE(rig.main()->panelText(1), QString());
        // The six data bytes are shown in reverse order: 14 (hex) becomes 20时, 05 becomes 5分 and
        // 09 becomes 9秒.
        rig.port.inject(hex("FE 06 01 0C 09 05 14 0B 0C 1A 00 FF"));
        rig.port.deliverDue();
        QCOMPARE(rig.main()->SG->cell(0, 1), QStringLiteral("26年12月11日  20时5分9秒"));
        QCOMPARE(rig.main()->panelText(1), QStringLiteral("读取时间成功"));
    }

    void setTimeSendsThePcClock()
    {
        CardRig rig;
        rig.connect();
        rig.main()->Button2->click();
        // The payload carries the rig's fixed clock, so the expected frame never changes between
        // runs.
        QCOMPARE(
            rig.port.written().value(0).bytes,
            busframe::buildFrame({6, 13, 9, 5, 20, 11, 12, 6, 26}, busframe::kCardToolMaxPayload));
    }

    void erasingAsksFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("names");
        // A yes sends the erase frame; a no must send nothing. Every question must name what would
        // be erased.
        QTest::newRow("clear cards, yes") << "N4" << true << "FE 01 06 06 00 0D FF"
                                          << "基本卡";
        QTest::newRow("clear cards, no") << "N4" << false << ""
                                         << "基本卡";
        QTest::newRow("clear records, yes") << "N5" << true << "FE 01 06 0A 00 11 FF"
                                            << "刷卡记录";
        QTest::newRow("clear records, no") << "N5" << false << ""
                                           << "刷卡记录";
        QTest::newRow("initialise, yes") << "N6" << true << "FE 01 06 01 09 05 14 0B 0C 06 1A 61 FF"
                                         << "初始化";
        QTest::newRow("initialise, no") << "N6" << false << ""
                                        << "初始化";
    }
    void erasingAsksFirst()
    {
        QFETCH(QString, action);
        QFETCH(bool, yes);
        QFETCH(QString, frame);
        QFETCH(QString, names);
        CardRig rig;
        rig.connect();
        // The queued answer to the single question box.
        rig.dialogs.answers = {yes};
        rig.main()->findChild<QAction*>(action)->trigger();
        // Exactly one dialog, and it is a question, so nothing is erased without asking.
        QCOMPARE(rig.dialogs.shown.size(), 1);
        QCOMPARE(rig.dialogs.shown[0].kind, QStringLiteral("question"));
        QVERIFY(rig.dialogs.shown[0].text.contains(names));
        // An empty frame column means nothing may be written.
        QCOMPARE(rig.port.writtenHex(), frame.isEmpty() ? QStringList{} : QStringList{frame});
    }

    void versions()
    {
        CardRig rig;
        rig.connect();
        // N8 shows the about text locally and writes nothing to the port.
        rig.main()->N8->trigger();
        QCOMPARE(rig.dialogs.messages(),
                 QStringList{
                     QStringLiteral("读卡器设置软件单机版\r\n\r\n通过计算机串口对读卡器进行设置")});
        rig.main()->N9->trigger();
        // Asks for the hardware version (0x07); the check byte 0E is 01 + 06 + 07 + 00.
        QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 06 07 00 0E FF"});
        QCOMPARE(rig.main()->SG->cell(0, 0), QStringLiteral("硬件版本"));
        rig.port.inject(hex("FE 06 01 07 01 02 03 70 73 41 42 00 FF"));
        rig.port.deliverDue();
        // The answer replaces the empty row under the 硬件版本 heading.
        QCOMPARE(rig.main()->SG->cell(0, 1), QStringLiteral("1.2.3  PS: AB"));
    }

    // 读取卡号 against a reader with three cards, the record timer ticking by
    // hand; also leaves a picture of the window for a look.
    void readCardList()
    {
        CardRig rig;
        rig.connect();
        FakeReader reader;
        reader.cards = {hex("0A 1B 2C 3D A0"), hex("12 34 56 78 A1"), hex("DE AD BE EF A3")};
        // Each written frame is answered by the fake reader; the answers arrive once the test
        // moves the clock on.
        rig.port.setPeer([&](const QByteArray& f) { return reader.answer(f); });
        TfrmMain* m = rig.main();
        m->show();
        m->Button5->click();
        // First the count request (0x17 = 23); check byte 1E = 01 + 06 + 17 + 00.
        QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 06 17 00 1E FF"});
        // Lets the count answer 00 03 arrive.
        rig.clock.advance(50);
        QCOMPARE(m->panelText(1), QStringLiteral("记录数: 3"));
        QVERIFY(m->Timer1->isActive());
        QStringList progress;
        // Each tick asks for the next item, and the clock step lets its answer in; the third
        // answer ends the read and stops Timer1.
        for (int tick = 0; tick < 3; ++tick) {
            m->Timer1Timer();
            rig.clock.advance(50);
            progress.append(m->panelText(1));
        }
        QCOMPARE(progress, (QStringList{"已读取1/3", "已读取2/3", "读取完成"}));
        QVERIFY(!m->Timer1->isActive());
        // mid(1) skips the count request; items 1 to 3 are each asked once, and their check bytes
        // 20, 21 and 22 rise with the index.
        QCOMPARE(rig.port.writtenHex().mid(1),
                 (QStringList{"FE 01 06 18 00 01 20 FF", "FE 01 06 18 00 02 21 FF",
                              "FE 01 06 18 00 03 22 FF"}));
        QCOMPARE(column(m->SG, 0),
                 (QStringList{"卡号(十六进制)", "0A1B2C3D", "12345678", "DEADBEEF"}));
        // The fifth card byte picks the permission text: A0 and A1 give 管理员 and 教师, and the
        // unlisted A3 gives 未知.
        QCOMPARE(column(m->SG, 1), (QStringList{"权限", "管理员", "教师", "未知"}));
        QCOMPARE(m->SG->colCount(), 2);
        // Two columns, the card column 100 wide.
        QCOMPARE(m->SG->columnWidth(0), 100);

        // Panel 0 is set by hand only for the picture.
        m->setPanel(0, QStringLiteral("软件与设备连接成功！"));
        const QImage shot = m->grab().toImage();
        QVERIFY(!shot.isNull());
        if (const QString shots = qEnvironmentVariable("SCREENSHOT_DIR"); !shots.isEmpty())
            QVERIFY(shot.save(shots + QStringLiteral("/tagrel_main.png")));
    }

    void lostItemIsAskedAgain()
    {
        CardRig rig;
        rig.connect();
        TfrmMain* m = rig.main();
        m->Button5->click();
        // Count 2 arrives, and the first tick asks for item 1.
        rig.port.inject(readerAnswer(23, hex("00 02")));
        rig.port.deliverDue();
        m->Timer1Timer();
        m->Timer1Timer(); // no answer came: the same item again
        // Both requests are for item 1: a missing answer repeats the item instead of skipping it.
        QCOMPARE(rig.port.writtenHex().mid(1), (QStringList(2, "FE 01 06 18 00 01 20 FF")));
        rig.port.inject(readerAnswer(24, hex("00 01 0A 1B 2C 3D A0")));
        rig.port.deliverDue();
        m->Timer1Timer();
        // Only after item 1 has arrived does the next tick ask for item 2.
        QCOMPARE(rig.port.writtenHex().last(), QStringLiteral("FE 01 06 18 00 02 21 FF"));
    }

    void readRecordsButton()
    {
        CardRig rig;
        rig.connect();
        // A live row other than 1, which starting the records read must reset.
        rig.state.LiveRow = 5;
        rig.main()->Button6->click();
        // Swipe records use count code 25 (0x19) and item code 26, each two above the basic cards'
        // 23 and 24.
        QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 06 19 00 20 FF"});
        QCOMPARE(rig.state.ReadMode, StoredList::SwipeRecords);
        QCOMPARE(rig.state.ReadIndex, 1);
        QCOMPARE(rig.state.LiveRow, 1);
        // Three columns, the time column 150 wide.
        QCOMPARE(rig.main()->SG->colCount(), 3);
        QCOMPARE(rig.main()->SG->columnWidth(2), 150);
        QCOMPARE(rig.main()->SG->cell(2, 0), QStringLiteral("刷卡时间"));
    }

    void cardNotificationFillsTheEntry()
    {
        CardRig rig;
        rig.connect();
        TfrmMain* m = rig.main();
        m->move(100, 80);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        m->activateWindow();
        // An answer with code 0 carries a card that was presented to the reader.
        rig.port.inject(readerAnswer(0, hex("0A 1B 2C 3D")));
        rig.port.deliverDue();
        TfrmMessage* msg = rig.windows.frmMessage;
        QCOMPARE(m->Edit1->text(), QStringLiteral("0A1B2C3D"));
        QCOMPARE(msg->Memo1->toPlainText(), QStringLiteral("卡号:  0A1B2C3D"));
        QVERIFY(msg->isVisible());
        // The message window opens flush against the main window's right edge, level with its top.
        QCOMPARE(msg->frameGeometry().topLeft(),
                 QPoint(m->frameGeometry().left() + m->frameGeometry().width(),
                        m->frameGeometry().top()));
        // Focus moves to the name field so that the holder can be typed next; QTRY waits for the
        // focus change.
        QTRY_VERIFY(m->Edit2->hasFocus());

        // A relayed notification adds a second line; 清除 empties the memo.
        rig.port.inject(hex("FE 06 00 00 00 00 00 00 00 00 00 12 34 56 78"));
        rig.port.deliverDue();
        QCOMPARE(msg->Memo1->toPlainText(), QStringLiteral("卡号:  0A1B2C3D\n卡号:  12345678"));
        msg->actClear->trigger();
        QVERIFY(msg->Memo1->toPlainText().isEmpty());
    }

    void enterChainSavesTheEntry()
    {
        CardRig rig;
        TfrmMain* m = rig.main();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        m->activateWindow();
        m->Edit1->setText(QStringLiteral("0A1B2C3D"));
        m->Edit1->setFocus();
        QTRY_VERIFY(m->Edit1->hasFocus());
        // Return in each field moves focus to the next one; Return in Edit4 saves the entry.
        QTest::keyClick(m->Edit1, Qt::Key_Return);
        QVERIFY(m->Edit2->hasFocus());
        m->Edit2->insert(QStringLiteral("教师甲"));
        QTest::keyClick(m->Edit2, Qt::Key_Return);
        QVERIFY(m->Edit3->hasFocus());
        m->Edit3->insert(QStringLiteral("物理系"));
        QTest::keyClick(m->Edit3, Qt::Key_Return);
        QVERIFY(m->Edit4->hasFocus());
        // keyClicks types each digit as a keystroke, unlike the insert calls above.
        QTest::keyClicks(m->Edit4, QStringLiteral("1024"));
        QTest::keyClick(m->Edit4, Qt::Key_Return);

        // With all four fields filled, saving shows no message and stores one entry.
        QVERIFY(rig.dialogs.shown.isEmpty());
        QCOMPARE(rig.state.CardFile->readInteger(QStringLiteral("CardData"),
                                                 QStringLiteral("TotalCardInt"), 0),
                 1);
        // Heading, the new entry and an empty last row.
        QCOMPARE(m->SG->rowCount(), 3);
        QCOMPARE(m->SG->colCount(), 4);
        QCOMPARE(column(m->SG, 1), (QStringList{"姓名", "教师甲", ""}));
        QCOMPARE(column(m->SG, 3), (QStringList{"编号", "1024", ""}));
        // The new row is selected at the name column, the fields are emptied and focus returns to
        // the card number.
        QCOMPARE(m->SG->currentRow(), 1);
        QCOMPARE(m->SG->currentColumn(), 1);
        for (QLineEdit* e : {m->Edit1, m->Edit2, m->Edit3, m->Edit4})
            QVERIFY(e->text().isEmpty());
        QVERIFY(m->Edit1->hasFocus());
    }

    void saveChecks_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row fails exactly one check, and the fields before it are valid, so the message and
        // focus name that field.
        QTest::newRow("short card")
            << QStringList{"0A1B2C3", "a", "b", "c"}
            << "卡号长度必须是8字节。\r\n若卡号本身字节长度不够8个字节，请在卡号前面补0 。"
            << "Edit1";
        QTest::newRow("long card")
            << QStringList{"0A1B2C3D4", "a", "b", "c"} << "卡号长度必须是8字节 。"
            << "Edit1";
        QTest::newRow("no name") << QStringList{"0A1B2C3D", "", "b", "c"} << "请输入姓名"
                                 << "Edit2";
        // A single space counts as no unit.
        QTest::newRow("no unit") << QStringList{"0A1B2C3D", "a", " ", "c"} << "请输入单位"
                                 << "Edit3";
        QTest::newRow("no number") << QStringList{"0A1B2C3D", "a", "b", ""} << "请输入编号"
                                   << "Edit4";
    }
    void saveChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        CardRig rig;
        TfrmMain* m = rig.main();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        m->activateWindow();
        QLineEdit* edits[] = {m->Edit1, m->Edit2, m->Edit3, m->Edit4};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(fields[i]);
        // Button7 runs the same save as Return in the last field.
        m->Button7->click();
        QCOMPARE(rig.dialogs.messages(), QStringList{message});
        // QTRY waits, since focus may reach the field only after the message returns.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                 : QString(),
                     focus);
        // A failed check writes no info.ini.
        QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("info.ini"))));
        // The typed card number is left as it was.
        QCOMPARE(m->Edit1->text(), fields[0]);
    }

    void saveFailureKeepsTheEntry()
    {
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // The rig's folder path runs through a plain file, so the ini can never be created there.
        CardRig rig(dir.filePath(QStringLiteral("plain/")));
        TfrmMain* m = rig.main();
        m->Edit1->setText(QStringLiteral("0A1B2C3D"));
        m->Edit2->setText(QStringLiteral("a"));
        m->Edit3->setText(QStringLiteral("b"));
        m->Edit4->setText(QStringLiteral("c"));
        m->Button7->click();
        // The write failure is reported with its own message.
        QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("保存到ini出错")});
        // The typed entry stays for another try.
        QCOMPARE(m->Edit2->text(), QStringLiteral("a"));
    }

    void listShowsEveryEntry()
    {
        CardRig rig;
        // 1200 entries in the form card / name / unit / number; the card is the index padded with
        // zeros to 8 digits.
        QByteArray ini = "[CardData]\r\nTotalCardInt=1200\r\n";
        for (int i = 1; i <= 1200; ++i)
            ini += QStringLiteral("Card%1=%2 / n%1 / u / %1\r\n")
                       .arg(i)
                       .arg(i, 8, 10, QLatin1Char('0'))
                       .toLatin1();
        rig.writeFile(QStringLiteral("info.ini"), ini);
        rig.main()->dissg();
        // Heading, 1200 entries and an empty last row make 1202 rows, so none is dropped.
        QCOMPARE(rig.main()->SG->rowCount(), 1202);
        QCOMPARE(rig.main()->SG->cell(0, 1200), QStringLiteral("00001200"));
        // Row r holds entry r, because row 0 is the heading.
        QCOMPARE(rig.main()->SG->cell(1, 1001), QStringLiteral("n1001"));
        // The last entry ends up selected.
        QCOMPARE(rig.main()->SG->currentRow(), 1200);
    }

    void listWithoutFile()
    {
        CardRig rig;
        rig.main()->dissg();
        // Unlike showStartGrid, dissg reports a missing file in a message.
        QCOMPARE(rig.dialogs.messages(),
                 QStringList{QStringLiteral("没有info.ini文件或者info.ini文件没有卡号")});
    }

    void startGridShowsTheNameList()
    {
        CardRig rig;
        rig.main()->showStartGrid(); // no info.ini: headings only, no message box
        QVERIFY(rig.dialogs.shown.isEmpty());
        QCOMPARE(rig.main()->SG->cell(1, 0), QStringLiteral("姓名"));
        // Heading plus one empty row.
        QCOMPARE(rig.main()->SG->rowCount(), 2);
        rig.writeFile(QStringLiteral("info.ini"),
                      "[CardData]\r\nTotalCardInt=1\r\nCard1=0A1B2C3D / abc / u / 7\r\n");
        // The entry's parts fill the columns without their separators.
        rig.main()->showStartGrid();
        QCOMPARE(rig.main()->SG->cell(0, 1), QStringLiteral("0A1B2C3D"));
        QCOMPARE(rig.main()->SG->cell(1, 1), QStringLiteral("abc"));
    }

    void addCardWindow()
    {
        CardRig rig;
        rig.connect();
        rig.main()->Button3->click();
        TfrmADDNewCard* w = rig.windows.frmADDNewCard;
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("增加卡"));
        // Spaces and lower case are accepted: the frame carries 0A 1B 2C 3D.
        w->Edit1->setText(QStringLiteral(" 0a1b2c3d "));
        // Index 1 gives permission byte A1, the last data byte before the check byte 3A, which is
        // the low byte of the 0x13A sum.
        w->ComboBox1->setCurrentIndex(1);
        rig.main()->setPanel(1, QStringLiteral("old"));
        w->Button1->click();
        QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 06 04 0A 1B 2C 3D A1 3A FF"});
        QCOMPARE(rig.main()->panelText(1), QString());
        QVERIFY(w->isVisible()); // stays open for the next card

        // G is not a hex digit, so a message appears and no second frame is sent.
        w->Edit1->setText(QStringLiteral("0A1B2C3G"));
        w->Button1->click();
        QCOMPARE(rig.dialogs.messages(),
                 QStringList{QStringLiteral("卡号错误！\r\n非十六进制数。")});
        QCOMPARE(rig.port.written().size(), 1);

        // Index 2 gives A2; writing by presenting sends only the permission, and 01 + 06 + 02 + A2
        // = AB.
        w->ComboBox1->setCurrentIndex(2);
        w->actWriteCard->trigger();
        QCOMPARE(rig.port.writtenHex().last(), QStringLiteral("FE 01 06 02 A2 AB FF"));
        // Answer code E0 sets the success text on panel 1.
        rig.port.inject(readerAnswer(0xE0));
        rig.port.deliverDue();
        QCOMPARE(rig.main()->panelText(1), QStringLiteral("增加卡成功"));
    }

    void deleteCardWindow()
    {
        CardRig rig;
        rig.connect();
        rig.main()->Button4->click();
        TfrmDelCard* w = rig.windows.frmDelCard;
        QVERIFY(w->isVisible());
        // Unlike the add window, the delete window is application modal.
        QCOMPARE(w->windowModality(), Qt::ApplicationModal);
        w->Edit1->setText(QStringLiteral("0A1B2C3"));
        w->Button1->click();
        // Seven digits are refused before anything is sent.
        QCOMPARE(rig.dialogs.messages().value(0), cardtool::reader::kTooShortText);
        QVERIFY(rig.port.written().isEmpty());
        w->Edit1->setText(QStringLiteral("DEADBEEF"));
        w->Button1->click();
        QCOMPARE(
            rig.port.written().value(0).bytes,
            busframe::buildFrame({6, 5, 0xDE, 0xAD, 0xBE, 0xEF}, busframe::kCardToolMaxPayload));
        // Code 5 with 01 sets 正在进行比较; code E8 then reports that the card is not in the reader.
        rig.port.inject(readerAnswer(5, hex("01")));
        rig.port.deliverDue();
        QCOMPARE(rig.main()->panelText(1), QStringLiteral("正在进行比较"));
        rig.port.inject(readerAnswer(0xE8));
        rig.port.deliverDue();
        QCOMPARE(rig.main()->panelText(1), QStringLiteral("读卡器里没有此卡"));
        // Button2 closes the window.
        w->Button2->click();
        QVERIFY(!w->isVisible());
    }

    // A command that changes the reader, on a lost or never opened line, is
    // not sent: status panel 1 and a message box say the line is lost and the
    // command did not reach the reader.
    void writesOnLostLine_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("opened"); // opened, then lost; or never opened
        // Every action that changes the reader, tried on a line that was opened and then lost;
        // only add card is also tried on a line that was never opened.
        for (const char* action :
             {"set clock", "clear cards", "clear records", "initialise", "clear schedules",
              "add card", "write by presenting", "delete card", "permission commands",
              "add schedule", "edit schedule", "delete schedule"})
            QTest::newRow(action) << QString::fromLatin1(action) << true;
        QTest::newRow("add card, never opened") << "add card" << false;
    }
    void writesOnLostLine()
    {
        QFETCH(QString, action);
        QFETCH(bool, opened);
        const QString lost = QStringLiteral("与读卡器的连接已断开，命令没有送到读卡器！");
        CardRig rig;
        if (opened) {
            rig.connect();
            rig.port.loseLine();
        }
        // Answers yes to any confirmation, so the refusal, not the question, is what stops the
        // send.
        rig.dialogs.answers = {true};
        const CardWindows& w = rig.windows;
        TfrmMain* m = rig.main();
        m->setPanel(1, QStringLiteral("old"));
        const QString card = QStringLiteral("0A1B2C3D");
        if (action == "set clock") {
            m->Button2->click();
        } else if (action == "clear cards") {
            m->N4->trigger();
        } else if (action == "clear records") {
            m->N5->trigger();
        } else if (action == "initialise") {
            m->N6->trigger();
        } else if (action == "clear schedules") {
            m->actClearSchedules->trigger();
        } else if (action == "add card") {
            w.frmADDNewCard->Edit1->setText(card);
            w.frmADDNewCard->Button1->click();
        } else if (action == "write by presenting") {
            w.frmADDNewCard->actWriteCard->trigger();
        } else if (action == "delete card") {
            w.frmDelCard->Edit1->setText(card);
            w.frmDelCard->Button1->click();
        } else if (action == "permission commands") {
            // Fills rows 1 to 3 so that the permission commands have something to send.
            for (int r = 1; r <= 3; ++r)
                for (int c = 0; c < 3; ++c)
                    w.frmQXCmd->sg->setCell(c, r, QStringLiteral("7"));
            w.frmQXCmd->Button2->click();
        } else {
            // The three schedule windows share ClassCardWindow's fields and buttons.
            ClassCardWindow* schedule = action == "add schedule"
                                            ? (ClassCardWindow*)w.frmAddClassCard
                                        : action == "edit schedule"
                                            ? (ClassCardWindow*)w.frmEditClassCard
                                            : (ClassCardWindow*)w.frmDelClassCard;
            schedule->Edit1->setText(card);
            schedule->Button1->click();
        }
        // Nothing reaches the port, and the same text goes to panel 1 and to a single message box.
        QVERIFY(rig.port.written().isEmpty());
        QCOMPARE(m->panelText(1), lost);
        QCOMPARE(rig.dialogs.messages(), QStringList{lost});
        // Reads are not refused: they just go unanswered.
        rig.dialogs.clear();
        // A read on the lost line raises no message.
        m->Button1->click();
        QVERIFY(rig.dialogs.messages().isEmpty());
    }

    void converterFeedsTheCardFields_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        // 123456789 is 75BCD15 in hex, padded to 8 digits.
        QTest::newRow("123456789") << "123456789"
                                   << "075BCD15";
        // -1 comes out as 32-bit two's complement.
        QTest::newRow("-1") << "-1"
                            << "FFFFFFFF";
        // 2147483648 is one past the largest signed 32-bit value, so both card fields keep their
        // text.
        QTest::newRow("too large changes nothing") << "2147483648"
                                                   << "keep";
    }
    void converterFeedsTheCardFields()
    {
        QFETCH(QString, input);
        QFETCH(QString, shown);
        CardRig rig;
        const CardWindows& w = rig.windows;
        // keep marks a field that the conversion did not touch.
        w.frmADDNewCard->Edit1->setText(QStringLiteral("keep"));
        w.frmDelCard->Edit1->setText(QStringLiteral("keep"));
        w.frmADDNewCard->show();
        w.frmADDNewCard->actConverter->trigger();
        QVERIFY(w.frmShiToShiLiu->isVisible());
        QVERIFY(w.frmShiToShiLiu->windowFlags() & Qt::WindowStaysOnTopHint);
        w.frmShiToShiLiu->Edit1->setText(input); // one change, as a paste
        // The converter writes into the number fields of both card windows.
        QCOMPARE(w.frmADDNewCard->Edit1->text(), shown);
        QCOMPARE(w.frmDelCard->Edit1->text(), shown);
        // Closing the add window hides the converter as well.
        w.frmADDNewCard->Button2->click();
        QVERIFY(!w.frmShiToShiLiu->isVisible());
    }

    // The converter opened from a modal card window takes typing: the modal
    // window blocks the main window, not the converter.
    void converterOverAModalWindow()
    {
        // Follows the WindowBlocked and WindowUnblocked events Qt sends when a modal window blocks
        // or frees a window.
        struct BlockWatch : QObject {
            bool blocked = false;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::WindowBlocked)
                    blocked = true;
                else if (e->type() == QEvent::WindowUnblocked)
                    blocked = false;
                // Events pass on unchanged.
                return false;
            }
        } mainWatch, converterWatch;
        CardRig rig;
        const CardWindows& w = rig.windows;
        w.frmMain->installEventFilter(&mainWatch);
        w.frmShiToShiLiu->installEventFilter(&converterWatch);
        w.frmMain->show();
        rig.main()->Button4->click();
        // The modal delete window now blocks the main window.
        QVERIFY(mainWatch.blocked);
        w.frmDelCard->actConverter->trigger();
        QVERIFY(w.frmShiToShiLiu->isVisible());
        // The converter stays unblocked even though a modal window is open.
        QVERIFY(!converterWatch.blocked);
        QVERIFY(w.frmShiToShiLiu->windowFlags() & Qt::WindowStaysOnTopHint);
        w.frmShiToShiLiu->Edit1->setText(QStringLiteral("255"));
        // 255 is FF, padded to 000000FF.
        QCOMPARE(w.frmDelCard->Edit1->text(), QStringLiteral("000000FF"));
        w.frmDelCard->Button2->click();
        QVERIFY(!w.frmShiToShiLiu->isVisible());

        // Opened again from the add-card window, it follows that window.
        rig.main()->Button3->click();
        // Opened again from the add window, the converter is unblocked there too.
        w.frmADDNewCard->actConverter->trigger();
        QVERIFY(w.frmShiToShiLiu->isVisible());
        QVERIFY(!converterWatch.blocked);
        w.frmADDNewCard->Button2->click();
        QVERIFY(!w.frmShiToShiLiu->isVisible());
    }

    // Answer texts and long names are shown whole: a column grows to its text.
    void longTextsAreNotCut()
    {
        CardRig rig;
        rig.connect();
        TfrmMain* m = rig.main();
        m->Button6->click();
        // One record; its time bytes end 3B 3B, that is 59 and 59, so minutes and seconds both
        // take two digits.
        rig.port.inject(readerAnswer(25, hex("00 01")));
        rig.port.deliverDue();
        rig.port.inject(readerAnswer(26, hex("00 01 0A 1B 2C 3D A1 1A 0C 0B 14 3B 3B")));
        rig.port.deliverDue();
        const QFontMetrics fm = m->SG->fontMetrics();
        QCOMPARE(m->SG->cell(2, 1), QStringLiteral("26年12月11日  20时59分59秒"));
        // The time column widens beyond the pixel width of its text.
        QVERIFY(m->SG->columnWidth(2) > fm.horizontalAdvance(m->SG->cell(2, 1)));
        QCOMPARE(m->SG->columnWidth(0), 150); // short texts keep the laid-out width

        m->Edit1->setText(QStringLiteral("0A1B2C3D"));
        m->Edit2->setText(QStringLiteral("欧阳中华人民共和"));
        m->Edit3->setText(QStringLiteral("物理系"));
        m->Edit4->setText(QStringLiteral("1024"));
        m->Button7->click();
        QCOMPARE(m->SG->cell(1, 1), QStringLiteral("欧阳中华人民共和"));
        // The name column grows to fit the long name.
        QVERIFY(m->SG->columnWidth(1) > fm.horizontalAdvance(m->SG->cell(1, 1)));
        // The card column is back at 100 once the name list is laid out again.
        QCOMPARE(m->SG->columnWidth(0), 100);
    }

    // An item answer numbered past the count the reader gave grows no grid
    // (65535 once made 65536 rows) and does not move the read on.
    void strayItemNumbersGrowNoGrid_data()
    {
        QTest::addColumn<QString>("start"); // control that starts the read, "" for none
        QTest::addColumn<int>("itemCode");
        QTest::addColumn<QString>("nextAsk");
        // Even with no read started, item 65535 must be ignored.
        QTest::newRow("nothing read, card 65535") << "" << 24 << "";
        QTest::newRow("basic cards") << "Button5" << 24 << "FE 01 06 18 00 01 20 FF";
        QTest::newRow("swipe records") << "Button6" << 26 << "FE 01 06 1A 00 01 22 FF";
        QTest::newRow("schedule cards") << "actReadAllSchedules" << 28 << "FE 01 06 1C 00 01 24 FF";
    }
    void strayItemNumbersGrowNoGrid()
    {
        QFETCH(QString, start);
        QFETCH(int, itemCode);
        QFETCH(QString, nextAsk);
        CardRig rig;
        rig.connect();
        TfrmMain* m = rig.main();
        if (!start.isEmpty()) {
            if (auto* button = m->findChild<QPushButton*>(start))
                button->click();
            else
                m->findChild<QAction*>(start)->trigger();
            // The count answer 00 02 uses the code one below the item code.
            rig.port.inject(readerAnswer(itemCode - 1, hex("00 02")));
            rig.port.deliverDue();
        }
        const int rows = m->SG->rowCount();
        const QString panel = m->panelText(1);
        // Item number FF FF is 65535, past the count of 2: no row is added and the panel does not
        // change.
        rig.port.inject(readerAnswer(itemCode, hex("FF FF 0A 1B 2C 3D A0 1A 0C 0B 08 05 09")));
        rig.port.deliverDue();
        QCOMPARE(m->SG->rowCount(), rows);
        QCOMPARE(m->panelText(1), panel);
        if (nextAsk.isEmpty())
            return;
        // The read still asks for item 1, so the stray answer did not move it on.
        m->Timer1Timer();
        QCOMPARE(rig.port.writtenHex().last(), nextAsk);
        rig.port.inject(readerAnswer(itemCode, hex("00 01 0A 1B 2C 3D A0 1A 0C 0B 08 05 09")));
        rig.port.deliverDue();
        QCOMPARE(m->SG->cell(0, 1), QStringLiteral("0A1B2C3D"));
        // A valid item 1 fills row 1, and the progress counts it against 2.
        QCOMPARE(m->panelText(1), QStringLiteral("已读取1/2"));
    }

    void chunksOfAnyShapeAreSafe_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << hex("FE");
        QTest::newRow("header only") << hex("FE 06 01");
        QTest::newRow("item with no data") << hex("FE 06 01 18");
        QTest::newRow("big item number") << readerAnswer(24, hex("FF FF 0A 1B 2C 3D A0"));
        // Code 35 with one byte while no module backup is running.
        QTest::newRow("module block without a backup") << readerAnswer(35, hex("05"));
        // 3000 bytes of the start byte FE and nothing else.
        QTest::newRow("3000 bytes of FE") << QByteArray(3000, char(0xFE));
    }
    void chunksOfAnyShapeAreSafe()
    {
        QFETCH(QByteArray, chunk);
        CardRig rig;
        rig.connect();
        rig.port.inject(chunk);
        rig.port.deliverDue();
        // The grid keeps at least its heading row, and no message appears.
        QVERIFY(rig.main()->SG->rowCount() >= 1);
        QVERIFY(rig.dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
