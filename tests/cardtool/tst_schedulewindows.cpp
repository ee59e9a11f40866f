/*
 * Drives the schedule, query and permission windows inside a CardRig and checks the bytes they
 * write to the fake port and the dialogs they raise. Each test makes its own rig, triggers menu
 * actions or fills and clicks widgets, and compares what was written, often as framed(payload) so
 * only the payload is spelled out. Reader answers flow the other way: the tests inject them into
 * the port and they arrive after deliverDue, so read tests alternate inject, deliverDue and
 * checks. The dialogs fake records what was shown and answers questions from its queued list.
 */
#include "cardrig.h"
#include "cardtool/cards/addcard.h"
#include "cardtool/cards/classcardwindow.h"
#include "cardtool/cards/daterangewindow.h"
#include "cardtool/cards/deletecard.h"
#include "cardtool/cards/hexconverter.h"
#include "cardtool/cards/permissioncommands.h"
#include "cardtool/link/readercommands.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace cardtool;
using testsupport::hex;

namespace
{

// Any name other than add or edit gives the delete window, which is what the "delete" row relies
// on.
ClassCardWindow* classWindow(const CardRig& rig, const QString& which)
{
    const CardWindows& w = rig.windows;
    if (which == QLatin1String("add"))
        return w.frmAddClassCard;
    if (which == QLatin1String("edit"))
        return w.frmEditClassCard;
    return w.frmDelClassCard;
}

// SpinEdit1 and SpinEdit2 take the start hour and minute, and SpinEdit3 and SpinEdit4 the end.
// timeChecks depends on this order.
void fill(ClassCardWindow* w, const QString& card, int perm, QDate date, int sh, int sm, int eh,
          int em)
{
    w->Edit1->setText(card);
    w->ComboBox1->setCurrentIndex(perm);
    w->dtp1->setDate(date);
    w->SpinEdit1->setValue(sh);
    w->SpinEdit2->setValue(sm);
    w->SpinEdit3->setValue(eh);
    w->SpinEdit4->setValue(em);
}

// Builds the port frame for a payload with busframe under kCardToolMaxPayload, so tests need to
// state only the payload.
QByteArray framed(const QByteArray& payload)
{
    return busframe::buildFrame(busframe::bytesOf(payload), int(payload.size()),
                                busframe::kCardToolMaxPayload);
}

} // namespace

// Every slot except converterFeedsAllFiveFields connects its rig before using the windows; that
// one only needs the windows wired together.
class TestScheduleWindows : public QObject
{
    Q_OBJECT
private slots:
    void scheduleCommands_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("command");
        // The command byte is the second payload byte: 16, 17 and 18 for add, edit and delete.
        QTest::newRow("add") << "add"
                             << "actAddSchedule"
                             << "增加课表卡"
                             << "增    加" << 16;
        QTest::newRow("edit") << "edit"
                              << "actEditSchedule"
                              << "修改课表卡"
                              << "修    改" << 17;
        QTest::newRow("delete") << "delete"
                                << "actDeleteSchedule"
                                << "删除课表卡"
                                << "删     除" << 18;
    }
    void scheduleCommands()
    {
        QFETCH(QString, which);
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        QFETCH(int, command);
        CardRig rig;
        rig.connect();
        rig.main()->findChild<QAction*>(menu)->trigger();
        ClassCardWindow* w = classWindow(rig, which);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowModality(), Qt::ApplicationModal);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->Button1->text(), button);
        // SpinEdit1 stops at 23 and SpinEdit4 at 59.
        QCOMPARE(w->SpinEdit1->maximum(), 23);
        QCOMPARE(w->SpinEdit4->maximum(), 59);
        fill(w, QStringLiteral("12345678"), 0, QDate(2026, 9, 1), 8, 0, 9, 40);
        w->Button1->click();
        // Permission index 0 becomes A0. The date and times follow as month 9, day 1, 8, 0, 9 and
        // 0x28 (40), and only the command byte differs between rows.
        QByteArray expected = hex("06 00 12 34 56 78 A0 09 01 08 00 09 28");
        expected[1] = char(command);
        QCOMPARE(rig.port.written().value(0).bytes, framed(expected));
        QVERIFY(w->isVisible()); // stays open
        w->Button2->click();
        QVERIFY(!w->isVisible());
    }

    void timeChecks_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<int>("endMinute");
        QTest::addColumn<QString>("message");
        // Every row starts at 10:00. An end of 9:59 is refused while 10:00 to 10:00 passes, so an
        // equal end is allowed.
        QTest::newRow("10:00 to 9:59 refused")
            << "12345678" << 9 << 59 << QString(reader::kScheduleTimeText);
        // The time is checked before the card, so with a bad end only the time message shows, even
        // for the card "bad".
        QTest::newRow("time checked before the card")
            << "bad" << 9 << 0 << QString(reader::kScheduleTimeText);
        QTest::newRow("10:00 to 10:00 accepted") << "12345678" << 10 << 0 << QString();
        QTest::newRow("bad card after a good time")
            << "1234567G" << 10 << 1 << QString(reader::kNotHexText);
    }
    void timeChecks()
    {
        QFETCH(QString, card);
        QFETCH(int, endHour);
        QFETCH(int, endMinute);
        QFETCH(QString, message);
        CardRig rig;
        rig.connect();
        ClassCardWindow* w = rig.windows.frmAddClassCard;
        fill(w, card, 1, QDate(2026, 3, 4), 10, 0, endHour, endMinute);
        w->Button1->click();
        QCOMPARE(rig.dialogs.messages(), message.isEmpty() ? QStringList{} : QStringList{message});
        // An accepted entry writes exactly one frame; a refused one writes none.
        QCOMPARE(rig.port.written().size(), message.isEmpty() ? 1 : 0);
    }

    void clearingSchedulesAsksFirst_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("yes");
        // Both menu actions lead to the same question and the same frame.
        QTest::newRow("操作, yes") << "actClearSchedules" << true;
        QTest::newRow("操作, no") << "actClearSchedules" << false;
        QTest::newRow("课表卡操作, yes") << "actClearSchedules2" << true;
        QTest::newRow("课表卡操作, no") << "actClearSchedules2" << false;
    }
    void clearingSchedulesAsksFirst()
    {
        QFETCH(QString, menu);
        QFETCH(bool, yes);
        CardRig rig;
        rig.connect();
        // The queued answer is what the question dialog returns.
        rig.dialogs.answers = {yes};
        rig.main()->findChild<QAction*>(menu)->trigger();
        QCOMPARE(rig.dialogs.shown.value(0).kind, QStringLiteral("question"));
        QVERIFY(rig.dialogs.shown.value(0).text.contains(QStringLiteral("课表卡")));
        // The frame goes only after a yes. Its checksum 1A is 0x01 + 0x06 + 0x13 + 0x00.
        QCOMPARE(rig.port.writtenHex(), yes ? QStringList{"FE 01 06 13 00 1A FF"} : QStringList{});
    }

    void scheduleQueries_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("across the new year")
            << QDate(2026, 12, 20) << QDate(2027, 1, 5) << hex("06 15 0C 14 01 05");
        QTest::newRow("same day") << QDate(2026, 5, 5) << QDate(2026, 5, 5)
                                  << hex("06 15 05 05 05 05");
        QTest::newRow("end before start") << QDate(2026, 5, 5) << QDate(2026, 5, 4) << QByteArray();
        QTest::newRow("later month, earlier year")
            << QDate(2027, 1, 5) << QDate(2026, 12, 20) << QByteArray();
    }
    void scheduleQueries()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QByteArray, payload);
        CardRig rig;
        rig.connect();
        rig.main()->actQuerySchedules->trigger();
        Tfrmclass* w = rig.windows.frmclass;
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("选择要查询的日期段(课表卡查询)"));
        w->dtp1->setDate(from);
        w->dtp2->setDate(to);
        w->Button1->click();
        // The window closes and the read mode and column 2 heading are set even when the dates are
        // refused.
        QVERIFY(!w->isVisible());
        QCOMPARE(rig.state.ReadMode, StoredList::ScheduleCards);
        QCOMPARE(rig.main()->SG->cell(2, 0), QStringLiteral("允许使用时间"));
        if (payload.isEmpty()) {
            QVERIFY(rig.port.written().isEmpty());
            // A refused range sends nothing and shows kDateRangeText once.
            QCOMPARE(rig.dialogs.messages(), QStringList{reader::kDateRangeText});
        } else {
            QCOMPARE(rig.port.written().value(0).bytes, framed(payload));
            QVERIFY(rig.dialogs.shown.isEmpty());
        }
    }

    void recordQueries_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("frame");
        QTest::newRow("1 to 11 December")
            << QDate(2026, 12, 1) << QDate(2026, 12, 11) << "FE 01 06 14 1A 0C 01 1A 0C 0B 73 FF";
        QTest::newRow("equal dates")
            << QDate(2026, 12, 11) << QDate(2026, 12, 11) << "FE 01 06 14 1A 0C 0B 1A 0C 0B 7D FF";
        // Reversed dates send nothing and show a single message.
        QTest::newRow("reversed") << QDate(2026, 12, 11) << QDate(2026, 12, 1) << "";
    }
    void recordQueries()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, frame);
        CardRig rig;
        rig.connect();
        rig.main()->actQueryRecords->trigger();
        TfrmRecord* w = rig.windows.frmRecord;
        QCOMPARE(w->windowTitle(), QStringLiteral("选择要查询的日期段(刷卡记录查询)"));
        w->dtp1->setDate(from);
        w->dtp2->setDate(to);
        w->Button1->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(rig.state.ReadMode, StoredList::SwipeRecords);
        QCOMPARE(rig.main()->SG->cell(2, 0), QStringLiteral("刷卡时间"));
        QCOMPARE(rig.port.writtenHex(), frame.isEmpty() ? QStringList{} : QStringList{frame});
        QCOMPARE(rig.dialogs.messages().size(), frame.isEmpty() ? 1 : 0);
    }

    // A query from item 5 puts its items in rows 1 up; reading all schedule
    // cards afterwards puts item 1 in row 1 again.
    void readAllAfterAQuery()
    {
        CardRig rig;
        rig.connect();
        TfrmMain* m = rig.main();
        m->actQuerySchedules->trigger();
        rig.windows.frmclass->Button1->click();
        // Phase 1 of the range answer only shows the searching text.
        rig.port.inject(readerAnswer(21, hex("01 00")));
        rig.port.deliverDue();
        QCOMPARE(m->panelText(1), QStringLiteral("正在查找"));
        // The range 5 to 6 gives 2 items and sets up the read from item 5.
        rig.port.inject(readerAnswer(21, hex("02 00 05 00 06")));
        rig.port.deliverDue();
        QCOMPARE(m->panelText(1), QStringLiteral("记录数: 2"));
        // Calling the timer slot directly sends the request for item 5: code 0x1C (28), item 00
        // 05, checksum 0x01+0x06+0x1C+0x05 = 0x28.
        m->Timer1Timer();
        QCOMPARE(rig.port.writtenHex().last(), QStringLiteral("FE 01 06 1C 00 05 28 FF"));
        rig.port.inject(readerAnswer(28, hex("00 05 12 34 56 78 A0 09 01 08 00 09 28")));
        rig.port.deliverDue();
        // Item 5 lands in row 1 because the range started at 5.
        QCOMPARE(m->SG->cell(0, 1), QStringLiteral("12345678"));
        QCOMPARE(m->SG->cell(2, 1), QStringLiteral("9月1日 8时0分  至  9时40分"));
        QCOMPARE(m->panelText(1), QStringLiteral("已读取1/2"));

        m->actReadAllSchedules->trigger();
        // Reading all schedule cards sends code 0x1B (27) and resets SG to three columns, with
        // column 0 at width 157 and row 1 emptied.
        QCOMPARE(rig.port.writtenHex().last(), QStringLiteral("FE 01 06 1B 00 22 FF"));
        QCOMPARE(m->SG->colCount(), 3);
        QCOMPARE(m->SG->columnWidth(0), 157);
        QVERIFY(m->SG->cell(0, 1).isEmpty());
        rig.port.inject(readerAnswer(27, hex("00 01")));
        rig.port.deliverDue();
        // The time bytes 0C 19 07 1E 08 00 read as month 12, day 25, 7:30 to 8:00. As item 1 of 1,
        // this answer ends the read and stops Timer1.
        rig.port.inject(readerAnswer(28, hex("00 01 AA BB CC DD A2 0C 19 07 1E 08 00")));
        rig.port.deliverDue();
        QCOMPARE(m->SG->cell(0, 1), QStringLiteral("AABBCCDD"));
        QCOMPARE(m->SG->cell(2, 1), QStringLiteral("12月25日 7时30分  至  8时0分"));
        QCOMPARE(m->panelText(1), QStringLiteral("读取完成"));
        QVERIFY(!m->Timer1->isActive());
    }

    void recordItemFillsItsRow()
    {
        CardRig rig;
        rig.connect();
        TfrmMain* m = rig.main();
        m->Button6->click();
        // Both answers are queued before one deliverDue; item 2 of 3 lands in row 2.
        rig.port.inject(readerAnswer(25, hex("00 03")));
        rig.port.inject(readerAnswer(26, hex("00 02 0A 1B 2C 3D A1 1A 0C 0B 08 05 09")));
        rig.port.deliverDue();
        QCOMPARE(m->SG->cell(0, 2), QStringLiteral("0A1B2C3D"));
        QCOMPARE(m->SG->cell(1, 2), QStringLiteral("教师"));
        QCOMPARE(m->SG->cell(2, 2), QStringLiteral("26年12月11日  8时5分9秒"));
        QCOMPARE(m->panelText(1), QStringLiteral("已读取2/3"));
    }

    void permissionSave_data()
    {
        QTest::addColumn<int>("permission");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QByteArray>("payload");
        // Cells go row by row into the nine bytes after the command. Permission index 0, 1 and 2
        // choose commands 0x1E, 0x20 and 0x22.
        QTest::newRow("管理员") << 0 << QStringList{"20", "82", "1", "20", "27", "1", "0", "0", "0"}
                                << hex("06 1E 14 52 01 14 1B 01 00 00 00");
        // Numbers keep only their low byte: 300 is 0x12C and sends 2C, and -1 sends FF. Spaces
        // around 7 are ignored.
        QTest::newRow("教师, 300 and -1")
            << 1 << QStringList{"300", "-1", " 7 ", "00", "0", "0", "0", "0", "255"}
            << hex("06 20 2C FF 07 00 00 00 00 00 FF");
        // A leading $ reads the rest as hex, so $10 sends 0x10.
        QTest::newRow("备用, hex cell")
            << 2 << QStringList{"$10", "0", "0", "0", "0", "0", "0", "0", "0"}
            << hex("06 22 10 00 00 00 00 00 00 00 00");
        // A word, an empty cell and 4294967296, one past the 32-bit range, are each refused with
        // the same message, and nothing is sent.
        QTest::newRow("a word") << 0 << QStringList{"20", "on", "1", "0", "0", "0", "0", "0", "0"}
                                << QByteArray();
        QTest::newRow("an empty cell")
            << 0 << QStringList{"20", "1", "1", "0", "0", "", "0", "0", "0"} << QByteArray();
        QTest::newRow("beyond 32 bits")
            << 0 << QStringList{"4294967296", "1", "1", "0", "0", "0", "0", "0", "0"}
            << QByteArray();
    }
    void permissionSave()
    {
        QFETCH(int, permission);
        QFETCH(QStringList, cells);
        QFETCH(QByteArray, payload);
        CardRig rig;
        rig.connect();
        rig.main()->actPermissionCommands->trigger();
        TfrmQXCmd* w = rig.windows.frmQXCmd;
        QVERIFY(w->isVisible());
        w->ComboBox1->setCurrentIndex(permission);
        for (int i = 0; i < 9; ++i)
            w->sg->setCell(i % 3, 1 + i / 3, cells[i]);
        w->Button2->click();
        if (payload.isEmpty()) {
            QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("命令非数字！")});
            QVERIFY(rig.port.written().isEmpty());
        } else {
            QCOMPARE(rig.port.written().value(0).bytes, framed(payload));
        }
    }

    void permissionRead()
    {
        CardRig rig;
        rig.connect();
        TfrmQXCmd* w = rig.windows.frmQXCmd;
        // A fresh sg holds 00 in its cells and headings in row 0.
        QCOMPARE(w->sg->cell(1, 2), QStringLiteral("00"));
        QCOMPARE(w->sg->cell(2, 0), QStringLiteral("字节3"));
        w->sg->setCell(0, 1, QStringLiteral("99"));
        w->ComboBox1->setCurrentIndex(1);
        // Reading clears the cells to 00 and then sends code 0x1F (31), with checksum
        // 0x01+0x06+0x1F+0x00 = 0x26.
        w->Button1->click();
        QCOMPARE(w->sg->cell(0, 1), QStringLiteral("00"));
        QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 06 1F 00 26 FF"});
        // The answer's nine bytes fill the cells row by row.
        rig.port.inject(hex("FE 06 01 1F 01 02 03 04 05 06 07 08 09 00 FF"));
        rig.port.deliverDue();
        QStringList shown;
        for (int r = 1; r <= 3; ++r)
            for (int c = 0; c < 3; ++c)
                shown.append(w->sg->cell(c, r));
        QCOMPARE(shown, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
        QCOMPARE(rig.main()->panelText(1), QStringLiteral("读开机命令成功"));
        // Code 32 is the answer to a save and shows the success text.
        rig.port.inject(readerAnswer(32));
        rig.port.deliverDue();
        QCOMPARE(rig.main()->panelText(1), QStringLiteral("开机命令修改成功"));
    }

    void converterFeedsAllFiveFields()
    {
        CardRig rig;
        const CardWindows& w = rig.windows;
        // 123456789 is 0x075BCD15, shown as eight hex digits with its leading zero, in each of the
        // five card fields.
        w.frmShiToShiLiu->Edit1->setText(QStringLiteral("123456789"));
        for (QLineEdit* e : {w.frmADDNewCard->Edit1, w.frmDelCard->Edit1, w.frmAddClassCard->Edit1,
                             w.frmEditClassCard->Edit1, w.frmDelClassCard->Edit1})
            QCOMPARE(e->text(), QStringLiteral("075BCD15"));
        // The converter opens from the edit window, and closing that window with Button2 hides the
        // converter too.
        w.frmEditClassCard->showModal();
        w.frmEditClassCard->actConverter->trigger();
        QVERIFY(w.frmShiToShiLiu->isVisible());
        w.frmEditClassCard->Button2->click();
        QVERIFY(!w.frmShiToShiLiu->isVisible());
    }
};

// Creates a full application, since these tests drive widgets.
QTEST_MAIN(TestScheduleWindows)
#include "tst_schedulewindows.moc"
