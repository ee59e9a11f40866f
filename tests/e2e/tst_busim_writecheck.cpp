// 写入后校验 against busim in real time: a clean start-up write on a model 9
// controller passes; a controller that keeps one byte otherwise than written
// (--store-wrong) is named in the report with both values; a read that stops
// (--no-answer) ends in the time-out and is not reported as passed.
#include "busimprocess.h"
#include "console/setup/pages/codepage.h"
#include "console/setup/pages/startuppage.h"
#include "console/setup/pages/tvtablepage.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "liveconsole.h"
#include "platform/widgets/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

namespace
{
const QString kWriteDone = QStringLiteral("写入完成");
const QString kPassed = QStringLiteral("校验通过");
const QString kNotChecked = console::writecheck::kNotCheckedText;

// A console connected to `busim`, its start-up conversation over, the editor
// shown with 写入后校验 ticked and the start-up page filled with new values.
struct Checked {
    QTemporaryDir dir;
    std::unique_ptr<LiveConsole> live;

    bool start(const BusimProcess& busim)
    {
        const QString exeDir = dir.path() + QLatin1Char('/');
        if (!LiveConsole::writeSettings(exeDir, busim.device(), 1))
            return false;
        live = std::make_unique<LiveConsole>(exeDir);
        live->form->startUp();
        if (!live->state.Connected || !live->startupSettled(busim) || live->state.modelCode != 9)
            return false;
        console::TSetup& e = editor();
        e.show();
        e.verifyAfterWrite->setChecked(true);
        e.page<console::StartupPage>().SpinEdit4->setValue(3);
        e.page<console::StartupPage>().SpinEdit5->setValue(5);
        e.page<console::StartupPage>().SpinEdit6->setValue(1);
        e.page<console::StartupPage>().CB1->setCurrentIndex(2);
        e.page<console::StartupPage>().SpinEdit7->setValue(20);
        e.page<console::StartupPage>().SpinEdit8->setValue(12);
        e.page<console::StartupPage>().CheckBox46->setChecked(true);
        e.page<console::StartupPage>().SpinEdit25->setValue(42);
        return true;
    }
    console::TSetup& editor() const { return *live->form->windows().Setup; }
    ~Checked()
    {
        if (live)
            live->form.reset();
    }
};

QList<QStringList> reportRows(const QDialog& dialog)
{
    QList<QStringList> rows;
    const auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("differences"));
    for (int r = 0; table && r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << table->item(r, c)->text();
        rows << row;
    }
    return rows;
}
} // namespace

class TestBusimWriteCheck : public QObject
{
    Q_OBJECT
private slots:
    void cleanWritePasses()
    {
        BusimProcess busim({"--trace", "--model", "9", "--digital", "--tv"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        Checked c;
        QVERIFY(c.start(busim));
        c.editor().page<console::StartupPage>().Button6->click();
        QTRY_COMPARE_WITH_TIMEOUT(c.live->dialogs.messages(), (QStringList{kWriteDone, kPassed}),
                                  5000);
        QVERIFY(c.live->dialogs.modals.isEmpty());
        // The read put the controller's values in the controls: the ones written.
        QCOMPARE(c.editor().page<console::StartupPage>().SpinEdit7->value(), 20);
        QCOMPARE(c.editor().page<console::StartupPage>().SpinEdit25->value(), 42);
    }

    void wrongByteNamed()
    {
        // The master volume of the start-up write is kept with its low bit flipped.
        BusimProcess busim(
            {"--trace", "--model", "9", "--digital", "--tv", "--store-wrong", "21,109,2"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        Checked c;
        QVERIFY(c.start(busim));
        QList<QList<QStringList>> shown;
        c.live->dialogs.whileModal = [&shown](QDialog& d) { shown << reportRows(d); };
        c.editor().page<console::StartupPage>().Button6->click();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(shown[0], (QList<QStringList>{{QStringLiteral("开机状态"),
                                                QStringLiteral("主音量"), "20", "21"}}));
        QCOMPARE(c.live->dialogs.messages(), QStringList{kWriteDone});
    }

    // A range of RS-232 code rows: the row read back is named whole, as the
    // grid shows it (length, then the command bytes in hex).
    void codeRowNamed()
    {
        // The first command byte of every code row written is kept flipped.
        BusimProcess busim({"--trace", "--model", "9", "--store-wrong", "16,196,5"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        Checked c;
        QVERIFY(c.start(busim));
        console::TSetup& e = c.editor();
        e.page<console::CodePage>().StringGrid1->setCell(1, 2, QStringLiteral("5"));
        e.page<console::CodePage>().StringGrid1->setCell(2, 2, QStringLiteral("2 41 42 43 3"));
        console::TFormDlg& dlg = *c.live->form->windows().FormDlg;
        QList<QList<QStringList>> shown;
        c.live->dialogs.whileModal = [&](QDialog& d) {
            if (&d != &dlg) {
                shown << reportRows(d);
                return;
            }
            dlg.SpinEdit1->setValue(2); // row 2 alone (table row 1)
            dlg.SpinEdit2->setValue(2);
            dlg.Button1->click();
        };
        e.page<console::CodePage>().Button18->click();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(shown[0],
                 (QList<QStringList>{{QStringLiteral("232码"), QStringLiteral("第2行 (长度:指令)"),
                                      "05: 02 41 42 43 03", "05: 03 41 42 43 03"}}));
    }

    // The TV channels, one and a range: frequencies typed in another form than
    // the read shows them ("112.250", "55.25") are the same values.
    void tvChannelsPass()
    {
        BusimProcess busim({"--trace", "--model", "9", "--digital", "--tv"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        Checked c;
        QVERIFY(c.start(busim));
        console::TSetup& e = c.editor();
        e.page<console::TvTablePage>().SpinEdit19->setValue(5);
        e.page<console::TvTablePage>().Edit7->setText(QStringLiteral("112.250"));
        e.page<console::TvTablePage>().Button31->click();
        QTRY_COMPARE_WITH_TIMEOUT(c.live->dialogs.messages(), (QStringList{kWriteDone, kPassed}),
                                  5000);
        QCOMPARE(e.page<console::TvTablePage>().Edit7->text().trimmed(), QStringLiteral("112.25"));

        c.live->dialogs.clear();
        e.page<console::TvTablePage>().StringGrid3->setCell(1, 4,
                                                            QStringLiteral("55.25")); // channel 3
        e.page<console::TvTablePage>().StringGrid3->setCell(1, 5,
                                                            QStringLiteral("0183.5")); // channel 4
        console::TFormDlg& dlg = *c.live->form->windows().FormDlg;
        c.live->dialogs.whileModal = [&](QDialog& d) {
            QCOMPARE(&d, static_cast<QDialog*>(&dlg));
            dlg.SpinEdit1->setValue(4);
            dlg.SpinEdit2->setValue(5);
            dlg.Button1->click();
        };
        e.page<console::TvTablePage>().Button27->click();
        QTRY_COMPARE_WITH_TIMEOUT(c.live->dialogs.messages(), (QStringList{kWriteDone, kPassed}),
                                  5000);
    }

    void readTimeoutIsNotAPass()
    {
        // The start-up read stops at the volumes.
        BusimProcess busim(
            {"--trace", "--model", "9", "--digital", "--tv", "--no-answer", "21,110"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        Checked c;
        QVERIFY(c.start(busim));
        c.editor().page<console::StartupPage>().Button6->click();
        QCOMPARE(c.live->dialogs.messages(), QStringList{kWriteDone});
        // The volumes request has gone out and found no answer; the time-out's
        // ticks are run here rather than waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!busim.traced('<').filter(QStringLiteral("FE 01 15 6E")).isEmpty(),
                                 5000);
        QVERIFY(c.editor().checkAwaitingRead());
        for (int tick = 0; tick < 6; ++tick)
            c.editor().Timer1Timer();
        QTRY_COMPARE(c.live->dialogs.messages(), (QStringList{kWriteDone, kNotChecked}));
        QVERIFY(c.live->dialogs.modals.isEmpty());
        QCOMPARE(c.editor().Label3r->text(), QStringLiteral("超时！"));
    }
};

QTEST_MAIN(TestBusimWriteCheck)
#include "tst_busim_writecheck.moc"
