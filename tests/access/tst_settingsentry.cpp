/*
 * Drives the console's settings-entry windows with simulated clicks and keys. The setup chooser
 * (TfrmChoseSetup) hands off to the password window (TForm8). On a correct password, the software
 * choice raises settings mode. The controller choice opens the parameter editor either directly or
 * through the read-first hint (TfrmTishi), depending on [System] Tishi in Info.ini. Each test
 * builds a fresh Rig whose temporary folder backs Info.ini and whose handlers log the main
 * window's requests in order. The settings-mode tests check the order in which enterSettingsMode
 * and leaveSettingsMode call SettingsModeView's steps.
 */
#include "console/access/passwordstore.h"
#include "console/access/passwordwindow.h"
#include "console/access/readfirsthint.h"
#include "console/access/settingsaccess.h"
#include "console/access/settingschoice.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/windowfactory.h"
#include "fakecapture.h"
#include "fakeport.h"
#include "platform/inifile.h"
#include "scripteddialogs.h"
#include "virtualclock.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace console;

namespace
{

// The console's settings-access windows on a temporary Info.ini, with the
// main window's callbacks recorded.
struct Rig {
    // Declared first because members are built in declaration order and core below takes its path;
    // it is also destroyed last, after everything that uses the folder.
    QTemporaryDir dir;
    testsupport::VirtualClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    testsupport::FakeCaptureDevices capture;
    // Needs clock, which is declared above it, so the port and the core share one virtual time.
    testsupport::FakePort port{clock};
    ConsoleCore core{port, clock, dir.path()};
    ConsoleState& state = core.state;
    ConsoleLink& link = core.link;
    // Built from core, dialogs, shell and capture, all declared earlier; the windows below are
    // created from it.
    ConsoleContext ctx{core, dialogs, shell, capture};
    // Created in the constructor body once ctx exists; declared after ctx, so the windows are
    // destroyed before the context they hold.
    std::unique_ptr<TForm8> form8;
    std::unique_ptr<TfrmChoseSetup> chooser;
    std::unique_ptr<TfrmTishi> tishi;

    QStringList events; // what the main window was asked to do, in order
    // Holds form8's visibility at the moment the editor request fires, so a test can tell whether
    // the password window was still up when the editor ran.
    bool form8VisibleInEditor = false;
    // Same as form8VisibleInEditor, but taken when the hint window requests the editor.
    bool tishiVisibleInEditor = false;

    Rig()
    {
        form8 = std::make_unique<TForm8>(ctx);
        chooser = std::make_unique<TfrmChoseSetup>(ctx);
        tishi = std::make_unique<TfrmTishi>(ctx);
        // Wires the chooser, password window and hint to one another; the connects below only
        // observe the requests this wiring produces.
        console::connectSettingsEntry(*form8, *chooser, *tishi);
        // The editor can be requested by form8 directly or by the hint window, and both log the
        // same "editor" event, so tests compare one ordered list whichever route ran.
        QObject::connect(form8.get(), &TForm8::parameterEditorRequested, [this] {
            form8VisibleInEditor = form8->isVisible();
            events << QStringLiteral("editor");
        });
        QObject::connect(tishi.get(), &TfrmTishi::parameterEditorRequested, [this] {
            tishiVisibleInEditor = tishi->isVisible();
            events << QStringLiteral("editor");
        });
        QObject::connect(form8.get(), &TForm8::settingsModeRequested,
                         [this] { events << QStringLiteral("settings mode"); });
    }

    // Tests write keys here before calling enter(), so the windows read them during the entry.
    platform::IniFile& info() { return *ctx.InfoIni; }

    // "设置" → choice → "进    入" → password typed → "确定".
    void enter(bool software, const QString& password)
    {
        chooser->show();
        (software ? chooser->RadioButton2 : chooser->RadioButton1)->setChecked(true);
        // Button1 is the chooser's enter button: it hides the chooser and shows form8, so the keys
        // below land in a visible password field.
        QTest::mouseClick(chooser->Button1, Qt::LeftButton);
        QTest::keyClicks(form8->Edit1, password);
        // Button1 is form8's OK. A wrong password leaves form8 open with an error in Label2 and
        // logs no event.
        QTest::mouseClick(form8->Button1, Qt::LeftButton);
    }
};

// Stand-in for the main window's part of software settings mode.
struct MainWindowStandIn {
    QWidget window;
    // Starts hidden in the constructor, so entering settings mode has to show it.
    QPushButton* Button1 = new QPushButton(QStringLiteral("退出软件参数设置模式"), &window);
    QPushButton* SpeedButton38 = new QPushButton(QStringLiteral("硬件版本"), &window);
    QLabel* Label1 = new QLabel(&window);
    // Shown in the constructor so a test can see leaving settings mode hide it.
    QGroupBox* GB1 = new QGroupBox(&window);
    // Layout steps have no widget state to check, so View logs them here in call order.
    QStringList layouts;

    MainWindowStandIn()
    {
        Button1->hide();
        // QWidget::isVisible is true only when every ancestor is shown, so the window must be
        // visible for the child checks to reflect each child's own state.
        window.show();
        GB1->show();
    }

    struct View : SettingsModeView {
        explicit View(MainWindowStandIn& w) : w(w) {}
        void setExitButtonVisible(bool on) override { w.Button1->setVisible(on); }
        void setVersionButtonVisible(bool on) override { w.SpeedButton38->setVisible(on); }
        void showAllMainButtons() override { w.layouts << QStringLiteral("all shown"); }
        void hideAllMainButtons() override { w.layouts << QStringLiteral("all hidden"); }
        void captionMainButtonsForEditing() override
        {
            w.layouts << QStringLiteral("editing captions");
        }
        void layMainButtonsNormally() override { w.layouts << QStringLiteral("normal layout"); }
        void hideDevicePage() override { w.GB1->hide(); }
        void setMessage(const QString& text) override { w.Label1->setText(text); }
        // A reference, so a View must not outlive the MainWindowStandIn it was made from.
        MainWindowStandIn& w;
    };
    View view() { return View(*this); }
};

} // namespace

// Qt Test runs each private slot as a test case. A slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestSettingsEntry : public QObject
{
    Q_OBJECT

private slots:
    void chooserStartsOnControllerSettingsAndKeepsChoice();
    void chooserEnterAndCancel();
    void passwordFieldMaskedAndEmptiedAtEveryShowing();
    void wrongPasswordKeepsWindowOpen();
    void enterKeyActsLikeOkOnce();
    void route_data();
    void route();
    void directEditorRunsWhilePasswordWindowWaits();
    void hintCheckBoxStoresChoice();
    void hintOkOpensEditorThenCloses();
    void changedPasswordStillOpensWithBuiltIn();
    void factoryOffWithoutPasswordOpensWithBuiltIn();
    void clearPasswordInFileIsHashedOnEntry();
    void settingsModeSteps_data();
    void settingsModeSteps();
    void enterAndLeaveSettingsModeThroughCallbacks();
    void screenshot();
};

void TestSettingsEntry::chooserStartsOnControllerSettingsAndKeepsChoice()
{
    Rig rig;
    QCOMPARE(rig.chooser->windowTitle(), QStringLiteral("选择设置项目"));
    QVERIFY(rig.chooser->RadioButton1->isChecked());
    QVERIFY(!rig.chooser->softwareSettingsChosen());
    // The chooser stays on top and is not modal, so the main window remains usable while it is
    // open.
    QVERIFY(rig.chooser->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!rig.chooser->isModal());

    rig.chooser->show();
    rig.chooser->RadioButton2->setChecked(true);
    // Button2 is cancel. The radio choice set just before must survive cancelling and the next
    // showing.
    QTest::mouseClick(rig.chooser->Button2, Qt::LeftButton);
    rig.chooser->show();
    QVERIFY(rig.chooser->RadioButton2->isChecked());
    QVERIFY(rig.chooser->softwareSettingsChosen());
}

void TestSettingsEntry::chooserEnterAndCancel()
{
    Rig rig;
    rig.chooser->show();
    // Cancel hides the chooser without opening the password window.
    QTest::mouseClick(rig.chooser->Button2, Qt::LeftButton);
    QVERIFY(!rig.chooser->isVisible());
    QVERIFY(!rig.form8->isVisible());

    rig.chooser->show();
    QTest::mouseClick(rig.chooser->Button1, Qt::LeftButton);
    QVERIFY(!rig.chooser->isVisible());
    QVERIFY(rig.form8->isVisible());
    QCOMPARE(rig.form8->windowTitle(), QStringLiteral("口令输入"));
}

void TestSettingsEntry::passwordFieldMaskedAndEmptiedAtEveryShowing()
{
    Rig rig;
    QCOMPARE(rig.form8->Edit1->echoMode(), QLineEdit::Password);
    rig.form8->show();
    QTest::keyClicks(rig.form8->Edit1, QStringLiteral("wrong"));
    // Only the masked text is shown: five typed characters display as five asterisks.
    QCOMPARE(rig.form8->Edit1->displayText(), QStringLiteral("*****"));
    QTest::mouseClick(rig.form8->Button1, Qt::LeftButton);
    QCOMPARE(rig.form8->Label2->text(), QStringLiteral("口令错误！"));

    // Button2 closes form8 and also empties Edit1, so typed text is not kept while the window is
    // hidden.
    QTest::mouseClick(rig.form8->Button2, Qt::LeftButton);
    QVERIFY(!rig.form8->isVisible());
    QVERIFY(rig.form8->Edit1->text().isEmpty()); // not kept while hidden
    // Text is written while hidden to prove that show() itself clears both fields, not only the
    // cancel path.
    rig.form8->Edit1->setText(QStringLiteral("left over"));
    rig.form8->Label2->setText(QStringLiteral("left over"));
    rig.form8->show();
    QVERIFY(rig.form8->Edit1->text().isEmpty());
    QVERIFY(rig.form8->Label2->text().isEmpty());
}

void TestSettingsEntry::wrongPasswordKeepsWindowOpen()
{
    Rig rig;
    // The upper-case form of the built-in password is refused, so the check does not fold case.
    rig.enter(false, QStringLiteral("DAWNLIT"));
    QVERIFY(rig.form8->isVisible());
    QCOMPARE(rig.form8->Label2->text(), QStringLiteral("口令错误！"));
    // A refused entry raises neither the editor nor settings mode, shows no hint and opens no
    // dialog.
    QVERIFY(rig.events.isEmpty());
    QVERIFY(!rig.tishi->isVisible());
    QVERIFY(rig.dialogs.shown.isEmpty());

    // Typing clears the message; there is no limit on attempts.
    QTest::keyClick(rig.form8->Edit1, Qt::Key_Backspace);
    // Deleting one character counts as typing, so the error message goes.
    QVERIFY(rig.form8->Label2->text().isEmpty());
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(rig.form8->Button1, Qt::LeftButton);
        QCOMPARE(rig.form8->Label2->text(), QStringLiteral("口令错误！"));
    }
    // setText also empties Label2, so the message clears on any change to the text, not only on
    // typed keys.
    rig.form8->Edit1->setText(QStringLiteral("dawnlit"));
    QVERIFY(rig.form8->Label2->text().isEmpty());
    QTest::mouseClick(rig.form8->Button1, Qt::LeftButton);
    QVERIFY(!rig.form8->isVisible());
    // No Tishi key is written, so the controller route shows the hint rather than the editor.
    QVERIFY(rig.tishi->isVisible());
}

void TestSettingsEntry::enterKeyActsLikeOkOnce()
{
    Rig rig;
    // Tishi 0 sends the controller route straight to the editor, so one key press yields exactly
    // one logged event.
    QVERIFY(rig.info().writeInteger(QStringLiteral("System"), QStringLiteral("Tishi"), 0));
    rig.form8->show();
    QTest::keyClicks(rig.form8->Edit1, QStringLiteral("dawnlit"));
    QTest::keyClick(rig.form8->Edit1, Qt::Key_Return);
    // Exactly one "editor" event shows that a Return press runs OK once.
    QCOMPARE(rig.events, QStringList{QStringLiteral("editor")});
    QVERIFY(!rig.form8->isVisible());

    rig.events.clear();
    rig.form8->show();
    QTest::keyClicks(rig.form8->Edit1, QStringLiteral("nope"));
    // The keypad Enter key runs the same check, here with a wrong password.
    QTest::keyClick(rig.form8->Edit1, Qt::Key_Enter);
    QCOMPARE(rig.form8->Label2->text(), QStringLiteral("口令错误！"));
    QVERIFY(rig.events.isEmpty());
}

void TestSettingsEntry::route_data()
{
    QTest::addColumn<QString>("tishi"); // [System] Tishi as written; empty: no key
    QTest::addColumn<bool>("software");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("hintShown");

    const QStringList editor{QStringLiteral("editor")};
    const QStringList mode{QStringLiteral("settings mode")};
    // On the controller route only the exact value 0 skips the hint. A missing key, 1, 2, -1 and
    // non-numeric text all show it.
    QTest::newRow("controller, no key: hint") << "" << false << QStringList() << true;
    QTest::newRow("controller, 1: hint") << "1" << false << QStringList() << true;
    QTest::newRow("controller, 0: editor") << "0" << false << editor << false;
    QTest::newRow("controller, 2: hint") << "2" << false << QStringList() << true;
    QTest::newRow("controller, -1: hint") << "-1" << false << QStringList() << true;
    QTest::newRow("controller, text: hint") << "yes" << false << QStringList() << true;
    // The software route ignores Tishi and always raises settings mode without the hint.
    QTest::newRow("software, 0: settings mode") << "0" << true << mode << false;
    QTest::newRow("software, 1: settings mode") << "1" << true << mode << false;
}

void TestSettingsEntry::route()
{
    QFETCH(QString, tishi);
    QFETCH(bool, software);
    QFETCH(QStringList, events);
    QFETCH(bool, hintShown);

    Rig rig;
    // An empty column leaves the key absent instead of writing an empty string, which is a
    // separate case.
    if (!tishi.isEmpty())
        QVERIFY(rig.info().writeString(QStringLiteral("System"), QStringLiteral("Tishi"), tishi));
    rig.enter(software, QStringLiteral("dawnlit"));

    QCOMPARE(rig.events, events);
    QCOMPARE(rig.tishi->isVisible(), hintShown);
    // Whatever the route, a correct entry closes form8 and leaves no error text behind.
    QVERIFY(!rig.form8->isVisible());
    QVERIFY(rig.form8->Label2->text().isEmpty());
}

void TestSettingsEntry::directEditorRunsWhilePasswordWindowWaits()
{
    Rig rig;
    QVERIFY(rig.info().writeInteger(QStringLiteral("System"), QStringLiteral("Tishi"), 0));
    rig.enter(false, QStringLiteral("dawnlit"));
    QCOMPARE(rig.events, QStringList{QStringLiteral("editor")});
    // The editor request fires while form8 is still visible; it hides only after the request
    // returns.
    QVERIFY(rig.form8VisibleInEditor);
    QVERIFY(!rig.form8->isVisible());
}

void TestSettingsEntry::hintCheckBoxStoresChoice()
{
    Rig rig;
    rig.enter(false, QStringLiteral("dawnlit"));
    QVERIFY(rig.tishi->isVisible());
    QCOMPARE(rig.tishi->windowTitle(), QStringLiteral("提示"));
    QCOMPARE(rig.tishi->Label1->text(),
             QStringLiteral("点 \"读取\" 后所显示的数据才是中控里的真正数据！"));

    QTest::mouseClick(rig.tishi->CheckBox1, Qt::LeftButton);
    // A second IniFile on the same path sees the value after each click, so every toggle writes
    // through to Info.ini. The default of -9 makes a missing key visible.
    platform::IniFile reread(rig.info().path());
    QCOMPARE(reread.readInteger(QStringLiteral("System"), QStringLiteral("Tishi"), -9), 0);
    QTest::mouseClick(rig.tishi->CheckBox1, Qt::LeftButton);
    // Unchecking writes 1 back rather than removing the key.
    QCOMPARE(reread.readInteger(QStringLiteral("System"), QStringLiteral("Tishi"), -9), 1);
    QTest::mouseClick(rig.tishi->CheckBox1, Qt::LeftButton);
    QCOMPARE(reread.readInteger(QStringLiteral("System"), QStringLiteral("Tishi"), -9), 0);
    // Closing the hint without OK raises no editor, so events stays empty until the next entry.
    rig.tishi->close();

    // Next time the editor opens without the hint.
    rig.enter(false, QStringLiteral("dawnlit"));
    QCOMPARE(rig.events, QStringList{QStringLiteral("editor")});
    QVERIFY(!rig.tishi->isVisible());
}

void TestSettingsEntry::hintOkOpensEditorThenCloses()
{
    Rig rig;
    rig.enter(false, QStringLiteral("dawnlit"));
    QVERIFY(rig.events.isEmpty());
    // The hint's OK requests the editor while the hint is still visible, then closes it.
    QTest::mouseClick(rig.tishi->Button1, Qt::LeftButton);
    QCOMPARE(rig.events, QStringList{QStringLiteral("editor")});
    QVERIFY(rig.tishiVisibleInEditor);
    QVERIFY(!rig.tishi->isVisible());
}

void TestSettingsEntry::changedPasswordStillOpensWithBuiltIn()
{
    Rig rig;
    // Stores a new settings password. The factory switch is left at its default, under which the
    // built-in password is still accepted.
    QVERIFY(PasswordStore(rig.info()).setPassword(QStringLiteral("Lehrer5")));
    for (const QString& password : {QStringLiteral("Lehrer5"), QStringLiteral("dawnlit")}) {
        rig.events.clear();
        rig.enter(true, password);
        QCOMPARE(rig.events, QStringList{QStringLiteral("settings mode")});
    }
    // An empty entry is refused and form8 stays open with the error.
    rig.enter(true, QString());
    QCOMPARE(rig.form8->Label2->text(), QStringLiteral("口令错误！"));

    // The installer turns the factory password off.
    QVERIFY(rig.info().writeInteger(QStringLiteral("Option"),
                                    QStringLiteral("FactoryPasswordEnabled"), 0));
    // Closes the window left open by the refused attempt, so the next entry starts from a fresh,
    // cleared showing.
    rig.form8->close();
    rig.enter(true, QStringLiteral("dawnlit"));
    // With the factory switch off and a password stored, the built-in password is refused.
    QCOMPARE(rig.form8->Label2->text(), QStringLiteral("口令错误！"));
}

// An installation whose settings password was never set, with the factory
// password turned off, still opens with the built-in one: it is the stored password.
void TestSettingsEntry::factoryOffWithoutPasswordOpensWithBuiltIn()
{
    Rig rig;
    // Only the factory switch is written; [Option] Password stays absent.
    QVERIFY(rig.info().writeInteger(QStringLiteral("Option"),
                                    QStringLiteral("FactoryPasswordEnabled"), 0));
    rig.enter(true, QStringLiteral("dawnlit"));
    QCOMPARE(rig.events, QStringList{QStringLiteral("settings mode")});
}

void TestSettingsEntry::clearPasswordInFileIsHashedOnEntry()
{
    Rig rig;
    // Writes an empty, unhashed Password entry.
    QVERIFY(
        rig.info().writeString(QStringLiteral("Option"), QStringLiteral("Password"), QString()));
    rig.enter(true, QString()); // an empty stored password takes an empty entry
    QCOMPARE(rig.events, QStringList{QStringLiteral("settings mode")});
    const QString stored =
        rig.info().readString(QStringLiteral("Option"), QStringLiteral("Password"));
    // A successful entry replaces the stored value with a hash that still matches the empty
    // password.
    QVERIFY(passwordhash::isHash(stored));
    QVERIFY(passwordhash::verify(stored, QString()));
}

void TestSettingsEntry::settingsModeSteps_data()
{
    QTest::addColumn<bool>("entering");
    QTest::addColumn<QStringList>("steps");
    // Order matters here. Entering shows the exit button first and sets the message last; leaving
    // hides the exit button last, after clearing the message.
    QTest::newRow("enter") << true
                           << QStringList{"exit button shown", "version button hidden", "all shown",
                                          "editing captions", "message 您正在进行软件参数设置！"};
    QTest::newRow("leave") << false
                           << QStringList{
                                  "version button shown", "all hidden", "normal layout",
                                  "page hidden",          "message ",   "exit button hidden"};
}

void TestSettingsEntry::settingsModeSteps()
{
    QFETCH(bool, entering);
    QFETCH(QStringList, steps);
    QStringList done;
    // Logs every step as text, including the bool argument, so order and arguments are compared as
    // one list.
    struct Recorder : SettingsModeView {
        QStringList& done;
        explicit Recorder(QStringList& d) : done(d) {}
        void setExitButtonVisible(bool on) override
        {
            done << (on ? QStringLiteral("exit button shown")
                        : QStringLiteral("exit button hidden"));
        }
        void setVersionButtonVisible(bool on) override
        {
            done << (on ? QStringLiteral("version button shown")
                        : QStringLiteral("version button hidden"));
        }
        void showAllMainButtons() override { done << QStringLiteral("all shown"); }
        void hideAllMainButtons() override { done << QStringLiteral("all hidden"); }
        void captionMainButtonsForEditing() override { done << QStringLiteral("editing captions"); }
        void layMainButtonsNormally() override { done << QStringLiteral("normal layout"); }
        void hideDevicePage() override { done << QStringLiteral("page hidden"); }
        void setMessage(const QString& t) override { done << QStringLiteral("message ") + t; }
    } v(done);

    entering ? enterSettingsMode(v) : leaveSettingsMode(v);
    QCOMPARE(done, steps);

    // A main window that leaves steps alone is not called for them.
    struct MessageOnly : SettingsModeView {
        QString& message;
        explicit MessageOnly(QString& m) : message(m) {}
        void setMessage(const QString& t) override { message = t; }
    };
    QString message = QStringLiteral("unchanged");
    MessageOnly partial(message);
    entering ? enterSettingsMode(partial) : leaveSettingsMode(partial);
    // Leaving sets an empty message, and entering sets kSettingsModeMessage.
    QCOMPARE(message, entering ? kSettingsModeMessage : QString());
}

void TestSettingsEntry::enterAndLeaveSettingsModeThroughCallbacks()
{
    Rig rig;
    MainWindowStandIn main;
    MainWindowStandIn::View view = main.view();
    QObject::connect(rig.form8.get(), &TForm8::settingsModeRequested,
                     [&] { enterSettingsMode(view); });
    QObject::connect(main.Button1, &QPushButton::clicked, [&] { leaveSettingsMode(view); });

    rig.enter(true, QStringLiteral("dawnlit"));
    QVERIFY(main.Button1->isVisible());
    QVERIFY(!main.SpeedButton38->isVisible());
    QCOMPARE(main.Label1->text(), QStringLiteral("您正在进行软件参数设置！"));
    // Only layout steps reach layouts; the visibility steps are checked on the widgets above.
    QCOMPARE(main.layouts, (QStringList{"all shown", "editing captions"}));
    QVERIFY(main.GB1->isVisible()); // a page on show keeps its look
    QVERIFY(!rig.form8->isVisible());
    QVERIFY(!rig.tishi->isVisible());

    main.layouts.clear();
    QTest::mouseClick(main.Button1, Qt::LeftButton);
    QVERIFY(!main.Button1->isVisible());
    QVERIFY(main.SpeedButton38->isVisible());
    QVERIFY(main.Label1->text().isEmpty());
    // Leaving hides the device page; entering left it as it was.
    QVERIFY(!main.GB1->isVisible());
    QCOMPARE(main.layouts, (QStringList{"all hidden", "normal layout"}));
}

void TestSettingsEntry::screenshot()
{
    // Without SCREENSHOT_DIR the test is skipped, so normal runs write no files.
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set SCREENSHOT_DIR to write pictures of the windows");
    Rig rig;
    rig.chooser->show();
    QVERIFY(rig.chooser->grab().save(dir + QStringLiteral("/access_chosesetup.png")));
    rig.form8->show();
    QTest::keyClicks(rig.form8->Edit1, QStringLiteral("secret"));
    // A wrong password is submitted so the picture shows the error line in Label2.
    QTest::mouseClick(rig.form8->Button1, Qt::LeftButton);
    QVERIFY(rig.form8->grab().save(dir + QStringLiteral("/access_form8.png")));
    rig.tishi->show();
    QVERIFY(rig.tishi->grab().save(dir + QStringLiteral("/access_tishi.png")));
}

QTEST_MAIN(TestSettingsEntry)
#include "tst_settingsentry.moc"
