#include "cardtool/livetool.h"
#include "support/busimprocess.h"
#include "support/fakeport.h"
#include "support/ptypair.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QtTest>

#include <unistd.h>

using namespace cardtool;
using testsupport::BusimProcess;
using testsupport::PtyPair;

namespace
{

const QByteArray kProbe = testsupport::hex("FE 01 06 07 00 0E FF");
const QByteArray kVersion = testsupport::hex("FE 06 01 07 01 02 03 14 FF");

quint16 freeTcpPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A reader on the master side of a pseudo-terminal: answers every probe
// while the test's event loop runs.
struct PtyReader {
    PtyPair pty;
    QSocketNotifier notifier{pty.masterFd(), QSocketNotifier::Read};
    int probes = 0;

    PtyReader()
    {
        QObject::connect(&notifier, &QSocketNotifier::activated, [this] {
            const QByteArray got = pty.drainMaster();
            for (qsizetype at = got.indexOf(kProbe); at >= 0; at = got.indexOf(kProbe, at + 1)) {
                ++probes;
                pty.writeMaster(kVersion);
            }
        });
    }
};

} // namespace

// The card tool's found port goes away and comes back, on a real line.
class TestCardToolLostLine : public QObject
{
    Q_OBJECT
private slots:
    // The reader's pseudo-terminal is closed; a new one appears under the same
    // name (as a udev link does for a USB adapter plugged in again).
    void pseudoTerminalClosedAndBack()
    {
        QTemporaryDir links;
        const QString device = links.filePath(QStringLiteral("ttyReader"));
        auto reader = std::make_unique<PtyReader>();
        QVERIFY(reader->pty.ok());
        QVERIFY(QFile::link(reader->pty.slavePath(), device));
        LiveTool tool("COM1=" + device.toLocal8Bit() + "\r\n");
        QSignalSpy lost(tool.link.get(), &cardtool::CardLink::lineLost);
        tool.main()->connectAtStart();
        QVERIFY(tool.state.Connected);

        reader.reset();
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
        QCOMPARE(tool.main()->panelText(0), QStringLiteral("与读卡器的连接已断开"));
        QVERIFY(!tool.state.Connected);
        tool.main()->Button1->click(); // dropped: nothing to write to

        reader = std::make_unique<PtyReader>();
        QVERIFY(reader->pty.ok());
        QVERIFY(QFile::remove(device));
        QVERIFY(QFile::link(reader->pty.slavePath(), device));
        QTRY_VERIFY_WITH_TIMEOUT(tool.state.Connected, 8000);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(tool.main()->panelText(0), QStringLiteral("软件与设备连接成功！"));
        QCOMPARE(reader->probes, 1);
        QVERIFY(tool.dialogs.shown.isEmpty());
        tool.mainWindow.reset();
    }

    // busim as a reader behind a device server, stopped and started again.
    void deviceServerGoesAndComesBack()
    {
        const quint16 port = freeTcpPort();
        QVERIFY(port != 0);
        const QStringList args{"--tcp", QString::number(port), "--no-controller", "--trace"};
        auto busim = std::make_unique<BusimProcess>(args);
        QVERIFY2(busim->ok(), qPrintable(busim->error()));
        LiveTool tool("COM1=" + busim->device().toLocal8Bit() + "\r\n");
        QSignalSpy lost(tool.link.get(), &cardtool::CardLink::lineLost);
        tool.main()->connectAtStart();
        QVERIFY(tool.state.Connected);

        busim.reset();
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
        QCOMPARE(tool.main()->panelText(0), QStringLiteral("与读卡器的连接已断开"));
        QVERIFY(!tool.state.Connected);

        busim = std::make_unique<BusimProcess>(args);
        QVERIFY2(busim->ok(), qPrintable(busim->error()));
        QTRY_VERIFY_WITH_TIMEOUT(tool.state.Connected, 10000);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(tool.main()->panelText(0), QStringLiteral("软件与设备连接成功！"));
        QCOMPARE(busim->traced('<').first(), QStringLiteral("FE 01 06 07 00 0E FF"));

        // The line works: the reader's clock is read over it.
        tool.main()->Button1->click();
        QTRY_COMPARE_WITH_TIMEOUT(tool.main()->panelText(1), QStringLiteral("读取时间成功"), 3000);
        QVERIFY(tool.dialogs.shown.isEmpty());
        tool.mainWindow.reset();
    }
};

QTEST_MAIN(TestCardToolLostLine)
#include "tst_cardtool_lostline.moc"
