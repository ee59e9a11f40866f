// The RS-232 code table against busim in real time: a range of code rows
// written on a model 9 controller reads back as written, with the port modes.
#include "busimprocess.h"
#include "console/setup/pages/codepage.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "liveconsole.h"
#include "platform/widgets/stringgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

// A single test slot: code rows and the two port modes are written to busim, cleared in the
// console, then read back and compared with what was written.
class TestBusimCodes : public QObject
{
    Q_OBJECT
private slots:
    void codeRowsReadBack()
    {
        // With --trace, busim records every frame. Its error output is printed below if the test
        // fails.
        BusimProcess busim({"--trace", "--model", "9"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        QTemporaryDir dir;
        const QString exeDir = dir.path() + QLatin1Char('/');
        // Writes the console's settings into the temporary folder so that the console opens
        // busim's device.
        QVERIFY(LiveConsole::writeSettings(exeDir, busim.device(), 1));
        LiveConsole live(exeDir);
        live.form->startUp();
        QVERIFY(live.state.Connected);
        // Editing starts only after startupSettled reports that the start-up conversation is over.
        QVERIFY(live.startupSettled(busim));
        console::TSetup& e = *live.form->windows().Setup;
        // Each table row takes 64 bytes of the image. Grid row r shows table row r - 1, so grid
        // rows 4..9 are table bytes 192..575.
        QCOMPARE(e.page<console::CodePage>().CodeTable.rowSize(), 64);
        e.show();

        // Rows 3..8 (grid rows 4..9), with the line's own start and end bytes
        // inside, and the longest code a row holds.
        QList<QPair<QString, QString>> typed;
        for (int r = 4; r <= 9; ++r) {
            QStringList command;
            // Codes get lengths 12, 15, 18, 21 and 24 for grid rows 4..8, and 63 for row 9.
            const int length = r == 9 ? 63 : r * 3;
            for (int i = 0; i < length; ++i)
                command << QString::number((r * 37 + i * 11 + (i % 5 == 0 ? 0xFE : 0)) & 0xFF, 16);
            // The length cell is hex as well: 12 becomes "c" and 63 becomes "3f".
            typed.append({QString::number(length, 16), command.join(' ')});
            e.page<console::CodePage>().StringGrid1->setCell(1, r, typed.last().first);
            e.page<console::CodePage>().StringGrid1->setCell(2, r, typed.last().second);
        }
        // These indices are checked again after the read, which must bring them back from 0.
        e.page<console::CodePage>().ComboBox7->setCurrentIndex(10);
        e.page<console::CodePage>().ComboBox8->setCurrentIndex(3);
        console::TFormDlg& dlg = *live.form->windows().FormDlg;
        // The callback fills in the range dialog for grid rows 4 to 9 and confirms it.
        live.dialogs.whileModal = [&](QDialog&) {
            dlg.SpinEdit1->setValue(4);
            dlg.SpinEdit2->setValue(9);
            dlg.Button1->click();
        };
        e.page<console::CodePage>().Button18->click();
        // The label is compared without waiting, so the write has finished by the time the click
        // returns.
        QCOMPARE(e.Label3r->text(), QStringLiteral("写入数据完成!"));
        const QByteArray written = e.page<console::CodePage>().CodeTable.image();

        // Forget it, then read it back.
        e.page<console::CodePage>().CodeTable.setImage(QByteArray(2048, '\0'));
        e.page<console::CodePage>().ShowCodeTable();
        e.page<console::CodePage>().ComboBox7->setCurrentIndex(0);
        e.page<console::CodePage>().ComboBox8->setCurrentIndex(0);
        // The read is asynchronous: its label is polled for up to 10 s.
        e.page<console::CodePage>().Button17->click();
        // On leaving scope, the guard prints the last 3000 characters of busim's error output, but
        // only if the test has failed.
        const auto traceOnFailure = qScopeGuard([&busim] {
            if (QTest::currentTestFailed())
                qWarning().noquote() << busim.errorOutput().right(3000);
        });
        QTRY_COMPARE_WITH_TIMEOUT(e.Label3r->text(), QStringLiteral("读完成！"), 10000);
        QCOMPARE(e.page<console::CodePage>().CodeTable.image().mid(3 * 64, 6 * 64),
                 written.mid(3 * 64, 6 * 64));
        // The length is also compared as a number, so padding or a leading zero in the shown text
        // does not matter.
        for (int r = 4; r <= 9; ++r) {
            const console::codes::RowText shown =
                e.page<console::CodePage>().CodeTable.rowText(r - 1);
            QCOMPARE(e.page<console::CodePage>().StringGrid1->cell(1, r), shown.length);
            QCOMPARE(e.page<console::CodePage>().StringGrid1->cell(2, r), shown.command);
            QCOMPARE(shown.length.trimmed().toInt(nullptr, 16),
                     typed[r - 4].first.toInt(nullptr, 16));
        }
        QCOMPARE(e.page<console::CodePage>().ComboBox7->currentIndex(), 10);
        QCOMPARE(e.page<console::CodePage>().ComboBox8->currentIndex(), 3);
        live.form.reset();
    }
};

QTEST_MAIN(TestBusimCodes)
#include "tst_busim_codes.moc"
