/*
 * Runs the console's start-up handshake in real time through the real line implementation, with
 * the test playing the controller on the master side of a pseudo-terminal. A data table picks
 * which probe is answered, or none. The test writes Info.ini and ports.ini into a temporary folder
 * so that the console's COM1 resolves to the pty's slave. It then runs startUp, which returns only
 * when the handshake is decided, and checks the connection state, the dialogs, the elapsed time
 * and every byte the controller heard.
 */
#include "busframe/lineport.h"
#include "console/context/consolecontext.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "liveconsole.h"
#include "platform/clock.h"
#include "support/fakeport.h"
#include "support/ptypair.h"
#include "support/scripteddialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::hex;

// The console's start-up handshake through the real line implementation on a
// pseudo-terminal, in real time; the test plays the controller.
class TestConsoleHandshake : public QObject
{
    Q_OBJECT
private slots:
    void handshakeOnPty_data()
    {
        // The probe number counts from 1, so row "second probe" ignores the first probe and
        // answers the next.
        QTest::addColumn<int>("answerProbe"); // 0: stay silent
        QTest::newRow("first probe") << 1;
        QTest::newRow("second probe") << 2;
        QTest::newRow("silent") << 0;
    }

    void handshakeOnPty()
    {
        QFETCH(int, answerProbe);
        testsupport::PtyPair pty;
        QVERIFY(pty.ok());
        QTemporaryDir dir;
        const QString exeDir = dir.path() + QLatin1Char('/');
        {
            // Both files are closed when this block ends, so their contents are on disk before
            // LiveConsole reads them.
            QFile info(exeDir + "Info.ini");
            QVERIFY(info.open(QIODevice::WriteOnly));
            info.write("[Option]\r\nCOM=1\r\nBaudRate=9600\r\n");
            QFile ports(exeDir + "ports.ini");
            QVERIFY(ports.open(QIODevice::WriteOnly));
            ports.write("[Ports]\r\nCOM1=" + pty.slavePath().toLocal8Bit() + "\r\n");
        }

        // The controller: answers the chosen probe, then the model request.
        const QByteArray probe = hex("FE 01 14 07 00 1C FF");
        const QByteArray modelRequest = hex("FE 01 14 1C 00 31 FF");
        QByteArray heard;
        int probes = 0;
        // The notifier fires only while an event loop runs, and that includes the waits inside
        // startUp.
        QSocketNotifier notifier(pty.masterFd(), QSocketNotifier::Read);
        // probes keeps counting across reads, so the match against answerProbe stays right when
        // one read holds several probes or none.
        connect(&notifier, &QSocketNotifier::activated, this, [&] {
            const QByteArray bytes = pty.drainMaster();
            heard += bytes;
            for (qsizetype at = bytes.indexOf(probe); at >= 0; at = bytes.indexOf(probe, at + 1))
                if (++probes == answerProbe)
                    pty.writeMaster(hex("FE 14 01 07 07 03 02"));
            if (bytes.contains(modelRequest))
                pty.writeMaster(hex("FE 14 01 1C 00 00 00 0A 00 00 01"));
        });

        LiveConsole live(exeDir);
        const console::ConsoleState& state = live.state;
        const testsupport::ScriptedDialogs& dialogs = live.dialogs;
        std::unique_ptr<console::TForm1>& form = live.form;

        QElapsedTimer t;
        t.start();
        form->startUp();
        const qint64 took = t.elapsed();

        // In the silent row the console must give up after two probes, report the failure once and
        // never reach the model request.
        if (answerProbe == 0) {
            QVERIFY(!state.Connected);
            QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("软件与中控连接失败！")});
            QVERIFY2(took >= 700 && took < 3000, qPrintable(QString::number(took)));
            QCOMPARE(heard.count(probe), 2);
            return;
        }
        QVERIFY(state.Connected);
        QVERIFY(state.SecurityFirmware);
        QCOMPARE(form->Label1->text(), QStringLiteral("电脑与中控连接成功！"));
        // Each wait runs out in full: 300 ms per probe sent and 150 ms of sleeps.
        const qint64 least = 150 + 300 * answerProbe;
        // For answerProbe 2 the least is 150 + 2 × 300 = 750 ms; the check allows 10 ms below that
        // and up to 2 s above.
        QVERIFY2(took >= least - 10 && took < least + 2000, qPrintable(QString::number(took)));
        // The two frames must arrive back to back and in this order, not merely both at some
        // point.
        QTRY_VERIFY_WITH_TIMEOUT(heard.contains(hex("FE 01 14 1B 01 31 FF") + modelRequest), 3000);
        QCOMPARE(heard.count(probe), answerProbe);
        // The model answer arrives over the same line and is dispatched.
        QTRY_COMPARE_WITH_TIMEOUT(state.modelCode, 10, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(heard.contains(hex("FE 01 02 B5 00 B8 FF")), 3000);
        // The model code that the state reached is also persisted in Info.ini as ConXH.
        QCOMPARE(platform::IniFile(exeDir + "Info.ini").readInteger("Control", "ConXH", -1), 10);
        // The form is destroyed while the pty and the notifier are still alive.
        form.reset();
    }
};

QTEST_MAIN(TestConsoleHandshake)
#include "tst_console_handshake.moc"
