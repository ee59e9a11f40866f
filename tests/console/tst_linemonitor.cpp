/*
 * These tests check the line monitor two ways. The history Model is fed bytes directly through
 * add() with a time and checked for its decoded module, name and mark, its sequence numbers, its
 * bound, pausing, filtering and CSV and text output. TLineMonitor is checked through
 * ConsoleFixture: InstallerTools creates it only on the first Ctrl+M in settings mode, and it
 * records traffic on the console's line only while attached. The window tests check that
 * filtering, pausing, clearing and saving act on the shown rows, and that the table receives a
 * burst of frames as one row insertion.
 */
#include "consolefixture.h"

#include "busframe/frame.h"
#include "console/core/commandnames.h"
#include "console/tools/installertools.h"
#include "platform/widgets/linemonitorwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <QtTest>

using namespace platform::linemonitor;
using testsupport::hex;

namespace
{
// Each Model gets its own decoder built from console::consoleCommandNames(), the same table that
// everyTableRowIsReachable walks.
Decoder consoleDecoder()
{
    return Decoder(console::consoleCommandNames());
}
} // namespace

// The line monitor: its history (decoding, order, bound, files) and its
// window on the console's line.
class TestLineMonitor : public QObject
{
    Q_OBJECT
private slots:
    // Direction and Mark are stored as ints so the columns need no metatype. Module -1 marks rows
    // where no module could be read, which is the case for every Malformed row.
    void decodes_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mark");
        const int sent = int(Direction::Sent), received = int(Direction::Received);
        QTest::newRow("read on-delay, port 2") << sent << busframe::buildFrame({20, 75, 2}) << 20
                                               << "读取开机延时，端口 2" << int(Mark::None);
        QTest::newRow("handshake probe")
            << sent << hex("FE 01 14 07 00 1C FF") << 20 << "读取版本（握手）" << int(Mark::None);
        QTest::newRow("parameter-less request")
            << sent << busframe::buildFrame({21, 97}) << 21 << "读取音量" << int(Mark::None);
        QTest::newRow("answer named by its own text")
            << received << hex("FE 14 01 4B 02 05") << 20 << "应答：开机延时" << int(Mark::None);
        QTest::newRow("answer named after the request")
            << received << hex("FE 14 01 13") << 20 << "应答：写入报警器" << int(Mark::None);
        QTest::newRow("unknown request")
            << sent << busframe::buildFrame({20, 200, 1}) << 20 << "" << int(Mark::Unknown);
        QTest::newRow("unknown answer")
            << received << hex("FE 14 01 C8 00") << 20 << "" << int(Mark::Unknown);
        // Identical to the handshake probe except for the sixth byte (1C becomes 1D); the next row
        // leaves off the final FF.
        QTest::newRow("bad checksum")
            << sent << hex("FE 01 14 07 00 1D FF") << -1 << "" << int(Mark::Malformed);
        QTest::newRow("no end byte")
            << sent << hex("FE 01 14 07 00 1C") << -1 << "" << int(Mark::Malformed);
        QTest::newRow("answer without start byte")
            << received << hex("14 01 07 07") << -1 << "" << int(Mark::Malformed);
        QTest::newRow("answer too short")
            << received << hex("FE 14 01") << -1 << "" << int(Mark::Malformed);
        // Even an empty chunk yields an entry, marked Malformed with the bytes kept.
        QTest::newRow("empty chunk")
            << received << QByteArray() << -1 << "" << int(Mark::Malformed);
    }
    void decodes()
    {
        QFETCH(int, direction);
        QFETCH(QByteArray, bytes);
        QFETCH(int, module);
        QFETCH(QString, name);
        QFETCH(int, mark);
        Model model(consoleDecoder());
        // add() returns the stored entry. Its bytes are compared unchanged below, so malformed
        // input is kept as it came.
        const Entry* e = model.add(Direction(direction), bytes, 0);
        QVERIFY(e);
        QCOMPARE(e->module, module);
        QCOMPARE(e->name, name);
        QCOMPARE(int(e->mark), mark);
        QCOMPARE(e->bytes, bytes);
    }

    // Every named request of the table decodes to its own name, none to another's.
    void everyTableRowIsReachable()
    {
        Model model(consoleDecoder());
        for (const CommandName& c : console::consoleCommandNames()) {
            // Every row is sent with the parameter 1, so a "%1" in the request text is expected to
            // read 1.
            const Entry* e =
                model.add(Direction::Sent, busframe::buildFrame({c.module, c.command, 1}), 0);
            QVERIFY2(e->mark == Mark::None && !e->name.isEmpty(),
                     qPrintable(QStringLiteral("%1/%2").arg(c.module).arg(c.command)));
            // The expected name goes through the same "LineMonitor" translation context, so the
            // check holds under any loaded translation.
            QString expected = QCoreApplication::translate("LineMonitor", c.request);
            if (expected.contains(QLatin1String("%1")))
                expected = expected.arg(1);
            QCOMPARE(e->name, expected);
        }
    }

    // seq counts add() calls from 0, and ms is the time passed to add(). The answer FE 14 …
    // belongs to module 20, while the lone "00" chunk is malformed and adds no module, so
    // modules() lists only 20 and 21.
    void keepsArrivalOrderAndFiltersByModule()
    {
        Model model(consoleDecoder());
        model.add(Direction::Sent, busframe::buildFrame({20, 75, 1}), 100);
        model.add(Direction::Sent, busframe::buildFrame({21, 97}), 150);
        model.add(Direction::Received, hex("FE 14 01 4B 01 03"), 180);
        model.add(Direction::Received, hex("00"), 190);
        QCOMPARE(model.size(), 4);
        QList<quint64> seqs;
        QList<qint64> times;
        for (qsizetype i = 0; i < model.size(); ++i) {
            seqs << model.at(i).seq;
            times << model.at(i).ms;
        }
        QCOMPARE(seqs, (QList<quint64>{0, 1, 2, 3}));
        QCOMPARE(times, (QList<qint64>{100, 150, 180, 190}));
        QCOMPARE(model.modules(), (QList<int>{20, 21}));
        // Filtering by 20 keeps both the request (seq 0) and its answer (seq 2): received frames
        // count under their module too.
        const QList<const Entry*> main = model.filtered(20);
        QCOMPARE(main.size(), 2);
        QCOMPARE(main[0]->seq, quint64(0));
        QCOMPARE(main[1]->seq, quint64(2));
        QCOMPARE(model.filtered(std::nullopt).size(), 4);
    }

    // The default capacity is 100000. With a bound of 3 and five adds, seqs 0 and 1 are dropped,
    // so at(0) holds seq 2 and bySeq(1) finds nothing. Seq 3 was built with parameter 3, which its
    // name shows.
    void dropsTheOldestBeyondItsBound()
    {
        QCOMPARE(Model(consoleDecoder()).capacity(), 100000);
        Model model(consoleDecoder(), 3);
        for (int i = 0; i < 5; ++i)
            model.add(Direction::Sent, busframe::buildFrame({20, 75, i}), i);
        QCOMPARE(model.size(), 3);
        QCOMPARE(model.at(0).seq, quint64(2));
        QCOMPARE(model.at(2).seq, quint64(4));
        QVERIFY(!model.bySeq(1));
        QCOMPARE(model.bySeq(3)->name, QStringLiteral("读取开机延时，端口 3"));
        model.clear();
        QCOMPARE(model.size(), 0);
        QVERIFY(!model.bySeq(4));
        // Numbering goes on after a clear.
        QCOMPARE(model.add(Direction::Sent, hex("00"), 9)->seq, quint64(5));
    }

    // While paused, add() returns null and decodedCount stays 0, so nothing is even decoded.
    void pausedRecordsNothing()
    {
        Model model(consoleDecoder());
        model.setPaused(true);
        QVERIFY(!model.add(Direction::Sent, busframe::buildFrame({20, 7, 0}), 0));
        QCOMPARE(model.size(), 0);
        QCOMPARE(model.decodedCount(), quint64(0));
        model.setPaused(false);
        QVERIFY(model.add(Direction::Sent, busframe::buildFrame({20, 7, 0}), 0));
    }

    // In the CSV the unknown answer has an empty name and 未知命令 in the mark column, and the sent
    // row has an empty mark. Its data column shows module 20 and command 75 as 14 and 4B. Each
    // line ends in CRLF.
    void writesCsvAndText()
    {
        Model model(consoleDecoder());
        model.add(Direction::Sent, busframe::buildFrame({20, 75, 2}), 12);
        model.add(Direction::Received, hex("FE 14 01 C8"), 40);
        const QList<const Entry*> all = model.filtered(std::nullopt);
        QCOMPARE(toCsv(all),
                 QStringLiteral("时间(ms),方向,模块,命令,数据,名称,标记\r\n"
                                "12,发送,20,75,FE 01 14 4B 02 62 FF,读取开机延时，端口 2,\r\n"
                                "40,接收,20,200,FE 14 01 C8,,未知命令\r\n"));
        // SkipEmptyParts keeps a trailing newline from producing an extra empty line.
        const QStringList lines = toText(all).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(
            lines[0].endsWith(QStringLiteral("发送  FE 01 14 4B 02 62 FF  读取开机延时，端口 2")));
        // In the text form, an entry with no name shows its mark in brackets where the name would
        // be.
        QVERIFY(lines[1].endsWith(QStringLiteral("接收  FE 14 01 C8  [未知命令]")));
    }

    // Closed, the monitor is not even made and nothing on the line reaches it;
    // open, every frame and chunk is listed; closed again, it does no work.
    void costsNothingWhileClosed()
    {
        ConsoleFixture f;
        f.startConnected();
        console::InstallerTools& tools = *f.form->Tools;
        f.link.send({20, 75, 1});
        f.receive(hex("FE 14 01 4B 01 05"));
        // The traffic above came before the monitor existed, and monitor() is still null.
        QVERIFY(!tools.monitor());

        // The monitor key does nothing outside settings mode, as onlyInSettingsMode checks.
        // Advancing the clock makes the time stamp checked below differ from the fixture's start.
        f.form->enterSettingsMode();
        f.clock.advance(1000);
        tools.actMonitorKey->trigger();
        TLineMonitor* monitor = tools.monitor();
        QVERIFY(monitor && monitor->isVisible() && monitor->attached());
        // Nothing sent before opening was kept.
        QCOMPARE(monitor->model().size(), 0);

        const qint64 sentAt = f.clock.now();
        f.link.send({20, 75, 2});
        f.receive(hex("FE 02 01 07 01 02 03"));
        // Two bytes are too short for an answer, yet they are still listed, as Malformed: one send
        // and two chunks give three entries.
        f.receive(hex("FE 14"));
        QCOMPARE(monitor->model().size(), 3);
        QCOMPARE(monitor->model().at(0).ms, sentAt);
        QCOMPARE(monitor->model().at(0).name, QStringLiteral("读取开机延时，端口 2"));
        QCOMPARE(monitor->model().at(1).direction, Direction::Received);
        QCOMPARE(monitor->model().at(1).name, QStringLiteral("应答：面板版本"));
        QCOMPARE(monitor->model().at(2).mark, Mark::Malformed);
        QCOMPARE(monitor->shownEntries().size(), 3);

        // Once closed and detached, twenty sends and twenty answers leave decodedCount and the
        // size unchanged, so no decoding work happens.
        monitor->close();
        QVERIFY(!monitor->attached());
        const quint64 work = monitor->model().decodedCount();
        for (int i = 0; i < 20; ++i) {
            f.link.send({20, 75, 3});
            f.receive(hex("FE 14 01 4B 03 07"));
        }
        QCOMPARE(monitor->model().decodedCount(), work);
        QCOMPARE(monitor->model().size(), 3);

        // Triggering the key again reattaches the same window: the old three entries remain and
        // the next send makes four.
        tools.actMonitorKey->trigger();
        QVERIFY(monitor->attached());
        f.link.send({21, 97});
        QCOMPARE(monitor->model().size(), 4);
    }

    void onlyInSettingsMode()
    {
        ConsoleFixture f;
        f.startConnected();
        console::InstallerTools& tools = *f.form->Tools;
        // The menu sets which actions are visible when it is about to show, so the signal is
        // emitted by hand before the actions are checked.
        emit f.form->PopupMenu1->aboutToShow();
        QVERIFY(!tools.actMonitor->isVisible());
        QVERIFY(!tools.actImportMdb->isVisible());
        tools.actMonitorKey->trigger();
        QVERIFY(!tools.monitor());

        f.form->enterSettingsMode();
        emit f.form->PopupMenu1->aboutToShow();
        QVERIFY(tools.actMonitor->isVisible());
        QVERIFY(tools.actExportAll->isVisible());
        QCOMPARE(tools.actMonitorKey->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
        // In Qt an action's shortcut only works once the action is added to a widget; here that
        // widget is the main form.
        QVERIFY(f.form->actions().contains(tools.actMonitorKey));
        tools.actMonitorKey->trigger();
        QVERIFY(tools.monitor() && tools.monitor()->isVisible());
    }

    void windowFiltersPausesClearsAndSaves()
    {
        ConsoleFixture f;
        f.startConnected();
        f.form->enterSettingsMode();
        f.form->Tools->openMonitor();
        TLineMonitor& w = *f.form->Tools->monitor();
        f.link.send({20, 75, 2});
        f.link.send({21, 97});
        f.receive(hex("FE 15 01 C8"));
        // The combo holds "all" and one item for each module seen. Filtering by 21 keeps the 21/97
        // request and the FE 15 answer.
        QCOMPARE(w.ModuleCombo->count(), 3); // all, 20, 21
        w.setModuleFilter(21);
        QCOMPARE(w.shownEntries().size(), 2);
        // A new entry of another module is recorded but not shown.
        f.link.send({20, 28});
        QCOMPARE(w.shownEntries().size(), 2);
        QCOMPARE(w.model().size(), 4);

        const QString csvPath = f.path(QStringLiteral("monitor.csv"));
        f.dialogs.files = {csvPath};
        // Saving writes only the shown rows: a UTF-8 BOM, the heading and the two module-21 rows,
        // each ending in CRLF.
        w.saveClick();
        QFile file(csvPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes.count("\r\n"), 3); // heading + the two shown rows
        QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("FE 15 01 C8,,未知命令")));

        // The pause box stops recording, so the send in between adds nothing.
        w.PauseBox->setChecked(true);
        f.link.send({21, 97});
        QCOMPARE(w.model().size(), 4);
        w.PauseBox->setChecked(false);

        // Clearing empties the history and the table and leaves only "all" in the combo.
        w.clearClick();
        QCOMPARE(w.model().size(), 0);
        QCOMPARE(w.shownEntries().size(), 0);
        QCOMPARE(w.ModuleCombo->count(), 1);
        if (!qEnvironmentVariableIsEmpty("SCREENSHOT_DIR")) {
            for (int i = 0; i < 6; ++i)
                f.link.send({20, 75, i});
            f.receive(hex("FE 14 01 C8"));
            (void)w.shownEntries(); // the rows of the last burst
            w.grab().save(qEnvironmentVariable("SCREENSHOT_DIR") +
                          QStringLiteral("/linemonitor.png"));
        }
    }

    // A burst of frames reaches the table as one insertion, after the history
    // has taken each frame at once.
    void tableTakesABurstAtOnce()
    {
        testsupport::VirtualClock clock;
        testsupport::ScriptedDialogs dialogs;
        // The window is built on its own, with a virtual clock and scripted dialogs and no console
        // around it.
        TLineMonitor w(consoleDecoder(), clock, dialogs, {});
        QSignalSpy inserted(w.Table->model(), &QAbstractItemModel::rowsInserted);
        QVERIFY(inserted.isValid());
        for (int i = 0; i < 3; ++i)
            w.frameSent(busframe::buildFrame({20, 75, i}));
        QCOMPARE(w.model().size(), 3);
        // The history holds all three at once, but the table has no rows yet. QTRY_COMPARE runs
        // the event loop until a single rowsInserted covers rows 0 to 2.
        QCOMPARE(inserted.count(), 0);
        QTRY_COMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 0); // first row
        QCOMPARE(inserted[0][2].toInt(), 2); // last row
        QCOMPARE(w.Table->model()->rowCount(), 3);
    }

    // Rows shown stay in step with the history when the bound drops entries.
    void tableFollowsTheBound()
    {
        testsupport::VirtualClock clock;
        testsupport::ScriptedDialogs dialogs;
        // The last argument sets the bound to 3, as in the Model test above: of five frames only
        // seqs 2 to 4 stay in the table.
        TLineMonitor w(consoleDecoder(), clock, dialogs, {}, nullptr, 3);
        for (int i = 0; i < 5; ++i)
            w.frameSent(busframe::buildFrame({20, 75, i}));
        const QList<const Entry*> shown = w.shownEntries();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.front()->seq, quint64(2));
        QCOMPARE(shown.back()->seq, quint64(4));
    }
};

QTEST_MAIN(TestLineMonitor)
#include "tst_linemonitor.moc"
