/*
 * Exercises the button editor window TMoyBtNa against a temporary CmdData database, with a fake
 * port, a virtual clock, scripted dialogs and fake capture devices behind a real ConsoleCore and
 * ConsoleContext. Each test builds a Rig, loads one key with load_button_data and edits the
 * fields. It then saves through Button1 or cancels through Button2. Results are checked three
 * ways: the messages the scripted dialogs recorded, the rows read back through TempCmdDb::value,
 * and the caption on the open ButtonPanels page. A refused or failed save must leave both the
 * typed input and the stored row as they were.
 */
#include "console/buttons/buttondb.h"
#include "console/buttons/commandlibrary.h"
#include "console/buttons/windows/buttoneditor.h"
#include "console/buttons/windows/buttonpanels.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "fakecapture.h"
#include "fakeport.h"
#include "scripteddialogs.h"
#include "tempcmddb.h"
#include "virtualclock.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace console;

namespace
{

// Members are built in declaration order, not in the order of the initializer list. So clock and
// port exist before core, and core, dialogs, shell and capture exist before ctx and editor. On
// destruction the editor goes first and the window last, and the window deletes GB1 as its child.
struct Rig {
    explicit Rig(const QString& dbPath)
        : core(port, clock, QFileInfo(dbPath).path()), ctx(core, dialogs, shell, capture),
          editor(ctx)
    {
        // Model 9 and device 1 match the first two fields of the keys most tests load.
        state.modelCode = 9;
        state.CurrentDevice = 1;
        ctx.commands.open(dbPath);
        // GB1 gets the same page geometry the panels test uses, so the editor refreshes captions
        // on a realistic page.
        GB1 = new QGroupBox(&window);
        GB1->setGeometry(120, 344, 585, 161);
        panels.emplace(*ctx.commands.database(), &window, GB1);
        // The editor keeps a pointer into the optional, so panels must outlive the editor, which
        // its declaration order guarantees.
        editor.setPanels(&*panels);
    }
    testsupport::VirtualClock clock;
    testsupport::FakePort port{clock};
    ConsoleCore core;
    ConsoleState& state = core.state;
    ConsoleLink& link = core.link;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    testsupport::FakeCaptureDevices capture;
    ConsoleContext ctx;
    QWidget window;
    QGroupBox* GB1 = nullptr;
    std::optional<ButtonPanels> panels;
    TMoyBtNa editor;
};

} // namespace

class TestTMoyBtNa : public QObject
{
    Q_OBJECT
private slots:
    void windowShape();
    void addThenModify();
    void loadFillsFromRow();
    void invalidFieldRefused_data();
    void invalidFieldRefused();
    void cancelStoresNothing();
    void unwritableDatabaseKeepsInput_data();
    void unwritableDatabaseKeepsInput();
};

void TestTMoyBtNa::windowShape()
{
    TempCmdDb fx;
    Rig rig(fx.path);
    QCOMPARE(rig.editor.windowTitle(), QStringLiteral("按键数据"));
    QVERIFY(rig.editor.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(rig.editor.windowModality(), Qt::NonModal);
    QVERIFY(rig.editor.Edit2->isReadOnly() && rig.editor.Edit3->isReadOnly());
    // Slot n uses Edit(3n+3) .. Edit(3n+5); delays Edit5, then Edit36 .. Edit44.
    QCOMPARE(rig.editor.commandEdit(1, 1)->objectName(), QStringLiteral("Edit6"));
    // Slot 2, first byte: 3·2+3 gives Edit9.
    QCOMPARE(rig.editor.commandEdit(2, 1)->objectName(), QStringLiteral("Edit9"));
    QCOMPARE(rig.editor.commandEdit(10, 3)->objectName(), QStringLiteral("Edit35"));
    QCOMPARE(rig.editor.delayEdit(1)->objectName(), QStringLiteral("Edit5"));
    // Slot 1's delay is the odd one out at Edit5; from slot 2 on, delayEdit(n) is Edit(n+34), so
    // slot 2 gives Edit36.
    QCOMPARE(rig.editor.delayEdit(2)->objectName(), QStringLiteral("Edit36"));
    QCOMPARE(rig.editor.delayEdit(10)->objectName(), QStringLiteral("Edit44"));
    QCOMPARE(rig.editor.Button1->text(), QStringLiteral("修    改"));
    QCOMPARE(rig.editor.Button2->text(), QStringLiteral("取    消"));
    rig.editor.load_button_data({9, 1, 33, 0, 0});
    // A screenshot is written only when SCREENSHOT_DIR is set; otherwise the test touches no
    // files.
    if (const QString shots = qEnvironmentVariable("SCREENSHOT_DIR"); !shots.isEmpty())
        QVERIFY(rig.editor.grab().save(shots + QStringLiteral("/button_editor.png")));
}

void TestTMoyBtNa::addThenModify()
{
    TempCmdDb fx;
    Rig rig(fx.path);
    TMoyBtNa& e = rig.editor;

    // The key has no row yet, so the editor must show the key, an empty name and zeros in every
    // command field.
    e.load_button_data({9, 1, 33, 0, 0});
    e.showEditor();
    // The read-only Edit2 and Edit3 echo ZhuButtonID 1 and ButtonID 33 of the loaded key.
    QCOMPARE(e.Edit2->text(), QStringLiteral("1"));
    QCOMPARE(e.Edit3->text(), QStringLiteral("33"));
    QVERIFY(e.Edit4->text().isEmpty());
    QCOMPARE(e.commandEdit(4, 2)->text(), QStringLiteral("0"));
    QVERIFY(!e.CheckBox1->isChecked());

    // The padding here and in " 18 " must be trimmed before storing, as the query below shows.
    e.Edit4->setText(QStringLiteral("  电源  "));
    e.CheckBox1->setChecked(true);
    e.commandEdit(1, 1)->setText(QStringLiteral("16"));
    e.commandEdit(1, 2)->setText(QStringLiteral(" 18 "));
    e.commandEdit(1, 3)->setText(QStringLiteral("24"));
    e.delayEdit(1)->setText(QStringLiteral("300"));
    // A real mouse click proves Button1 is wired to the save slot, not only that Button1Click
    // works.
    QTest::mouseClick(e.Button1, Qt::LeftButton);

    // With no row for the key, the save inserts, reports the add text once and hides the editor.
    QCOMPARE(rig.dialogs.messages(), QStringList{"增加完成！"});
    QVERIFY(!e.isVisible());
    // One concatenated string checks name, KeJian, cmd11, cmd12 and delay1 in a single query.
    QCOMPARE(
        fx.value(
              "select Buttonname || ',' || KeJian || ',' || cmd11 || ',' || cmd12 || ',' || delay1 "
              "from CmdData where ConXH = 9 and ZhuButtonID = 1 and ButtonID = 33")
            .toString(),
        QStringLiteral("电源,1,16,18,300"));
    // The open page shows the new caption at once.
    QCOMPARE(rig.panels->subButton(33)->text(), QStringLiteral("电源"));

    // Reloading reads the stored row back, so the trimmed name appears.
    e.load_button_data({9, 1, 33, 0, 0});
    QCOMPARE(e.Edit4->text(), QStringLiteral("电源"));
    e.Edit4->setText(QStringLiteral("开关"));
    e.CheckBox1->setChecked(false);
    rig.dialogs.clear();
    e.Button1Click();
    QCOMPARE(rig.dialogs.messages(), QStringList{"修改完成！"});
    // The second save updates the existing row instead of inserting, so there is still one row and
    // the message is the modify text.
    QCOMPARE(fx.value("select count(*) from CmdData").toInt(), 1);
    QCOMPARE(fx.value("select KeJian from CmdData").toInt(), 0);
    // The caption follows the edit even though KeJian is now 0.
    QCOMPARE(rig.panels->subButton(33)->text(), QStringLiteral("开关"));
}

void TestTMoyBtNa::loadFillsFromRow()
{
    TempCmdDb fx;
    fx.add(9, 0, 8, 0, 0, QStringLiteral(" 投影机 "), 5, {{16, 198, 0, 120}, {16, 16, 0, 0}});
    Rig rig(fx.path);
    TMoyBtNa& e = rig.editor;
    // Leftover text must be replaced by the load, not kept.
    e.Edit4->setText(QStringLiteral("left over"));
    e.load_button_data({9, 0, 8, 0, 0});
    QCOMPARE(e.Edit4->text(), QStringLiteral("投影机"));
    // A stored KeJian of 5 still ticks the box.
    QVERIFY(e.CheckBox1->isChecked());
    QCOMPARE(e.commandEdit(1, 2)->text(), QStringLiteral("198"));
    QCOMPARE(e.delayEdit(1)->text(), QStringLiteral("120"));
    QCOMPARE(e.commandEdit(2, 2)->text(), QStringLiteral("16"));
    // Slot 3 has no stored commands and shows 0, like an empty key.
    QCOMPARE(e.commandEdit(3, 1)->text(), QStringLiteral("0"));
}

void TestTMoyBtNa::invalidFieldRefused_data()
{
    QTest::addColumn<int>("slot");
    // Each row names a field and a bad text. The message must name the slot and the field, with
    // the delay bound at 60000 and command bytes at 0..255.
    QTest::addColumn<int>("part"); // 1..3 command bytes, 0 the delay
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    QTest::newRow("letters as delay") << 3 << 0 << "abc"
                                      << "“发送指令3 的延时”";
    QTest::newRow("command above 255") << 2 << 2 << "256"
                                       << "“发送指令2 的命令码”";
    QTest::newRow("negative module code") << 1 << 1 << "-1"
                                          << "“发送指令1 的模块码”";
    QTest::newRow("empty parameter") << 10 << 3 << ""
                                     << "“发送指令10 的参数”";
    QTest::newRow("delay beyond the bound") << 10 << 0 << "60001"
                                            << "“发送指令10 的延时”";
    QTest::newRow("negative delay") << 5 << 0 << "-5"
                                    << "“发送指令5 的延时”";
    QTest::newRow("fraction") << 4 << 0 << "1.5"
                              << "“发送指令4 的延时”";
}

void TestTMoyBtNa::invalidFieldRefused()
{
    QFETCH(int, slot);
    QFETCH(int, part);
    QFETCH(QString, text);
    QFETCH(QString, named);
    TempCmdDb fx;
    fx.add(9, 0, 1, 0, 0, QStringLiteral("影碟机"), 1, {{17, 48, 0, 100}});
    Rig rig(fx.path);
    TMoyBtNa& e = rig.editor;
    e.load_button_data({9, 0, 1, 0, 0});
    e.showEditor();
    e.Edit4->setText(QStringLiteral("改过的名字"));
    // Part 0 selects the delay field; for example slot 2, part 2 is commandEdit(2, 2), which is
    // Edit10.
    QLineEdit* field = part ? e.commandEdit(slot, part) : e.delayEdit(slot);
    field->setText(text);

    e.Button1Click();

    // A refused save shows exactly one message and keeps the editor open. The bad text and the new
    // name stay in place, and the stored name is not changed.
    QCOMPARE(rig.dialogs.messages().size(), 1);
    QVERIFY2(rig.dialogs.messages()[0].contains(named), qPrintable(rig.dialogs.messages()[0]));
    QVERIFY(e.isVisible());
    QCOMPARE(field->text(), text);
    QCOMPARE(e.Edit4->text(), QStringLiteral("改过的名字"));
    QCOMPARE(fx.value("select Buttonname from CmdData").toString(), QStringLiteral("影碟机"));

    // Corrected, the same input is stored.
    field->setText(QStringLiteral("7"));
    rig.dialogs.clear();
    e.Button1Click();
    QCOMPARE(rig.dialogs.messages(), QStringList{"修改完成！"});
    QCOMPARE(fx.value("select Buttonname from CmdData").toString(), QStringLiteral("改过的名字"));
}

void TestTMoyBtNa::cancelStoresNothing()
{
    TempCmdDb fx;
    fx.add(9, 0, 1, 0, 0, QStringLiteral("影碟机"), 1);
    Rig rig(fx.path);
    rig.editor.load_button_data({9, 0, 1, 0, 0});
    rig.editor.showEditor();
    rig.editor.Edit4->setText(QStringLiteral("changed"));
    // Cancel hides the editor without any dialog and without writing.
    QTest::mouseClick(rig.editor.Button2, Qt::LeftButton);
    QVERIFY(!rig.editor.isVisible());
    QVERIFY(rig.dialogs.shown.isEmpty());
    QCOMPARE(fx.value("select Buttonname from CmdData").toString(), QStringLiteral("影碟机"));
}

void TestTMoyBtNa::unwritableDatabaseKeepsInput_data()
{
    QTest::addColumn<bool>("missingFile");
    QTest::newRow("no database file") << true;
    QTest::newRow("table without a command column") << false;
}

void TestTMoyBtNa::unwritableDatabaseKeepsInput()
{
    // A save that stores nothing says so and leaves the installer's input in
    // the open editor; it never reports success.
    QFETCH(bool, missingFile);
    TempCmdDb fx;
    if (!missingFile)
        fx.exec("alter table CmdData drop column cmd103");
    // A path beside the real file names a database that does not exist.
    const QString path = missingFile ? fx.path + QStringLiteral(".absent") : fx.path;
    Rig rig(path);
    TMoyBtNa& e = rig.editor;
    e.load_button_data({9, 1, 33, 0, 0});
    e.showEditor();
    e.Edit4->setText(QStringLiteral("电源"));
    e.commandEdit(1, 1)->setText(QStringLiteral("16"));

    e.Button1Click();

    QCOMPARE(rig.dialogs.messages().size(), 1);
    QVERIFY(!rig.dialogs.messages()[0].contains(QStringLiteral("完成")));
    QVERIFY(e.isVisible());
    QCOMPARE(e.Edit4->text(), QStringLiteral("电源"));
    QCOMPARE(e.commandEdit(1, 1)->text(), QStringLiteral("16"));
    // The temporary table starts empty, so any stored row would show here.
    if (!missingFile)
        QCOMPARE(fx.value("select count(*) from CmdData").toInt(), 0);
    // The save must not create the missing database file as a side effect.
    QCOMPARE(QFile::exists(path), !missingFile);
}

QTEST_MAIN(TestTMoyBtNa)
#include "tst_buttoneditor.moc"
