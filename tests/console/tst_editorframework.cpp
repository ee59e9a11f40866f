// The parameter editor's frame: its window and tabs, the read watch and its
// time-out, showing and closing, the general tab, the wizard entries, the
// row-range dialog, the write sequencer and the read-chain table.
#include "console/access/passwordstore.h"
#include "console/setup/pages/codepage.h"
#include "console/setup/pages/commandlistpage.h"
#include "console/setup/pages/delaypage.h"
#include "console/setup/pages/generalpage.h"
#include "console/setup/pages/projectorpage.h"
#include "console/setup/pages/startuppage.h"
#include "console/setup/pages/tvtablepage.h"
#include "console/setup/pages/wizardpage.h"
#include "console/setup/parametereditor.h"
#include "console/setup/readchain.h"
#include "console/setup/writesequence.h"
#include "editorfixture.h"
#include "platform/inifile.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using testsupport::hex;

namespace
{
// Drives the console's parameter editor through test fixtures that record the port's frames, a
// virtual clock, modal dialogs and message boxes. ConsoleFixture starts the whole console, and
// EditorFixture connects a controller model and presses editor buttons. Read tests call
// Timer1Timer by hand instead of waiting for the real timer, so tick counts are exact. Write tests
// hook the WriteSequencer's progress signal, or a HookedClock sleep, to lose the line or start a
// second write at a chosen step, and then check the frames and virtual times. The three status
// texts below are what Label3r is compared against.
const QString kReading = QStringLiteral("正在读取...");
const QString kDone = QStringLiteral("读完成！");
const QString kTimeout = QStringLiteral("超时！");

// A clock whose next plain sleep runs `during` once (something the user or
// the line does while a write sleeps).
class HookedClock : public testsupport::VirtualClock
{
public:
    // One-shot hook: it is empty again as soon as it has fired once.
    std::function<void()> during;
    void sleep(int ms) override
    {
        // std::exchange clears `during` before the hook runs, so sleeps made inside the hook (such
        // as an inner write's own sleeps) do not fire it again. The hook runs before the clock
        // advances, so it sees the time at which this sleep began.
        if (auto hook = std::exchange(during, nullptr))
            hook();
        VirtualClock::sleep(ms);
    }
};
} // namespace

// Each slot builds its own fixture, so no editor, port or Info.ini state carries from one test to
// the next.
class TestEditorFramework : public QObject
{
    Q_OBJECT
private slots:
    // The editor stays on top and has a fixed size (its minimum size equals its maximum). Its tabs
    // are named TabSheet1 to TabSheet17 in order, the first tab is current, and Timer1 already
    // runs once a second as the clock of the read watch.
    void windowAndTabs()
    {
        ConsoleFixture f;
        f.start();
        console::TSetup& e = *f.form->windows().Setup;
        QVERIFY(e.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(e.minimumSize(), e.maximumSize());
        // The loop below and the caption list both assume exactly 17 tabs, so adding a tab means
        // changing all three.
        QCOMPARE(e.PageControl1->count(), 17);
        const QStringList captions = {
            "常规",       "开关机供电延时",   "开机状态",       "开关机",       "投影机",   "面板",
            "面板双态键", "面板设备切换定义", "面板投影机定义", "面板环境定义", "电视接收", "232码",
            "红外学习",   "中控设置向导",     "数据备份与恢复", "信号切换",     "安防设置"};
        for (int i = 0; i < 17; ++i) {
            QCOMPARE(e.PageControl1->tabText(i), captions[i]);
            QCOMPARE(e.PageControl1->widget(i)->objectName(),
                     QStringLiteral("TabSheet%1").arg(i + 1));
        }
        QCOMPARE(e.PageControl1->currentIndex(), 0);
        QCOMPARE(e.SpeedButton1->text(), QStringLiteral("关闭"));
        QCOMPARE(
            e.Label102->text(),
            QStringLiteral("点击     写入    过10秒后，可点击    读取 ，查看前后的数据进行比较，"));
        QCOMPARE(e.Label103->text(), QStringLiteral("若没变化，表示数据已成功写入！！"));
        QCOMPARE(e.Label20->text(),
                 QStringLiteral("点\"读取\"后所显示的数据才是中控里的真正数据！"));
        QVERIFY(e.Timer1->isActive());
        QCOMPARE(e.Timer1->interval(), 1000);
    }

    // The defaults before any read.
    void defaults()
    {
        ConsoleFixture f;
        f.start();
        console::TSetup& e = *f.form->windows().Setup;
        // These are the delay page's spin values as built, before any read from a controller fills
        // them in.
        const QList<int> offs = {e.page<console::DelayPage>().SpinEdit13->value(),
                                 e.page<console::DelayPage>().SpinEdit14->value(),
                                 e.page<console::DelayPage>().SpinEdit15->value(),
                                 e.page<console::DelayPage>().SpinEdit16->value(),
                                 e.page<console::DelayPage>().SpinEdit18->value(),
                                 e.page<console::DelayPage>().SpinEdit21->value()};
        QCOMPARE(offs, (QList<int>{122, 120, 30, 60, 60, 10}));
        QCOMPARE(e.page<console::DelayPage>().SpinEdit9->value(), 0);
        QCOMPARE((QList<int>{e.page<console::StartupPage>().SpinEdit4->value(),
                             e.page<console::StartupPage>().SpinEdit5->value(),
                             e.page<console::StartupPage>().SpinEdit6->value(),
                             e.page<console::StartupPage>().SpinEdit7->value(),
                             e.page<console::StartupPage>().SpinEdit8->value()}),
                 (QList<int>{0, 2, 0, 16, 8}));
        QCOMPARE(e.page<console::StartupPage>().CB1->currentText(), QStringLiteral("电脑"));
        // The command-list grids start with "0" in their cells, not with empty text.
        QCOMPARE(e.page<console::CommandListPage>().SG1->cell(3, 10), "0");
        QCOMPARE(e.page<console::CommandListPage>().SG2->cell(1, 1), "0");
        QCOMPARE(e.page<console::CommandListPage>().Edit15->text(), "7");
        // All function-lock boxes start ticked.
        for (QCheckBox* b : e.page<console::StartupPage>().lockBoxes)
            QVERIFY(b->isChecked());
    }

    // ---- read watch ------------------------------------------------------

    void readTimesOut()
    {
        // Model 9 is connected, and the empty peer never answers. Button14 starts a read and sets
        // ReadPending. The status stays on "reading" for five ticks and turns to "timed out" on
        // the sixth, which also clears ReadPending and ReadTicks. A seventh tick changes nothing,
        // so the watch does nothing once no read is pending.
        EditorFixture f;
        f.connectModel(9);
        f.port.setPeer({}); // a silent controller
        f.press("Button14");
        QCOMPARE(f.editor().Label3r->text(), kReading);
        QVERIFY(f.state.ReadPending);
        // Ticks are delivered by calling the slot directly, not by waiting on Timer1.
        for (int tick = 1; tick <= 5; ++tick)
            f.editor().Timer1Timer();
        QCOMPARE(f.editor().Label3r->text(), kReading);
        f.editor().Timer1Timer(); // the sixth
        QCOMPARE(f.editor().Label3r->text(), kTimeout);
        QVERIFY(!f.state.ReadPending);
        QCOMPARE(f.state.ReadTicks, 0);
        f.editor().Timer1Timer();
        QCOMPARE(f.editor().Label3r->text(), kTimeout);
    }

    void completedReadDoesNotTimeOut()
    {
        EditorFixture f;
        f.connectModel(9);
        // With the fixture's default peer, Button48's read has already ended when press returns.
        // The statuses show "reading" and then "done".
        f.press("Button48");
        QCOMPARE(f.editor().Label3r->text(), kDone);
        QCOMPARE(f.statuses, (QStringList{kReading, kDone}));
        // Ten further ticks, more than the six that time out a read, leave "done" in place because
        // no read is pending any longer.
        for (int tick = 0; tick < 10; ++tick)
            f.editor().Timer1Timer();
        QCOMPARE(f.editor().Label3r->text(), kDone);
    }

    // ---- showing and closing ---------------------------------------------

    void showAndClose()
    {
        EditorFixture f;
        f.connectModel(9);
        // The title is written to Info.ini before show(), so the value in Edit1 shows that show()
        // loads it from the file.
        f.ctx->InfoIni->writeString("Option", "Title", QStringLiteral("三楼阶梯教室"));
        console::TSetup& e = f.editor();
        // A stale status is set first, which proves that show() clears Label3r.
        e.showStatus(QStringLiteral("旧的"));
        e.show();
        QVERIFY(f.state.SetupOpen);
        QVERIFY(e.Label3r->text().isEmpty());
        QCOMPARE(e.page<console::GeneralPage>().Edit1->text(), QStringLiteral("三楼阶梯教室"));
        // A chunk that is no answer clears the status while the editor is open.
        e.showStatus(kDone);
        f.receive(hex("FE 14 03 4B"));
        QVERIFY(e.Label3r->text().isEmpty());
        // SpeedButton1 is the close button: it hides the editor and clears SetupOpen.
        QTest::mouseClick(e.SpeedButton1, Qt::LeftButton);
        QVERIFY(!e.isVisible());
        QVERIFY(!f.state.SetupOpen);
    }

    // The panel's device-switch defaults are due at the first showing only,
    // and only while the panel is unknown.
    void panelDefaultsAtFirstShowing_data()
    {
        QTest::addColumn<bool>("panelSeen");
        QTest::addColumn<int>("emitted");
        QTest::newRow("panel unknown") << false << 1;
        QTest::newRow("panel reported") << true << 0;
    }
    // The editor is shown, hidden and shown again. The spy must see at most one panelDefaultsDue,
    // and it carries the model number, 9 here.
    void panelDefaultsAtFirstShowing()
    {
        QFETCH(bool, panelSeen);
        EditorFixture f;
        f.connectModel(9);
        f.state.PanelInfoSeen = panelSeen;
        QSignalSpy spy(&f.editor(), &console::TSetup::panelDefaultsDue);
        QVERIFY(spy.isValid());
        f.editor().show();
        f.editor().hide();
        f.editor().show();
        QTEST(int(spy.count()), "emitted");
        if (!spy.isEmpty())
            QCOMPARE(spy.first().first().toInt(), 9);
    }

    // The way in: password, then the editor shown modally.
    void openedFromTheSettingsPath()
    {
        ConsoleFixture f;
        // Info.ini is written before start() so that the console reads this setting at start-up.
        f.writeFile("Info.ini", "[System]\r\nTishi=0\r\n");
        f.start();
        bool openWhileModal = false;
        // whileModal runs while the editor is shown modally. It records SetupOpen at that moment,
        // and after the modal run ends SetupOpen must be false again.
        f.dialogs.whileModal = [&](QDialog& d) {
            d.show();
            openWhileModal = f.state.SetupOpen;
            d.hide();
        };
        console::TForm8& pw = *f.form->windows().Form8;
        pw.Edit1->setText(QStringLiteral("dawnlit"));
        // Confirming the password on Form8 opens the editor as the only modal window.
        pw.Button1Click();
        QCOMPARE(f.modals, (QList<QDialog*>{f.form->windows().Setup}));
        QVERIFY(openWhileModal);
        QVERIFY(!f.state.SetupOpen);
    }

    // ---- general tab -----------------------------------------------------

    void titleChange()
    {
        EditorFixture f;
        f.connectModel(9);
        console::TSetup& e = f.editor();
        // Button9 applies the title to the main window's caption and to [Option] Title in
        // Info.ini.
        e.page<console::GeneralPage>().Edit1->setText(QStringLiteral("多媒体教室 302"));
        QTest::mouseClick(e.page<console::GeneralPage>().Button9, Qt::LeftButton);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("多媒体教室 302"));
        QCOMPARE(platform::IniFile(f.path("Info.ini")).readString("Option", "Title"),
                 QStringLiteral("多媒体教室 302"));
    }

    void lineBreaksRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("LF") << QStringLiteral("a\nPassword=x");
        QTest::newRow("CR") << QStringLiteral("a\rb");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b");
    }
    // Each row puts a line break (LF, CR or U+2028) into both the title and the password. Info.ini
    // must stay byte for byte the same and the caption unchanged. Exactly two messages must
    // appear, the title's first. The LF row carries text shaped like an ini key line.
    void lineBreaksRefused()
    {
        QFETCH(QString, text);
        EditorFixture f;
        f.connectModel(9);
        console::TSetup& e = f.editor();
        const QByteArray before = f.readFile("Info.ini");
        const QString caption = f.form->windowTitle();
        e.page<console::GeneralPage>().Edit1->setText(text);
        e.page<console::GeneralPage>().Button9Click();
        e.page<console::GeneralPage>().Edit9->setText(text);
        e.page<console::GeneralPage>().Edit10->setText(text);
        e.page<console::GeneralPage>().Button32Click();
        QCOMPARE(f.readFile("Info.ini"), before);
        QCOMPARE(f.form->windowTitle(), caption);
        QCOMPARE(f.dialogs.messages(), (QStringList{QStringLiteral("标题不能含有换行！"),
                                                    QStringLiteral("口令不能含有换行！")}));
    }

    // Differing passwords are reported on Label3r, not in a message box, and the file is left
    // untouched. Editing either password field (Edit10, then Edit9 after a fresh status) clears
    // the label again.
    void passwordsDiffer()
    {
        EditorFixture f;
        f.connectModel(9);
        console::TSetup& e = f.editor();
        const QByteArray before = f.readFile("Info.ini");
        e.page<console::GeneralPage>().Edit9->setText("abc");
        e.page<console::GeneralPage>().Edit10->setText("abd");
        e.page<console::GeneralPage>().Button32Click();
        QCOMPARE(e.Label3r->text(), QStringLiteral("口令检验不正确！"));
        QCOMPARE(f.readFile("Info.ini"), before);
        QVERIFY(f.dialogs.messages().isEmpty());
        e.page<console::GeneralPage>().Edit10->setText("abc"); // typing clears the message
        QVERIFY(e.Label3r->text().isEmpty());
        e.showStatus(QStringLiteral("x"));
        e.page<console::GeneralPage>().Edit9->setText("abcd");
        QVERIFY(e.Label3r->text().isEmpty());
    }

    // The new password is kept as a hash and opens the settings; the clear
    // text is nowhere in Info.ini.
    void passwordStored_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("a password") << QStringLiteral("教室302");
        QTest::newRow("empty") << QString();
    }
    // Both fields hold the same password. Success shows one message and empties both fields. The
    // stored value starts with the Argon2id encoded-hash prefix, even for the empty password. The
    // clear-text search is skipped for the empty row, because an empty byte array is found in any
    // file.
    void passwordStored()
    {
        QFETCH(QString, password);
        EditorFixture f;
        f.connectModel(9);
        console::TSetup& e = f.editor();
        e.page<console::GeneralPage>().Edit9->setText(password);
        e.page<console::GeneralPage>().Edit10->setText(password);
        e.page<console::GeneralPage>().Button32Click();
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("口令修改成功！")});
        QVERIFY(e.page<console::GeneralPage>().Edit9->text().isEmpty());
        QVERIFY(e.page<console::GeneralPage>().Edit10->text().isEmpty());
        platform::IniFile ini(f.path("Info.ini"));
        const QString stored = ini.readString("Option", "Password");
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        if (!password.isEmpty())
            QVERIFY(!f.readFile("Info.ini").contains(password.toLocal8Bit()));
        // PasswordStore must accept the password that was set and refuse a different one.
        QVERIFY(console::PasswordStore(ini).check(password));
        QVERIFY(!console::PasswordStore(ini).check(QStringLiteral("other")));
    }

    // ---- wizard entries ------------------------------------------------

    void wizardEntries()
    {
        EditorFixture f;
        f.connectModel(9);
        console::TSetup& e = f.editor();
        QCOMPARE(e.page<console::WizardPage>().Label80->text(),
                 QStringLiteral("进行设置向导前，请先打开中控！"));
        // Button33 sends one payload, "20 82 1", and its modal window opens 500 virtual ms later,
        // measured from that frame's send time.
        qint64 sentAt = -1, shownAt = -1;
        f.dialogs.whileModal = [&](QDialog&) { shownAt = f.elapsed(); };
        QTest::mouseClick(e.page<console::WizardPage>().Button33, Qt::LeftButton);
        QCOMPARE(f.sentPayloads(), QStringList{"20 82 1"});
        sentAt = f.sentTimes().value(0);
        QCOMPARE(shownAt - sentAt, 500);
        QTest::mouseClick(e.page<console::WizardPage>().Button37, Qt::LeftButton);
        QTest::mouseClick(e.page<console::CodePage>().Button38, Qt::LeftButton);
        const auto& w = f.form->windows();
        // Button33, Button37 and CodePage's Button38 open Form13, Chose and fullscr in that order.
        // Only the first of them sends anything on the line.
        QCOMPARE(f.modals, (QList<QDialog*>{w.Form13, w.Chose, w.fullscr}));
        QCOMPARE(f.sentPayloads().size(), 1);
    }

    // ---- row-range dialog ----------------------------------------------

    void rowRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("defaults give rows 0..3") << 0 << 0 << true << true << 0 << 3;
        QTest::newRow("a range") << 10 << 256 << true << true << 9 << 255;
        QTest::newRow("start after end") << 5 << 2 << true << true << 4 << 1;
        QTest::newRow("cancelled") << 3 << 4 << false << false << 0 << 0;
    }
    // The dialog opens at 1 and 4. The returned range is zero-based: the defaults give 0..3 and
    // 10..256 gives 9..255. Start and end are not reordered, so 5..2 gives 4..1. Cancelling yields
    // no value.
    void rowRange()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, confirm);
        ConsoleFixture f;
        f.start();
        console::TFormDlg& dlg = *f.form->windows().FormDlg;
        f.dialogs.whileModal = [&](QDialog&) {
            QCOMPARE(dlg.SpinEdit1->value(), 1);
            QCOMPARE(dlg.SpinEdit2->value(), 4);
            // A zero in the data means the spin box keeps its default.
            if (start)
                dlg.SpinEdit1->setValue(start);
            if (end)
                dlg.SpinEdit2->setValue(end);
            (confirm ? dlg.Button1 : dlg.Button2)->click();
        };
        const std::optional<console::RowRange> r =
            dlg.ask(QStringLiteral("开始频道"), QStringLiteral("结束频道"));
        QCOMPARE(dlg.Label1->text(), QStringLiteral("开始频道"));
        QFETCH(bool, chosen);
        QCOMPARE(r.has_value(), chosen);
        if (r) {
            QTEST(r->first, "first");
            QTEST(r->last, "last");
        }
        // ask() has already consumed the choice by the time it returns, so rangeChosen() is false
        // after both confirm and cancel.
        QVERIFY(!dlg.rangeChosen()); // the caller's use clears it
        QCOMPARE(dlg.SpinEdit1->maximum(), 256);
    }

    // ---- write sequencer -------------------------------------------------

    // Progress reaches the status label step by step, and the label is
    // cleared when the write has ended.
    void writeProgress()
    {
        // Model 16's delay write (Button15) takes eight steps. Checking Label3r inside the
        // progress handler proves that the label text "正在写入 step/total" is set before each signal
        // is emitted.
        EditorFixture f;
        f.connectModel(16);
        QStringList shown;
        QObject::connect(&f.editor().writer(), &console::WriteSequencer::progress,
                         [&](int step, int total) {
                             QCOMPARE(f.editor().Label3r->text(),
                                      QStringLiteral("正在写入 %1/%2").arg(step).arg(total));
                             shown << QStringLiteral("%1/%2").arg(step).arg(total);
                         });
        f.press("Button15", 0);
        QCOMPARE(shown.size(), 8);
        QCOMPARE(shown.first(), "1/8");
        QCOMPARE(shown.last(), "8/8");
        QVERIFY(f.editor().Label3r->text().isEmpty());
    }

    // A write asked for while one runs (from inside one of its sleeps) is
    // refused whole; the running one goes on undisturbed.
    void secondWriteRefused()
    {
        // The core, the port and the writer share one HookedClock, so the hook fires inside the
        // writer's own sleep.
        HookedClock clock;
        testsupport::FakePort port(clock);
        QTemporaryDir dir;
        console::ConsoleCore core(port, clock, dir.path());
        console::WriteSequencer writer(core.link, clock);
        QVERIFY(port.open(QStringLiteral("fake1"), 2400).ok);
        const console::WriteSequence first =
            console::spacedSequence({hex("14 4A 00 05 0A"), hex("14 4C 00 06 0A")}, 300, 500);
        bool inner = true;
        // The hook fires at the first sleep, after the first frame. The nested run must return
        // something other than Sent, and its 14 54 07 frame must never reach the port.
        clock.during = [&] {
            inner = writer.run({{hex("14 54 07"), 0}}) == console::WriteResult::Sent;
        };
        QVERIFY(writer.run(first) == console::WriteResult::Sent);
        QVERIFY(!inner);
        // Each payload goes out framed, led by FE 01 and ended by a byte and FF. Only the two
        // frames of the first write appear.
        QCOMPARE(port.writtenHex(),
                 (QStringList{"FE 01 14 4A 00 05 0A 6E FF", "FE 01 14 4C 00 06 0A 71 FF"}));
        QCOMPARE(port.writtenTimes(), (QList<qint64>{0, 300}));
        QCOMPARE(clock.now(), 800);
        // busy() is false once run returns, and the next write is accepted.
        QVERIFY(!writer.busy());
        // once ended, the next one runs
        QVERIFY(writer.run({{hex("14 54 07"), 0}}) == console::WriteResult::Sent);
    }

    // A write on a closed or lost line is not a success: nothing is sent on a
    // line closed before it, and nothing more once the line went during it,
    // even when it came back before the write ended.
    void writeOnLostLine_data()
    {
        QTest::addColumn<QString>("line"); // what happens to the line
        QTest::addColumn<int>("result");   // console::WriteResult
        QTest::addColumn<int>("frames");   // frames on the line
        QTest::addColumn<qint64>("time");  // the write's time
        using R = console::WriteResult;
        QTest::newRow("open throughout") << "open" << int(R::Sent) << 3 << qint64(1100);
        QTest::newRow("never opened") << "closed" << int(R::LineLost) << 0 << qint64(0);
        QTest::newRow("lost before") << "lost before" << int(R::LineLost) << 0 << qint64(0);
        QTest::newRow("lost after the first frame")
            << "lost during" << int(R::LineLost) << 1 << qint64(300);
        // The reopen probes the controller; its probes are no frames of the write.
        QTest::newRow("lost and open again after the first frame")
            << "lost and back" << int(R::LineLost) << 1 << qint64(-1);
        QTest::newRow("lost after the last frame")
            << "lost at the end" << int(R::LineLost) << 3 << qint64(1100);
    }
    // The line column decides when the line is lost: before the write, after step 1 ("lost d"
    // matches "lost during"), after step 1 with an immediate reopenTick, or after the last step.
    // Progress is emitted after each frame is sent, so a loss at step 1 leaves exactly one frame.
    // Even a loss after the last frame turns the result into LineLost.
    void writeOnLostLine()
    {
        QFETCH(QString, line);
        QFETCH(int, result);
        QFETCH(int, frames);
        QFETCH(qint64, time);
        ConsoleFixture f;
        console::WriteSequencer writer(f.link, f.clock);
        // The "closed" row never opens the port, so the write starts on a closed line.
        if (line != QLatin1String("closed")) {
            f.useCom(1);
            f.link.open(); // no controller answers; the port stays open
            QVERIFY(f.port.isOpen());
        }
        if (line == QLatin1String("lost before"))
            f.port.loseLine();
        QObject::connect(&writer, &console::WriteSequencer::progress, [&](int step, int total) {
            if ((step == 1 && line.startsWith(QLatin1String("lost d"))) ||
                (step == 1 && line == QLatin1String("lost and back")) ||
                (step == total && line == QLatin1String("lost at the end")))
                f.port.loseLine();
            if (line == QLatin1String("lost and back") && step == 1)
                f.link.reopenTick();
        });
        // This drops whatever link.open() sent, so only the write's own frames are counted.
        f.port.clearWritten();
        const qint64 start = f.clock.now();
        const console::WriteSequence steps = console::spacedSequence(
            {hex("14 4A 00 05 0A"), hex("14 4C 00 06 0A"), hex("14 54 07")}, 300, 500);
        QCOMPARE(int(writer.run(steps)), result);
        // The filter keeps only the write's three payloads and leaves out the probe frames that
        // the reopen sends.
        const QStringList written =
            f.port.writtenHex().filter(QRegularExpression(QStringLiteral("^FE 01 14 (4A|4C|54)")));
        QCOMPARE(written.size(), frames);
        // A time of -1 (the reopen row) skips the timing check.
        if (time >= 0)
            QCOMPARE(f.clock.now() - start, time);
        QVERIFY(!writer.busy());
        if (line == QLatin1String("lost and back"))
            QVERIFY(f.link.lineIsOpen());
    }

    // The editor's writes on a lost line say so where they would say
    // "写入完成", and send nothing.
    void editorWritesOnLostLine_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("status"); // the status label after, when it tells
        QTest::newRow("delays") << QByteArray("Button15") << QString();
        QTest::newRow("start-up state") << QByteArray("Button6") << QString();
        QTest::newRow("function lock") << QByteArray("Button49") << QString();
        QTest::newRow("command lists") << QByteArray("Button4") << QString();
        QTest::newRow("projector key mode") << QByteArray("Button2") << QString();
        QTest::newRow("lamp counter") << QByteArray("Button25") << QString();
        QTest::newRow("detect times") << QByteArray("Button41") << QString();
        QTest::newRow("screen link") << QByteArray("Button39") << QString();
        QTest::newRow("screen link cancelled") << QByteArray("Button40") << QString();
        QTest::newRow("TV channel") << QByteArray("Button31") << QString();
        QTest::newRow("code rows")
            << QByteArray("Button18") << QStringLiteral("与中控的连接已断开，数据没有写入中控！");
    }
    // The line is lost before each button is pressed. Nothing may be written, and the "connection
    // lost" text appears in a single message box for every button except Button18, which shows it
    // on Label3r and raises no message.
    void editorWritesOnLostLine()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, status);
        const QString lost = QStringLiteral("与中控的连接已断开，数据没有写入中控！");
        EditorFixture f;
        f.connectModel(9);
        console::TSetup& e = f.editor();
        // The cancelled link writes the panel table.
        e.page<console::ProjectorPage>().CheckBox1->setChecked(true);
        e.page<console::ProjectorPage>().RadioButton62->setChecked(true);
        e.page<console::TvTablePage>().Edit7->setText(QStringLiteral("48.25"));
        // Any range dialog a button opens is answered with rows 1..1 and confirmed, so the write
        // proceeds as far as the line check.
        f.dialogs.whileModal = [](QDialog& d) {
            if (auto* dlg = qobject_cast<console::TFormDlg*>(&d)) {
                dlg->SpinEdit1->setValue(1);
                dlg->SpinEdit2->setValue(1);
                dlg->Button1->click();
            }
        };
        f.port.loseLine();
        f.press(button.constData(), 0);
        QVERIFY(f.port.written().isEmpty());
        if (status.isEmpty()) {
            QCOMPARE(f.dialogs.messages(), QStringList{lost});
        } else {
            QVERIFY(f.dialogs.messages().isEmpty());
            QCOMPARE(e.Label3r->text(), status);
        }
    }

    // The line lost during a write: the frames after it are not sent, and the
    // message says the line is lost.
    void editorWriteLostDuring()
    {
        // The line is dropped when step 2 is reported, which comes after the second frame went
        // out. Exactly two payloads are sent and the rest are withheld, and a single message tells
        // that the line is lost.
        EditorFixture f;
        f.connectModel(9);
        QObject::connect(&f.editor().writer(), &console::WriteSequencer::progress,
                         [&](int step, int) {
                             if (step == 2)
                                 f.port.loseLine();
                         });
        f.press("Button15", 0);
        QCOMPARE(f.sentPayloads().size(), 2);
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral("与中控的连接已断开，数据没有写入中控！")});
    }

    // ---- read-chain table ------------------------------------------------

    // Rows of a later tab: added once, listed with their owner, gone with it.
    void readChainRowsOfAnOwner()
    {
        ConsoleFixture f;
        QVERIFY(f.port.open(QStringLiteral("fake1"), 2400).ok);
        auto owner = std::make_unique<QObject>();
        // The table registers its rows under the owner's name "Later". 16 and 203 appear in the
        // received frames as 10 and CB, and the follow-up request {16, 200, 0} goes out as 10 C8
        // 00.
        console::ReadChainTable table(f.link, owner.get(), QStringLiteral("Later"));
        QStringList decoded;
        table.add({16, 203, QStringLiteral("x"), [](const busframe::AnswerView&) { return true; },
                   6, [&](const busframe::AnswerView& a) { decoded << QString::number(a.data(1)); },
                   [](const busframe::AnswerView& a) {
                       // A first data byte of 1 asks for the next request. Any other value ends
                       // the chain, which emits one "done" status.
                       return a.data(0) == 1 ? console::NextRequest::request({16, 200, 0})
                                             : console::NextRequest::complete();
                   }});
        QStringList statuses;
        QObject::connect(&f.link, &console::ConsoleLink::editorStatus,
                         [&](const QString& t) { statuses << t; });
        // data(0) is 1, so the chain sends its follow-up frame, and data(1), 07, is decoded as
        // "7".
        f.receive(hex("FE 10 01 CB 01 07"));
        QCOMPARE(port(f), QStringList{"FE 01 10 C8 00 D9 FF"});
        f.receive(hex("FE 10 01 CB 02")); // too short: neither decoded nor followed
        // data(0) is 2, so 9 is decoded and the chain completes, with no further frame.
        f.receive(hex("FE 10 01 CB 02 09"));
        QCOMPARE(decoded, (QStringList{"7", "9"}));
        QCOMPARE(statuses, QStringList{kDone});
        // Counts the dispatcher rows owned by "Later". There is one after add(), and destroying
        // the owner QObject removes it.
        const auto rowsOf = [&] {
            int n = 0;
            for (const auto& r : f.link.dispatcher().rows())
                n += r.owner == QLatin1String("Later");
            return n;
        };
        QCOMPARE(rowsOf(), 1);
        owner.reset();
        QCOMPARE(rowsOf(), 0);
    }

    // Pictures of the tabs built so far, model 10 (every delay port shown).
    void screenshot()
    {
        // The test is skipped unless SCREENSHOT_DIR is set. Tabs 0, 1, 2, 3 and 13 are saved as
        // editor_tab1, 2, 3, 4 and 14.png.
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set SCREENSHOT_DIR to write pictures of the editor's tabs");
        EditorFixture f;
        f.connectModel(10);
        console::TSetup& e = f.editor();
        e.show();
        for (int tab : {0, 1, 2, 3, 13}) {
            e.PageControl1->setCurrentIndex(tab);
            QVERIFY(e.grab().save(dir + QStringLiteral("/editor_tab%1.png").arg(tab + 1)));
        }
    }

private:
    // Returns the hex of every frame written to the fixture's port, in the order sent.
    static QStringList port(ConsoleFixture& f) { return f.port.writtenHex(); }
};

// QTEST_MAIN supplies main() and runs every private slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestEditorFramework)
#include "tst_editorframework.moc"
