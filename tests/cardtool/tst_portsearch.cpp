#include "cardrig.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace cardtool;
using testsupport::hex;

namespace
{
const QString kProbe = QStringLiteral("FE 01 06 07 00 0E FF");
const QByteArray kVersion = hex("FE 06 01 07 01 02 03 00 FF");
} // namespace

class TestPortSearch : public QObject
{
    Q_OBJECT
private slots:
    // COM3 is bound in ports.ini; COM1 and COM2 exist but stay silent.
    void readerOnCom3()
    {
        CardRig rig;
        rig.writeFile(QStringLiteral("ports.ini"), "[Ports]\r\nCOM3=/dev/reader\r\n");
        rig.port.setPeer([&](const QByteArray&) {
            return rig.port.openedDevice() == QStringLiteral("/dev/reader")
                       ? QList<QByteArray>{kVersion}
                       : QList<QByteArray>{};
        });
        rig.main()->connectAtStart();

        QVERIFY(rig.state.Connected);
        QVERIFY(!rig.state.HandshakePending);
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("软件与设备连接成功！"));
        QCOMPARE(rig.port.openCalls(), 3);
        QVERIFY(rig.port.isOpen());
        QCOMPARE(rig.port.openedDevice(), QStringLiteral("/dev/reader"));
        QCOMPARE(rig.port.openedBaud(), 2400);
        QCOMPARE(rig.port.writtenHex(), QStringList(5, kProbe));
        // Each silent port: 50 + 50 + 100 ms of sleeps, then 800 and 300 ms of Delay.
        QCOMPARE(rig.port.writtenTimes(), (QList<qint64>{200, 1000, 1500, 2300, 2800}));
        QCOMPARE(rig.clock.now(), 3600);
        QCOMPARE(rig.clock.sleeps(), (QList<int>{50, 50, 100, 50, 50, 100, 50, 50, 100}));
        QCOMPARE(rig.dialogs.beeps, 0);
        QVERIFY(rig.dialogs.shown.isEmpty());
    }

    void answerToTheSecondProbeOnly()
    {
        CardRig rig;
        int probes = 0;
        rig.port.setPeer([&](const QByteArray&) {
            return ++probes == 2 ? QList<QByteArray>{kVersion} : QList<QByteArray>{};
        });
        rig.main()->connectAtStart();
        QVERIFY(rig.state.Connected);
        QCOMPARE(rig.port.openCalls(), 1);
        QCOMPARE(rig.port.openedDevice(), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(rig.port.writtenTimes(), (QList<qint64>{200, 1000}));
        QCOMPARE(rig.clock.now(), 1300);
    }

    void noPortsAtAll()
    {
        CardRig rig;
        rig.port.failAll = true;
        rig.main()->connectAtStart();
        QVERIFY(!rig.state.Connected);
        QCOMPARE(rig.port.openCalls(), 24);
        QVERIFY(rig.port.written().isEmpty());
        QCOMPARE(rig.clock.now(), 24 * 100);
        QCOMPARE(rig.dialogs.beeps, 1);
        QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("软件与设备连接失败！")});
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("软件与设备连接失败！"));
    }

    // Every port opens but nobody answers; the reader's version answer after
    // the search (for example to 读取硬件版本) still completes the handshake.
    void lateVersionAnswerConnects()
    {
        CardRig rig;
        rig.main()->connectAtStart();
        QCOMPARE(rig.port.openCalls(), 24);
        QCOMPARE(rig.port.written().size(), 48);
        QCOMPARE(rig.clock.now(), 24 * 1300);
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("软件与设备连接失败！"));
        QVERIFY(rig.port.isOpen());
        QCOMPARE(rig.port.openedDevice(), QStringLiteral("/dev/ttyS23"));

        rig.port.inject(kVersion);
        rig.port.deliverDue();
        QVERIFY(rig.state.Connected);
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("软件与设备连接成功！"));
        QVERIFY(rig.main()->SG->cell(0, 1).isEmpty()); // the handshake shows no version
    }

    // The found port goes away: reported once in panel 0, later frames are
    // dropped as for a closed port, and the same port is tried every 2 s.
    void lostLineReportedOnce()
    {
        CardRig rig;
        rig.port.setPeer([](const QByteArray&) { return QList<QByteArray>{kVersion}; });
        rig.main()->connectAtStart();
        QVERIFY(rig.state.Connected);
        QSignalSpy lost(rig.link.get(), &cardtool::CardLink::lineLost);
        QVERIFY(lost.isValid());
        auto* timer = rig.link->findChild<QTimer*>(QStringLiteral("reopenTimer"));
        QVERIFY(timer);
        QVERIFY(!timer->isActive());

        rig.port.loseLine();
        rig.port.loseLine();
        QCOMPARE(lost.count(), 1);
        QVERIFY(!rig.state.Connected);
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("与读卡器的连接已断开"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 2000);
        QVERIFY(rig.dialogs.shown.isEmpty());

        rig.port.clearWritten();
        rig.main()->Button1->click(); // 读取时间
        QVERIFY(rig.port.written().isEmpty());
    }

    // Each tick opens the same port again; once it opens, the reader is
    // probed as at start and panel 0 follows.
    void lostLineIsReopenedAndProbed()
    {
        CardRig rig;
        rig.writeFile(QStringLiteral("ports.ini"), "[Ports]\r\nCOM2=/dev/reader\r\n");
        bool readerAnswers = true;
        rig.port.setPeer([&](const QByteArray&) {
            return readerAnswers && rig.port.openedDevice() == QStringLiteral("/dev/reader")
                       ? QList<QByteArray>{kVersion}
                       : QList<QByteArray>{};
        });
        rig.main()->connectAtStart();
        QVERIFY(rig.state.Connected);
        rig.port.loseLine();

        rig.port.failAll = true; // still unplugged
        const int opensBefore = rig.port.openCalls();
        rig.port.clearWritten();
        rig.link->reopenTick();
        QCOMPARE(rig.port.openCalls(), opensBefore + 1);
        QVERIFY(rig.link->lineIsLost());
        QVERIFY(rig.port.written().isEmpty());
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("与读卡器的连接已断开"));

        rig.port.failAll = false; // back
        const qint64 at = rig.clock.now();
        rig.link->reopenTick();
        QVERIFY(!rig.link->lineIsLost());
        QCOMPARE(rig.port.openedDevice(), QStringLiteral("/dev/reader"));
        QVERIFY(rig.state.Connected);
        QVERIFY(!rig.state.HandshakePending);
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("软件与设备连接成功！"));
        // The probe of the search: 100 ms after the open, then Delay(800).
        QCOMPARE(rig.port.writtenHex(), QStringList{kProbe});
        QCOMPARE(rig.port.writtenTimes(), QList<qint64>{at + 100});
        QCOMPARE(rig.clock.now(), at + 900);
        QVERIFY(rig.dialogs.shown.isEmpty());

        // Opened again, but nobody answers the two probes: said in panel 0,
        // and a later version answer still completes the handshake.
        readerAnswers = false;
        rig.port.loseLine();
        rig.link->reopenTick();
        QCOMPARE(rig.port.writtenHex().size(), 3);
        QVERIFY(!rig.state.Connected);
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("软件与设备连接失败！"));
        QVERIFY(rig.dialogs.shown.isEmpty());
        rig.port.inject(kVersion);
        rig.port.deliverDue();
        QVERIFY(rig.state.Connected);
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("软件与设备连接成功！"));
    }

    // Closing the window while the line is lost ends the reopening.
    void closingTheWindowEndsTheReopening()
    {
        CardRig rig;
        rig.port.setPeer([](const QByteArray&) { return QList<QByteArray>{kVersion}; });
        rig.main()->connectAtStart();
        rig.port.loseLine();
        QVERIFY(rig.link->lineIsLost());
        rig.main()->show();
        rig.main()->close();
        QVERIFY(!rig.link->lineIsLost());
        const int opens = rig.port.openCalls();
        rig.link->reopenTick();
        QCOMPARE(rig.port.openCalls(), opens);
        QVERIFY(!rig.port.isOpen());
    }

    void closingTheWindowClosesThePort()
    {
        CardRig rig;
        rig.connect();
        rig.main()->show();
        rig.main()->close();
        QVERIFY(!rig.port.isOpen());
    }
};

QTEST_MAIN(TestPortSearch)
#include "tst_portsearch.moc"
