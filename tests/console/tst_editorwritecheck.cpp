// 写入后校验 in the parameter editor on the fake line: with the box off a write
// sends exactly what it always sent; with it on, the write is followed by the
// page's read chain and the fields that came back otherwise are listed, a
// clean read says "校验通过" and a read that times out is never a pass.
#include "console/core/infokeys.h"
#include "console/setup/pages/commandlistpage.h"
#include "console/setup/pages/delaypage.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/writecheckdialog.h"
#include "editorfixture.h"

#include <QTableWidget>
#include <QtTest>

namespace
{
const QString kPassed = QStringLiteral("校验通过");

struct Traffic {
    QStringList payloads;
    QList<qint64> times;
    QList<int> sleeps;
};

// Presses a write button with the box as given; the line's traffic of the
// click itself (the write, and with the box on the read's first request).
Traffic writeWith(bool check, int model, const char* button)
{
    EditorFixture f;
    f.connectModel(model);
    f.editor().verifyAfterWrite->setChecked(check);
    f.port.setPeer([](const QByteArray&) { return QList<QByteArray>{}; });
    f.press(button, 0);
    return {f.sentPayloads(), f.sentTimes(), f.clock.sleeps()};
}

// The peer's values in the delay spins of model 9, so a write of them reads back as written.
void showControllerDelays(EditorFixture& f)
{
    console::TSetup& e = f.editor();
    const QList<QPair<QSpinBox*, int>> ports = {
        {e.page<console::DelayPage>().SpinEdit9, 0},  {e.page<console::DelayPage>().SpinEdit10, 1},
        {e.page<console::DelayPage>().SpinEdit11, 2}, {e.page<console::DelayPage>().SpinEdit12, 4},
        {e.page<console::DelayPage>().SpinEdit17, 5}, {e.page<console::DelayPage>().SpinEdit20, 7},
        {e.page<console::DelayPage>().SpinEdit3, 8},  {e.page<console::DelayPage>().SpinEdit29, 9}};
    const QList<QSpinBox*> offs = {
        e.page<console::DelayPage>().SpinEdit13, e.page<console::DelayPage>().SpinEdit14,
        e.page<console::DelayPage>().SpinEdit15, e.page<console::DelayPage>().SpinEdit16,
        e.page<console::DelayPage>().SpinEdit18, e.page<console::DelayPage>().SpinEdit21,
        e.page<console::DelayPage>().SpinEdit28, e.page<console::DelayPage>().SpinEdit30};
    for (int i = 0; i < ports.size(); ++i) {
        ports[i].first->setValue(f.controller.on[ports[i].second]);
        offs[i]->setValue(f.controller.off[ports[i].second]);
    }
}

// Rows of the report window: page, field, written, read.
QList<QStringList> reportRows(const QDialog& dialog)
{
    QList<QStringList> rows;
    const auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("differences"));
    if (!table)
        return rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << table->item(r, c)->text();
        rows << row;
    }
    return rows;
}
} // namespace

class TestEditorWriteCheck : public QObject
{
    Q_OBJECT
private slots:
    // The box off leaves the write's frames and gaps as they were; the box on
    // adds the read after them and changes nothing of the write.
    void writeTrafficUnchanged_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("readRequest");
        QTest::newRow("delays") << 9 << QByteArray("Button15") << "20 75 0";
        QTest::newRow("start-up state") << 9 << QByteArray("Button6") << "17 55 0";
        QTest::newRow("function lock") << 9 << QByteArray("Button49") << "16 45 0";
        QTest::newRow("command lists") << 1 << QByteArray("Button4") << "20 85 0";
        QTest::newRow("projector key mode") << 10 << QByteArray("Button2") << "16 39 0";
        QTest::newRow("panel options") << 9 << QByteArray("Button11") << "2 161 0";
        QTest::newRow("panel tables") << 9 << QByteArray("Button22") << "2 173 0";
        QTest::newRow("priority table") << 9 << QByteArray("Button44") << "17 61 0";
        QTest::newRow("security linkage") << 9 << QByteArray("Button53") << "20 20 0";
    }
    void writeTrafficUnchanged()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, button);
        QFETCH(QString, readRequest);
        const Traffic off = writeWith(false, model, button.constData());
        const Traffic on = writeWith(true, model, button.constData());
        QVERIFY(!off.payloads.isEmpty());
        QVERIFY(!off.payloads.contains(readRequest));
        // With the box on: the same write, then the read's first request, sent
        // after the write's last sleep.
        QCOMPARE(on.payloads, off.payloads + QStringList{readRequest});
        QCOMPARE(on.times.mid(0, off.times.size()), off.times);
        const int finalSleep = off.sleeps.isEmpty() ? 0 : off.sleeps.last();
        QCOMPARE(on.times.last(), off.times.last() + finalSleep);
        // The read's request has the wait after every frame, and no more.
        QCOMPARE(on.sleeps.mid(0, off.sleeps.size()), off.sleeps);
        QCOMPARE(on.sleeps.size(), off.sleeps.size() + 1);
    }

    void cleanWritePasses()
    {
        EditorFixture f;
        f.connectModel(9);
        showControllerDelays(f);
        f.editor().verifyAfterWrite->setChecked(true);
        f.press("Button15", 3000);
        QTRY_COMPARE(f.dialogs.messages(), (QStringList{QStringLiteral("写入完成"), kPassed}));
        QVERIFY(f.modals.isEmpty());
        QVERIFY(!f.editor().checkAwaitingRead());
    }

    // The read brings back other values: the report window names each field
    // with what was written and what came back, and says nothing of a pass.
    void differencesListed()
    {
        EditorFixture f;
        f.connectModel(9);
        showControllerDelays(f);
        f.editor().page<console::DelayPage>().SpinEdit13->setValue(
            99); // port 0 switch-off; the controller keeps 100
        f.editor().page<console::DelayPage>().SpinEdit29->setValue(
            7); // port 9 switch-on; the controller keeps 19
        f.editor().verifyAfterWrite->setChecked(true);
        QList<QList<QStringList>> shown;
        f.dialogs.whileModal = [&shown](QDialog& d) { shown << reportRows(d); };
        f.press("Button15", 3000);
        QTRY_COMPARE(shown.size(), 1);
        const QString page = QStringLiteral("开关机供电延时");
        QCOMPARE(shown[0],
                 (QList<QStringList>{{page, QStringLiteral("端口0 关机延时"), "99", "100"},
                                     {page, QStringLiteral("端口9 开机延时"), "7", "19"}}));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成")});
    }

    // Grid cells are compared by the byte the write sends: "007" is 7.
    void cellsComparedAsSent()
    {
        EditorFixture f;
        f.connectModel(9);
        console::TSetup& e = f.editor();
        for (int i = 0; i < 60; ++i) {
            platform::StringGrid* g = i < 30 ? e.page<console::CommandListPage>().SG1
                                             : e.page<console::CommandListPage>().SG2;
            g->setCell(i % 3 + 1, (i % 30) / 3 + 1, QString::number(f.controller.lists.at(i)));
        }
        e.page<console::CommandListPage>().SG1->setCell(1, 1, QStringLiteral("001"));
        e.page<console::CommandListPage>().SG2->setCell(
            3, 10, QStringLiteral("9")); // the controller keeps 60
        e.page<console::CommandListPage>().Edit15->setText(
            QString::number(f.controller.powerOnMode));
        e.verifyAfterWrite->setChecked(true);
        QList<QList<QStringList>> shown;
        f.dialogs.whileModal = [&shown](QDialog& d) { shown << reportRows(d); };
        f.press("Button4", 3000);
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown[0],
                 (QList<QStringList>{{QStringLiteral("开关机"),
                                      QStringLiteral("关机指令 第10行 参数"), "9", "60"}}));
    }

    // No answer: the time-out ends the read, and the check says it could not be done.
    void timeoutIsNotAPass()
    {
        EditorFixture f;
        f.connectModel(9);
        showControllerDelays(f);
        f.editor().verifyAfterWrite->setChecked(true);
        f.port.setPeer([](const QByteArray&) { return QList<QByteArray>{}; });
        f.press("Button15", 3000);
        QVERIFY(f.editor().checkAwaitingRead());
        for (int tick = 0; tick < 6; ++tick)
            f.editor().Timer1Timer();
        QCoreApplication::processEvents();
        QCOMPARE(f.dialogs.messages(),
                 (QStringList{QStringLiteral("写入完成"), console::writecheck::kNotCheckedText}));
        QVERIFY(!f.dialogs.messages().contains(kPassed));
        QVERIFY(f.modals.isEmpty());
        QVERIFY(!f.editor().checkAwaitingRead());
    }

    // A code row read back too short ends the read at once ("读取错误！"), with
    // no time-out to follow: the check says it could not be done.
    void shortCodeRowIsNotAPass()
    {
        EditorFixture f;
        f.connectModel(9);
        f.editor().verifyAfterWrite->setChecked(true);
        f.port.setPeer([](const QByteArray& frame) {
            QList<QByteArray> out;
            if (payloadText(frame) == QStringLiteral("16 197 0"))
                out << answerFrame(16, 197, bytes({0, 0, 5}));
            return out;
        });
        f.dialogs.whileModal = [](QDialog& d) {
            if (auto* dlg = qobject_cast<console::TFormDlg*>(&d)) {
                dlg->SpinEdit1->setValue(1);
                dlg->SpinEdit2->setValue(1);
                dlg->Button1->click();
            }
        };
        f.press("Button18", 3000);
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("读取错误！"));
        QCOMPARE(f.dialogs.messages(), QStringList{console::writecheck::kNotCheckedText});
        QVERIFY(!f.editor().checkAwaitingRead());
    }

    // A write refused before anything is sent starts no read.
    void refusedWriteChecksNothing()
    {
        EditorFixture f;
        f.connectModel(9);
        f.editor().verifyAfterWrite->setChecked(true);
        f.editor().page<console::CommandListPage>().Edit15->setText(QStringLiteral("abc"));
        f.press("Button4", 3000);
        QVERIFY(f.port.written().isEmpty());
        QVERIFY(!f.editor().checkAwaitingRead());
        QCOMPARE(f.dialogs.messages().size(), 1);
    }

    void boxKeptInInfoIni()
    {
        {
            EditorFixture f;
            f.connectModel(9);
            QVERIFY(!f.editor().verifyAfterWrite->isChecked()); // off when Info.ini says nothing
            f.editor().verifyAfterWrite->setChecked(true);
            QVERIFY(f.readFile(QStringLiteral("Info.ini")).contains("VerifyAfterWrite=1"));
            f.editor().verifyAfterWrite->setChecked(false);
            QVERIFY(f.readFile(QStringLiteral("Info.ini")).contains("VerifyAfterWrite=0"));
        }
        ConsoleFixture g;
        g.writeFile(QStringLiteral("Info.ini"), "[Option]\r\nVerifyAfterWrite=1\r\n");
        g.start();
        QVERIFY(g.form->windows().Setup->verifyAfterWrite->isChecked());
    }
};

QTEST_MAIN(TestEditorWriteCheck)
#include "tst_editorwritecheck.moc"
