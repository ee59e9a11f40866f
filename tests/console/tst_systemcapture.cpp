// The real capture devices of this machine (Qt Multimedia) behind the video
// monitor. Test machines have no camera or capture card: the monitor must say
// so and nothing may fail. Skipped where a device is present.
#include "console/video/previewview.h"
#include "console/video/systemcapture.h"
#include "consolefixture.h"

#include <QListWidget>
#include <QtTest>

class TestSystemCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void seamWithoutDevices();
    void monitorWithoutDevices();

private:
    std::unique_ptr<console::CaptureDevices> m_devices;
};

void TestSystemCapture::initTestCase()
{
    m_devices = console::createSystemCaptureDevices();
    if (!m_devices->devices().isEmpty())
        QSKIP("this machine has a capture device; these tests cover a machine without one");
}

void TestSystemCapture::seamWithoutDevices()
{
    console::CaptureDevices& d = *m_devices;
    QVERIFY(!d.formats(0).has_value());
    QVERIFY(!d.formats(-1).has_value());
    struct Observer : console::CaptureObserver {
        int frames = 0, failures = 0;
        void captureFrame(const QImage&) override { ++frames; }
        void captureFailed(const QString&) override { ++failures; }
    } observer;
    const console::CaptureStart started = d.start({0, 1, true}, observer);
    QVERIFY(!started.started);
    QVERIFY(!started.error.isEmpty());
    QVERIFY(!d.running());
    d.stop();
    QCOMPARE(observer.frames + observer.failures, 0);
}

// The whole console on the real devices: the video page's buttons and the
// settings window find nothing, say so, and go on.
void TestSystemCapture::monitorWithoutDevices()
{
    ConsoleFixture f;
    f.ctx.reset(new console::ConsoleContext(*f.core, f.dialogs, f.shell, *m_devices));
    f.startConnected();
    f.state.CurrentDevice = 10;
    console::TForm10* monitor = f.ctx->windows.Form10;
    f.form->SubButtonClick(39);
    QVERIFY(monitor->isVisible());
    QVERIFY(!monitor->VideoDeviceOK);
    QVERIFY(!monitor->capturing());
    QCOMPARE(monitor->Label1->text(), QStringLiteral("初始化视频卡失败！"));
    QVERIFY(monitor->VideoWindow->message().startsWith(QStringLiteral("未找到视频捕捉设备")));
    QCOMPARE(f.dialogs.messages(),
             QStringList{
                 QStringLiteral("未找到视频卡设备！\r\n请确认你的计算机是否已安装好视频设备。")});
    f.form->SubButtonClick(40);
    QVERIFY(!monitor->isVisible());

    console::TScreenC* settings = f.ctx->windows.ScreenC;
    settings->FormShow();
    QCOMPARE(settings->VideoCapFilters->count(), 0);
    QCOMPARE(settings->LabelNote->text(), QStringLiteral("未找到视频捕捉设备。"));
}

QTEST_MAIN(TestSystemCapture)
#include "tst_systemcapture.moc"
