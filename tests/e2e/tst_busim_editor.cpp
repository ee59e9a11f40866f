// The parameter editor against busim in real time: the delays and the
// switch-on/off command lists written on a model 9 controller read back
// as written.
#include "busimprocess.h"
#include "console/setup/pages/commandlistpage.h"
#include "console/setup/pages/delaypage.h"
#include "console/setup/parametereditor.h"
#include "liveconsole.h"
#include "platform/widgets/stringgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

class TestBusimEditor : public QObject
{
    Q_OBJECT
private slots:
    void delaysAndCommandListsReadBack()
    {
        BusimProcess busim({"--trace", "--model", "9", "--digital", "--tv"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        QTemporaryDir dir;
        const QString exeDir = dir.path() + QLatin1Char('/');
        QVERIFY(LiveConsole::writeSettings(exeDir, busim.device(), 1));
        LiveConsole live(exeDir);
        live.form->startUp();
        QVERIFY(live.state.Connected);
        // The start-up conversation ends with the microphone read.
        QVERIFY(live.startupSettled(busim));
        QCOMPARE(live.state.modelCode, 9);
        console::TSetup& e = *live.form->windows().Setup;
        e.show();

        // Model 9 keeps ports 0, 1, 2, 4, 5, 7, 8 and 9.
        const QList<QPair<QSpinBox*, QSpinBox*>> ports = {
            {e.page<console::DelayPage>().SpinEdit9, e.page<console::DelayPage>().SpinEdit13},
            {e.page<console::DelayPage>().SpinEdit10, e.page<console::DelayPage>().SpinEdit14},
            {e.page<console::DelayPage>().SpinEdit11, e.page<console::DelayPage>().SpinEdit15},
            {e.page<console::DelayPage>().SpinEdit12, e.page<console::DelayPage>().SpinEdit16},
            {e.page<console::DelayPage>().SpinEdit17, e.page<console::DelayPage>().SpinEdit18},
            {e.page<console::DelayPage>().SpinEdit20, e.page<console::DelayPage>().SpinEdit21},
            {e.page<console::DelayPage>().SpinEdit3, e.page<console::DelayPage>().SpinEdit28},
            {e.page<console::DelayPage>().SpinEdit29, e.page<console::DelayPage>().SpinEdit30}};
        for (int i = 0; i < ports.size(); ++i) {
            ports[i].first->setValue(5 + i);
            ports[i].second->setValue(250 - i);
        }
        QStringList cells;
        for (platform::StringGrid* g :
             {e.page<console::CommandListPage>().SG1, e.page<console::CommandListPage>().SG2})
            for (int row = 1; row <= 10; ++row)
                for (int col = 1; col <= 3; ++col) {
                    const QString v = QString::number(
                        (row * 17 + col * 5 + (g == e.page<console::CommandListPage>().SG2)) % 256);
                    g->setCell(col, row, v);
                    cells << v;
                }
        e.page<console::CommandListPage>().SG1->setCell(
            1, 1, QStringLiteral("255")); // a byte the line also uses as its end
        cells[0] = QStringLiteral("255");
        e.page<console::CommandListPage>().Edit15->setText(QStringLiteral("193"));

        e.page<console::DelayPage>().Button15->click();
        e.page<console::CommandListPage>().Button4->click();
        QCOMPARE(live.dialogs.messages(),
                 (QStringList{QStringLiteral("写入完成"), QStringLiteral("写入完成")}));

        // Forget what was written, then read it back.
        for (const auto& p : ports) {
            p.first->setValue(0);
            p.second->setValue(0);
        }
        for (platform::StringGrid* g :
             {e.page<console::CommandListPage>().SG1, e.page<console::CommandListPage>().SG2})
            g->clearCells();
        e.page<console::CommandListPage>().Edit15->clear();

        e.page<console::DelayPage>().Button14->click();
        QTRY_COMPARE_WITH_TIMEOUT(e.Label3r->text(), QStringLiteral("读完成！"), 5000);
        for (int i = 0; i < ports.size(); ++i) {
            QCOMPARE(ports[i].first->value(), 5 + i);
            QCOMPARE(ports[i].second->value(), 250 - i);
        }
        e.Label3r->clear();
        e.page<console::CommandListPage>().Button3->click();
        QTRY_COMPARE_WITH_TIMEOUT(e.Label3r->text(), QStringLiteral("读完成！"), 5000);
        QStringList read;
        for (platform::StringGrid* g :
             {e.page<console::CommandListPage>().SG1, e.page<console::CommandListPage>().SG2})
            for (int row = 1; row <= 10; ++row)
                for (int col = 1; col <= 3; ++col)
                    read << g->cell(col, row);
        QCOMPARE(read, cells);
        QCOMPARE(e.page<console::CommandListPage>().Edit15->text(), QStringLiteral("193"));
        QVERIFY(e.page<console::CommandListPage>().powerOnBoxes[7]->isChecked());
        live.form.reset();
    }

    // Every answer comes in two halves 150 ms apart, as from a device server
    // under load. An editor read's answers are joined again: the command
    // lists written read back whole.
    void commandListsReadThroughSplitAnswers()
    {
        BusimProcess busim({"--trace", "--model", "9", "--split-answers"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        QTemporaryDir dir;
        const QString exeDir = dir.path() + QLatin1Char('/');
        QVERIFY(LiveConsole::writeSettings(exeDir, busim.device(), 1));
        LiveConsole live(exeDir);
        live.form->startUp();
        // The start-up conversation runs out: the panel information is asked
        // for three times, and every byte busim sent has been handled.
        QVERIFY(QTest::qWaitFor(
            [&] {
                qsizetype sent = 0;
                for (const QString& h : busim.traced('>'))
                    sent += h.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
                const QStringList asked = busim.traced('<');
                return asked.count(QStringLiteral("FE 01 02 B5 00 B8 FF")) == 3 &&
                       !live.link.panelInfoTimer()->isActive() && live.bytesHandled == sent;
            },
            8000));
        // Only an editor read's answers are joined: the model answer's first
        // half was taken as it is, and named no model.
        QCOMPARE(live.state.modelCode, 0);
        console::TSetup& e = *live.form->windows().Setup;
        e.show();
        auto& page = e.page<console::CommandListPage>();

        QStringList cells;
        for (platform::StringGrid* g : {page.SG1, page.SG2})
            for (int row = 1; row <= 10; ++row)
                for (int col = 1; col <= 3; ++col) {
                    // 0..239: no half of an answer starts with FE.
                    const QString v = QString::number((row * 23 + col * 7 + (g == page.SG2)) % 240);
                    g->setCell(col, row, v);
                    cells << v;
                }
        page.Edit15->setText(QStringLiteral("193"));
        page.Button4->click();
        QCOMPARE(live.dialogs.messages(), QStringList{QStringLiteral("写入完成")});

        for (platform::StringGrid* g : {page.SG1, page.SG2})
            g->clearCells();
        page.Edit15->clear();
        page.Button3->click();
        QTRY_COMPARE_WITH_TIMEOUT(e.Label3r->text(), QStringLiteral("读完成！"), 5000);
        QStringList read;
        for (platform::StringGrid* g : {page.SG1, page.SG2})
            for (int row = 1; row <= 10; ++row)
                for (int col = 1; col <= 3; ++col)
                    read << g->cell(col, row);
        QCOMPARE(read, cells);
        QCOMPARE(page.Edit15->text(), QStringLiteral("193"));
        // busim did split the answers it sent.
        QVERIFY(busim.traced('>').contains(QStringLiteral("FE 14 01")));
        live.form.reset();
    }
};

QTEST_MAIN(TestBusimEditor)
#include "tst_busim_editor.moc"
