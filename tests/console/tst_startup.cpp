/*
 * Drives the console's main window through start-up, port opening, the handshake and exit, using a
 * ConsoleFixture whose port, clock, dialogs and settings folder the tests script and then inspect.
 * Each slot builds its own fixture and sets the COM number, port failures, peer answers and dialog
 * callbacks before calling start(), or create() then startUp(). It then checks the recorded frames
 * and their clock times, the sleeps and waits, the dialog texts, the state flags, label texts and
 * files on disk. The _data slots supply rows that their partner slots read with QFETCH or QTEST.
 */
#include "consolefixture.h"

#include "console/main/versiondialog.h"

#include <QLabel>
#include <QMenu>
#include <QRandomGenerator>
#include <QtTest>

using testsupport::hex;

namespace
{
// Shown in the failure box and left in Label1; tests compare it whole, by startsWith, or with a
// port detail appended after it.
const QString kFailed = QStringLiteral("软件与中控连接失败！");
const QString kConnected = QStringLiteral("电脑与中控连接成功！");
// Written in the spaced upper-case hex form that writtenHex() returns, so it can be compared with
// those strings directly.
const QString kProbe = QStringLiteral("FE 01 14 07 00 1C FF");

// The main window's child windows (menus aside), in creation order.
QStringList childWindowsInOrder(const QWidget& main)
{
    // Reads the same child list that the first test compares against the fixture's window list, so
    // both orders can be checked against each other.
    QStringList names;
    // children() keeps the order in which objects were parented. QMenu popups are windows too, so
    // they are skipped to leave only the forms.
    for (QObject* c : main.children())
        if (c->isWidgetType() && static_cast<QWidget*>(c)->isWindow() && !qobject_cast<QMenu*>(c))
            names << c->objectName();
    return names;
}
} // namespace

// Start-up, port opening, handshake and exit of the console's main window.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void windowsCreatedInOrderBeforeThePort()
    {
        // The peer sees every frame written. It sends no answer, so the handshake fails, but the
        // first call still happens once the probe goes out.
        ConsoleFixture f;
        f.useCom(1);
        QStringList existing;
        // The first frame written is the probe: every window must exist by then.
        f.port.setPeer([&](const QByteArray&) {
            // Only the first frame, the probe, takes the snapshot; later frames find the list
            // filled and leave it alone.
            if (!existing.isEmpty())
                return QList<QByteArray>{};
            for (QWidget* o : f.allWindows())
                existing << (o ? o->objectName() : QStringLiteral("-"));
            return QList<QByteArray>{};
        });
        f.start();
        // Sixteen matches the sixteen rows in windowCaptions_data, which include the main window
        // at index 0.
        QCOMPARE(existing.size(), 16);
        QVERIFY2(!existing.contains(QStringLiteral("-")), qPrintable(existing.join(',')));
        // Creation order: the main window's children after it, in list order.
        QCOMPARE(childWindowsInOrder(*f.form), existing.mid(1));
    }

    // A port that does not open cannot answer: the failure box comes first,
    // before any window exists, and the windows follow in order.
    void failureBoxBeforeTheOtherWindowsWhenNoPortOpens_data()
    {
        QTest::addColumn<int>("com");
        QTest::addColumn<bool>("missing");
        // COM 0 opens nothing; COM 1 with failAll reaches the port but the open fails. Both rows
        // must show the box first.
        QTest::newRow("no port configured") << 0 << false;
        QTest::newRow("port missing") << 1 << true;
    }
    void failureBoxBeforeTheOtherWindowsWhenNoPortOpens()
    {
        QFETCH(int, com);
        QFETCH(bool, missing);
        ConsoleFixture f;
        f.useCom(com);
        f.port.failAll = missing;
        int windowsAtTheBox = -1;
        // The callback runs while the box is up, so it counts the null slots at that exact moment.
        f.dialogs.whileShown = [&](const testsupport::ScriptedDialogs::Shown& shown) {
            if (shown.text.startsWith(kFailed))
                windowsAtTheBox = int(f.allWindows().count(nullptr));
        };
        f.start();
        // All 16 slots are null when the box shows, the main window's slot included.
        QCOMPARE(windowsAtTheBox, 16); // every window is still to come
        QVERIFY(!f.allWindows().contains(nullptr));
        QStringList created;
        for (QWidget* w : f.allWindows().mid(1))
            created << w->objectName();
        QCOMPARE(childWindowsInOrder(*f.form), created);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.form->findChild<QLabel*>(QStringLiteral("Label1"))->text(), kFailed);
    }

    // Every window's caption as the lecturer and installer see it, and the
    // client size where the window has a fixed one.
    void windowCaptions_data()
    {
        QTest::addColumn<int>("index"); // creation order
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size"); // invalid: no fixed size to check
        // The 48 spaces are part of the expected caption, and QTEST compares it character by
        // character.
        const QString ver = QStringLiteral("版本信息") + QString(48, QLatin1Char(' ')) +
                            QStringLiteral("2007-03-12 Ver 1.23");
        const struct {
            const char* name;
            QString caption;
            QSize size;
        } rows[] = {
            {"TForm1", QStringLiteral("多媒体控制系统"), {}},
            {"Tfullscr", QStringLiteral("232码设置向导"), {}},
            {"TSetup", QStringLiteral("设置向导 "), {}},
            {"TFormDlg", QStringLiteral("FormDlg"), {}},
            {"TPinDao", QStringLiteral("频道选定"), {}},
            {"TSetPinDao", QStringLiteral("输入频率"), {}},
            {"TVer", ver, QSize(377, 237)},
            {"TForm8", QStringLiteral("口令输入"), {}},
            {"TScreenC", QStringLiteral("视频卡设置"), QSize(474, 178)},
            {"TForm10", QStringLiteral("视频监视窗口"), QSize(448, 357)},
            {"TChose", QStringLiteral("自定义设置向导"), {}},
            {"TForm12", QStringLiteral("自动搜台"), {}},
            {"TForm13", QStringLiteral("固定模块设置向导"), {}},
            {"TMoyBtNa", QStringLiteral("按键数据"), {}},
            {"TfrmChoseSetup", QStringLiteral("选择设置项目"), {}},
            {"TfrmTishi", QStringLiteral("提示"), {}},
        };
        // A row's position is its index in allWindows(), so the rows must stay in creation order.
        int index = 0;
        for (const auto& r : rows)
            QTest::newRow(r.name) << index++ << r.caption << r.size;
    }
    void windowCaptions()
    {
        QFETCH(int, index);
        QFETCH(QSize, size);
        ConsoleFixture f;
        f.start();
        // value() returns nullptr for an index past the end, so a short list fails the QVERIFY
        // instead of crashing.
        QWidget* w = f.allWindows().value(index);
        QVERIFY(w);
        QTEST(w->windowTitle(), "caption");
        if (index == 0) { // the main window: minimise and close boxes only
            QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
            QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        }
        // A default QSize is invalid, which skips the fixed-size check; a fixed window must report
        // equal size, minimum and maximum.
        if (size.isValid()) {
            QCOMPARE(w->size(), size);
            QCOMPARE(w->minimumSize(), size);
            QCOMPARE(w->maximumSize(), size);
        }
    }

    // The answer table after start-up, as the main window, the version
    // dialog and the parameter editor registered it, in dispatch order.
    void answerTable()
    {
        ConsoleFixture f;
        f.start();
        QStringList rows;
        // The two-argument arg() fills %3 and %4 in one call, so a condition that itself contains
        // a % marker cannot disturb the owner.
        for (const console::DispatchRow& r : f.link.dispatcher().rows())
            rows << QStringLiteral("%1 %2 [%3] %4")
                        .arg(r.module)
                        .arg(r.command)
                        .arg(r.condition, r.owner);
        QCOMPARE(rows, (QStringList{
                           "-1 7 [not HandshakePending] TVer",
                           "20 7 [HandshakePending] ConsoleLink",
                           "20 28 [] ConsoleLink",
                           "20 75 [data byte 0 (port) <= 10] TSetup",
                           "20 77 [data byte 0 (port) <= 10] TSetup",
                           "20 92 [] TSetup",
                           "20 20 [not SecurityFirmware] TSetup",
                           "20 22 [not SecurityFirmware] TSetup",
                           "20 85 [] TSetup",
                           "20 87 [] TSetup",
                           "20 18 [a backup runs and the block is the one asked for] TSetup",
                           "20 0 [a restore runs and data byte 0 = 0] TSetup",
                           "20 20 [SecurityFirmware] TSetup",
                           "20 22 [SecurityFirmware] TSetup",
                           "20 90 [] TSetup",
                           "20 12 [] TSetup",
                           "2 181 [data bytes 2, 3 = 76, 116] ConsoleLink",
                           "2 177 [a panel backup runs] TSetup",
                           "2 173 [a panel backup runs] TSetup",
                           "2 175 [a panel backup runs] TSetup",
                           "2 161 [] TSetup",
                           "2 163 [] TSetup",
                           "2 167 [] TSetup",
                           "2 169 [] TSetup",
                           "2 171 [] TSetup",
                           "2 183 [] TSetup",
                           "2 165 [] TSetup",
                           // Each panel page registers its own pair; the pair's
                           // conditions never both hold, so one answer meets one row.
                           "2 173 [AluPanel] TSetup",
                           "2 173 [!AluPanel] TSetup",
                           "2 177 [AluPanel] TSetup",
                           "2 177 [!AluPanel] TSetup",
                           "2 175 [] TSetup",
                           "17 55 [] TSetup",
                           "17 59 [] TSetup",
                           "17 61 [] TSetup",
                           "21 97 [] TForm1",
                           "21 101 [] TForm1",
                           "21 110 [] TSetup",
                           "16 47 [] TSetup",
                           "16 45 [] TSetup",
                           "16 39 [] TSetup",
                           "16 41 [] TSetup",
                           "16 43 [] TSetup",
                           "16 197 [] TSetup",
                           "16 193 [] TSetup",
                           "16 200 [] TSetup",
                           "16 203 [] TSetup",
                           "16 0 [reply flag 1, a learning state] TSetup",
                           "16 36 [reply flag 1, a learning state] TSetup",
                           "16 29 [] TSetup",
                           "16 25 [] TForm10",
                       }));
    }

    // With no Info.ini there is no COM number, so no open is tried and nothing is written. The
    // handshake stays pending, and Info.ini is not created by start-up.
    void freshFolder()
    {
        ConsoleFixture f;
        f.start();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("多媒体控制系统"));
        QCOMPARE(f.port.openCalls(), 0);
        QCOMPARE(f.dialogs.messages(), QStringList{kFailed});
        QCOMPARE(f.form->Label1->text(), kFailed);
        QVERIFY(f.port.written().isEmpty());
        QVERIFY(!f.state.Connected);
        QVERIFY(f.state.HandshakePending);
        QVERIFY(!QFile::exists(f.path("Info.ini")));
        QVERIFY(f.form->Button1->isHidden());
        QVERIFY(f.form->GB1->isHidden());
    }

    // The braces end the IniFile before create() reads the same path. create() builds the windows
    // without starting the port.
    void settingsRead()
    {
        ConsoleFixture f;
        {
            platform::IniFile ini(f.path("Info.ini"));
            ini.writeString("Option", "Title", QStringLiteral("三楼阶梯教室"));
            ini.writeString("Option", "HelpFile", QStringLiteral("说明.html"));
            ini.writeInteger("Video", "dev", 2);
            ini.writeInteger("Video", "format", 4);
            ini.writeInteger("Video", "MixDevF", 1);
        }
        f.create();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("三楼阶梯教室"));
        QCOMPARE(f.form->HelpFile(), QStringLiteral("说明.html"));
        QCOMPARE(f.state.VideoDev, 2);
        QCOMPARE(f.state.VideoFormat, 4);
        QCOMPARE(f.state.MixDevF, 1);
        // The version dialog takes the caption of the time it was created.
        QCOMPARE(f.form->windows().Ver->Label3->text(), QStringLiteral("三楼阶梯教室"));
    }

    // frames and times list each written frame and the clock time in ms at which it went out.
    // answered lists which probes (1st, 2nd) the peer replies to.
    void handshake_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<int>>("answered");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("security");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QList<qint64>>("times");
        // After a probe is answered, one frame follows 20 ms later and the model request 200 ms
        // after that, as in 150, 170, 370.
        const QStringList after = {kProbe, "FE 01 14 1B 01 31 FF", "FE 01 14 1C 00 31 FF"};
        QTest::newRow("first probe, version 7")
            << hex("FE 14 01 07 07 02 01") << QList<int>{1, 2} << true << true << after
            << QList<qint64>{150, 170, 370};
        // The first probe at 150 goes unanswered, so the second goes out 300 ms later at 450 and
        // the rest shift by the same amount.
        QTest::newRow("second probe only, version 6")
            << hex("FE 14 01 07 06 00 00") << QList<int>{2} << true << false
            << (QStringList{kProbe} + after) << QList<qint64>{150, 450, 470, 670};
        // The security flag is set in the version 7 and 9 rows. It is clear for version 6 and for
        // an answer that stops right after the command.
        QTest::newRow("version 9") << hex("FE 14 01 07 09") << QList<int>{1} << true << true
                                   << after << QList<qint64>{150, 170, 370};
        QTest::newRow("cut short after the command")
            << hex("FE 14 01 07") << QList<int>{1} << true << false << after
            << QList<qint64>{150, 170, 370};
        // The answer table accepts a handshake answer only from module 20 while HandshakePending,
        // so this reply leaves both probes unanswered.
        QTest::newRow("command 7 from module 16 ignored")
            << hex("FE 10 01 07 07 00 00") << QList<int>{1, 2} << false << false
            << QStringList{kProbe, kProbe} << QList<qint64>{150, 450};
        QTest::newRow("silent") << QByteArray() << QList<int>{} << false << false
                                << QStringList{kProbe, kProbe} << QList<qint64>{150, 450};
    }

    void handshake()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<int>, answered);
        QFETCH(bool, connected);
        ConsoleFixture f;
        f.useCom(3);
        // answerProbes makes the peer reply only to the probes numbered in answered.
        f.answerProbes(answer, answered);
        f.start();
        // COM 3 maps to the device name fake3, and with no configured rate the port opens at 2400
        // baud.
        QCOMPARE(f.port.openedDevice(), QStringLiteral("fake3"));
        QCOMPARE(f.port.openedBaud(), 2400);
        QCOMPARE(f.state.Connected, connected);
        QTEST(f.state.SecurityFirmware, "security");
        QTEST(f.port.writtenHex(), "frames");
        QTEST(f.port.writtenTimes(), "times");
        QCOMPARE(f.state.HandshakePending, !connected);
        // The sequence ends with the second wait whether or not it answered.
        QCOMPARE(f.clock.now(), connected && answered.first() == 1 ? 450 : 750);
        if (connected) {
            QCOMPARE(f.form->Label1->text(), kConnected);
            QVERIFY(f.dialogs.messages().isEmpty());
            // The model request follows the presence frame after a plain 200 ms.
            QVERIFY(f.clock.sleeps().contains(200));
        } else {
            QCOMPARE(f.form->Label1->text(), kFailed);
            QCOMPARE(f.dialogs.messages(), QStringList{kFailed});
            QVERIFY(f.port.isOpen()); // a silent port stays open
        }
        // Every row starts with the same two sleeps, 50 then 100 ms, whatever the peer does.
        QCOMPARE(f.clock.sleeps().mid(0, 2), (QList<int>{50, 100}));
    }

    // COM is written back on success only, and the rest of the file survives.
    void comWrittenBack()
    {
        ConsoleFixture f;
        // COM=0003 is read as 3 and written back as COM=3. The comment line and the [Other]
        // section must come back byte for byte.
        f.writeFile("Info.ini",
                    "; lecture hall\r\n[Option]\r\nCOM=0003\r\nTitle=Hall\r\n[Other]\r\nx=1\r\n");
        f.writeFile("ports.ini", "[Ports]\r\nCOM3=fake3\r\n");
        // With answered left at its default, this reply is enough to connect.
        f.answerProbes(hex("FE 14 01 07 07 00 00"));
        f.start();
        QVERIFY(f.state.Connected);
        QCOMPARE(
            f.readFile("Info.ini"),
            QByteArray("; lecture hall\r\n[Option]\r\nCOM=3\r\nTitle=Hall\r\n[Other]\r\nx=1\r\n"));
    }

    void baudRate_data()
    {
        QTest::addColumn<int>("configured");
        QTest::addColumn<int>("expected");
        // A configured rate of 0 means the key is absent, and the port falls back to 2400.
        QTest::newRow("absent") << 0 << 2400;
        QTest::newRow("9600") << 9600 << 9600;
    }
    void baudRate()
    {
        QFETCH(int, configured);
        ConsoleFixture f;
        f.useCom(1, configured);
        f.start();
        QTEST(f.port.openedBaud(), "expected");
    }

    void portCannotOpen()
    {
        ConsoleFixture f;
        f.useCom(2);
        f.port.failAll = true;
        f.start();
        // One open attempt and no retry; with no open port, no probe is written and no probe wait
        // runs, so only the 50 ms sleep is left.
        QCOMPARE(f.port.openCalls(), 1);
        QVERIFY(f.port.written().isEmpty());
        // The box shows the failure text, CRLF, then the port name, the device in full-width
        // parentheses and the open error.
        QCOMPARE(f.dialogs.messages(),
                 QStringList{kFailed + QStringLiteral("\r\nCOM2（fake2）：no such device: fake2")});
        QCOMPARE(f.form->Label1->text(), kFailed);
        QCOMPARE(f.clock.sleeps(), QList<int>{50});
        QCOMPARE(platform::IniFile(f.path("Info.ini")).readInteger("Option", "COM", -1), 2);
    }

    // An answer after the failure message still connects and starts the
    // conversation.
    void lateAnswerConnects()
    {
        ConsoleFixture f;
        f.useCom(1);
        f.start();
        QCOMPARE(f.dialogs.messages(), QStringList{kFailed});
        f.port.clearWritten();
        // inject queues the answer for clock time 500, and advancing the clock delivers it after
        // the failure box has closed.
        f.port.inject(hex("FE 14 01 07 07 01 00"), 500);
        f.clock.advance(600);
        QVERIFY(f.state.Connected);
        QVERIFY(!f.state.HandshakePending);
        QCOMPARE(f.form->Label1->text(), kConnected);
        // Only the two follow-up frames are written, because clearWritten() dropped the probes.
        QCOMPARE(f.port.writtenHex(),
                 (QStringList{"FE 01 14 1B 01 31 FF", "FE 01 14 1C 00 31 FF"}));
        // Afterwards command 7 is a version answer, not a second handshake.
        f.receive(hex("FE 14 01 07 07 01 00"));
        QCOMPARE(f.port.written().size(), 2);
        // The label shows the module and the three data bytes of the answer.
        QCOMPARE(f.form->windows().Ver->Label2->text(), QStringLiteral("20: 7.1.0"));
    }

    // An answer that arrives while the failure box is still open connects the
    // console; closing the box leaves the success text in place.
    void answerWhileFailureBoxIsOpen()
    {
        ConsoleFixture f;
        f.useCom(1);
        // receive() runs inside the modal box, so the connection happens before start() returns.
        f.dialogs.whileShown = [&f](const testsupport::ScriptedDialogs::Shown& box) {
            if (box.text == kFailed)
                f.receive(hex("FE 14 01 07 07 01 00"));
        };
        f.start();
        QCOMPARE(f.dialogs.messages(), QStringList{kFailed});
        QVERIFY(f.state.Connected);
        QCOMPARE(f.form->Label1->text(), kConnected);
    }

    void exit_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void exit()
    {
        QFETCH(bool, yes);
        ConsoleFixture f;
        f.useCom(1);
        f.start();
        // The form is shown so that isVisible() can tell whether the Yes answer hid it.
        f.form->show();
        f.port.clearWritten();
        f.dialogs.clear();
        // The scripted dialogs give this answer to the one question box.
        f.dialogs.answers = {yes};
        // Taken after clearWritten(), so write times are measured from the click.
        const qint64 t0 = f.clock.now();
        f.form->SpeedButton27Click();
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("question"));
        QCOMPARE(f.dialogs.shown[0].text, QStringLiteral("确定退出系统？"));
        QCOMPARE(f.dialogs.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(f.dialogs.shown[0].icon, platform::MessageIcon::Information);
        QCOMPARE(f.form->isVisible(), !yes);
        if (!yes) {
            QVERIFY(f.port.written().isEmpty());
            return;
        }
        // On Yes the same frame is sent twice, 300 ms apart.
        QCOMPARE(f.port.writtenHex(),
                 (QStringList{"FE 01 14 1B 03 33 FF", "FE 01 14 1B 03 33 FF"}));
        QCOMPARE(f.port.writtenTimes(), (QList<qint64>{t0, t0 + 300}));
        // Answers are handled in between: a delay, not a plain sleep.
        const auto waits = f.clock.waits();
        // A plain sleep would block incoming answers, so the 300 ms must be recorded as a wait
        // with plain false, starting at t0.
        QVERIFY(std::any_of(waits.begin(), waits.end(),
                            [&](const auto& w) { return w.at == t0 && w.ms == 300 && !w.plain; }));
    }

    // A settings file of garbage: defaults everywhere and the file untouched.
    void garbageInfoIni()
    {
        ConsoleFixture f;
        QByteArray junk;
        // The fixed seed makes the junk bytes the same on every run.
        QRandomGenerator gen(11);
        for (int i = 0; i < 4096; ++i)
            junk.append(static_cast<char>(gen.bounded(256)));
        // COM=abc is not a number, and 200000 nines overflow any integer. Both must leave the
        // defaults in place.
        junk += "\r\n[Option]\r\nCOM=abc\r\nBaudRate=" + QByteArray(200000, '9') + "\r\n";
        junk += "[Video]\r\ndev=\xff\xfe\r\nformat=-\r\n";
        f.writeFile("Info.ini", junk);
        f.create();
        // create() then startUp() splits start-up so the settings are read before the port step
        // runs.
        f.form->startUp();
        // COM falls back to 0, so no open is tried. VideoDev falls back to 0 and VideoFormat to 1.
        QCOMPARE(f.state.ComNumber, 0);
        QCOMPARE(f.port.openCalls(), 0);
        QCOMPARE(f.state.VideoDev, 0);
        QCOMPARE(f.state.VideoFormat, 1);
        QCOMPARE(f.dialogs.messages(), QStringList{kFailed});
        // With no port opened, COM is not written back, and the junk file stays byte for byte.
        QCOMPARE(f.readFile("Info.ini"), junk);
    }

    // A database file of garbage is silent; the main buttons simply stay away.
    void garbageDatabase()
    {
        ConsoleFixture f;
        QDir().mkpath(f.path("Data"));
        // The file starts with the SQLite header text, but the rest is filler, so it cannot be
        // read as a database.
        const QByteArray junk = QByteArray("SQLite format 3") + QByteArray(5000, '\xAB');
        f.writeFile("Data/Sysdata.db", junk);
        f.useCom(1);
        f.start();
        QCOMPARE(f.dialogs.messages(), QStringList{kFailed}); // the port, nothing else
        // A reply with command 0x1C carries model code 9 and is accepted even though the database
        // could not be read.
        f.receive(hex("FE 14 01 1C 00 00 00 09 00 00 00"));
        QCOMPARE(f.state.modelCode, 9);
        // Main buttons 1 to 11 all stay hidden when no data could be loaded.
        for (int d = 1; d <= 11; ++d)
            QVERIFY(f.form->panels()->mainButton(d)->isHidden());
        QCOMPARE(f.readFile("Data/Sysdata.db"), junk);
    }
};

// QTEST_MAIN builds the application object and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
