// The video monitor and its capture settings in a whole console, on the
// capture double: device and format lists, start and stop, full screen, the
// settings kept in Info.ini, and the viewer programs of the video page.
#include "console/video/previewview.h"
#include "console/video/viewers.h"
#include "consolefixture.h"
#include "platform/inifile.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

using console::CaptureFormat;
using testsupport::FakeCaptureDevices;

// Registers CaptureFormat with the meta-type system so QTest::addColumn<CaptureFormat> and QFETCH
// can carry it in data rows; describeFormat_data would not compile without it.
Q_DECLARE_METATYPE(console::CaptureFormat)

namespace
{

// Exact texts of the monitor's Label1 and of the message dialogs; the tests compare them character
// for character, so any change of wording in the console has to be repeated here.
const QString kSetupOk = QStringLiteral("初始化视频卡成功！");
const QString kSetupFailed = QStringLiteral("初始化视频卡失败！");
const QString kNoCard =
    QStringLiteral("未找到视频卡设备！\r\n请确认你的计算机是否已安装好视频设备。");
const QString kChooseDevice = QStringLiteral("请选择视频设备!");
// VideoRig writes this value into state.CurrentDevice after the start, so that the console is on
// the video page when SubButtonClick is called.
constexpr int kVideoPage = 10;
// Button numbers passed to form->SubButtonClick; viewerPrograms also takes kViewerP and kViewerN
// directly from its data rows.
constexpr int kSettings = 36, kShow = 39, kClose = 40, kViewerP = 41, kViewerN = 42;

// Both frame-rate fields get the same fps, so describeFormat prints a single rate, e.g.
// format(720, 480, 29.97, "UYVY") gives "720 × 480, 29.97 帧/秒, UYVY"; the "rate range" row shows
// that different values print as "5-30".
CaptureFormat format(int w, int h, double fps, const char* pixel)
{
    return {QSize(w, h), fps, fps, QString::fromLatin1(pixel)};
}

// Device 0 has two formats and device 1 has three; several expected texts depend on these counts,
// such as "2 种格式" in formatBeyondTheListIsNoted and "本机有 2 个" in missingDevice.
QList<FakeCaptureDevices::Device> twoDevices()
{
    return {
        {QStringLiteral("USB 摄像头"),
         {format(640, 480, 30, "YUYV"), format(1280, 720, 30, "MJPEG")},
         {}},
        {QStringLiteral("视频采集卡"),
         {format(720, 576, 25, "UYVY"), format(720, 480, 29.97, "UYVY"),
          format(1920, 1080, 60, "NV12")},
         {}},
    };
}

// Returns the item texts in row order, so a whole list widget can be checked with one QCOMPARE.
QStringList itemTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A started console on the video page, with the given devices.
struct VideoRig {
    // Fixture with the fake capture devices, dialogs, shell, port, clock and the started console;
    // every assertion reads its state through this member.
    ConsoleFixture f;
    // Taken from f.form->windows() once the console has started; both stay null until the
    // constructor has run.
    console::TForm10* monitor = nullptr;
    console::TScreenC* settings = nullptr;

    // The device list is stored before startConnected so that the console starts with these
    // devices. The page is set only after the start, which then leaves the monitor shown by
    // nothing.
    explicit VideoRig(QList<FakeCaptureDevices::Device> devices = twoDevices())
    {
        f.capture.list = std::move(devices);
        f.startConnected();
        f.state.CurrentDevice = kVideoPage;
        monitor = f.form->windows().Form10;
        settings = f.form->windows().ScreenC;
    }
    // Opens the settings window and picks a device and a format.
    void choose(int device, int fmt)
    {
        // FormShow comes first because showing clears any earlier device and format choice, which
        // settingsListDevicesAndFormats checks.
        settings->FormShow();
        settings->VideoCapFilters->setCurrentRow(device);
        // A negative fmt leaves the format unchosen; choiceRefused uses this for "device without
        // format", and device -1 leaves no device row current.
        if (fmt >= 0)
            settings->VideoFormats->setCurrentRow(fmt);
    }
    // Reads [Video] from the fixture's Info.ini and returns -1 when the key is missing, so a test
    // can tell "nothing written" apart from a stored 0.
    [[nodiscard]] int iniVideo(const char* key) const
    {
        platform::IniFile ini(f.path(QStringLiteral("Info.ini")));
        return ini.readInteger(QStringLiteral("Video"), QLatin1String(key), -1);
    }
};

} // namespace

// Drives the video monitor window (TForm10) and the capture settings window (TScreenC) through the
// page buttons and dialog handlers. Each test builds its own VideoRig, so no state carries over
// between tests.
class TestVideoMonitor : public QObject
{
    Q_OBJECT
private slots:
    void describeFormat_data();
    void describeFormat();
    void settingsListDevicesAndFormats();
    void useAndSave_data();
    void useAndSave();
    void choiceRefused_data();
    void choiceRefused();
    void cardKindFromInfoIni_data();
    void cardKindFromInfoIni();
    void pageButtonsStartAndStop();
    void formatBeyondTheListIsNoted();
    void missingDevice_data();
    void missingDevice();
    void deviceGoneBeforeUseStartsNothing();
    void startFailureIsShown();
    void framesAndFailureWhileRunning();
    void fullScreenAndBack();
    void closingStopsTheCapture_data();
    void closingStopsTheCapture();
    void viewerPrograms_data();
    void viewerPrograms();
    void screenshots();
};

void TestVideoMonitor::describeFormat_data()
{
    QTest::addColumn<CaptureFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << format(640, 480, 30, "YUYV") << "640 × 480, 30 帧/秒, YUYV";
    QTest::newRow("NTSC rate") << format(720, 480, 29.97, "UYVY") << "720 × 480, 29.97 帧/秒, UYVY";
    // A minimum different from the maximum is printed as a range with a hyphen.
    QTest::newRow("rate range") << CaptureFormat{QSize(1280, 720), 5, 30, "MJPEG"}
                                << "1280 × 720, 5-30 帧/秒, MJPEG";
    // A minimum of 0 counts as unknown, and only the maximum is printed.
    QTest::newRow("only a maximum")
        << CaptureFormat{QSize(320, 240), 0, 15, "NV12"} << "320 × 240, 15 帧/秒, NV12";
    // A default-constructed format has no size, no rate and no pixel format; each part prints as
    // 未知 on its own.
    QTest::newRow("nothing known") << CaptureFormat{} << "分辨率未知, 帧率未知, 像素格式未知";
}

void TestVideoMonitor::describeFormat()
{
    QFETCH(CaptureFormat, format);
    QTEST(console::describeFormat(format), "text");
}

// Shown afresh: every device, no format until a device is chosen, both
// buttons off until a format of the chosen device is chosen.
void TestVideoMonitor::settingsListDevicesAndFormats()
{
    VideoRig r;
    console::TScreenC* s = r.settings;
    // A fresh FormShow lists every device from the fake, in the order of the list.
    s->FormShow();
    QCOMPARE(itemTexts(s->VideoCapFilters),
             (QStringList{QStringLiteral("USB 摄像头"), QStringLiteral("视频采集卡")}));
    QCOMPARE(s->VideoFormats->count(), 0);
    QVERIFY(!s->VideoFormats->isEnabled());
    QVERIFY(!s->Button1->isEnabled() && !s->Button2->isEnabled());

    // Choosing a device enables the format list and fills it with that device's formats, described
    // as describeFormat prints them.
    s->VideoCapFilters->setCurrentRow(1);
    QVERIFY(s->VideoFormats->isEnabled());
    QCOMPARE(itemTexts(s->VideoFormats),
             (QStringList{"720 × 576, 25 帧/秒, UYVY", "720 × 480, 29.97 帧/秒, UYVY",
                          "1920 × 1080, 60 帧/秒, NV12"}));
    QVERIFY(!s->Button1->isEnabled() && !s->Button2->isEnabled());
    // Only a format of the chosen device turns both buttons on.
    s->VideoFormats->setCurrentRow(2);
    QVERIFY(s->Button1->isEnabled() && s->Button2->isEnabled());

    // Another device: its own formats, and the buttons wait for a format again.
    s->VideoCapFilters->setCurrentRow(0);
    QCOMPARE(itemTexts(s->VideoFormats),
             (QStringList{"640 × 480, 30 帧/秒, YUYV", "1280 × 720, 30 帧/秒, MJPEG"}));
    QVERIFY(!s->Button1->isEnabled() && !s->Button2->isEnabled());

    // Shown again: the choice is gone.
    s->VideoFormats->setCurrentRow(1);
    // Showing again drops the device and the format that were chosen before.
    s->FormShow();
    QCOMPARE(s->VideoFormats->count(), 0);
    QVERIFY(!s->VideoFormats->isEnabled());
    QVERIFY(!s->Button1->isEnabled());
    QVERIFY(r.f.capture.log.isEmpty()); // listing starts nothing
}

void TestVideoMonitor::useAndSave_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("started");
    QTest::addColumn<int>("savedKind"); // -1: nothing written
    // Button1 ("使用") applies the choice without writing Info.ini, so savedKind is -1; Button2 also
    // stores dev, format and MixDevF.
    QTest::newRow("使用, special card") << false << true << "start dev=1 format=0 own-window" << -1;
    QTest::newRow("使用并保存, special card")
        << true << true << "start dev=1 format=0 own-window" << 1;
    QTest::newRow("使用并保存, ordinary card") << true << false << "start dev=1 format=0" << 0;
}

void TestVideoMonitor::useAndSave()
{
    QFETCH(bool, save);
    QFETCH(bool, special);
    QFETCH(QString, started);
    QFETCH(int, savedKind);
    VideoRig r;
    console::TScreenC* s = r.settings;
    // Device 1, format 0: the log line "dev=1 format=0" and the stored values come from this
    // choice.
    r.choose(1, 0);
    (special ? s->RadioButton2 : s->RadioButton1)->setChecked(true);
    QTest::mouseClick(save ? s->Button2 : s->Button1, Qt::LeftButton);

    QCOMPARE(r.f.state.VideoDev, 1);
    QCOMPARE(r.f.state.VideoFormat, 0);
    QCOMPARE(r.f.state.MixDevF, special ? 1 : 0);
    QCOMPARE(r.f.capture.log, QStringList{started});
    QVERIFY(r.monitor->capturing());
    QVERIFY(r.monitor->isVisible());
    QCOMPARE(r.monitor->Label1->text(), kSetupOk);
    QCOMPARE(s->result(), int(QDialog::Accepted));
    QVERIFY(r.f.dialogs.messages().isEmpty());
    // When saving, dev and format are stored as chosen (1 and 0); without saving, both keys stay
    // missing and read -1.
    QCOMPARE(r.iniVideo("dev"), savedKind < 0 ? -1 : 1);
    QCOMPARE(r.iniVideo("format"), savedKind < 0 ? -1 : 0);
    QCOMPARE(r.iniVideo("MixDevF"), savedKind);
}

// Both buttons need a device and one of its formats; the handlers refuse
// anything less even when called while the buttons are off.
void TestVideoMonitor::choiceRefused_data()
{
    QTest::addColumn<int>("device"); // -1: none
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("thenDevice"); // -1: no second device chosen
    QTest::addColumn<bool>("save");
    QTest::newRow("nothing, 使用") << -1 << -1 << -1 << false;
    QTest::newRow("nothing, 使用并保存") << -1 << -1 << -1 << true;
    QTest::newRow("device without format") << 1 << -1 << -1 << false;
    QTest::newRow("device without format, saving") << 0 << -1 << -1 << true;
    // Device 1 and its format 2 are chosen, then device 0: the format list is refilled and no
    // format is current, so the old choice must not be used.
    QTest::newRow("format of the previous device") << 1 << 2 << 0 << true;
}

void TestVideoMonitor::choiceRefused()
{
    QFETCH(int, device);
    QFETCH(int, format);
    QFETCH(int, thenDevice);
    QFETCH(bool, save);
    VideoRig r;
    console::TScreenC* s = r.settings;
    r.choose(device, format);
    if (thenDevice >= 0)
        s->VideoCapFilters->setCurrentRow(thenDevice);
    // In every row the button is off, so the handlers are called directly to test their own
    // checks.
    QVERIFY(!s->Button1->isEnabled());
    save ? s->Button2Click() : s->Button1Click();
    QCOMPARE(r.f.dialogs.messages(), QStringList{kChooseDevice});
    QVERIFY(r.f.capture.log.isEmpty());
    // VideoDev 0 and VideoFormat 1 are the values at start (see pageButtonsStartAndStop); a
    // refused choice leaves them as they are.
    QCOMPARE(r.f.state.VideoDev, 0);
    QCOMPARE(r.f.state.VideoFormat, 1);
    QCOMPARE(r.iniVideo("dev"), -1);
    QVERIFY(!r.monitor->isVisible());
}

void TestVideoMonitor::cardKindFromInfoIni_data()
{
    QTest::addColumn<QByteArray>("video");
    QTest::addColumn<bool>("ordinary");
    QTest::addColumn<bool>("special");
    QTest::newRow("absent") << QByteArray() << true << false;
    QTest::newRow("0") << QByteArray("MixDevF=0") << true << false;
    QTest::newRow("1") << QByteArray("MixDevF=1") << false << true;
    // Any value other than 0 or 1 checks neither radio button.
    QTest::newRow("7 selects neither") << QByteArray("MixDevF=7") << false << false;
}

// The kind is read from Info.ini each time the window is shown; "使用" with
// neither kind selected keeps the kind in use.
void TestVideoMonitor::cardKindFromInfoIni()
{
    QFETCH(QByteArray, video);
    QFETCH(bool, ordinary);
    QFETCH(bool, special);
    VideoRig r;
    // A check left over from an earlier showing; the expected results show that FormShow sets both
    // buttons from the file and does not keep the widget state.
    r.settings->RadioButton2->setChecked(true); // left over from an earlier showing
    r.f.writeFile(QStringLiteral("Info.ini"), "[Option]\r\nCOM=1\r\n[Video]\r\n" + video + "\r\n");
    // MixDevF 1 in state makes the "7" row visible: with neither button checked, Button1Click has
    // to keep this value rather than reset it.
    r.f.state.MixDevF = 1;
    r.choose(0, 0);
    QTEST(r.settings->RadioButton1->isChecked(), "ordinary");
    QTEST(r.settings->RadioButton2->isChecked(), "special");
    r.settings->Button1Click();
    // Worked rows: "absent" and "0" check RadioButton1 and give 0; "1" gives 1; "7" checks neither
    // button and keeps the 1 set above.
    QCOMPARE(r.f.state.MixDevF, special || !ordinary ? 1 : 0);
}

// 上一首 shows the monitor and starts the configured device (device 0 and
// format 1 without a [Video] section); pressed again it stops the running
// preview first. 下一首 stops and closes; 播放 stops before the settings show.
void TestVideoMonitor::pageButtonsStartAndStop()
{
    VideoRig r;
    QStringList& log = r.f.capture.log;
    r.f.form->SubButtonClick(kShow);
    // Without a [Video] section the console starts device 0 with format 1.
    QCOMPARE(log, QStringList{"start dev=0 format=1"});
    QVERIFY(r.monitor->isVisible());
    QVERIFY(r.monitor->VideoDeviceOK);
    QVERIFY(r.monitor->capturing());
    QCOMPARE(r.monitor->Label1->text(), kSetupOk);

    // A second show while running logs "stop" before the new "start".
    r.f.form->SubButtonClick(kShow);
    QCOMPARE(log, (QStringList{"start dev=0 format=1", "stop", "start dev=0 format=1"}));

    r.f.form->SubButtonClick(kClose);
    // Close adds exactly one "stop" after the three entries above.
    QCOMPARE(log.mid(3), QStringList{"stop"});
    QVERIFY(!r.monitor->isVisible());
    QVERIFY(!r.monitor->capturing());

    r.f.form->SubButtonClick(kShow);
    // The hook runs while the settings dialog is modal and copies the log from index 4 at that
    // moment; this proves that the stop happens before the dialog is shown.
    QStringList atModal;
    r.f.dialogs.whileModal = [&](QDialog& d) {
        QCOMPARE(&d, static_cast<QDialog*>(r.settings));
        atModal = log.mid(4);
    };
    r.f.form->SubButtonClick(kSettings);
    QCOMPARE(atModal, (QStringList{"start dev=0 format=1", "stop"}));
    // Nothing runs: the settings button stops nothing more.
    r.f.form->SubButtonClick(kSettings);
    // Six entries: three starts and three stops (second show, close, settings). The second
    // settings click adds none because nothing is running.
    QCOMPARE(log.size(), 6);
    QVERIFY(r.f.dialogs.messages().isEmpty());
}

// A stored format number the device does not have is asked for as it is; the
// device then uses its own default, and the settings window says so.
void TestVideoMonitor::formatBeyondTheListIsNoted()
{
    VideoRig r;
    // Device 0 has only formats 0 and 1, so 5 is out of range; it is still passed unchanged to the
    // capture start.
    r.f.state.VideoFormat = 5;
    r.f.form->SubButtonClick(kShow);
    QCOMPARE(r.f.capture.log, QStringList{"start dev=0 format=5"});
    QVERIFY(r.monitor->capturing());
    r.settings->FormShow();
    // The note names the stored format, the device and that device's format count, all taken from
    // state and the device list.
    QCOMPARE(r.settings->LabelNote->text(),
             QStringLiteral("设置的格式 5 不在设备 0 的 2 种格式中，预览使用设备的默认格式。"));
    // With a format in range, the next FormShow clears the note.
    r.f.state.VideoFormat = 1;
    r.settings->FormShow();
    QVERIFY(r.settings->LabelNote->text().isEmpty());
}

void TestVideoMonitor::missingDevice_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("dev");
    QTest::addColumn<QString>("picture");
    QTest::newRow("no capture device at all")
        << 0 << 0 << "未找到视频捕捉设备。\n请确认计算机已安装视频捕捉卡或摄像头。";
    QTest::newRow("device number past the list")
        << 2 << 3
        << "没有第 3 号视频设备（本机有 2 个，从 0 起编号）。\n请在“视频卡设置”中重新选择。";
}

// The monitor says what is missing where the picture would be; nothing is
// started, and the video page goes on working.
void TestVideoMonitor::missingDevice()
{
    QFETCH(int, devices);
    QFETCH(int, dev);
    // mid(0, devices) keeps the first devices entries: 0 gives no device at all, and 2 keeps both
    // devices, so dev 3 is past the end.
    VideoRig r(twoDevices().mid(0, devices));
    r.f.state.VideoDev = dev;
    r.f.form->SubButtonClick(kShow);
    QVERIFY(r.monitor->isVisible());
    QVERIFY(!r.monitor->VideoDeviceOK);
    QVERIFY(!r.monitor->capturing());
    QCOMPARE(r.monitor->Label1->text(), kSetupFailed);
    QTEST(r.monitor->VideoWindow->message(), "picture");
    QVERIFY(!r.monitor->VideoWindow->hasPicture());
    QCOMPARE(r.f.dialogs.messages(), QStringList{kNoCard});
    // StartToCapture reports failure when the device was not found, and it starts nothing.
    QVERIFY(!r.monitor->StartToCapture());
    // Close and settings stop nothing because nothing was started; the log check below depends on
    // this.
    r.f.form->SubButtonClick(kClose);
    r.f.form->SubButtonClick(kSettings);
    QVERIFY(r.f.capture.log.isEmpty());
    // With no devices the settings list stays empty and the note explains why.
    if (devices == 0) {
        r.settings->FormShow();
        QCOMPARE(r.settings->VideoCapFilters->count(), 0);
        QCOMPARE(r.settings->LabelNote->text(), QStringLiteral("未找到视频捕捉设备。"));
    }
}

// The device chosen in the settings went away before "使用": the set-up fails
// and no capture is started.
void TestVideoMonitor::deviceGoneBeforeUseStartsNothing()
{
    VideoRig r;
    r.choose(1, 1);
    // Removes device 1, the chosen one, after the choice was made, so Button1Click finds the
    // device gone.
    r.f.capture.list.removeLast();
    r.settings->Button1Click();
    QVERIFY(r.f.capture.log.isEmpty());
    QVERIFY(!r.monitor->VideoDeviceOK);
    QCOMPARE(r.monitor->Label1->text(), kSetupFailed);
    QCOMPARE(r.f.dialogs.messages(), QStringList{kNoCard});
    QVERIFY(r.monitor->isVisible());
}

void TestVideoMonitor::startFailureIsShown()
{
    auto devices = twoDevices();
    // Device 0 is found but fails to start: VideoDeviceOK stays true, capturing is false, and the
    // error text follows a fixed prefix in the picture.
    devices[0].startError = QStringLiteral("设备正被其他程序使用");
    VideoRig r(devices);
    r.f.form->SubButtonClick(kShow);
    QVERIFY(r.monitor->VideoDeviceOK);
    QVERIFY(!r.monitor->capturing());
    QCOMPARE(r.monitor->Label1->text(), kSetupFailed);
    QCOMPARE(r.monitor->VideoWindow->message(),
             QStringLiteral("视频设备无法启动：设备正被其他程序使用"));
    r.f.form->SubButtonClick(kClose);
    // The failed start is still logged; close adds no "stop" because no capture is running.
    QCOMPARE(r.f.capture.log, QStringList{"start dev=0 format=1"});
}

void TestVideoMonitor::framesAndFailureWhileRunning()
{
    VideoRig r;
    r.f.form->SubButtonClick(kShow);
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    // The fake reports whether the frame was delivered; once a picture is shown, the message area
    // is empty.
    QVERIFY(r.f.capture.deliverFrame(frame));
    QVERIFY(r.monitor->VideoWindow->hasPicture());
    QVERIFY(r.monitor->VideoWindow->message().isEmpty());

    // A failure while running ends the capture, clears the picture and shows the reason after its
    // own prefix.
    QVERIFY(r.f.capture.failRunning(QStringLiteral("设备已拔出")));
    QVERIFY(!r.monitor->capturing());
    QVERIFY(!r.monitor->VideoWindow->hasPicture());
    QCOMPARE(r.monitor->VideoWindow->message(), QStringLiteral("视频捕捉已停止：设备已拔出"));
    r.f.form->SubButtonClick(kClose); // the seam stopped it already
    QCOMPARE(r.f.capture.log, QStringList{"start dev=0 format=1"});
}

// 全 屏 maximises; 退出全屏 restores the window, lets the user size it, and
// puts it back to 448 × 357 whatever size it had.
void TestVideoMonitor::fullScreenAndBack()
{
    VideoRig r;
    console::TForm10* m = r.monitor;
    // The popup holds exactly N1 and N2, in that order.
    QCOMPARE(m->PopupMenu1->actions(), (QList<QAction*>{m->N1, m->N2}));
    QCOMPARE(m->N1->text(), QStringLiteral("全 屏"));
    QCOMPARE(m->N2->text(), QStringLiteral("退出全屏"));
    m->show();
    m->N1->trigger();
    QVERIFY(m->isMaximized());
    // While maximised, the video area fills the whole client rectangle.
    QCOMPARE(m->VideoWindow->geometry(), m->rect());
    m->N2->trigger();
    QVERIFY(!m->isMaximized());
    QCOMPARE(m->size(), QSize(448, 357));
    // After restoring, minimum and maximum differ, so the user can resize the window.
    QVERIFY(m->minimumSize() != m->maximumSize());

    // The video area follows a user resize; N2 resets to 448 × 357 even when the window is not
    // maximised.
    m->resize(600, 500);
    QCOMPARE(m->VideoWindow->size(), QSize(600, 500));
    m->N2->trigger();
    QCOMPARE(m->size(), QSize(448, 357));
    QCOMPARE(m->VideoWindow->size(), QSize(448, 357));
}

void TestVideoMonitor::closingStopsTheCapture_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("Escape") << true;
}

void TestVideoMonitor::closingStopsTheCapture()
{
    QFETCH(bool, escape);
    VideoRig r;
    r.f.form->SubButtonClick(kShow);
    QVERIFY(r.monitor->capturing());
    // Escape and the close box must both stop the capture and hide the window.
    if (escape)
        QTest::keyClick(r.monitor, Qt::Key_Escape);
    else
        r.monitor->close();
    QVERIFY(!r.monitor->isVisible());
    QVERIFY(!r.monitor->capturing());
    QCOMPARE(r.f.capture.log, (QStringList{"start dev=0 format=1", "stop"}));
}

void TestVideoMonitor::viewerPrograms_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("video"); // [Video] lines of Info.ini
    QTest::addColumn<QString>("program");  // relative to ExeDir unless absolute
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QStringList>("frames");
    // Default program names, used when Info.ini names no program for that button.
    const QString p = console::viewerFileName(console::Viewer::P);
    const QString n = console::viewerFileName(console::Viewer::N);
    const QStringList none;
    // The frame the N button writes to the port, as writtenHex formats it; the P button writes
    // none.
    const QStringList network{"FE 01 10 15 6A 90 FF"};
    QTest::newRow("P beside the console") << kViewerP << QByteArray() << p << true << none;
    QTest::newRow("N beside the console") << kViewerN << QByteArray() << n << true << network;
    QTest::newRow("P named in Info.ini, relative")
        << kViewerP << QByteArray("ViewerP=tools/player") << "tools/player" << true << none;
    QTest::newRow("N named in Info.ini, absolute")
        << kViewerN << QByteArray("ViewerN=/opt/viewer/net") << "/opt/viewer/net" << true
        << network;
    // Only ViewerP counts for the P button; a ViewerN entry leaves P on its default name.
    QTest::newRow("the other key does not count")
        << kViewerP << QByteArray("ViewerN=/opt/viewer/net") << p << true << none;
    QTest::newRow("P missing") << kViewerP << QByteArray() << p << false << none;
    // A program that fails to start does not undo the frame already written.
    QTest::newRow("N missing: the source is still switched")
        << kViewerN << QByteArray() << n << false << network;
}

// Started directly by path with no arguments; one that cannot start is
// reported with its path and the key that can name another.
void TestVideoMonitor::viewerPrograms()
{
    QFETCH(int, button);
    QFETCH(QByteArray, video);
    QFETCH(QString, program);
    QFETCH(bool, starts);
    VideoRig r;
    r.f.writeFile(QStringLiteral("Info.ini"), "[Option]\r\nCOM=1\r\n[Video]\r\n" + video + "\r\n");
    // The fake shell reports a start as succeeded or failed according to this flag.
    r.f.shell.result = starts;
    r.f.form->SubButtonClick(button);
    // A relative name is appended to ExeDir as is, with no separator added; e.g. "tools/player"
    // becomes ExeDir + "tools/player".
    const QString path = program.startsWith('/') ? program : r.f.state.ExeDir + program;
    QCOMPARE(r.f.shell.programs, QStringList{path});
    // One launch, with an empty argument list.
    QCOMPARE(r.f.shell.programArguments, QList<QStringList>{QStringList{}});
    QTEST(r.f.port.writtenHex(), "frames");
    // Both buttons end with a 100 ms sleep, whether the program started or not.
    QCOMPARE(r.f.clock.sleeps().last(), 100);
    if (starts) {
        QVERIFY(r.f.dialogs.messages().isEmpty());
    } else {
        // Only one message; it names the path tried and the key that could name another program.
        QCOMPARE(r.f.dialogs.messages().size(), 1);
        const QString text = r.f.dialogs.messages().first();
        QVERIFY2(text.startsWith(QStringLiteral("无法启动视频查看程序")), qPrintable(text));
        QVERIFY(text.contains(path));
        QVERIFY(text.contains(button == kViewerP ? QStringLiteral("ViewerP")
                                                 : QStringLiteral("ViewerN")));
    }
}

void TestVideoMonitor::screenshots()
{
    // Writes pictures only when SCREENSHOT_DIR is set; otherwise the test is skipped, so normal
    // runs produce no files.
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set SCREENSHOT_DIR to write pictures of the video windows");
    VideoRig r;
    r.f.form->SubButtonClick(kShow);
    r.monitor->showSource(QStringLiteral("影碟机"));
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(QColor(40, 90, 160));
    r.f.capture.deliverFrame(frame);
    QVERIFY(r.monitor->grab().save(dir + QStringLiteral("/video_monitor.png")));
    r.choose(1, 2);
    QVERIFY(r.settings->grab().save(dir + QStringLiteral("/video_settings.png")));

    // A second rig with no devices, for the pictures of the no-device state.
    VideoRig none(QList<FakeCaptureDevices::Device>{});
    none.f.form->SubButtonClick(kShow);
    QVERIFY(none.monitor->grab().save(dir + QStringLiteral("/video_nodevice.png")));
    none.settings->FormShow();
    QVERIFY(none.settings->grab().save(dir + QStringLiteral("/video_settings_nodevice.png")));
}

// QTEST_MAIN creates a full application object, which the widget windows need.
QTEST_MAIN(TestVideoMonitor)
#include "tst_videomonitor.moc"
