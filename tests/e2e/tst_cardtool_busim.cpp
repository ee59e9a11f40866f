/*
 * Drives the card tool's start-up port search in real time against three silent pseudo-terminals
 * and one busim, bound as COM1 to COM4 through the settings text given to LiveTool. The test
 * checks where the search stops, how long it takes and which ports received the probe frame.
 */
#include "cardtool/livetool.h"
#include "support/busimprocess.h"
#include "support/fakeport.h"
#include "support/ptypair.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace cardtool;

class TestCardToolBusim : public QObject
{
    Q_OBJECT
private slots:
    // COM1 and COM2 exist but nobody answers; busim is the reader on COM3.
    void searchFindsTheReaderOnCom3()
    {
        // untouched is bound as COM4, after the reader, so an empty master read shows that the
        // search stopped at COM3.
        testsupport::PtyPair silent1, silent2, untouched;
        QVERIFY(silent1.ok() && silent2.ok() && untouched.ok());
        testsupport::BusimProcess busim({QStringLiteral("--no-controller")});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        LiveTool tool("COM1=" + silent1.slavePath().toLocal8Bit() +
                      "\r\nCOM2=" + silent2.slavePath().toLocal8Bit() +
                      "\r\nCOM3=" + busim.device().toLocal8Bit() +
                      "\r\nCOM4=" + untouched.slavePath().toLocal8Bit() + "\r\n");

        // The timer measures only connectAtStart, which runs the whole search before it returns.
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
        // Two copies of the probe show that each silent port was tried twice before the search
        // moved on.
        QCOMPARE(silent1.readMaster(200), probe + probe);
        QCOMPARE(silent2.readMaster(200), probe + probe);
        QVERIFY(untouched.readMaster(200).isEmpty());
    }
};

QTEST_MAIN(TestCardToolBusim)
#include "tst_cardtool_busim.moc"
