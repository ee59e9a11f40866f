// The signal priority and security tabs against busim in real time: on a
// model 9 controller with the security firmware, the selector, the priority
// table, the security flags and the linkage commands read back as written.
#include "busimprocess.h"
#include "console/setup/pages/prioritypage.h"
#include "console/setup/pages/securitypage.h"
#include "console/setup/parametereditor.h"
#include "liveconsole.h"
#include "platform/widgets/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

namespace
{
// Reads a block of `rows` by `cols` cells starting at cell (1,1), row by row with the column as
// the first index; row 0 and column 0 are never read. For example, 8 by 8 gives 64 strings, row
// 1's eight cells first.
QStringList cellsOf(const platform::StringGrid* g, int rows, int cols)
{
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            out << g->cell(c, r);
    return out;
}

// Flattens every flag box, row by row, into its checked state, so two lists compare equal only if
// each box holds the same state in the same place.
QList<bool> boxesOf(const console::TSetup& e)
{
    QList<bool> out;
    for (const auto& row : e.page<console::SecurityPage>().securityFlagBoxes)
        for (const QCheckBox* b : row)
            out << b->isChecked();
    return out;
}
} // namespace

class TestBusimSecurity : public QObject
{
    Q_OBJECT
private slots:
    void securitySettingsReadBack()
    {
        BusimProcess busim({"--trace", "--model", "9", "--firmware", "7.2.1"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        QTemporaryDir dir;
        const QString exeDir = dir.path() + QLatin1Char('/');
        QVERIFY(LiveConsole::writeSettings(exeDir, busim.device(), 1));
        LiveConsole live(exeDir);
        live.form->startUp();
        QVERIFY(live.state.Connected);
        QVERIFY(live.startupSettled(busim));
        QCOMPARE(live.state.modelCode, 9);
        QVERIFY(live.state.SecurityFirmware);
        console::TSetup& e = *live.form->windows().Setup;
        e.show();
        // The security write button must be enabled before anything is written.
        QVERIFY(e.page<console::SecurityPage>().Button51->isEnabled());

        // Selector, priority table, flags, linkage.
        e.page<console::PriorityPage>().ComboBox12->setCurrentIndex(1);
        for (int r = 1; r <= 8; ++r) {
            // Column 1 gets r+4 as two uppercase hex digits, so row 1 is "05" and row 8 is "0C";
            // column 2 gets "0" followed by 9-r, so row 1 is "08".
            e.page<console::PriorityPage>().SgSingerAuto->setCell(
                1, r, QStringLiteral("%1").arg(r + 4, 2, 16, QChar('0')).toUpper());
            e.page<console::PriorityPage>().SgSingerAuto->setCell(2, r,
                                                                  QStringLiteral("0%1").arg(9 - r));
            // Columns 3 to 8 get "0" followed by (r+c)%9, so row 8, column 8 is "07".
            for (int c = 3; c <= 8; ++c)
                e.page<console::PriorityPage>().SgSingerAuto->setCell(
                    c, r, QStringLiteral("0%1").arg((r + c) % 9));
        }
        const QStringList table = cellsOf(e.page<console::PriorityPage>().SgSingerAuto, 8, 8);
        int k = 0;
        // `k` counts boxes across all rows, and since 5 and 3 share no factor, (k*5)%3 is zero
        // only when k is a multiple of 3: boxes 0, 3, 6, … are checked.
        for (auto& row : e.page<console::SecurityPage>().securityFlagBoxes)
            for (QCheckBox* b : row)
                b->setChecked((k++ * 5) % 3 == 0);
        const QList<bool> flags = boxesOf(e);
        // Sixty values fill 6 columns by 10 rows; for example i=7 lands in column 2, row 2 with
        // (259+3)%256 = 6.
        for (int i = 0; i < 60; ++i)
            e.page<console::SecurityPage>().afsg->setCell(i % 6 + 1, i / 6 + 1,
                                                          QString::number((i * 37 + 3) % 256));
        // Replaces the "3" the loop wrote into cell (1,1).
        e.page<console::SecurityPage>().afsg->setCell(
            1, 1, QStringLiteral("255")); // a byte the line also uses as its end
        const QStringList linkage = cellsOf(e.page<console::SecurityPage>().afsg, 10, 6);

        e.page<console::PriorityPage>().Button46->click();
        e.page<console::PriorityPage>().Button44->click();
        e.page<console::SecurityPage>().Button51->click();
        e.page<console::SecurityPage>().Button53->click();
        // The four writes answer in click order; the security write's message alone ends in a
        // full-width exclamation mark.
        QCOMPARE(live.dialogs.messages(),
                 (QStringList{QStringLiteral("写入完成"), QStringLiteral("写入完成"),
                              QStringLiteral("写入完成！"), QStringLiteral("写入完成")}));

        // Forget what was written, then read it back.
        e.page<console::PriorityPage>().ComboBox12->setCurrentIndex(0);
        // Emptied so that the comparisons below can pass only with values read from the
        // controller.
        e.page<console::PriorityPage>().SgSingerAuto->clearCells();
        e.page<console::SecurityPage>().afsg->clearCells();
        for (auto& row : e.page<console::SecurityPage>().securityFlagBoxes)
            for (QCheckBox* b : row)
                b->setChecked(false);

        // Reads run in the same order as the writes.
        for (QPushButton* read :
             {e.page<console::PriorityPage>().Button45, e.page<console::PriorityPage>().Button43,
              e.page<console::SecurityPage>().Button50, e.page<console::SecurityPage>().Button52}) {
            // Cleared before each click so that the previous read's "读完成！" cannot satisfy this
            // read's check.
            e.Label3r->clear();
            read->click();
            QTRY_VERIFY_WITH_TIMEOUT(e.Label3r->text() != QStringLiteral("正在读取..."), 10000);
            // On failure, the last 3000 characters of busim's error output are shown with the
            // status text.
            const QString trace = busim.errorOutput().right(3000);
            QVERIFY2(e.Label3r->text() == QStringLiteral("读完成！"),
                     qPrintable(read->objectName() + ": " + e.Label3r->text() + "\n" + trace));
        }
        QCOMPARE(e.page<console::PriorityPage>().ComboBox12->currentIndex(), 1);
        QCOMPARE(cellsOf(e.page<console::PriorityPage>().SgSingerAuto, 8, 8), table);
        QCOMPARE(boxesOf(e), flags);
        QCOMPARE(cellsOf(e.page<console::SecurityPage>().afsg, 10, 6), linkage);
        // The console is destroyed here, while busim and the temporary folder still exist.
        live.form.reset();
    }
};

QTEST_MAIN(TestBusimSecurity)
#include "tst_busim_security.moc"
