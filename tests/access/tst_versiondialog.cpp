/*
 * Tests TVer, the version dialog, against a fake serial port and a virtual clock. Construction
 * registers one answer row owned by TVer with the link's dispatcher and sets the fixed texts. The
 * title lines come from [Option] in Info.ini or from the main window's caption. Clicking Button1
 * writes a query frame for the module in SpinEdit1, and VersionAnswer turns an answer chunk into
 * Label2's text. Each test builds a Rig with a temporary Info.ini and an opened port, and compares
 * the bytes written as hex text.
 */
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/versiondialog.h"
#include "fakecapture.h"
#include "fakeport.h"
#include "platform/inifile.h"
#include "scripteddialogs.h"
#include "virtualclock.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace console;
using testsupport::hex;

namespace
{

// The version dialog on the fake port, sending through the link, with a
// temporary Info.ini.
struct Rig {
    // Declared before core, which receives its path, so the folder exists first and is removed
    // last.
    QTemporaryDir dir;
    testsupport::VirtualClock clock;
    testsupport::FakePort port{clock};
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    testsupport::FakeCaptureDevices capture;
    ConsoleCore core{port, clock, dir.path()};
    ConsoleState& state = core.state;
    ConsoleLink& link = core.link;
    ConsoleContext ctx{core, dialogs, shell, capture};

    // Each line is "key=value" for [Option]; lines that splitIniEntry rejects are skipped.
    explicit Rig(const QStringList& optionLines = {})
    {
        for (const QString& line : optionLines) {
            QString key, value;
            if (platform::splitIniEntry(line, &key, &value))
                ctx.InfoIni->writeString(QStringLiteral("Option"), key, value);
        }
        (void)port.open(QStringLiteral("/dev/fake0"), 2400);
    }
};

} // namespace

class TestVersionDialog : public QObject
{
    Q_OBJECT

private slots:
    void createdWithStartTexts();
    void titleLinesFromSettingsAndMainWindow_data();
    void titleLinesFromSettingsAndMainWindow();
    void query_data();
    void query();
    void queryWaitsCommandDelay();
    void answer_data();
    void answer();
    void laterAnswerOverwrites();
    void screenshot();
};

void TestVersionDialog::createdWithStartTexts()
{
    Rig rig;
    // Counted before TVer exists, so the check below sees exactly TVer's one added row, whatever
    // the link registers itself.
    const size_t linkRows = rig.link.dispatcher().rows().size(); // the link's own answers
    TVer ver(rig.ctx);
    QCOMPARE(rig.link.dispatcher().rows().size(), linkRows + 1);
    // TVer's row lands at index 0, ahead of the rows the link registered itself.
    QCOMPARE(rig.link.dispatcher().rows()[0].owner, QStringLiteral("TVer"));
    // The caption pads the title with 48 spaces before the build text.
    QCOMPARE(ver.windowTitle(), QStringLiteral("版本信息") + QString(48, QLatin1Char(' ')) +
                                    QStringLiteral("2007-03-12 Ver 1.23"));
    QCOMPARE(ver.size(), QSize(377, 237));
    QCOMPARE(ver.Label6->text(), QStringLiteral("产品类别:"));
    QCOMPARE(ver.Label5->text(), QStringLiteral("型号:"));
    QCOMPARE(ver.Label7->text(), QStringLiteral("面板类别:"));
    QCOMPARE(ver.Label1->text(), QStringLiteral("硬件模块版本"));
    QCOMPARE(ver.Button1->text(), QStringLiteral("读取"));
    QCOMPARE(ver.Button1->toolTip(), QStringLiteral("点击读取各个硬件模块的版本信息。"));
    QVERIFY(ver.Label2->text().isEmpty());
    QCOMPARE(ver.SpinEdit1->value(), 16);
    QCOMPARE(ver.SpinEdit1->minimum(), 0);
    QCOMPARE(ver.SpinEdit1->maximum(), 50);
    // Label7 carries its objectName, so findChild locates the same widget.
    QCOMPARE(ver.findChild<QLabel*>(QStringLiteral("Label7")), ver.Label7);
}

void TestVersionDialog::titleLinesFromSettingsAndMainWindow_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<QString>("mainCaption"); // empty: no main window
    QTest::addColumn<QString>("label4");
    QTest::addColumn<QString>("label3");

    // With nothing set, Label4 stays empty and Label3 falls back to a fixed text.
    QTest::newRow("nothing set") << QStringList() << ""
                                 << ""
                                 << "多媒体控制系统";
    QTest::newRow("title and logo") << QStringList{"Title=三号楼 201", "Logotitle=某某学院"} << ""
                                    << "某某学院"
                                    << "三号楼 201";
    // A main-window caption replaces Title in Label3. Label4 is empty because no Logotitle is
    // given.
    QTest::newRow("main window caption wins")
        << QStringList{"Title=三号楼 201"} << "多媒体中央控制系统"
        << ""
        << "多媒体中央控制系统";
}

void TestVersionDialog::titleLinesFromSettingsAndMainWindow()
{
    QFETCH(QStringList, option);
    QFETCH(QString, mainCaption);
    QFETCH(QString, label4);
    QFETCH(QString, label3);

    Rig rig(option);
    QWidget main;
    main.setWindowTitle(mainCaption);
    // An empty caption column means no main window, so TVer gets a null one.
    TVer ver(rig.ctx, mainCaption.isEmpty() ? nullptr : &main);
    QCOMPARE(ver.Label4->text(), label4);
    QCOMPARE(ver.Label3->text(), label3);
}

void TestVersionDialog::query_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QStringList>("frames");

    // The module number appears as the frame's third byte in hex (2 as 02, 16 as 10, 50 as 32).
    // The refused values 0, 1, 3 and 15 write no frame at all.
    QTest::newRow("panel module 2") << 2 << QStringList{"FE 01 02 07 00 0A FF"};
    QTest::newRow("16, the first queried by default") << 16 << QStringList{"FE 01 10 07 00 18 FF"};
    QTest::newRow("main controller 20") << 20 << QStringList{"FE 01 14 07 00 1C FF"};
    QTest::newRow("highest 50") << 50 << QStringList{"FE 01 32 07 00 3A FF"};
    QTest::newRow("15 refused") << 15 << QStringList();
    QTest::newRow("3 refused") << 3 << QStringList();
    QTest::newRow("1 refused") << 1 << QStringList();
    QTest::newRow("0 refused") << 0 << QStringList();
}

void TestVersionDialog::query()
{
    QFETCH(int, module);
    QFETCH(QStringList, frames);

    Rig rig;
    TVer ver(rig.ctx);
    // Pre-filled so the test can tell whether the query cleared the old line.
    ver.Label2->setText(QStringLiteral("20: 7.2.1"));
    ver.SpinEdit1->setValue(module);
    QTest::mouseClick(ver.Button1, Qt::LeftButton);

    QCOMPARE(rig.port.writtenHex(), frames);
    // The old line goes only when a query is sent.
    QCOMPARE(ver.Label2->text().isEmpty(), !frames.isEmpty());
}

void TestVersionDialog::queryWaitsCommandDelay()
{
    Rig rig;
    // With CmdDelay 150, one query records exactly one 150 ms sleep on the virtual clock next to
    // its single frame.
    rig.state.CmdDelay = 150;
    TVer ver(rig.ctx);
    QTest::mouseClick(ver.Button1, Qt::LeftButton);
    QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 10 07 00 18 FF"});
    QCOMPARE(rig.clock.sleeps(), QList<int>{150});
}

void TestVersionDialog::answer_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("text");

    // The second byte gives the module number in decimal and the next bytes after the header give
    // the version, e.g. 14 hex is 20 and 07 02 01 gives 7.2.1. Bytes missing from a short chunk
    // read as 0.
    QTest::newRow("main controller") << hex("FE 14 01 07 07 02 01 00 FF") << "20: 7.2.1";
    QTest::newRow("panel") << hex("FE 02 01 07 01 00 03 FF") << "2: 1.0.3";
    QTest::newRow("largest bytes") << hex("FE FF 01 07 FF FF FF") << "255: 255.255.255";
    QTest::newRow("short chunk reads zeros") << hex("FE 10 01 07 05") << "16: 5.0.0";
    QTest::newRow("header only") << hex("FE 15 01 07") << "21: 0.0.0";
}

void TestVersionDialog::answer()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QString, text);
    Rig rig;
    TVer ver(rig.ctx);
    ver.VersionAnswer(busframe::AnswerView(chunk));
    QCOMPARE(ver.Label2->text(), text);
    // Handling an answer writes nothing back to the port.
    QVERIFY(rig.port.written().isEmpty());
}

void TestVersionDialog::laterAnswerOverwrites()
{
    Rig rig;
    TVer ver(rig.ctx);
    ver.SpinEdit1->setValue(2);
    QTest::mouseClick(ver.Button1, Qt::LeftButton);
    ver.VersionAnswer(busframe::AnswerView(hex("FE 02 01 07 01 00 03 FF")));
    // Any module's answer replaces the line, whichever module was asked.
    ver.VersionAnswer(busframe::AnswerView(hex("FE 14 01 07 07 02 01 FF")));
    QCOMPARE(ver.Label2->text(), QStringLiteral("20: 7.2.1"));
}

void TestVersionDialog::screenshot()
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set SCREENSHOT_DIR to write a picture of the dialog");
    // Sets Logotitle, so the picture shows a filled Label4 next to the main window's caption.
    Rig rig({QStringLiteral("Logotitle=某某学院多媒体教室")});
    QWidget main;
    main.setWindowTitle(QStringLiteral("多媒体中央控制系统"));
    TVer ver(rig.ctx, &main);
    ver.Label6->setText(QStringLiteral("产品类别: 数字型中控"));
    ver.Label5->setText(QStringLiteral("型号: 9"));
    ver.Label7->setText(QStringLiteral("面板类别: 铝面板"));
    ver.VersionAnswer(busframe::AnswerView(hex("FE 14 01 07 07 02 01 FF")));
    ver.show();
    QVERIFY(ver.grab().save(dir + QStringLiteral("/access_ver.png")));
}

QTEST_MAIN(TestVersionDialog)
#include "tst_versiondialog.moc"
