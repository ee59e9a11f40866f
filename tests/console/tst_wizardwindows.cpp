// The three setup wizards on a connected console: what they send and when
// (virtual clock), what they write to Info.ini, and what they refuse.

#include "console/core/infokeys.h"
#include "console/setup/pages/wizardpage.h"
#include "console/wizards/wizardparts.h"
#include "editorfixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringEncoder>

using namespace console;
using testsupport::hex;

namespace
{
// Joins `times` copies of `text` with single spaces, so repeated("0", 3) gives "0 0 0", and a
// count of zero or less gives an empty string. Expected rows and padding in the payloads below are
// built this way.
QString repeated(const QString& text, int times)
{
    QStringList parts;
    for (int i = 0; i < times; ++i)
        parts << text;
    return parts.join(QLatin1Char(' '));
}

// Expected table row for each device index 0 to 6, each fifteen space-separated numbers. The
// custom and template tests splice these into the payload they expect after the header.
const QStringList kDefaultRows = {
    "17 48 1 18 50 1 19 52 0 16 198 2 16 16 2", "17 48 2 18 50 2 19 52 0 16 198 2 16 16 2",
    "17 48 3 18 50 3 19 52 0 16 198 2 16 16 2", "18 50 4 18 50 4 0 0 0 0 0 0 0 0 0",
    "17 48 5 18 50 5 19 52 0 16 198 2 16 16 2", "17 48 6 18 50 6 19 52 1 16 198 3 16 16 3",
    "17 48 7 18 50 7 19 52 2 16 198 3 16 16 3"};
// Fifteen zeros, the same width as a device row. The expected payloads pad the table to seven rows
// with it when fewer devices are sent, and a template Cmd of all zeros turns into it.
const QString kZeroRow = repeated("0", 15);
// Frames expected after the custom wizard's table, in sending order; customMainPath appends them
// to the table payload when it compares.
const QStringList kCustomOptions = {"2 160 0", "2 162 1", "2 166 2", "2 168 0",
                                    "2 170 0", "20 89 0", "16 40 0"};
// The template wizard sends fewer follow-up frames than the custom one: the same list without "2
// 168 0" and "2 170 0".
const QStringList kTemplateOptions = {"2 160 0", "2 162 1", "2 166 2", "20 89 0", "16 40 0"};

// Encodes test INI text the way the wizards' files are stored. Each "\n" becomes "\r\n" before
// GB18030 encoding, so the Chinese names and explanations survive the round trip through the
// readers.
QByteArray gbk(const QString& text)
{
    QString crlf = text;
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QStringEncoder enc("GB18030");
    return enc.encode(crlf);
}

// Panel-information answers: material, then the two digits of the key count.
enum class Panel { Unknown, Big, Small, Aluminium };
// Bytes that connectPanel feeds in as the console's panel reply. Unknown returns an empty array,
// which connectPanel never sends.
QByteArray panelAnswer(Panel p)
{
    switch (p) {
    case Panel::Big:
        return hex("FE 02 01 B5 00 00 4C 74 00 04 07");
    case Panel::Small:
        return hex("FE 02 01 B5 00 00 4C 74 00 01 06");
    case Panel::Aluminium:
        return hex("FE 02 01 B5 00 00 4C 74 01 01 04");
    default:
        return {};
    }
}

// EditorFixture plus what the wizard tests share: a connect step that leaves the port log, virtual
// waits and dialog log empty; a gap list read from the virtual clock; direct references to the
// three wizard windows; and a readback of the device values in Info.ini.
struct WizardFixture : EditorFixture {
    // Connected to `model` with the panel reported (or not), the start's
    // frames, waits and messages cleared.
    void connectPanel(int model, Panel panel)
    {
        connectModel(model);
        if (panel != Panel::Unknown)
            receive(panelAnswer(panel));
        // Clearing after the connect and the panel reply means sentPayloads, gaps and messages
        // only see what the wizard under test does.
        port.clearWritten();
        clock.clearWaits();
        dialogs.clear();
        // Marks where the wizard's part starts on the virtual clock.
        t0 = clock.now();
    }
    // Gaps between the frames sent, and from the last frame to now.
    QList<qint64> gaps() const
    {
        // Worked example: frames at 0, 4000 and 4100, with now at 4100, give {4000, 100, 0}. That
        // is one entry per frame, the last being the wait after the final frame. No frames give an
        // empty list.
        QList<qint64> out;
        const QList<qint64> t = sentTimes();
        for (qsizetype i = 1; i < t.size(); ++i)
            out << t[i] - t[i - 1];
        if (!t.isEmpty())
            out << elapsed() - t.last();
        return out;
    }
    TChose& chose() const { return *form->windows().Chose; }
    TForm13& form13() const { return *form->windows().Form13; }
    Tfullscr& fullscr() const { return *form->windows().fullscr; }
    QList<int> devValues() const
    {
        // Reads the System section, one value per key of infokeys::SystemDevices in that order. A
        // missing key reads as -1, so a list of all -1 means the wizard wrote no device value.
        platform::IniFile info(path("Info.ini"));
        QList<int> v;
        for (const QString& key : console::infokeys::SystemDevices)
            v << info.readInteger("System", key, -1);
        return v;
    }
};
} // namespace

// Each slot builds its own WizardFixture, so no state carries from one test to the next. The slots
// fall into three groups: the custom wizard (TChose), the template wizard (TForm13) and the RS-232
// code wizard (Tfullscr).
class TestWizardWindows : public QObject
{
    Q_OBJECT
private slots:
    // ---- custom setup wizard ----

    void customMainPath_data()
    {
        // Each row gives the console model and the panel it reports, plus the device checkboxes to
        // tick and the combo picks by object name. It also gives the expected table payload and
        // the expected Info.ini device values.
        QTest::addColumn<int>("model");
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<QStringList>("picks"); // "ComboBoxN=index"
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("dev");
        // With seven keys and no ticks the table still holds all seven default rows. Devices 1 and
        // 2 come out as 2 in Info.ini and the rest as 0.
        QTest::newRow("seven keys, nothing ticked")
            << 9 << Panel::Big << QList<int>{} << QStringList{}
            << "2 172 105 " + kDefaultRows.join(' ') << QList<int>{0, 2, 2, 0, 0, 0, 0};
        // The pick changes the first row's last two triples from 2 to 3, while the table keeps all
        // seven rows. The tick on device 5 sets its Info.ini value to 1.
        QTest::newRow("seven keys, RGB for the DVD player, computer ticked")
            << 8 << Panel::Big << QList<int>{5} << QStringList{"ComboBox4=1"}
            << "2 172 105 17 48 1 18 50 1 19 52 0 16 198 3 16 16 3 " + kDefaultRows.mid(1).join(' ')
            << QList<int>{0, 2, 2, 0, 0, 1, 0};
        // With five keys only ticked devices get rows, packed in tick order (0, 5, 6). Four zero
        // rows follow, so the table is still seven rows long.
        QTest::newRow("five keys, DVD, computer, notebook")
            << 9 << Panel::Small << QList<int>{0, 5, 6} << QStringList{}
            << "2 172 105 " +
                   QStringList{kDefaultRows[0], kDefaultRows[5], kDefaultRows[6]}.join(' ') + " " +
                   repeated(kZeroRow, 4)
            << QList<int>{1, 2, 2, 0, 0, 1, 1};
        // Device 3's row has only its two leading triples set, here carrying 6 from the pick, then
        // nine zeros; the six rows after it are zero.
        QTest::newRow("five keys, tape recorder on audio 6")
            << 10 << Panel::Small << QList<int>{3} << QStringList{"ComboBox14=6"}
            << "2 172 105 18 50 6 18 50 6 " + repeated("0", 9) + " " + repeated(kZeroRow, 6)
            << QList<int>{0, 2, 2, 1, 0, 0, 0};
        // Model 16 with a four-key panel: ticks 1, 2, 4 and 6 give four rows and three zero rows.
        // The picks set the first triple of device 1's row to 4 and the third triple of device 6's
        // row to 3. The ticked devices 1 and 2 read 1 here, not 2.
        QTest::newRow("four keys on model 16")
            << 16 << Panel::Small << QList<int>{1, 2, 4, 6}
            << QStringList{"ComboBox5=4", "ComboBox27=3"}
            << "2 172 105 17 48 4 18 50 2 19 52 0 16 198 2 16 16 2 " + kDefaultRows[2] + " " +
                   kDefaultRows[4] + " 17 48 7 18 50 7 19 52 3 16 198 3 16 16 3 " +
                   repeated(kZeroRow, 3)
            << QList<int>{0, 1, 1, 0, 1, 0, 1};
        // The aluminium panel takes two devices. The header's third number differs from the other
        // rows (30, not 105), and the table ends after the two rows with no zero padding.
        QTest::newRow("aluminium panel, two keys")
            << 6 << Panel::Aluminium << QList<int>{5, 6} << QStringList{}
            << "2 172 30 " + kDefaultRows[5] + " " + kDefaultRows[6]
            << QList<int>{0, 2, 2, 0, 0, 1, 1};
    }
    // Drives the window as a user would, with ticks, combo picks and a mouse click on Button1. It
    // then checks the frames, the virtual waits between them, the single message, the title and
    // Info.ini.
    void customMainPath()
    {
        QFETCH(int, model);
        QFETCH(Panel, panel);
        QFETCH(QList<int>, ticks);
        QFETCH(QStringList, picks);
        QFETCH(QString, table);
        WizardFixture f;
        f.connectPanel(model, panel);
        TChose& w = f.chose();
        w.FormShow();
        for (int d : ticks)
            w.CheckBox[d]->click();
        for (const QString& pick : picks) {
            // The part of a pick before "=" is the combo's object name, the part after it the
            // index, so "ComboBox14=6" selects index 6 of ComboBox14.
            auto* list = w.findChild<QComboBox*>(pick.section('=', 0, 0));
            QVERIFY(list);
            // The lists must not be editable, so only their fixed entries can be chosen.
            QVERIFY(!list->isEditable());
            list->setCurrentIndex(pick.section('=', 1).toInt());
        }
        // No message before the click: every data row stays within its panel's tick limit.
        QVERIFY(f.dialogs.shown.isEmpty());
        QTest::mouseClick(w.Button1, Qt::LeftButton);

        // The table comes first, then the seven option frames in kCustomOptions order.
        QCOMPARE(f.sentPayloads(), QStringList{table} + kCustomOptions);
        // Eight frames give eight entries: 4000 after the table, 100 between the options, and
        // nothing after the last one.
        QCOMPARE(f.gaps(), (QList<qint64>{4000, 100, 100, 100, 100, 100, 100, 0}));
        QCOMPARE(f.dialogs.messages(), QStringList{"自定义设置完成"});
        QCOMPARE(w.windowTitle(), QString("自定义设置向导"));
        // QTEST compares against the "dev" column of the current data row.
        QTEST(f.devValues(), "dev");
    }

    // The console's wait after every frame comes on top of the wizard's own.
    void customCmdDelay()
    {
        WizardFixture f;
        f.connectPanel(9, Panel::Big);
        // Set after connectPanel, so only the wizard's frames are measured with it. Each of the
        // eight entries grows by 30: 4000 becomes 4030, each 100 becomes 130, and the trailing 0
        // becomes 30.
        f.state.CmdDelay = 30;
        // Calling the slot directly sends with nothing ticked; this test looks only at timing.
        f.chose().Button1Click();
        QCOMPARE(f.gaps(), (QList<qint64>{4030, 130, 130, 130, 130, 130, 130, 30}));
    }

    void tickLimit_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<Panel>("panel");
        // How many of the seven checkboxes stay ticked when all are clicked in index order.
        QTest::addColumn<int>("limit");
        QTest::newRow("seven keys") << 9 << Panel::Big << 7;
        QTest::newRow("five keys") << 9 << Panel::Small << 5;
        QTest::newRow("four keys") << 16 << Panel::Small << 4;
        QTest::newRow("aluminium") << 8 << Panel::Aluminium << 2;
        // With no panel reply the wizard allows no tick at all.
        QTest::newRow("panel not known") << 9 << Panel::Unknown << 0;
    }
    void tickLimit()
    {
        QFETCH(int, model);
        QFETCH(Panel, panel);
        QFETCH(int, limit);
        WizardFixture f;
        f.connectPanel(model, panel);
        TChose& w = f.chose();
        w.show();
        // Clicking all seven in order ticks the first `limit` and refuses the rest. Each refusal
        // adds one message, so there are 7 - limit messages in all.
        for (int d = 0; d < 7; ++d)
            w.CheckBox[d]->click();
        QCOMPARE(w.tickedDevices(), limit);
        QCOMPARE(f.dialogs.messages(), QStringList(7 - limit, "超出面板的设备切换按键数！"));
        for (int d = 0; d < 7; ++d) {
            QCOMPARE(w.CheckBox[d]->isChecked(), d < limit);
            // The audio list [d][1] shows only beside a ticked device, and isVisible needs the
            // window shown.
            QCOMPARE(w.ComboBox[d][1]->isVisible(), d < limit); // every device has an audio list
        }
        // Only the audio list of the tape recorder.
        QVERIFY(!w.ComboBox[3][0] && !w.ComboBox[3][2] && !w.ComboBox[3][3]);
        // Unticking frees a key.
        if (limit > 0) {
            // Unticks device 0 and ticks one that was refused, so the count stays at limit. With
            // all seven ticked none was refused, so device 0 is ticked again instead.
            const int other = limit < 7 ? limit : 0;
            w.CheckBox[0]->click();
            w.CheckBox[other]->click();
            QVERIFY(w.CheckBox[other]->isChecked());
            QCOMPARE(w.tickedDevices(), limit);
        }
        w.hide();
    }

    // Ticks kept from an earlier showing count against the panel's keys.
    void tickCountAtShowing()
    {
        WizardFixture f;
        f.connectPanel(9, Panel::Small);
        TChose& w = f.chose();
        w.show();
        for (int d : {0, 1, 2})
            w.CheckBox[d]->click();
        w.hide();
        // Hiding and showing again keeps the three ticks, and they still count. Of the four
        // further clicks only 3 and 4 fit the five keys; 5 and 6 are refused with one message
        // each.
        w.show();
        QCOMPARE(w.tickedDevices(), 3);
        for (int d : {3, 4, 5, 6})
            w.CheckBox[d]->click();
        QCOMPARE(w.tickedDevices(), 5);
        QVERIFY(!w.CheckBox[5]->isChecked() && !w.CheckBox[6]->isChecked());
        QCOMPARE(f.dialogs.messages(), QStringList(2, "超出面板的设备切换按键数！"));
        w.hide();
    }

    // With no panel reply, Button1 sends nothing and shows the panel-unknown message. No device
    // key is written, so each reads -1.
    void customPanelUnknown()
    {
        WizardFixture f;
        f.connectPanel(9, Panel::Unknown);
        f.chose().Button1Click();
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.dialogs.messages(), QStringList{console::wizard::kPanelUnknown});
        QCOMPARE(f.devValues(), QList<int>(7, -1));
    }

    // Info.ini that cannot be written: the table still goes out, the message says so.
    void customInfoNotWritable()
    {
        WizardFixture f;
        f.connectPanel(9, Panel::Big);
        QFile::remove(f.path("Info.ini"));
        // The directory in the file's place keeps Info.ini from being written.
        QVERIFY(QDir().mkpath(f.path("Info.ini"))); // a folder in its place
        f.chose().Button1Click();
        // The table and the seven options, eight frames, still go out. A single message begins
        // with the completion text and names the file.
        QCOMPARE(f.port.written().size(), 8);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages()[0].startsWith("自定义设置完成"));
        QVERIFY(f.dialogs.messages()[0].contains("Info.ini"));
    }

    void customFromEditor()
    {
        WizardFixture f;
        f.connectPanel(9, Panel::Small);
        // whileModal runs while the editor holds the dialog open, so the ticks and the click
        // happen inside the modal run that Button37Click starts.
        f.dialogs.whileModal = [&](QDialog& d) {
            // Button37 must open the custom wizard window itself, not some other dialog.
            QCOMPARE(&d, static_cast<QDialog*>(&f.chose()));
            f.chose().FormShow();
            f.chose().CheckBox[6]->click();
            f.chose().Button1Click();
        };
        f.editor().page<console::WizardPage>().Button37Click();
        // With a small panel and only device 6 ticked, the table is its row and six zero rows.
        // value(0) yields an empty string if nothing was sent, so the compare fails instead of the
        // test crashing.
        QCOMPARE(f.sentPayloads().value(0),
                 "2 172 105 " + kDefaultRows[6] + " " + repeated(kZeroRow, 6));
    }

    // ---- fixed template wizard ----

    void templateMainPath()
    {
        WizardFixture f;
        const QString good2 = "17 48 2;18 50 2;19 52 0;16 198 2;16 16 2;";
        // Model1 has a name and text but no Cmd keys; Model2 has all seven, with Cmd2 all zeros.
        f.writeFile("SetUpModel.ini",
                    gbk("[Option]\nModels=2\n[Model1]\nName=A\nexplain=第一\n[Model2]\nName=B\n"
                        "Cmd1=" +
                        good2 + "\nCmd2=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\nCmd3=" + good2 +
                        "\nCmd4=" + good2 + "\nCmd5=" + good2 + "\nCmd6=" + good2 +
                        "\nCmd7=17 48 7;18 50 7;19 52 2;16 198 3;16 16 3;\nexplain=第二个模板\n"));
        f.connectPanel(9, Panel::Big);
        TForm13& w = f.form13();
        w.FormShow();
        // The list shows the Name values in section order.
        QCOMPARE(w.ListBox1->count(), 2);
        QCOMPARE(w.ListBox1->item(0)->text(), QString("A"));
        QCOMPARE(w.ListBox1->item(1)->text(), QString("B"));
        // Nothing is chosen yet: the button is disabled and the text is empty.
        QVERIFY(!w.Button1->isEnabled());
        QVERIFY(w.Memo1->toPlainText().isEmpty());

        w.ListBox1->setCurrentRow(1);
        // Choosing row 1 shows Model2's explain text and enables writing.
        w.ListBox1Click();
        QCOMPARE(w.Memo1->toPlainText(), QString("第二个模板"));
        QVERIFY(w.Button1->isEnabled());
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        const QString row2 = "17 48 2 18 50 2 19 52 0 16 198 2 16 16 2";
        // Each "a b c;" triple of a Cmd becomes part of one space-separated row, Cmd1 to Cmd7 in
        // order, and Cmd2's zeros become kZeroRow.
        const QStringList rows = {row2, kZeroRow, row2, row2, row2, row2, kDefaultRows[6]};
        QCOMPARE(f.sentPayloads(), QStringList{"2 172 105 " + rows.join(' ')} + kTemplateOptions);
        // One table and five options give six entries: 1500 after the table, 400 between the
        // options, and 400 after the last one.
        QCOMPARE(f.gaps(), (QList<qint64>{1500, 400, 400, 400, 400, 400}));
        QCOMPARE(f.dialogs.messages(), QStringList{"模板设置完成"});
    }

    // A template that does not parse: the message names the keys, nothing can
    // be written, and an earlier good choice is not written in its place.
    void templateRefused()
    {
        WizardFixture f;
        const QString good = "17 48 1;18 50 1;19 52 0;16 198 2;16 16 2;";
        QString goodSection = "[Model1]\nName=Good\n";
        for (int k = 1; k <= 7; ++k)
            goodSection += QString("Cmd%1=%2\n").arg(k).arg(good);
        // Model2's Cmd2 lacks the closing ";", and the section has no Cmd7.
        f.writeFile("SetUpModel.ini",
                    gbk("[Option]\nModels=2\n" + goodSection + "[Model2]\nName=Bad\nCmd1=" + good +
                        "\nCmd2=17 48 1;18 50 1;19 52 0;16 198 2;16 16 2\nCmd3=" + good +
                        "\nCmd4=" + good + "\nCmd5=" + good + "\nCmd6=" + good + "\n"));
        f.connectPanel(9, Panel::Big);
        TForm13& w = f.form13();
        w.FormShow();
        w.ListBox1->setCurrentRow(0);
        w.ListBox1Click();
        QVERIFY(w.Button1->isEnabled());
        // Model1 has no explain key, so a default text is shown.
        QCOMPARE(w.Memo1->toPlainText(), QString("暂无此项说明"));
        w.ListBox1->setCurrentRow(1);
        w.ListBox1Click();
        QVERIFY(!w.Button1->isEnabled());
        // The refused choice brings exactly one message.
        QCOMPARE(f.dialogs.messages().size(), 1);
        const QString text = f.dialogs.messages()[0];
        QVERIFY(text.startsWith("读取模板切换指令错误，请重新配置！"));
        // The message must name the section and both bad keys, and must leave out Cmd1, which
        // parses.
        QVERIFY2(text.contains("Model2") && text.contains("Cmd2") && text.contains("Cmd7") &&
                     !text.contains("Cmd1"),
                 qPrintable(text));
        // Model1 was chosen earlier, yet after the refusal Button1Click sends nothing at all.
        w.Button1Click();
        QVERIFY(f.port.written().isEmpty());
        // The good one again: writable.
        w.ListBox1->setCurrentRow(0);
        w.ListBox1Click();
        // Choosing Model1 again enables writing once more.
        QVERIFY(w.Button1->isEnabled());
    }

    // The arrow keys move the current template: the one highlighted is the
    // one shown and written. A missing section keeps its place in the list.
    void templateFollowsKeyboard()
    {
        WizardFixture f;
        // Builds seven Cmd lines in which the first two triples of every row carry `device` as
        // their third number.
        auto cmds = [](int device) {
            QString section;
            for (int k = 1; k <= 7; ++k)
                section += QString("Cmd%1=17 48 %2;18 50 %2;19 52 0;16 198 2;16 16 2;\n")
                               .arg(k)
                               .arg(device);
            return section;
        };
        // Models=3, but there is no [Model2] section.
        f.writeFile("SetUpModel.ini", gbk("[Option]\nModels=3\n[Model1]\nName=A\nexplain=第一\n" +
                                          cmds(1) + "[Model3]\nName=C\nexplain=第三\n" + cmds(3)));
        f.connectPanel(9, Panel::Big);
        TForm13& w = f.form13();
        w.FormShow();
        QCOMPARE(w.ListBox1->count(), 3);
        // The missing section still takes row 1, shown with empty text.
        QCOMPARE(w.ListBox1->item(1)->text(), QString());
        // setCurrentRow alone, without ListBox1Click, already shows Model1's text and enables
        // writing, so the window follows the current row.
        w.ListBox1->setCurrentRow(0);
        QCOMPARE(w.Memo1->toPlainText(), QString("第一"));
        QVERIFY(w.Button1->isEnabled());

        // Down to the gap: not a template, nothing to write.
        QTest::keyClick(w.ListBox1, Qt::Key_Down);
        QCOMPARE(w.ListBox1->currentRow(), 1);
        QVERIFY(!w.Button1->isEnabled());
        // Moving onto the gap raises one message naming Model2.
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages()[0].contains("Model2"));
        w.Button1Click();
        QVERIFY(f.port.written().isEmpty());

        // Down again: section Model3 is shown and written.
        f.dialogs.clear();
        QTest::keyClick(w.ListBox1, Qt::Key_Down);
        QCOMPARE(w.Memo1->toPlainText(), QString("第三"));
        QVERIFY(w.Button1->isEnabled());
        w.Button1Click();
        const QString row3 = "17 48 3 18 50 3 19 52 0 16 198 2 16 16 2";
        // Every row of Model3 carries 3.
        QCOMPARE(f.sentPayloads().value(0), "2 172 105 " + repeated(row3, 7));
        QCOMPARE(f.dialogs.messages(), QStringList{"模板设置完成"});
    }

    // 确定 waits for the user's choice. The list takes the focus as the window
    // opens, and a list view makes its first row current then: that is no
    // choice. A click on a row, or the arrow keys, choose.
    void templateChosenByTheUser_data()
    {
        // Steps run in order. A "click N" step clicks row N.
        QTest::addColumn<QStringList>("steps"); // "refocus", "click N", "down"
        QTest::addColumn<int>("chosen");        // the template written, -1: none
        // Opening the window alone makes no choice.
        QTest::newRow("window opened") << QStringList{} << -1;
        QTest::newRow("the list took the focus again") << QStringList{"refocus"} << -1;
        QTest::newRow("a click on the second row") << QStringList{"click 1"} << 1;
        QTest::newRow("a click on the first row after a refocus")
            << QStringList{"refocus", "click 0"} << 0;
        // A first Down after opening chooses row 0, not row 1, although the focus already made row
        // 0 current.
        QTest::newRow("down arrow: the first row") << QStringList{"down"} << 0;
        // After a refocus, a first Down still chooses row 0 and a second one row 1.
        QTest::newRow("refocus, then down twice") << QStringList{"refocus", "down", "down"} << 1;
    }
    // Uses a real shown and active window, so focus and key handling act as they would for a user.
    void templateChosenByTheUser()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, chosen);
        WizardFixture f;
        // Section k has a name, the explain text "说明k" and seven rows that all carry k, so the
        // written row tells which template was chosen.
        auto section = [](int k, const QString& name) {
            QString text = QString("[Model%1]\nName=%2\nexplain=说明%1\n").arg(k).arg(name);
            for (int key = 1; key <= 7; ++key)
                text +=
                    QString("Cmd%1=17 48 %2;18 50 %2;19 52 0;16 198 2;16 16 2;\n").arg(key).arg(k);
            return text;
        };
        f.writeFile("SetUpModel.ini",
                    gbk("[Option]\nModels=2\n" + section(1, "A") + section(2, "B")));
        f.connectPanel(9, Panel::Big);
        TForm13& w = f.form13();
        w.show();
        // The focus checks need the window active; qWaitForWindowActive returns false if it never
        // becomes so.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.ListBox1));
        for (const QString& step : steps) {
            if (step == "refocus") {
                // Moves the focus to Button2 and back, so the list gets a fresh focus-in.
                w.Button2->setFocus(Qt::TabFocusReason);
                w.ListBox1->setFocus(Qt::BacktabFocusReason);
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.ListBox1));
            } else if (step.startsWith("click ")) {
                const QListWidgetItem* item = w.ListBox1->item(step.mid(6).toInt());
                // Mouse events on a list go to its viewport. The click lands at the centre of the
                // item's rectangle.
                QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {},
                                  w.ListBox1->visualItemRect(item).center());
            } else {
                // Any other step must be "down", so a typo in the data fails here.
                QCOMPARE(step, QString("down"));
                QTest::keyClick(w.ListBox1, Qt::Key_Down);
            }
        }
        // The button is enabled exactly when a row was chosen, and the text is then that section's
        // explain value.
        QCOMPARE(w.Button1->isEnabled(), chosen >= 0);
        QCOMPARE(w.Memo1->toPlainText(),
                 chosen >= 0 ? QString("说明%1").arg(chosen + 1) : QString());
        // Clicking the disabled button must send nothing.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        if (chosen < 0) {
            QVERIFY(f.port.written().isEmpty());
        } else {
            const QString row =
                QString("17 48 %1 18 50 %1 19 52 0 16 198 2 16 16 2").arg(chosen + 1);
            QCOMPARE(f.sentPayloads().value(0), "2 172 105 " + repeated(row, 7));
        }
        w.close();
    }

    // A count past any real library, with one far section: refused with the
    // key named, at once, instead of a list of four million rows.
    void templateCountRefused()
    {
        WizardFixture f;
        // The count is far past any list, and only Model1 and the distant Model4180300 are
        // present.
        f.writeFile("SetUpModel.ini",
                    gbk("[Option]\nModels=214748364\n[Model1]\nName=A\n[Model4180300]\n"
                        "Name=far\nCmd1=17 48 1;18 50 1;19 52 0;16 198 2;16 16 2;\n"));
        f.connectPanel(9, Panel::Big);
        TForm13& w = f.form13();
        w.FormShow();
        // The list stays empty instead of filling with millions of blank rows.
        QCOMPARE(w.ListBox1->count(), 0);
        QVERIFY(!w.Button1->isEnabled());
        // The message, compared exactly, quotes the key, its value and the bound of 999.
        QCOMPARE(f.dialogs.messages(),
                 QStringList{"SetUpModel.ini 中 [Option] 的 Models=214748364 大于 999，"
                             "模板列表无法读取，请检查该文件！"});
        w.Button1Click();
        QVERIFY(f.port.written().isEmpty());
    }

    // Without SetUpModel.ini the list is empty and nothing can be written; no message is checked
    // here.
    void templateNoFile()
    {
        WizardFixture f;
        f.connectPanel(9, Panel::Big);
        f.form13().FormShow();
        QCOMPARE(f.form13().ListBox1->count(), 0);
        QVERIFY(!f.form13().Button1->isEnabled());
    }

    // From the editor: power on, 500 ms, then the wizard.
    void templateFromEditor()
    {
        WizardFixture f;
        // One template whose seven Cmds are all zero, so its table is seven zero rows.
        f.writeFile(
            "SetUpModel.ini",
            gbk(QString("[Option]\nModels=1\n[Model1]\nName=Only\n") +
                "Cmd1=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\n"
                "Cmd2=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\nCmd3=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\n"
                "Cmd4=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\nCmd5=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\n"
                "Cmd6=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\nCmd7=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\n"));
        f.connectPanel(9, Panel::Big);
        f.dialogs.whileModal = [&](QDialog&) {
            f.form13().FormShow();
            f.form13().ListBox1->setCurrentRow(0);
            f.form13().ListBox1Click();
            f.form13().Button1Click();
        };
        // The first gap runs from "20 82 1" to the table. The second, 1500, runs from the table to
        // the first option frame, as in templateMainPath.
        f.editor().page<console::WizardPage>().Button33Click();
        // mid(0, 2) keeps only the first two frames and the first two gaps.
        QCOMPARE(f.sentPayloads().mid(0, 2),
                 (QStringList{"20 82 1", "2 172 105 " + repeated(kZeroRow, 7)}));
        QCOMPARE(f.gaps().mid(0, 2), (QList<qint64>{500, 1500}));
    }

    // ---- RS-232 code wizard ----

    void codeMainPath_data()
    {
        QTest::addColumn<int>("model");
        // Differs by console model: 64 for models 9 and 16, 32 for model 8, 16 for model 6.
        QTest::addColumn<int>("rowSize");
        QTest::newRow("model 9") << 9 << 64;
        QTest::newRow("model 8") << 8 << 32;
        QTest::newRow("model 6") << 6 << 16;
        QTest::newRow("model 16") << 16 << 64;
    }
    void codeMainPath()
    {
        QFETCH(int, model);
        QFETCH(int, rowSize);
        WizardFixture f;
        // P1.ini gives hex bytes with matching lengths, 9600 baud and parity 2.
        f.writeFile("232Code/B/P1.ini",
                    gbk("[Option]\nexplain=测试型号\nOpen=02 41 42 43 03\nOpenLength=5\n"
                        "Close=02 50 4f 46 03\nCloseLength=5\nVideo=aa\nVideoLength=1\n"
                        "Rgb=01 02 03\nRgbLength=3\nBaudRate=9600\nParity=2\n"));
        // A file that is not .ini must not appear as a model.
        f.writeFile("232Code/B/readme.txt", "not a model");
        // Brand A holds an empty model file, so the brand list has two entries, A then B.
        f.writeFile("232Code/A/Q.ini", gbk("[Option]\n"));
        f.connectPanel(model, Panel::Big);
        Tfullscr& w = f.fullscr();
        w.FormShow();
        // Before a model is chosen the tooltip asks for one.
        QCOMPARE(w.toolTip(), QString("你还没选择投影机型号！"));
        QCOMPARE(w.ListBox1->count(), 2);
        w.ListBox1->setCurrentRow(1);
        w.ListBox1Click();
        // Brand B lists only P1: readme.txt is left out, and the name shows without ".ini".
        QCOMPARE(w.ListBox2->count(), 1);
        QCOMPARE(w.ListBox2->item(0)->text(), QString("P1"));
        w.ListBox2->setCurrentRow(0);
        w.ListBox2Click();
        QVERIFY(f.dialogs.shown.isEmpty());
        QVERIFY(w.Button1->isEnabled());
        QCOMPARE(w.toolTip(), QString("点击  写入  即可将您选择的型号投影机的232码写到中控！"));
        QStringList fields;
        for (QLineEdit* e : w.Edit)
            fields << e->text();
        // The codes show as written in the file, and parity 2 shows as "Even".
        QCOMPARE(fields, (QStringList{"02 41 42 43 03", "02 50 4f 46 03", "aa", "01 02 03", "9600",
                                      "Even"}));
        QCOMPARE(w.Label9->text(), QString("测试型号"));

        QTest::mouseClick(w.Button1, Qt::LeftButton);
        // Expected frame for code slot r: "16 196", then rowSize + 1, r, the byte count n, the
        // bytes in decimal, and 255 repeated rowSize - 1 - n times. For model 9 and Open (n = 5)
        // that is 58 fillers. The ternary drops the space when no filler is left.
        auto row = [&](int r, const QString& code, int n) {
            return QString("16 196 %1 %2 %3 %4").arg(rowSize + 1).arg(r).arg(n).arg(code) +
                   (rowSize - 1 - n > 0 ? " " + repeated("255", rowSize - 1 - n) : QString());
        };
        // Open, Close, Video and Rgb go out as rows 0 to 3, hex "41" as 65, then one settings
        // frame.
        QCOMPARE(f.sentPayloads(),
                 (QStringList{row(0, "2 65 66 67 3", 5), row(1, "2 80 79 70 3", 5),
                              row(2, "170", 1), row(3, "1 2 3", 3), "16 192 38"}));
        for (const auto& e : f.port.written().mid(0, 4))
            QCOMPARE(e.bytes.size(), rowSize + 4 + 4); // FE 01 payload checksum FF
        // Five frames: 400 after each of the first four, nothing after the last.
        QCOMPARE(f.gaps(), (QList<qint64>{400, 400, 400, 400, 0}));
        QCOMPARE(f.dialogs.messages(), QStringList{"写入完成"});
    }

    // A mismatch after a good model: the later fields keep what they showed,
    // nothing can be written; the next good model writes no byte of the earlier ones.
    void codeRefusedAndFreshRows()
    {
        WizardFixture f;
        // Long's Open has ten bytes.
        f.writeFile("232Code/B/Long.ini",
                    gbk("[Option]\nOpen=11 12 13 14 15 16 17 18 19 1A\nOpenLength=10\nClose=21\n"
                        "CloseLength=1\nVideo=31\nVideoLength=1\nRgb=41\nRgbLength=1\n"
                        "BaudRate=19200\nParity=0\n"));
        // Mismatch's Open has five bytes but OpenLength says 6, and the file has no Video or Rgb.
        f.writeFile("232Code/B/Mismatch.ini",
                    gbk("[Option]\nOpen=02 41 42 43 03\nOpenLength=6\nClose=99\nCloseLength=1\n"
                        "BaudRate=600\nParity=1\n"));
        // The file name carries an extra dot, and the list shows it as "Short".
        f.writeFile("232Code/B/Short.v2.ini",
                    gbk("[Option]\nOpen=01\nOpenLength=1\nClose=02\nCloseLength=1\nVideo=03\n"
                        "VideoLength=1\nRgb=04\nRgbLength=1\nBaudRate=9600\nParity=0\n"));
        f.connectPanel(9, Panel::Big);
        Tfullscr& w = f.fullscr();
        w.FormShow();
        w.ListBox1->setCurrentRow(0);
        w.ListBox1Click();
        // Three .ini files give three models.
        QCOMPARE(w.ListBox2->count(), 3);
        // Selects the one entry whose text equals `model` and then runs the click handler.
        auto choose = [&](const QString& model) {
            const auto items = w.ListBox2->findItems(model, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            w.ListBox2->setCurrentItem(items[0]);
            w.ListBox2Click();
        };
        choose("Long");
        QVERIFY(w.Button1->isEnabled());
        choose("Mismatch");
        QVERIFY(!w.Button1->isEnabled());
        // The length check gives one message and disables writing.
        QCOMPARE(f.dialogs.messages(), QStringList{"指令长度与指令整体不符合！"});
        // The Open field shows Mismatch's code even though it was refused.
        QCOMPARE(w.Edit[0]->text(), QString("02 41 42 43 03"));
        QCOMPARE(w.Edit[1]->text(), QString("21"));    // Long's, kept
        QCOMPARE(w.Edit[4]->text(), QString("19200")); // Long's, kept
        w.Button1Click();
        QVERIFY(f.port.written().isEmpty());

        choose("Short"); // Short.v2.ini: opens that file
        QVERIFY(w.Button1->isEnabled());
        w.Button1Click();
        // Short's one-byte Open is padded with 62 fillers (64 - 1 - 1), and none of Long's ten
        // bytes remain in the row.
        QCOMPARE(f.sentPayloads().value(0), "16 196 65 0 1 1 " + repeated("255", 62));
        // The fifth frame is the settings frame, after the four rows.
        QCOMPARE(f.sentPayloads().value(4), QString("16 192 6"));
    }

    // The arrow keys choose brand and model as a click does; another brand
    // empties the model list and the model choice.
    void codeFollowsKeyboard()
    {
        WizardFixture f;
        // Three models in two brands, each with a different one-byte Open.
        f.writeFile("232Code/A/Q1.ini",
                    gbk("[Option]\nOpen=11\nOpenLength=1\nBaudRate=9600\nParity=0\n"));
        f.writeFile("232Code/B/P1.ini",
                    gbk("[Option]\nOpen=21\nOpenLength=1\nBaudRate=9600\nParity=0\n"));
        f.writeFile("232Code/B/P2.ini",
                    gbk("[Option]\nOpen=22\nOpenLength=1\nBaudRate=9600\nParity=0\n"));
        f.connectPanel(9, Panel::Big);
        Tfullscr& w = f.fullscr();
        w.FormShow();
        // setCurrentRow alone fills the model list, so the window follows the current brand row.
        w.ListBox1->setCurrentRow(1); // brand B
        QCOMPARE(w.ListBox2->count(), 2);
        w.ListBox2->setCurrentRow(0);
        // From P1 the Down key moves to P2, which loads its fields as a click would.
        QTest::keyClick(w.ListBox2, Qt::Key_Down); // model P2
        QCOMPARE(w.Edit[0]->text(), QString("22"));
        QVERIFY(w.Button1->isEnabled());
        w.Button1Click();
        // P2's Open "22" goes out as 34.
        QCOMPARE(f.sentPayloads().value(0), "16 196 65 0 1 34 " + repeated("255", 62));

        // Up to brand A: its models, none chosen, nothing to write.
        f.port.clearWritten();
        f.dialogs.clear();
        QTest::keyClick(w.ListBox1, Qt::Key_Up);
        QCOMPARE(w.ListBox1->currentRow(), 0);
        QCOMPARE(w.ListBox2->count(), 1);
        QCOMPARE(w.ListBox2->item(0)->text(), QString("Q1"));
        // Changing brand drops the model choice: there is no current row, the fields are empty and
        // the button is off. Button1Click then neither sends nor shows anything.
        QCOMPARE(w.ListBox2->currentRow(), -1);
        QVERIFY(w.Edit[0]->text().isEmpty());
        QVERIFY(!w.Button1->isEnabled());
        w.Button1Click();
        QVERIFY(f.port.written().isEmpty());
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    void codeMissingFile()
    {
        WizardFixture f;
        // P1 holds only a baud rate.
        f.writeFile("232Code/B/P1.ini", gbk("[Option]\nBaudRate=9600\n"));
        f.connectPanel(9, Panel::Big);
        Tfullscr& w = f.fullscr();
        w.FormShow();
        w.ListBox1->setCurrentRow(0);
        w.ListBox1Click();
        // The file goes away after the model list was filled, so the list still offers P1.
        QVERIFY(QFile::remove(f.path("232Code/B/P1.ini")));
        w.ListBox2->setCurrentRow(0);
        w.ListBox2Click();
        // Loading the vanished file disables writing, shows one message naming it and leaves every
        // field empty.
        QVERIFY(!w.Button1->isEnabled());
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages()[0].contains("P1.ini"));
        for (QLineEdit* e : w.Edit)
            QVERIFY(e->text().isEmpty());
        w.Button1Click();
        QVERIFY(f.port.written().isEmpty());
    }

    void codeBadSerialSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("message");
        // A baud rate the console cannot use.
        QTest::newRow("baud") << "BaudRate=14400\nParity=0\n"
                              << "波特率 14400 不是中控可用的波特率！";
        // A missing BaudRate key reads as 0, which is refused the same way.
        QTest::newRow("no baud") << "Parity=0\n"
                                 << "波特率 0 不是中控可用的波特率！";
        // A parity outside 0 to 4.
        QTest::newRow("parity") << "BaudRate=9600\nParity=9\n"
                                << "校验位 9 不正确，应为 0～4！";
    }
    // Each bad setting refuses the model as soon as it is selected, showing the exact message from
    // the data row, and Button1Click then sends nothing.
    void codeBadSerialSettings()
    {
        QFETCH(QString, settings);
        WizardFixture f;
        f.writeFile("232Code/B/P1.ini", gbk("[Option]\nOpen=01\nOpenLength=1\n" + settings));
        f.connectPanel(9, Panel::Big);
        Tfullscr& w = f.fullscr();
        w.FormShow();
        w.ListBox1->setCurrentRow(0);
        w.ListBox1Click();
        w.ListBox2->setCurrentRow(0);
        w.ListBox2Click();
        QVERIFY(!w.Button1->isEnabled());
        QCOMPARE(f.dialogs.messages().size(), 1);
        QTEST(f.dialogs.messages().value(0), "message");
        w.Button1Click();
        QVERIFY(f.port.written().isEmpty());
    }

    // Before the controller's model is known the row size is not: nothing is sent.
    void codeModelUnknown()
    {
        WizardFixture f;
        // Has BaudRate but no Parity, and the choice is still accepted.
        f.writeFile("232Code/B/P1.ini", gbk("[Option]\nOpen=01\nOpenLength=1\nBaudRate=9600\n"));
        // startConnected instead of connectPanel, so the console model is never reported. The
        // button is enabled, but sending is refused with kModelUnknown.
        f.startConnected();
        Tfullscr& w = f.fullscr();
        w.FormShow();
        w.ListBox1->setCurrentRow(0);
        w.ListBox1Click();
        w.ListBox2->setCurrentRow(0);
        w.ListBox2Click();
        QVERIFY(w.Button1->isEnabled());
        w.Button1Click();
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.dialogs.messages(), QStringList{console::wizard::kModelUnknown});
    }

    // On a lost line no wizard says its write is done: each says the line is
    // lost and the write did not reach the controller, and the custom wizard
    // leaves Info.ini's devices as they were.
    void writesOnLostLine()
    {
        // The exact message all three wizards must show.
        const QString lost = QStringLiteral("与中控的连接已断开，数据没有写入中控！");
        WizardFixture f;
        // One template with all-zero Cmds and one code model, so each wizard has something it
        // could write.
        QString section = "[Option]\nModels=1\n[Model1]\nName=A\n";
        for (int k = 1; k <= 7; ++k)
            section += QString("Cmd%1=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\n").arg(k);
        f.writeFile("SetUpModel.ini", gbk(section));
        f.writeFile("232Code/B/P1.ini",
                    gbk("[Option]\nOpen=01\nOpenLength=1\nBaudRate=9600\nParity=0\n"));
        f.connectPanel(9, Panel::Big);
        // The device values taken before the loss, to show the custom wizard leaves them as they
        // were.
        const QList<int> devBefore = f.devValues();
        // From here on every write attempt fails.
        f.port.loseLine();

        TChose& custom = f.chose();
        custom.FormShow();
        custom.CheckBox[5]->click();
        custom.Button1Click();
        QCOMPARE(f.dialogs.messages(), QStringList{lost});
        // The title stays the same after the failed write.
        QCOMPARE(custom.windowTitle(), QString("自定义设置向导"));
        QCOMPARE(f.devValues(), devBefore);

        f.dialogs.clear();
        TForm13& templates = f.form13();
        templates.FormShow();
        // setCurrentRow alone is enough to enable writing.
        templates.ListBox1->setCurrentRow(0);
        QVERIFY(templates.Button1->isEnabled());
        templates.Button1Click();
        QCOMPARE(f.dialogs.messages(), QStringList{lost});

        f.dialogs.clear();
        Tfullscr& codes = f.fullscr();
        codes.FormShow();
        codes.ListBox1->setCurrentRow(0);
        codes.ListBox2->setCurrentRow(0);
        QVERIFY(codes.Button1->isEnabled());
        codes.Button1Click();
        QCOMPARE(f.dialogs.messages(), QStringList{lost});
        // Across all three attempts nothing reached the port.
        QVERIFY(f.port.written().isEmpty());
    }

    // Pictures of the three wizards, on request.
    void screenshots()
    {
        // Skipped unless SCREENSHOT_DIR is set, so normal runs write no files.
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set SCREENSHOT_DIR to write pictures of the wizards");
        WizardFixture f;
        f.writeFile("SetUpModel.ini",
                    gbk("[Option]\nModels=2\n[Model1]\nName=电脑+笔记本+展台+影碟机\n"
                        "explain=最常见的多媒体教室。\n[Model2]\nName=全部七种设备\n"));
        f.writeFile("232Code/Epson/EB.ini",
                    gbk("[Option]\nexplain=按说明书\nOpen=50 57 52 20 4F 4E 0D\nOpenLength=7\n"
                        "BaudRate=9600\n"));
        f.connectPanel(9, Panel::Big);
        f.chose().show();
        for (int d : {0, 2, 5, 6})
            f.chose().CheckBox[d]->click();
        // grab renders the widget, and save returns false on failure, which fails the test.
        QVERIFY(f.chose().grab().save(dir + "/wizard_custom.png"));
        f.form13().show();
        f.form13().ListBox1->setCurrentRow(0);
        f.form13().ListBox1Click();
        QVERIFY(f.form13().grab().save(dir + "/wizard_template.png"));
        f.fullscr().show();
        f.fullscr().ListBox1->setCurrentRow(0);
        f.fullscr().ListBox1Click();
        f.fullscr().ListBox2->setCurrentRow(0);
        f.fullscr().ListBox2Click();
        QVERIFY(f.fullscr().grab().save(dir + "/wizard_codes.png"));
    }
};

// QTEST_MAIN supplies a main that creates the QApplication the widget tests need. The moc include
// compiles the Q_OBJECT class declared in this file.
QTEST_MAIN(TestWizardWindows)
#include "tst_wizardwindows.moc"
