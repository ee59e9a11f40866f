// TV tuning against busim in real time: a channel chosen in the channel
// window is answered and shown in the monitor's caption, a frequency typed in
// reaches the TV module, and a channel search reports its channels.
#include "busimprocess.h"
#include "console/tv/channelpicker.h"
#include "console/tv/channelscan.h"
#include "console/tv/frequencyentry.h"
#include "console/video/videomonitor.h"
#include "liveconsole.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

namespace
{

// True once busim has sent nothing for `quietMs`: the console has then taken
// its last answer as a chunk of its own, and the next answer cannot join it.
bool lineQuiet(const BusimProcess& busim, int quietMs, int timeoutMs)
{
    QElapsedTimer total, sinceLast;
    total.start();
    sinceLast.start();
    qsizetype sent = -1;
    while (total.elapsed() < timeoutMs) {
        const qsizetype now = busim.traced('>').size();
        if (now != sent) {
            sent = now;
            sinceLast.restart();
        } else if (sinceLast.elapsed() >= quietMs) {
            return true;
        }
        QTest::qWait(20);
    }
    return false;
}

} // namespace

class TestBusimTv : public QObject
{
    Q_OBJECT
private slots:
    void channelFrequencyAndScan();
};

void TestBusimTv::channelFrequencyAndScan()
{
    BusimProcess busim({"--trace", "--model", "9", "--digital", "--tv", "--tv-scan-finds", "3"});
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    QTemporaryDir dir;
    const QString exeDir = dir.path() + QLatin1Char('/');
    QVERIFY(LiveConsole::writeSettings(exeDir, busim.device(), 1));
    LiveConsole live(exeDir);
    live.form->startUp();
    QVERIFY(live.state.Connected);
    // The start-up conversation ends with the microphone read.
    QVERIFY(live.startupSettled(busim));
    QTRY_COMPARE_WITH_TIMEOUT(live.state.tvModule, 1, 2000);
    // The volume reads and their echoes are over.
    QVERIFY(lineQuiet(busim, 300, 5000));
    const console::ConsoleWindows& w = live.form->windows();

    QTest::mouseClick(w.PinDao->channelButtons[12], Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.Form10->windowTitle(), QStringLiteral("频道  12"), 3000);

    QVERIFY(busim.traced('<').contains("FE 01 10 18 0C 35 FF"));
    QVERIFY(busim.traced('>').contains("FE 10 01 19 0C 36 FF"));
    QCOMPARE(w.PinDao->GB1->title(), QStringLiteral("频道选定      12"));

    w.SetPinDao->show();
    w.SetPinDao->Edit1->setText(QStringLiteral("471.25"));
    QTest::mouseClick(w.SetPinDao->Button1, Qt::LeftButton);
    QVERIFY(!w.SetPinDao->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(busim.traced('<').contains("FE 01 10 1E 1D 74 C0 FF"), 3000);

    QTest::mouseClick(w.Form12->Button1, Qt::LeftButton);
    QVERIFY(w.Form10->windowTitle().endsWith(QStringLiteral("正在快速搜台...")));
    QTRY_COMPARE_WITH_TIMEOUT(w.Form10->windowTitle(), QStringLiteral("频道  2"), 3000);
    QCOMPARE(busim.traced('>').filter("FE 10 01 19").size(), 4); // channel 12, then 0, 1, 2
    QVERIFY(live.dialogs.messages().isEmpty());
    live.form.reset();
}

QTEST_MAIN(TestBusimTv)
#include "tst_busim_tv.moc"
