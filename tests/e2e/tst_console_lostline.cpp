/*
 * Two real-time tests of how the console handles a line that is taken away or already held. The
 * first runs busim as a TCP device server on a fixed port, stops it and starts it again. It checks
 * that the console reports the loss once, retries the same device, and repeats its start-up
 * conversation when the server is back. The second starts two consoles on one busim device and
 * checks that the second one stays unconnected with a single explanatory dialog while the first
 * keeps its line.
 */
#include "console/core/consolelink.h"
#include "console/main/mainwindow.h"
#include "liveconsole.h"
#include "support/busimprocess.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

namespace
{

// Listening on port 0 makes the system pick a free loopback port; the server closes on return,
// which leaves the port free for busim to bind.
quint16 freeTcpPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

// A device server that goes away and comes back: the console notices the loss
// once, tries the same port again and runs its handshake when it is back.
class TestConsoleLostLine : public QObject
{
    Q_OBJECT
private slots:
    void deviceServerGoesAndComesBack()
    {
        const quint16 port = freeTcpPort();
        QVERIFY(port != 0);
        // A fixed port number lets the restarted busim appear under the same device that the
        // console keeps retrying.
        const QStringList args{"--tcp", QString::number(port), "--model", "9", "--trace"};
        auto busim = std::make_unique<BusimProcess>(args);
        QVERIFY2(busim->ok(), qPrintable(busim->error()));

        QTemporaryDir dir;
        const QString exeDir = dir.path() + QLatin1Char('/');
        // The 3 is the COM number under which busim's device is written to the settings.
        QVERIFY(LiveConsole::writeSettings(exeDir, busim->device(), 3));
        LiveConsole live(exeDir);
        live.form->startUp();
        QVERIFY(live.state.Connected);
        // The spy is attached after startUp, so it counts only the losses that happen from here
        // on.
        QSignalSpy lost(&live.link, &console::ConsoleLink::lineLost);

        // Destroying the BusimProcess stops the server, and the console must report the lost line
        // within 5 s.
        busim.reset();
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
        QCOMPARE(live.form->Label1->text(), QStringLiteral("与中控的连接已断开"));
        QVERIFY(!live.state.Connected);

        busim = std::make_unique<BusimProcess>(args);
        QVERIFY2(busim->ok(), qPrintable(busim->error()));
        QTRY_VERIFY_WITH_TIMEOUT(live.state.Connected, 10000);
        // Reconnecting must not raise lineLost a second time.
        QCOMPARE(lost.count(), 1);
        QCOMPARE(live.form->Label1->text(), QStringLiteral("电脑与中控连接成功！"));
        // The start-up conversation ran again against the new busim.
        QTRY_VERIFY_WITH_TIMEOUT(
            !busim->traced('<').filter(QStringLiteral("FE 01 14 1C 00 31 FF")).isEmpty(), 5000);
        live.form.reset();
    }

    // A second console on a port the first one holds runs unconnected and says
    // why; the first one keeps the line.
    void secondConsoleOnTheSamePort()
    {
        BusimProcess busim({"--model", "9"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        QTemporaryDir first, second;
        for (const QTemporaryDir* d : {&first, &second}) {
            QFile info(d->filePath("Info.ini"));
            QVERIFY(info.open(QIODevice::WriteOnly));
            // Unlike the handshake test, no BaudRate is written here.
            info.write("[Option]\r\nCOM=1\r\n");
            QFile ports(d->filePath("ports.ini"));
            QVERIFY(ports.open(QIODevice::WriteOnly));
            ports.write("[Ports]\r\nCOM1=" + busim.device().toLocal8Bit() + "\r\n");
        }
        LiveConsole one(first.path() + QLatin1Char('/'));
        one.form->startUp();
        QVERIFY(one.state.Connected);

        LiveConsole two(second.path() + QLatin1Char('/'));
        two.form->startUp();
        // The first console holds COM1, so the second one cannot connect through it.
        QVERIFY(!two.state.Connected);
        const QStringList shown = two.dialogs.messages();
        QCOMPARE(shown.size(), 1);
        // The single dialog names COM1 and its device, and then gives a reason after the colon.
        QVERIFY2(shown[0].startsWith(QStringLiteral("软件与中控连接失败！\r\nCOM1（") +
                                     busim.device() + QStringLiteral("）：")),
                 qPrintable(shown[0]));
        // The reason after the colon must be non-empty.
        QVERIFY(shown[0].size() > QStringLiteral("软件与中控连接失败！\r\nCOM1（）：").size() +
                                      busim.device().size());
        QVERIFY(one.state.Connected);
        two.form.reset();
        // two is torn down before one.
        one.form.reset();
    }
};

QTEST_MAIN(TestConsoleLostLine)
#include "tst_console_lostline.moc"
