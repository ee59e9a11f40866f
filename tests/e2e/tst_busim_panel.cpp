// The parameter editor's panel tables against busim in real time: the
// device-switch table and the two-state keys written on a model 9
// controller read back as written.
#include "busimprocess.h"
#include "console/setup/pages/deviceswitchpage.h"
#include "console/setup/pages/twostatepage.h"
#include "console/setup/parametereditor.h"
#include "liveconsole.h"
#include "platform/widgets/stringgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

class TestBusimPanel : public QObject
{
    Q_OBJECT
private slots:
    void deviceSwitchAndTwoStateKeysReadBack()
    {
        // A 48-key standard panel. Start-up must set PanelInfoSeen and BigPanel below.
        BusimProcess busim({"--trace", "--model", "9", "--panel", "standard", "--keys", "48"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        QTemporaryDir dir;
        const QString exeDir = dir.path() + QLatin1Char('/');
        QVERIFY(LiveConsole::writeSettings(exeDir, busim.device(), 1));
        LiveConsole live(exeDir);
        live.form->startUp();
        QVERIFY(live.state.Connected);
        // The start-up conversation ends with the microphone read.
        QVERIFY(live.startupSettled(busim));
        QVERIFY(live.state.PanelInfoSeen);
        QVERIFY(live.state.BigPanel);
        console::TSetup& e = *live.form->windows().Setup;
        e.show();

        QStringList cells;
        // A 7 x 15 grid of cells. Row 1, columns 1 and 2 hold 254 and 255. Any other cell is
        // (row*31 + col*7) % 256: row 2, column 1 gives 69.
        for (int row = 1; row <= 7; ++row)
            for (int col = 1; col <= 15; ++col) {
                // 254 and 255 are the line's start and end bytes.
                const int v = (row == 1 && col <= 2) ? 253 + col : (row * 31 + col * 7) % 256;
                e.page<console::DeviceSwitchPage>().StringGrid2->setCell(col, row,
                                                                         QString::number(v));
                cells << QString::number(v);
            }
        // Every third box, k = 0, 3, ..., 27, is checked: 10 of the 29.
        for (int k = 0; k < 29; ++k)
            e.page<console::TwoStatePage>().twoStateBoxes[k]->setChecked(k % 3 == 0);

        e.page<console::DeviceSwitchPage>().Button22->click();
        e.page<console::TwoStatePage>().Button29->click();
        // Both writes finish within their clicks, each showing one message, in click order.
        QCOMPARE(live.dialogs.messages(),
                 (QStringList{QStringLiteral("写入完成"), QStringLiteral("写入完成")}));

        // Forget what was written, then read it back.
        e.page<console::DeviceSwitchPage>().StringGrid2->clearCells();
        for (QCheckBox* b : e.page<console::TwoStatePage>().twoStateBoxes)
            b->setChecked(false);
        // The read is asynchronous, so the label is polled for up to 5 s.
        e.page<console::DeviceSwitchPage>().Button21->click();
        QTRY_COMPARE_WITH_TIMEOUT(e.Label3r->text(), QStringLiteral("读完成！"), 5000);
        QStringList read;
        for (int row = 1; row <= 7; ++row)
            for (int col = 1; col <= 15; ++col)
                read << e.page<console::DeviceSwitchPage>().StringGrid2->cell(col, row);
        QCOMPARE(read, cells);

        // Clearing the label keeps the next wait from passing on the first read's text.
        e.Label3r->clear();
        e.page<console::TwoStatePage>().Button28->click();
        QTRY_COMPARE_WITH_TIMEOUT(e.Label3r->text(), QStringLiteral("读完成！"), 5000);
        // Each box must come back in the state it was written with, checked and unchecked alike.
        for (int k = 0; k < 29; ++k)
            QCOMPARE(e.page<console::TwoStatePage>().twoStateBoxes[k]->isChecked(), k % 3 == 0);
        // Destroys the console form before busim and the temporary folder go out of scope.
        live.form.reset();
    }
};

QTEST_MAIN(TestBusimPanel)
#include "tst_busim_panel.moc"
