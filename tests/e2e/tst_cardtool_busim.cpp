#include "busframe/lineport.h"
#include "cardtool/link/cardcontext.h"
#include "cardtool/link/tfrmmain.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "support/busimprocess.h"
#include "support/fakeport.h"
#include "support/ptypair.h"
#include "support/scripteddialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace cardtool;

namespace
{

// The card tool with its real line implementation and real time.
struct LiveTool {
    QTemporaryDir dir;
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    busframe::LinePort port;
    CardState state;
    std::unique_ptr<CardContext> ctx;

    explicit LiveTool(const QByteArray& portsIni)
    {
        state.ExeDir = dir.path() + QStringLiteral("/");
        QFile f(dir.filePath(QStringLiteral("ports.ini")));
        if (f.open(QIODevice::WriteOnly))
            f.write("[Ports]\r\n" + portsIni);
        ctx = std::make_unique<CardContext>(state, port, clock, dialogs);
        createCardWindows(*ctx);
    }
    ~LiveTool() { delete ctx->windows.frmMain; }
    TfrmMain* main() const { return ctx->windows.frmMain; }
};

QStringList gridRows(const platform::StringGrid* g)
{
    QStringList rows;
    for (int r = 1; r < g->rowCount(); ++r)
        rows.append(g->cell(0, r) + QLatin1Char(' ') + g->cell(1, r));
    return rows;
}

} // namespace

class TestCardToolBusim : public QObject
{
    Q_OBJECT
private slots:
    // COM1 and COM2 exist but nobody answers; busim is the reader on COM3.
    void searchFindsTheReaderOnCom3()
    {
        testsupport::PtyPair silent1, silent2, untouched;
        QVERIFY(silent1.ok() && silent2.ok() && untouched.ok());
        testsupport::BusimProcess busim({QStringLiteral("--no-controller")});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        LiveTool tool("COM1=" + silent1.slavePath().toLocal8Bit() +
                      "\r\nCOM2=" + silent2.slavePath().toLocal8Bit() +
                      "\r\nCOM3=" + busim.device().toLocal8Bit() +
                      "\r\nCOM4=" + untouched.slavePath().toLocal8Bit() + "\r\n");

        QElapsedTimer t;
        t.start();
        tool.main()->connectAtStart();
        const qint64 took = t.elapsed();

        QVERIFY(tool.state.Connected);
        QCOMPARE(tool.main()->panelText(0), QStringLiteral("软件与设备连接成功！"));
        QVERIFY(tool.dialogs.shown.isEmpty());
        // 2 × 1.3 s on the silent ports, then 0.2 s + 0.8 s on COM3.
        QVERIFY2(took >= 3400 && took < 7000, qPrintable(QString::number(took)));
        const QByteArray probe = testsupport::hex("FE 01 06 07 00 0E FF");
        QCOMPARE(silent1.readMaster(200), probe + probe);
        QCOMPARE(silent2.readMaster(200), probe + probe);
        QVERIFY(untouched.readMaster(200).isEmpty());
    }

    // A card backup, the reader emptied, the backup restored: the reader
    // holds the same cards again.
    void backupThenRestoreGivesBackTheCards()
    {
        testsupport::BusimProcess busim(
            {QStringLiteral("--no-controller"), QStringLiteral("--cards"), QStringLiteral("3")});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        LiveTool tool("COM1=" + busim.device().toLocal8Bit() + "\r\n");
        TfrmMain* m = tool.main();
        tool.main()->connectAtStart();
        QVERIFY(tool.state.Connected);

        const QString backup = tool.dir.filePath(QStringLiteral("cards"));
        tool.dialogs.files = {backup};
        m->N13->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("读取完成"), 15000);
        const QStringList before = gridRows(m->SG);
        QCOMPARE(before.size(), 3);
        QVERIFY(!tool.state.BackupActive);
        platform::IniFile file(backup + QStringLiteral(".ini"));
        QCOMPARE(file.readInteger(QStringLiteral("CardData"), QStringLiteral("TotalCardInt"), 0),
                 3);
        QCOMPARE(file.readString(QStringLiteral("CardData"), QStringLiteral("Card3")).size(), 10);

        tool.dialogs.answers = {true};
        m->N4->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("清空卡成功"), 5000);
        m->Button5->click();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("记录数: 0"), 5000);

        tool.dialogs.files = {backup + QStringLiteral(".ini")};
        tool.dialogs.answers = {true};
        m->N14->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("恢复完成"), 15000);
        QVERIFY(!tool.state.RestoreActive);

        m->Button5->click();
        QTRY_COMPARE_WITH_TIMEOUT(m->panelText(1), QStringLiteral("读取完成"), 15000);
        QCOMPARE(gridRows(m->SG), before);
    }
};

QTEST_MAIN(TestCardToolBusim)
#include "tst_cardtool_busim.moc"
