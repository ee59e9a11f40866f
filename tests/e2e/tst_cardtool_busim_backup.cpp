#include "cardtool/livetool.h"
#include "platform/inifile.h"
#include "support/busimprocess.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

using namespace cardtool;

namespace
{

QStringList gridRows(const platform::StringGrid* g)
{
    QStringList rows;
    for (int r = 1; r < g->rowCount(); ++r)
        rows.append(g->cell(0, r) + QLatin1Char(' ') + g->cell(1, r));
    return rows;
}

} // namespace

class TestCardToolBusimBackup : public QObject
{
    Q_OBJECT
private slots:
    // A card backup, the reader emptied, the backup restored: the reader
    // holds the same cards again. Two cards keep the 1.3 s pacing of both
    // timers in play while the test stays short; the port search has its own test.
    void backupThenRestoreGivesBackTheCards()
    {
        testsupport::BusimProcess busim(
            {QStringLiteral("--no-controller"), QStringLiteral("--cards"), QStringLiteral("2")});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        LiveTool tool;
        TfrmMain* m = tool.main();
        QVERIFY(tool.port.open(busim.device(), 2400));
        tool.state.HandshakePending = false;
        tool.state.Connected = true;

        const QString backup = tool.dir.filePath(QStringLiteral("cards"));
        tool.dialogs.files = {backup};
        m->N13->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("读取完成"), 10000);
        const QStringList before = gridRows(m->SG);
        QCOMPARE(before.size(), 2);
        QVERIFY(!tool.state.backingUp());
        platform::IniFile file(backup + QStringLiteral(".ini"));
        const QString section = QStringLiteral("CardData");
        QCOMPARE(file.readInteger(section, QStringLiteral("TotalCardInt"), 0), 2);
        for (int i = 1; i <= 2; ++i) {
            const QString grid = before[i - 1];
            // Card number as the grid shows it, then the permission byte.
            QCOMPARE(file.readString(section, QStringLiteral("Card%1").arg(i)).left(8),
                     grid.left(8));
            QCOMPARE(file.readString(section, QStringLiteral("Card%1").arg(i)).size(), 10);
        }

        tool.dialogs.answers = {true};
        m->N4->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("清空卡成功"), 5000);
        m->Button5->click();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("记录数: 0"), 5000);

        tool.dialogs.files = {backup + QStringLiteral(".ini")};
        tool.dialogs.answers = {true};
        m->N14->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("恢复完成"), 10000);
        QVERIFY(!tool.state.restoring());

        m->Button5->click();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("读取完成"), 10000);
        QCOMPARE(gridRows(m->SG), before);
    }
};

QTEST_MAIN(TestCardToolBusimBackup)
#include "tst_cardtool_busim_backup.moc"
