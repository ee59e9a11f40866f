/*
 * These tests drive the console's main window through ConsoleFixture after the handshake. A test
 * feeds controller chunks with f.receive or presses the window's buttons, then checks the fixture
 * state, the widgets, the frames written to the fake port, Info.ini and the virtual clock's waits.
 * seedModel9 fills the command database for model 9, and kModel9 is the answer that selects that
 * model. Most button tests therefore need the order makeDatabase, startConnected, then receiving
 * kModel9 before clicking. The model answer also sends kPanelRequest and starts Timer1, which
 * repeats that request until a panel answer arrives or the retries run out.
 */
#include "console/video/viewers.h"
#include "consolefixture.h"

#include <QtTest>

using testsupport::hex;

namespace
{
// Going by the modelAnswer rows, this answer sets model 9 with the digital edition and the TV
// module both set to 1.
const QByteArray kModel9 = hex("FE 14 01 1C 00 00 00 09 00 00 05");
// Written once after a model answer and again on each Timer1 tick until the panel answers.
const QString kPanelRequest = QStringLiteral("FE 01 02 B5 00 B8 FF");
} // namespace

// The main window after the handshake: answers, model adaptation, room buttons.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Main-button rows of model 9 (digital, TV) with a few devices hidden.
    static void seedModel9(ConsoleFixture& f)
    {
        // The row with 0 in the seventh argument is hidden: main buttons 4 and 9 and sub-button 36
        // stay hidden outside settings mode. The last field of each command is the delay after it,
        // which is why sub-button 33's two commands wait 250 and then 0.
        f.makeDatabase();
        const char* names[] = {"影碟机", "电视",   "展示台", "录音机",   "外接AV", "电脑",
                               "笔记本", "投影机", "环境",   "视频监视", "音量"};
        // Each main button d sends one command {17, 50, d, 0}. For d = 1 that is the frame FE 01
        // 11 32 01 … that mainButtonsAndPage expects.
        for (int d = 1; d <= 11; ++d)
            f.addRow(9, 0, d, 1, 1, QString::fromUtf8(names[d - 1]), d == 4 || d == 9 ? 0 : 1,
                     {{17, 50, d, 0}});
        f.addRow(9, 2, 41, 1, 1, QStringLiteral("停止"), 1, {{16, 30, 4, 0}});
        f.addRow(9, 2, 34, 1, 1, QStringLiteral("快退"), 1, {{16, 30, 1, 0}});
        f.addRow(9, 10, 39, 1, 1, QStringLiteral("上一首"), 1);
        f.addRow(9, 10, 41, 1, 1, QStringLiteral("停止"), 1, {{16, 22, 1, 0}});
        f.addRow(9, 10, 42, 1, 1, QStringLiteral("出盒"), 1);
        f.addRow(9, 1, 33, 1, 1, QStringLiteral("电源"), 1, {{16, 200, 1, 250}, {16, 201, 2, 0}});
        f.addRow(9, 1, 36, 1, 1, QStringLiteral("播放"), 0);
    }

private slots:
    // The volume answers and the slider protocol.
    void volumeChunks_data()
    {
        // Columns: an incoming chunk, whether the user moved the mic slider first, the sliders'
        // values afterwards and every frame written.
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("userMovedMic");
        QTest::addColumn<int>("vol");
        QTest::addColumn<int>("mic");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("master to 20")
            << hex("FE 15 01 61 14 00") << false << 20 << 0 << QStringList{"FE 01 15 60 14 8A FF"};
        QTest::newRow("mic to 7, marker 0")
            << hex("FE 15 00 65 07") << false << 0 << 7 << QStringList{"FE 01 15 64 07 81 FF"};
        // C8 is 200, above the sliders' range, so the level stops at 31 and the frame written
        // carries 1F.
        QTest::newRow("above 31 is 31")
            << hex("FE 15 01 61 C8") << false << 31 << 0 << QStringList{"FE 01 15 60 1F 95 FF"};
        QTest::newRow("same level sends nothing")
            << hex("FE 15 01 61 00") << false << 0 << 0 << QStringList{};
        // After the user's mic move, the master level in the answer is ignored. The one frame is
        // the one the move itself wrote.
        QTest::newRow("after a user move: skipped")
            << hex("FE 15 01 61 14") << true << 0 << 5 << QStringList{"FE 01 15 64 05 7F FF"};
        QTest::newRow("marker 2 rejected")
            << hex("FE 15 02 61 14") << false << 0 << 0 << QStringList{};
        QTest::newRow("module 28 ignored")
            << hex("FE 1C 01 61 05") << false << 0 << 0 << QStringList{};
        // A chunk that does not start with FE is dropped whole.
        QTest::newRow("leading zero dropped")
            << hex("00 FE 15 01 61 14") << false << 0 << 0 << QStringList{};
    }

    void volumeChunks()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(bool, userMovedMic);
        ConsoleFixture f;
        f.startConnected();
        // This move writes its own frame before the chunk arrives, which is the frame in the
        // "skipped" row.
        if (userMovedMic)
            f.form->TrackBarMic->setValue(5);
        f.receive(chunk);
        QTEST(f.form->TrackBarVol->value(), "vol");
        QTEST(f.form->TrackBarMic->value(), "mic");
        QTEST(f.port.writtenHex(), "frames");
        // Incoming levels never leave a set pending, whereas moves by the user do, as sliderDrag
        // shows.
        QVERIFY(!f.state.VolumeSetPending);
    }

    void sliderDrag()
    {
        ConsoleFixture f;
        f.startConnected();
        f.form->TrackBarVol->setValue(10);
        // The frame from the first move is dropped, so only the 11 and 12 moves are compared.
        // Label2 shows the last frame sent, with a trailing space.
        f.port.clearWritten();
        f.form->TrackBarVol->setValue(11);
        f.form->TrackBarVol->setValue(12);
        QCOMPARE(f.port.writtenHex(),
                 (QStringList{"FE 01 15 60 0B 81 FF", "FE 01 15 60 0C 82 FF"}));
        QVERIFY(f.state.VolumeSetPending);
        QCOMPARE(f.form->Label2->text(), QStringLiteral("发出指令：FE 01 15 60 0C 82 FF "));
    }

    // Not-an-answer chunks clear the editor's status only while it is open
    // and only when byte 2 is not 2.
    void editorStatusCleared_data()
    {
        // A cleared status is an editorStatus signal carrying an empty string.
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("marker 2, open") << hex("FE 15 02 61 14") << true << false;
        QTest::newRow("marker 3, open") << hex("FE 15 03 61 14") << true << true;
        QTest::newRow("no FE, open") << hex("00 FE 15 01 61") << true << true;
        QTest::newRow("marker 3, closed") << hex("FE 15 03 61 14") << false << false;
        QTest::newRow("an answer, open") << hex("FE 15 01 61 14") << true << false;
    }
    void editorStatusCleared()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(bool, open);
        ConsoleFixture f;
        QStringList status;
        // The connection is made before startConnected, so emissions during start would be counted
        // too; the expected lists show there are none.
        QObject::connect(&f.link, &console::ConsoleLink::editorStatus,
                         [&](const QString& t) { status << t; });
        f.startConnected();
        f.state.SetupOpen = open;
        f.receive(chunk);
        QFETCH(bool, cleared);
        QCOMPARE(status, cleared ? QStringList{QString()} : QStringList{});
    }

    // picture is the write-protect picture's index, -1 when the Tolva row hides it. The "unknown"
    // row leaves the codes at 0 and the labels with only their prefixes.
    void modelAnswer_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("conxh");
        QTest::addColumn<int>("shuma");
        QTest::addColumn<int>("tv");
        QTest::addColumn<bool>("slidersShown");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("picture");
        QTest::newRow("9 digital tv, open") << kModel9 << 9 << 1 << 1 << true << "型号: 900"
                                            << "产品类别:数码电视中控" << 0;
        QTest::newRow("1 Brenik, closed")
            << hex("FE 14 01 1C FF 00 00 01 01 00") << 1 << 0 << 0 << true << "型号: 110"
            << "产品类别:Brenik 中控" << 1;
        QTest::newRow("1 Tolva hides sliders")
            << hex("FE 14 01 1C 07 00 00 01 00 00") << 1 << 0 << 0 << false << "型号: 100"
            << "产品类别:Tolva 中控" << -1;
        QTest::newRow("Lumet") << hex("FE 14 01 1C 00 00 00 00 06 00") << 16 << 0 << 0 << true
                               << "型号: 060"
                               << "产品类别: 微型中控 Lumet" << 0;
        QTest::newRow("1 2 0 unknown")
            << hex("FE 14 01 1C 00 00 00 01 02 00") << 0 << 0 << 0 << true << "型号:"
            << "产品类别:" << 0;
    }

    void modelAnswer()
    {
        QFETCH(QByteArray, chunk);
        ConsoleFixture f;
        int adapted = 0;
        QObject::connect(&f.link, &console::ConsoleLink::modelAdapted, [&] { ++adapted; });
        f.startConnected();
        f.form->show();
        f.receive(chunk);
        QTEST(f.state.modelCode, "conxh");
        QTEST(f.state.digitalEdition, "shuma");
        QTEST(f.state.tvModule, "tv");
        QTEST(!f.form->TrackBarVol->isHidden(), "slidersShown");
        // The mic slider and Label3 and Label4 are shown or hidden together with the volume
        // slider.
        QCOMPARE(!f.form->TrackBarMic->isHidden(), !f.form->TrackBarVol->isHidden());
        QCOMPARE(!f.form->Label3->isHidden(), !f.form->TrackBarVol->isHidden());
        QCOMPARE(!f.form->Label4->isHidden(), !f.form->TrackBarVol->isHidden());
        QTEST(f.form->windows().Ver->Label5->text(), "model");
        QTEST(f.form->windows().Ver->Label6->text(), "product");
        QTEST(f.form->writeProtectPicture(), "picture");
        QCOMPARE(f.form->windowTitle(), QStringLiteral("多媒体中央控制系统"));
        // modelAdapted is emitted exactly once for a single answer.
        QCOMPARE(adapted, 1);
        // The -1 default tells a missing key apart from a written 0. Each of the three values must
        // be in the Control section.
        const platform::IniFile ini(f.path("Info.ini"));
        QCOMPARE(ini.readInteger("Control", "ConXH", -1), f.state.modelCode);
        QCOMPARE(ini.readInteger("Control", "ShumaInt", -1), f.state.digitalEdition);
        QCOMPARE(ini.readInteger("Control", "TVInt", -1), f.state.tvModule);
        // The only frame written is the panel request, and Timer1 is left running to repeat it.
        QCOMPARE(f.port.writtenHex(), QStringList{kPanelRequest});
        QVERIFY(f.form->Timer1->isActive());
    }

    // A repeated answer shows the product once; an unknown one keeps the
    // model and still writes it to Info.ini.
    void repeatedAndUnknownModel()
    {
        ConsoleFixture f;
        f.startConnected();
        // A repeated answer leaves the product label as it was. A later answer naming no known
        // model keeps modelCode 9 and TV module 1, and writes 9 to Info.ini again.
        f.receive(kModel9);
        f.receive(kModel9);
        QCOMPARE(f.form->windows().Ver->Label6->text(), QStringLiteral("产品类别:数码电视中控"));
        f.receive(hex("FE 14 01 1C 00 00 00 01 02 00"));
        QCOMPARE(f.state.modelCode, 9);
        QCOMPARE(f.state.tvModule, 1);
        QCOMPARE(platform::IniFile(f.path("Info.ini")).readInteger("Control", "ConXH", -1), 9);
        QCOMPARE(f.form->windows().Ver->Label6->text(), QStringLiteral("产品类别:数码电视中控"));
    }

    void panelRequestRetries()
    {
        ConsoleFixture f;
        f.startConnected();
        f.receive(kModel9);
        // The first request came from the model answer, so three requests in all means the ticks
        // added two. The timer then stopped itself within four ticks.
        for (int tick = 0; tick < 4; ++tick)
            if (f.form->Timer1->isActive())
                f.form->Timer1Timer();
        QCOMPARE(f.port.writtenHex(), (QStringList{kPanelRequest, kPanelRequest, kPanelRequest}));
        QVERIFY(!f.form->Timer1->isActive());
        // With no panel answer, FirstPanelInfo stays set and the volume is never read, so it stays
        // 0.
        QVERIFY(f.state.FirstPanelInfo);
        QCOMPARE(f.form->TrackBarVol->value(), 0);

        // An answer after the last request (a panel read of the editor, say)
        // is still the first one: the volume levels are read then.
        f.port.clearWritten();
        // A late answer still counts as the first: it clears FirstPanelInfo and sends the two
        // volume reads, master then mic.
        f.receive(hex("FE 02 01 B5 00 00 4C 74 00 01 06"));
        QVERIFY(!f.state.FirstPanelInfo);
        QVERIFY(f.state.PanelInfoSeen);
        QCOMPARE(f.port.writtenHex(),
                 (QStringList{"FE 01 15 61 00 77 FF", "FE 01 15 65 00 7B FF"}));
    }

    // "handled" means the chunk was taken as a panel answer. The "no markers" chunk differs from
    // the aluminium 48 chunk only in the byte before the material, so it is not taken: Timer1
    // keeps running and nothing is written.
    void panelInfo_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("alu");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("big"); // seven device keys (unchanged from true when unknown)
        QTest::newRow("aluminium 48") << hex("FE 02 01 B5 00 00 4C 74 01 04 08") << true << true
                                      << "面板类别: 铝 48键面板" << true;
        QTest::newRow("aluminium 14") << hex("FE 02 01 B5 00 00 4C 74 01 01 04") << true << true
                                      << "面板类别: 铝 14键面板" << true;
        QTest::newRow("standard 16") << hex("FE 02 01 B5 00 00 4C 74 00 01 06") << true << false
                                     << "面板类别: 16键面板" << false;
        QTest::newRow("standard 47") << hex("FE 02 01 B5 00 00 4C 74 00 04 07") << true << false
                                     << "面板类别: 47键面板" << true;
        QTest::newRow("standard 48") << hex("FE 02 01 B5 00 00 4C 74 00 04 08") << true << false
                                     << "面板类别: 48键面板" << true;
        QTest::newRow("standard 49") << hex("FE 02 01 B5 00 00 4C 74 00 04 09") << true << false
                                     << "面板类别: 49键面板" << false;
        // An unknown material keeps only the label's prefix and leaves the flags at their
        // defaults.
        QTest::newRow("material 5")
            << hex("FE 02 01 B5 00 00 4C 74 05 01 06") << true << false << "面板类别:" << true;
        QTest::newRow("no markers")
            << hex("FE 02 01 B5 00 00 4C 00 01 04 08") << false << false << "面板类别:" << true;
    }

    void panelInfo()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(bool, handled);
        ConsoleFixture f;
        QStringList status;
        QList<bool> firsts;
        QObject::connect(&f.link, &console::ConsoleLink::editorStatus,
                         [&](const QString& t) { status << t; });
        QObject::connect(&f.link, &console::ConsoleLink::panelInfoReported,
                         [&](const QByteArray&, bool first) { firsts << first; });
        f.startConnected();
        f.receive(kModel9);
        // Writes and recorded waits from the model answer are cleared, so only what this chunk
        // causes is measured, including the 500 ms between the two reads.
        f.port.clearWritten();
        f.clock.clearWaits();
        f.receive(chunk);
        QTEST(f.state.AluPanel, "alu");
        QTEST(f.state.BigPanel, "big");
        QTEST(f.form->windows().Ver->Label7->text(), "label");
        QCOMPARE(f.form->Timer1->isActive(), !handled);
        QCOMPARE(f.state.PanelInfoSeen, handled);
        if (!handled) {
            QVERIFY(f.port.written().isEmpty());
            QVERIFY(status.isEmpty());
            return;
        }
        // First answer: the two volume reads 500 ms apart, then the read ends.
        QCOMPARE(f.port.writtenHex(),
                 (QStringList{"FE 01 15 61 00 77 FF", "FE 01 15 65 00 7B FF"}));
        QCOMPARE(f.port.writtenTimes()[1] - f.port.writtenTimes()[0], 500);
        QCOMPARE(status, QStringList{QStringLiteral("读完成！")});
        QVERIFY(!f.state.FirstPanelInfo);
        // A later answer reads no volumes but still ends a read.
        f.port.clearWritten();
        // These two lines make it look as if a read were under way. The second answer ends it by
        // clearing ReadPending, zeroing ReadTicks and posting "读完成！" a second time, without
        // reading the volume again.
        f.state.ReadPending = true;
        f.state.ReadTicks = 4;
        f.receive(chunk);
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(status.size(), 2);
        QVERIFY(!f.state.ReadPending);
        QCOMPARE(f.state.ReadTicks, 0);
        // panelInfoReported tells the first answer from later ones through its bool.
        QCOMPARE(firsts, (QList<bool>{true, false}));
    }

    // Building the windows and the start open no command database: the
    // buttons open it when they first read their rows.
    void commandDatabaseOpensWhenTheButtonsFirstReadRows()
    {
        ConsoleFixture f;
        seedModel9(f);
        f.startConnected();
        // No SQL connection exists after start; the model answer makes the buttons read their
        // rows, which opens exactly one.
        QVERIFY2(QSqlDatabase::connectionNames().isEmpty(),
                 qPrintable(QSqlDatabase::connectionNames().join(QLatin1Char(','))));
        f.receive(kModel9);
        QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
        QVERIFY(!f.form->panels()->mainButton(1)->isHidden());
    }

    // Main buttons appear packed from the model's rows; a click shows its page
    // and sends its commands.
    void mainButtonsAndPage()
    {
        ConsoleFixture f;
        seedModel9(f);
        f.startConnected();
        f.form->show();
        f.receive(kModel9);
        auto* panels = f.form->panels();
        // Hidden rows take no slot: button 5 follows 1, 2 and 3, so its y is 16 plus three steps
        // of 49.
        QVERIFY(panels->mainButton(4)->isHidden());
        QVERIFY(panels->mainButton(9)->isHidden());
        QCOMPARE(panels->mainButton(5)->y(), 16 + 3 * 49);
        QCOMPARE(panels->mainButton(10)->y(), 16 + 1 * 45);
        f.port.clearWritten();
        QTest::mouseClick(panels->mainButton(1), Qt::LeftButton);
        // A main-button click records the device, shows GB1 titled with the row's name, shows only
        // the visible sub-buttons of the page and sends the button's one command.
        QCOMPARE(f.state.CurrentDevice, 1);
        QVERIFY(f.form->GB1->isVisible());
        QCOMPARE(f.form->GB1->title(), QStringLiteral("影碟机"));
        QVERIFY(panels->subButton(33)->isVisible());
        QVERIFY(panels->subButton(36)->isHidden());
        QCOMPARE(panels->SpeedButton9->font().pointSize(), 14);
        QCOMPARE(f.form->windows().Form10->Label1->text(), QStringLiteral("影碟机信号"));
        QCOMPARE(f.port.writtenHex(), QStringList{"FE 01 11 32 01 45 FF"});
        // Sub-button: both commands, each followed by its own delay.
        f.port.clearWritten();
        f.clock.clearWaits();
        QTest::mouseClick(panels->subButton(33), Qt::LeftButton);
        QCOMPARE(f.port.writtenHex(),
                 (QStringList{"FE 01 10 C8 01 DA FF", "FE 01 10 C9 02 DC FF"}));
        QCOMPARE(f.clock.sleeps(), (QList<int>{250, 0}));
    }

    // TV page actions open their windows first; the record follows.
    void tvAndVideoPages_data()
    {
        QTest::addColumn<int>("tv");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("modal");
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("TV channel")
            << 1 << 2 << 41 << "PinDao" << QStringList{} << QStringList{"FE 01 10 1E 04 33 FF"};
        QTest::newRow("TV scan") << 1 << 2 << 34 << "Form12" << QStringList{}
                                 << QStringList{"FE 01 10 1E 01 30 FF"};
        QTest::newRow("VCR stop, no TV")
            << 0 << 2 << 41 << "" << QStringList{} << QStringList{"FE 01 10 1E 04 33 FF"};
        // The viewers' names on this platform: "VistrelP.exe" on Windows, "VistrelP" here.
        QTest::newRow("video viewer P")
            << 1 << 10 << 41 << "" << QStringList{console::viewerFileName(console::Viewer::P)}
            << QStringList{"FE 01 10 16 01 28 FF"};
        QTest::newRow("video viewer N")
            << 1 << 10 << 42 << "" << QStringList{console::viewerFileName(console::Viewer::N)}
            << QStringList{"FE 01 10 15 6A 90 FF"};
        QTest::newRow("video settings")
            << 1 << 10 << 36 << "ScreenC" << QStringList{} << QStringList{};
    }

    void tvAndVideoPages()
    {
        QFETCH(int, tv);
        QFETCH(int, page);
        QFETCH(int, button);
        ConsoleFixture f;
        seedModel9(f);
        f.addRow(9, 2, 41, 1, 0, QStringLiteral("停止"), 1, {{16, 30, 4, 0}});
        f.startConnected();
        f.receive(kModel9);
        // The TV module and page are set directly, so SubButtonClick acts on that page without a
        // main-button click.
        f.state.tvModule = tv;
        f.state.CurrentDevice = page;
        f.port.clearWritten();
        QStringList order;
        // Called while a dialog is modal. It records the dialog's name and how many frames were
        // already written, so "with 0 frames" proves the window opens before anything is sent.
        f.dialogs.whileModal = [&](QDialog& d) {
            order << d.objectName() +
                         QStringLiteral(" with %1 frames").arg(f.port.written().size());
        };
        f.form->SubButtonClick(button);
        QFETCH(QString, modal);
        QCOMPARE(order, modal.isEmpty() ? QStringList{} : QStringList{modal + " with 0 frames"});
        QStringList programs;
        for (const QString& p : f.shell.programs)
            programs << QFileInfo(p).fileName();
        QTEST(programs, "programs");
        QTEST(f.port.writtenHex(), "frames");
        if (!programs.isEmpty())
            QCOMPARE(f.shell.programs.first(), f.state.ExeDir + programs.first());
    }

    void fixedButtons()
    {
        ConsoleFixture f;
        f.writeFile("Info.ini", "[Option]\r\nCOM=1\r\nHelpFile=guide.html\r\n");
        f.writeFile("ports.ini", "[Ports]\r\nCOM1=fake1\r\n");
        f.answerProbes(hex("FE 14 01 07 07 02 01"), {1});
        f.start();
        // Handshake frames are dropped, so only the two fixed buttons' frames are compared.
        f.port.clearWritten();
        f.form->SpeedButton24Click();
        f.form->enterSettingsMode();
        f.form->SpeedButton25Click();
        QCOMPARE(f.port.writtenHex(),
                 (QStringList{"FE 01 14 52 01 68 FF", "FE 01 14 53 01 69 FF"}));
        // Settings mode shows Button1, hides SpeedButton38 and sets Label1. Button1Click leaves
        // the mode and undoes all three, and it also hides GB1.
        QVERIFY(!f.form->Button1->isHidden());
        QVERIFY(f.form->SpeedButton38->isHidden());
        QCOMPARE(f.form->Label1->text(), QStringLiteral("您正在进行软件参数设置！"));
        f.form->Button1Click();
        QVERIFY(f.form->Button1->isHidden());
        QVERIFY(!f.form->SpeedButton38->isHidden());
        QVERIFY(f.form->Label1->text().isEmpty());
        QVERIFY(f.form->GB1->isHidden());

        // The help button covers three outcomes: a missing file gives a message and no open, a
        // present file is opened by the shell under ExeDir, and a failed shell open gives a second
        // message.
        f.form->SpeedButton22Click(); // the document is not there: say so, open nothing
        QVERIFY(f.shell.documents.isEmpty());
        QVERIFY(f.dialogs.messages().last().startsWith(QStringLiteral("找不到帮助文档")));
        f.writeFile("Help/guide.html", "<html></html>");
        f.form->SpeedButton22Click();
        QCOMPARE(f.shell.documents, QStringList{f.state.ExeDir + "Help/guide.html"});
        f.shell.result = false; // the shell could not open it
        f.form->SpeedButton22Click();
        QVERIFY(f.dialogs.messages().last().startsWith(QStringLiteral("打开帮助文档出错")));
        f.form->SpeedButton38Click();
        f.form->N1->trigger();
        // The two calls above opened two modal windows, the first of them Ver.
        QCOMPARE(f.modals.size(), 2);
        QCOMPARE(f.modals[0], f.form->windows().Ver);
        f.form->show();
        f.form->SpeedButton23Click();
        QVERIFY(f.form->windows().frmChoseSetup->isVisible());
        QCOMPARE(f.form->toolTip(),
                 QStringLiteral(
                     "若主窗体的左下角出现一个红色的锁的图标，表示中控的\"写保护\"已打开！！！"));
    }

    // In settings mode a main button opens the editor and sends nothing.
    void settingsModeOpensEditor()
    {
        ConsoleFixture f;
        seedModel9(f);
        f.startConnected();
        f.receive(kModel9);
        f.form->show();
        f.form->enterSettingsMode();
        auto* panels = f.form->panels();
        // Settings mode shows hidden rows for editing. A main button then opens MoyBtNa,
        // sub-button 36 becomes visible, and a sub-button click sends nothing.
        QVERIFY(panels->mainButton(4)->isVisible()); // hidden rows shown for editing
        f.port.clearWritten();
        f.form->DvDButtonInv();
        QVERIFY(f.form->windows().MoyBtNa->isVisible());
        QVERIFY(panels->subButton(36)->isVisible());
        f.form->SubButtonClick(33);
        QVERIFY(f.port.written().isEmpty());
        f.form->Button1Click();
        QVERIFY(panels->mainButton(4)->isHidden());
    }

    // The padlock has no hint of its own: resting on it shows the window's
    // hint, which says what the red padlock means.
    void padlockShowsTheWindowHint_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        // The two chunks differ only in their fifth byte. Both must give the padlock a picture.
        QTest::newRow("open, red") << hex("FE 14 01 1C 00 00 00 09 00 00 00");
        QTest::newRow("closed, yellow") << hex("FE 14 01 1C FF 00 00 09 00 00 00");
    }
    void padlockShowsTheWindowHint()
    {
        QFETCH(QByteArray, chunk);
        ConsoleFixture f;
        f.startConnected();
        f.receive(chunk);
        QVERIFY(!f.form->Image1->pixmap().isNull());
        QString hint;
        // The search climbs the parents until one has a tooltip, as a tooltip shown on hover
        // would.
        for (QWidget* w = f.form->Image1; w && hint.isEmpty(); w = w->parentWidget())
            hint = w->toolTip();
        QCOMPARE(hint,
                 QStringLiteral(
                     "若主窗体的左下角出现一个红色的锁的图标，表示中控的\"写保护\"已打开！！！"));
    }

    // "最小" and the menu's "最小化" take every console window on show down
    // with the main window; hidden ones stay hidden.
    void minimiseTakesTheOpenWindows_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }
    void minimiseTakesTheOpenWindows()
    {
        QFETCH(bool, fromMenu);
        ConsoleFixture f;
        f.start();
        f.form->show();
        f.form->windows().MoyBtNa->show();
        QVERIFY(!f.form->windows().frmChoseSetup->isVisible());
        // Either way, the visible MoyBtNa is minimised with the form, frmChoseSetup, never shown,
        // stays hidden, and no frame is written.
        if (fromMenu)
            f.form->N3->trigger();
        else
            QTest::mouseClick(f.form->SpeedButton26, Qt::LeftButton);
        QVERIFY(f.form->isMinimized());
        QVERIFY(f.form->windows().MoyBtNa->isMinimized());
        QVERIFY(!f.form->windows().frmChoseSetup->isVisible());
        QVERIFY(f.port.written().isEmpty());
    }

    // No two controls of the main window cover each other, whatever the
    // model and mode. SCREENSHOT_DIR, when set, receives a picture of each.
    void noOverlap_data()
    {
        QTest::addColumn<QByteArray>("model"); // empty: no controller
        QTest::addColumn<bool>("settings");
        QTest::newRow("fresh") << QByteArray() << false;
        QTest::newRow("model 9") << kModel9 << false;
        QTest::newRow("model 9 settings") << kModel9 << true;
        QTest::newRow("Tolva") << hex("FE 14 01 1C 00 00 00 01 00 00") << false;
    }
    void noOverlap()
    {
        QFETCH(QByteArray, model);
        QFETCH(bool, settings);
        ConsoleFixture f;
        seedModel9(f);
        if (model.isEmpty()) {
            f.start();
        } else {
            f.startConnected();
            f.receive(model);
        }
        f.form->show();
        if (settings)
            f.form->enterSettingsMode();
        if (!model.isEmpty())
            f.form->DvDButtonInv();
        QList<QWidget*> shown;
        // Only direct, visible, non-window children are checked, so the contents of group boxes
        // are compared only as their boxes.
        for (QWidget* w : f.form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && w->isVisible())
                shown << w;
        // Requiring more than five controls keeps the check from passing with nothing shown.
        QVERIFY(shown.size() > 5);
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY2(f.form->rect().contains(shown[i]->geometry()),
                     qPrintable(shown[i]->objectName()));
            // Every pair is compared once, j starting after i, and both names go into the failure
            // message.
            for (int j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + " / " + shown[j]->objectName()));
        }
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        // Spaces in the data tag become underscores in the picture's file name.
        if (!dir.isEmpty())
            f.form->grab().save(
                dir + QStringLiteral("/console_%1.png")
                          .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
    }

    void screenshot()
    {
        ConsoleFixture f;
        seedModel9(f);
        f.startConnected();
        f.form->show();
        f.receive(kModel9);
        f.form->DvDButtonInv();
        // Both sliders get a level before the pictures are taken. The pictures go to fixed paths
        // under /tmp, and a save that fails fails the test.
        f.receive(hex("FE 15 01 61 12"));
        f.receive(hex("FE 15 01 65 09"));
        const QPixmap shot = f.form->grab();
        QVERIFY(shot.save(QStringLiteral("/tmp/console_main.png")));
        f.form->enterSettingsMode();
        f.form->DvDButtonInv();
        QVERIFY(f.form->grab().save(QStringLiteral("/tmp/console_main_settings.png")));
        // Nothing of the window sticks out of it.
        for (QWidget* w : f.form->findChildren<QWidget*>()) {
            // form is held by a smart pointer, so get() gives the raw pointer to compare against
            // each parent.
            if (w->isWindow() || !w->isVisible() || w->parentWidget() != f.form.get())
                continue;
            QVERIFY2(f.form->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
    }
};

// Creates the application object and runs every private slot of TestMainWindow, with each _data
// slot feeding the test of the same name.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
