/*
 * Tests the card tool's tools menu: exporting whichever list the main grid shows to a CSV file,
 * naming reader frames in the line monitor, and keeping the menu bar on one line. Each test builds
 * a CardRig and drives the main window TfrmMain through its grid-layout calls and the Tools
 * object's actions. It then checks the file written into the rig's folder, the messages the rig's
 * dialogs collected, or the entries of the monitor's model. The export test is data driven: the
 * list column only picks which grid layout is set up, and the same export and checks follow for
 * every row.
 */
#include "cardrig.h"

#include "cardtool/cards/gridexport.h"
#include "cardtool/link/readercommands.h"
#include "cardtool/link/readernames.h"
#include "cardtool/main/mainwindow.h"
#include "cardtool/main/toolsmenu.h"
#include "platform/csv.h"
#include "platform/widgets/linemonitorwindow.h"

#include <QAction>
#include <QMenuBar>
#include <QtTest>

using namespace cardtool;
using platform::linemonitor::Direction;
using platform::linemonitor::Mark;

// The card tool's 工具 menu: the grid's lists as CSV and the line monitor.
class TestCardTools : public QObject
{
    Q_OBJECT
private slots:
    // Each list the grid shows after a read is exported with its own columns.
    void exportsTheGridsList_data()
    {
        // Picks the grid layout in the switch below; the row's heading must equal that layout's
        // column titles joined with commas.
        QTest::addColumn<int>(
            "list"); // 0 card holders, 1 basic cards, 2 swipe records, 3 schedule cards
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("heading");
        QTest::newRow("card holders") << 0 << "持卡人名单.csv"
                                      << "卡号(十六进制),姓名,单位,编号";
        QTest::newRow("basic cards") << 1 << "基本卡.csv"
                                     << "卡号(十六进制),权限";
        QTest::newRow("swipe records") << 2 << "刷卡记录.csv"
                                       << "卡号(十六进制),权限,刷卡时间";
        QTest::newRow("schedule cards") << 3 << "课表卡.csv"
                                        << "卡号(十六进制),权限,允许使用时间";
    }
    void exportsTheGridsList()
    {
        QFETCH(int, list);
        QFETCH(QString, fileName);
        QFETCH(QString, heading);
        CardRig rig;
        TfrmMain& w = *rig.main();
        switch (list) {
        case 0:
            w.showStartGrid();
            break;
        case 1:
            // Basic cards get no layout call of their own here, so the grid is laid out directly
            // with the same two headings the card read produces.
            w.layGrid({2, 2, 100, {QStringLiteral("卡号(十六进制)"), QStringLiteral("权限")}});
            break;
        case 2:
            w.layRecordGrid();
            break;
        default:
            w.layScheduleGrid();
        }
        // Two rows of data, a comma in one cell, and the grid's empty last row.
        w.SG->setRowCount(4);
        // Row 0 holds the headings, rows 1 and 2 get a value in every column, and row 3 stays
        // empty, so a correct export writes exactly 3 records.
        for (int c = 0; c < w.SG->colCount(); ++c) {
            w.SG->setCell(c, 1, QStringLiteral("张三,%1").arg(c));
            w.SG->setCell(c, 2, QStringLiteral("李四%1").arg(c));
        }
        // The rig's file dialog hands back this path instead of asking anyone.
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("out.csv"))};
        w.Tools->actExportGrid->trigger();

        // No message means the export reported no failure.
        QVERIFY(rig.dialogs.messages().isEmpty());
        QFile f(rig.dir.filePath(QStringLiteral("out.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file must begin with the UTF-8 byte order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const platform::csv::Parsed p = platform::csv::parse(bytes);
        // Heading plus two data rows: the grid's empty fourth row is not written.
        QCOMPARE(p.records.size(), 3);
        QCOMPARE(p.records[0].join(QLatin1Char(',')), heading);
        // The comma inside 张三,0 survives writing and parsing as part of a single field.
        QCOMPARE(p.records[1][0], QStringLiteral("张三,0"));
        QCOMPARE(p.records[2].size(), p.records[0].size());
        // The heading alone must identify the list kind, and that kind must map back to the
        // expected file name.
        QCOMPARE(gridexport::fileNameFor(gridexport::kindOf(p.records[0])), fileName);
    }

    void otherGridsAreExportedAsTheyAre()
    {
        // A heading that matches no known list is Other; a swipe-record heading whose first column
        // lacks the (十六进制) suffix is still recognised.
        QCOMPARE(gridexport::kindOf({QStringLiteral("读卡器时间")}), gridexport::GridKind::Other);
        QCOMPARE(gridexport::kindOf(
                     {QStringLiteral("卡号"), QStringLiteral("权限"), QStringLiteral("刷卡时间")}),
                 gridexport::GridKind::SwipeRecords);
    }

    void monitorListsTheReadersTraffic()
    {
        CardRig rig;
        rig.connect();
        TfrmMain& w = *rig.main();
        // Sent before any monitor exists; the later count of three entries shows this frame was
        // not recorded.
        w.SendComm(reader::simple(reader::Version));
        QVERIFY(!w.Tools->monitor());

        QCOMPARE(w.Tools->actMonitor->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
        w.Tools->actMonitor->trigger();
        platform::linemonitor::TLineMonitor* monitor = w.Tools->monitor();
        // Triggering the action creates the monitor and attaches it to the line.
        QVERIFY(monitor && monitor->attached());
        // The index 300 shows up in the entry's name; in the frame it is the two bytes 01 2C,
        // since 1 * 256 + 44 = 300.
        w.SendComm(reader::itemRequest(StoredList::SwipeRecords, 300)); // index 01 2C
        w.CommImcsReceiveData(readerAnswer(reader::RecordsCleared));
        // 0x77 has no known name, so its entry is marked Unknown.
        w.CommImcsReceiveData(readerAnswer(0x77));
        const auto& m = monitor->model();
        QCOMPARE(m.size(), 3);
        QCOMPARE(m.at(0).direction, Direction::Sent);
        QCOMPARE(m.at(0).name, QStringLiteral("读取刷卡记录 300"));
        QCOMPARE(m.at(1).name, QStringLiteral("应答：清空刷卡记录成功"));
        QCOMPARE(m.at(2).mark, Mark::Unknown);

        monitor->close();
        // Once closed, the monitor decodes nothing more: the decoded count must stay the same
        // while traffic goes on.
        const quint64 work = m.decodedCount();
        w.SendComm(reader::simple(reader::Version));
        w.CommImcsReceiveData(readerAnswer(reader::Version, QByteArray(3, '\1')));
        QCOMPARE(m.decodedCount(), work);
    }

    void everyRequestHasAName()
    {
        // A bare model that decodes with the reader's command table, with no window around it.
        platform::linemonitor::Model model{platform::linemonitor::Decoder(reader::commandNames())};
        for (const auto& c : reader::commandNames()) {
            if (!c.request)
                continue;
            // Builds a frame with a one-byte payload for each request and checks that the decoder
            // finds its name (Mark::None). Table entries with no request text are skipped.
            const auto* e =
                model.add(Direction::Sent, busframe::buildFrame({c.module, c.command, 1}), 0);
            QVERIFY2(e->mark == Mark::None, c.request);
        }
    }

    // The extra menu must not push the fixed-size window's menu bar onto a second line.
    void menuBarFitsOnOneLine()
    {
        CardRig rig;
        TfrmMain& w = *rig.main();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QMenuBar* bar = w.menuBar();
        const QList<QAction*> menus = bar->actions();
        // If the first and last menu titles share a top edge, the bar did not wrap onto a second
        // line.
        QCOMPARE(bar->actionGeometry(menus.last()).top(), bar->actionGeometry(menus.first()).top());
        // Saves a picture only when SCREENSHOT_DIR is set, so ordinary runs write nothing.
        if (!qEnvironmentVariableIsEmpty("SCREENSHOT_DIR"))
            w.grab().save(qEnvironmentVariable("SCREENSHOT_DIR") +
                          QStringLiteral("/cardtool_tools.png"));
    }
};

QTEST_MAIN(TestCardTools)
#include "tst_cardtools.moc"
