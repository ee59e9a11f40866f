// The TV tuning windows in a whole console: channel buttons, frequency entry,
// channel scan, and the TV module's channel answer in the monitor's caption.
#include "consolefixture.h"

#include <QLineEdit>
#include <QtTest>

using testsupport::hex;

namespace
{
// The monitor's plain caption: scan progress is appended to it, and a channel answer replaces it.
const QString kMonitorCaption = QStringLiteral("视频监视窗口");
// The one message the frequency window gives for any text it refuses.
const QString kBadFrequency = QStringLiteral("输入频率不正确！");
} // namespace

class TestTvWindows : public QObject
{
    Q_OBJECT
private slots:
    void channelButton_data();
    void channelButton();
    void channelWindowStaysOpenAndCloses();
    void frequencyEntry_data();
    void frequencyEntry();
    void frequencyFromTheTvPage();
    void scanStartsAndReportsProgress_data();
    void scanStartsAndReportsProgress();
    void channelAnswerInTheMonitorCaption_data();
    void channelAnswerInTheMonitorCaption();
    void screenshots();
};

void TestTvWindows::channelButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("caption");
    // A frame is FE, 01, the channel payload 10 18 n, a check byte and FF. The check byte is the
    // low byte of the sum from 01 to n: channel 0 gives 01 + 10 + 18 = 29, and channel 12 adds 0C
    // for 35. Channel 0's button is Button32.
    QTest::newRow("0 is Button32") << "Button32"
                                   << "0"
                                   << "FE 01 10 18 00 29 FF"
                                   << "频道选定      0";
    QTest::newRow("1") << "Button1"
                       << "1"
                       << "FE 01 10 18 01 2A FF"
                       << "频道选定      1";
    QTest::newRow("12") << "Button12"
                        << "12"
                        << "FE 01 10 18 0C 35 FF"
                        << "频道选定      12";
    QTest::newRow("31") << "Button31"
                        << "31"
                        << "FE 01 10 18 1F 48 FF"
                        << "频道选定      31";
}

void TestTvWindows::channelButton()
{
    QFETCH(QString, button);
    QFETCH(QString, frame);
    ConsoleFixture f;
    f.startConnected();
    console::TPinDao* w = f.form->windows().PinDao;
    QCOMPARE(w->GB1->title(), QStringLiteral("频道号"));
    auto* b = w->GB1->findChild<QPushButton*>(button);
    QVERIFY(b);
    QTEST(b->text(), "face");
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f.port.writtenHex(), QStringList{frame});
    // The click changes the group's title from 频道号 to the chosen channel.
    QTEST(w->GB1->title(), "caption");
}

// Channels can be tried in turn; 确定 and 取消 only close, sending nothing.
void TestTvWindows::channelWindowStaysOpenAndCloses()
{
    ConsoleFixture f;
    f.startConnected();
    console::TPinDao* w = f.form->windows().PinDao;
    QCOMPARE(w->findChildren<QPushButton*>().size(), 34);
    // Each pass reopens the window and picks two channels, so both close buttons are checked from
    // the same start: two frames are sent, and the title stays on the last channel.
    for (QPushButton* close : {w->Button33, w->Button34}) {
        f.port.clearWritten();
        w->show();
        // channelButtons is indexed by channel number: [3] and [5] send the frames for channels 3
        // and 5.
        QTest::mouseClick(w->channelButtons[3], Qt::LeftButton);
        QTest::mouseClick(w->channelButtons[5], Qt::LeftButton);
        QVERIFY(w->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.port.writtenHex(),
                 (QStringList{"FE 01 10 18 03 2C FF", "FE 01 10 18 05 2E FF"}));
        QCOMPARE(w->GB1->title(), QStringLiteral("频道选定      5"));
    }
}

// Empty frame: refused with the message, nothing sent, the window stays open
// with the text as typed.
void TestTvWindows::frequencyEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("frame");
    // After 01 10 1E comes the code, high byte first: 49.75 is code 796 = 03 1C, checked as 01 +
    // 10 + 1E + 03 + 1C = 4E. For the highest code the sum is 22D, of which only 2D is sent.
    QTest::newRow("49.75") << "49.75"
                           << "FE 01 10 1E 03 1C 4E FF";
    QTest::newRow("471.25") << "471.25"
                            << "FE 01 10 1E 1D 74 C0 FF";
    QTest::newRow("highest") << "4095.9375"
                             << "FE 01 10 1E FF FF 2D FF";
    QTest::newRow("zero") << "0"
                          << "FE 01 10 1E 00 00 2F FF";
    QTest::newRow("100.1, not a multiple of 1/16") << "100.1"
                                                   << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("not a number") << "abc"
                                  << "";
    // 4096 and 5000 MHz would need codes past FFFF, so they are refused like text that does not
    // parse.
    QTest::newRow("4096") << "4096"
                          << "";
    QTest::newRow("5000") << "5000"
                          << "";
    QTest::newRow("negative") << "-49.75"
                              << "";
}

void TestTvWindows::frequencyEntry()
{
    QFETCH(QString, text);
    QFETCH(QString, frame);
    ConsoleFixture f;
    f.startConnected();
    console::TSetPinDao* w = f.form->windows().SetPinDao;
    w->show();
    QTest::keyClicks(w->Edit1, text);
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    // An empty expected frame marks a row the window must refuse.
    if (frame.isEmpty()) {
        QCOMPARE(f.dialogs.messages(), QStringList{kBadFrequency});
        QVERIFY(f.port.written().isEmpty());
        QVERIFY(w->isVisible());
        QCOMPARE(w->Edit1->text(), text);
    } else {
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(f.port.writtenHex(), QStringList{frame});
        QVERIFY(!w->isVisible());
        // A sent frequency closes the window as Accepted, not only hidden.
        QCOMPARE(w->result(), int(QDialog::Accepted));
    }
}

// "出盒" on the TV page opens the frequency window first; the button's stored
// commands follow once it has closed. 取消 sends no frequency.
void TestTvWindows::frequencyFromTheTvPage()
{
    ConsoleFixture f;
    f.makeDatabase();
    // The row's payload begins 16, 33, 1. The stored frame below carries it as 10 21 01, with
    // check 01 + 10 + 21 + 01 = 33.
    f.addRow(9, 2, 42, 0, 1, QStringLiteral("出盒"), 1, {{16, 33, 1, 0}});
    f.startConnected();
    // These values match the first two of the row above. With tvModule set, button 42 brings up
    // the frequency window, as whileModal checks below.
    f.state.modelCode = 9;
    f.state.tvModule = 1;
    f.state.CurrentDevice = 2;
    console::TSetPinDao* w = f.form->windows().SetPinDao;
    const QString stored = QStringLiteral("FE 01 10 21 01 33 FF");

    // whileModal runs while the window is modal, so the test types and presses 确定 from inside it.
    // The frequency frame must come out before the stored one.
    f.dialogs.whileModal = [&](QDialog& d) {
        QCOMPARE(&d, static_cast<QDialog*>(w));
        w->Edit1->setText(QStringLiteral("49.75"));
        w->Button1Click();
    };
    f.form->SubButtonClick(42);
    QCOMPARE(f.port.writtenHex(), (QStringList{"FE 01 10 1E 03 1C 4E FF", stored}));

    f.port.clearWritten();
    // Button2 is 取消: the window closes with no frequency sent, yet the stored frame still follows.
    f.dialogs.whileModal = [&](QDialog&) { w->Button2Click(); };
    f.form->SubButtonClick(42);
    QCOMPARE(f.port.writtenHex(), QStringList{stored});
    // Two modal showings in all, one for each press of button 42.
    QCOMPARE(f.modals.size(), 2);
}

void TestTvWindows::scanStartsAndReportsProgress_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("progress");
    // Quick sends 2E 01 with check 40, and full sends 2E 00 with check 3F. The quick progress text
    // keeps its leading blanks, because it is appended to the caption as it stands.
    QTest::newRow("quick") << "Button1"
                           << "FE 01 10 2E 01 40 FF"
                           << "           正在快速搜台...";
    QTest::newRow("full band") << "Button2"
                               << "FE 01 10 2E 00 3F FF"
                               << "正在全频道搜台...";
}

// The scan window sends the start and appends its progress to the monitor's
// caption; the module's next channel report replaces the whole caption.
void TestTvWindows::scanStartsAndReportsProgress()
{
    QFETCH(QString, button);
    QFETCH(QString, frame);
    QFETCH(QString, progress);
    ConsoleFixture f;
    f.startConnected();
    console::TForm12* scan = f.form->windows().Form12;
    console::TForm10* monitor = f.form->windows().Form10;
    scan->show();
    auto* b = scan->findChild<QPushButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f.port.writtenHex(), QStringList{frame});
    QCOMPARE(monitor->windowTitle(), kMonitorCaption + progress);
    QVERIFY(scan->isVisible());
    QTest::mouseClick(b, Qt::LeftButton); // a second start appends again
    QCOMPARE(monitor->windowTitle(), kMonitorCaption + progress + progress);

    // A channel answer from module 10, checked as 10 + 01 + 19 + 03 = 2D, replaces the whole
    // caption, including the stacked progress.
    f.receive(hex("FE 10 01 19 03 2D FF"));
    QCOMPARE(monitor->windowTitle(), QStringLiteral("频道  3"));
    // The scan window's note labels are left as they were after the answer.
    QCOMPARE(scan->Label1->text(), QStringLiteral("\"全频道搜台\" 需要十几分钟时间。"));
    QCOMPARE(scan->Label2->text(), QStringLiteral("期间对中控作任何操作,中控也"));
    QCOMPARE(scan->Label3->text(), QStringLiteral("不会有反应。"));
}

void TestTvWindows::channelAnswerInTheMonitorCaption_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("caption");
    QTest::newRow("channel 12") << hex("FE 10 01 19 0C 36 FF") << "频道  12";
    QTest::newRow("channel 0") << hex("FE 10 01 19 00 2A FF") << "频道  0";
    // 10 + 01 + 19 + FF = 129, so the check byte is 29.
    QTest::newRow("channel 255") << hex("FE 10 01 19 FF 29 FF") << "频道  255";
    // A chunk cut off after 19 still counts as an answer, and its missing channel byte reads as 0.
    QTest::newRow("cut short: channel reads 0") << hex("FE 10 01 19") << "频道  0";
    // Of the byte after 10, both 00 and 01 mark an answer but 02 does not. Only 19 carries the
    // channel; a 1D frequency answer leaves the caption alone.
    QTest::newRow("marker 0 is an answer too") << hex("FE 10 00 19 05") << "频道  5";
    QTest::newRow("marker 2 is no answer") << hex("FE 10 02 19 05") << kMonitorCaption;
    QTest::newRow("other module") << hex("FE 11 01 19 05") << kMonitorCaption;
    QTest::newRow("frequency answer is not the channel")
        << hex("FE 10 01 1D 03 03 1C 50 FF") << kMonitorCaption;
}

void TestTvWindows::channelAnswerInTheMonitorCaption()
{
    QFETCH(QByteArray, chunk);
    ConsoleFixture f;
    f.startConnected();
    f.receive(chunk);
    QTEST(f.form->windows().Form10->windowTitle(), "caption");
}

void TestTvWindows::screenshots()
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (dir.isEmpty())
        QSKIP("set SCREENSHOT_DIR to write pictures of the TV windows");
    ConsoleFixture f;
    f.startConnected();
    const auto& w = f.form->windows();
    // Picks channel 12 and fills in 471.25 beforehand, so the pictures show a chosen channel and a
    // typed frequency.
    w.PinDao->ChannelButtonClick(12);
    w.SetPinDao->Edit1->setText(QStringLiteral("471.25"));
    QVERIFY(w.PinDao->grab().save(dir + QStringLiteral("/tv_channels.png")));
    QVERIFY(w.SetPinDao->grab().save(dir + QStringLiteral("/tv_frequency.png")));
    QVERIFY(w.Form12->grab().save(dir + QStringLiteral("/tv_scan.png")));
}

QTEST_MAIN(TestTvWindows)
#include "tst_tvwindows.moc"
