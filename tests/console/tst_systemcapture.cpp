// The real capture devices of this machine behind the video monitor, through
// the capture module the console loads on first use. Test machines have no
// camera or capture card: the monitor must say so and nothing may fail (the
// device tests are skipped where a device is present). Without a module that
// loads, the monitor says that instead and the console goes on.
#include "console/video/previewview.h"
#include "console/video/systemcapture.h"
#include "consolefixture.h"

#include <QFile>
#include <QLibraryInfo>
#include <QListWidget>
#include <QProcess>
#include <QtTest>

namespace
{

QString moduleFolder()
{
    return qEnvironmentVariable("EXE_DIR");
}

bool multimediaMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

// The whole console on `devices`, on the video page.
struct RealCaptureRig {
    ConsoleFixture f;
    explicit RealCaptureRig(console::CaptureDevices& devices)
    {
        f.ctx.reset(new console::ConsoleContext(*f.core, f.dialogs, f.shell, devices));
        f.startConnected();
        f.state.CurrentDevice = 10;
    }
};

} // namespace

class TestSystemCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void seamWithoutDevices();
    void monitorWithoutDevices();
    void consoleLinksNoMultimedia();
    void moduleUnavailable_data();
    void moduleUnavailable();
    void monitorWithoutModule();

private:
    void skipWhereDevicesArePresent();

    std::unique_ptr<console::CaptureDevices> m_devices;
};

// The module loads when a device is first asked for, not before.
void TestSystemCapture::initTestCase()
{
#ifndef HAVE_QT_MULTIMEDIA
    QSKIP("built without Qt Multimedia: there is no capture module");
#endif
    m_devices = console::createSystemCaptureDevices({moduleFolder()});
    QVERIFY(!multimediaMapped());
    const QStringList devices = m_devices->devices();
    QVERIFY2(m_devices->unavailable().isEmpty(), qPrintable(m_devices->unavailable()));
    QVERIFY(multimediaMapped());
}

void TestSystemCapture::skipWhereDevicesArePresent()
{
    if (!m_devices->devices().isEmpty())
        QSKIP("this machine has a capture device; these tests cover a machine without one");
}

void TestSystemCapture::seamWithoutDevices()
{
    skipWhereDevicesArePresent();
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
    skipWhereDevicesArePresent();
    ConsoleFixture f;
    f.ctx.reset(new console::ConsoleContext(*f.core, f.dialogs, f.shell, *m_devices));
    f.startConnected();
    f.state.CurrentDevice = 10;
    console::TForm10* monitor = f.form->windows().Form10;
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

    console::TScreenC* settings = f.form->windows().ScreenC;
    settings->FormShow();
    QCOMPARE(settings->VideoCapFilters->count(), 0);
    QCOMPARE(settings->LabelNote->text(), QStringLiteral("未找到视频捕捉设备。"));
}

// Qt Multimedia and the audio and codec libraries behind it stay out of the
// console's start.
void TestSystemCapture::consoleLinksNoMultimedia()
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {moduleFolder() + QStringLiteral("/dovra")});
    QVERIFY(ldd.waitForFinished(30000));
    QCOMPARE(ldd.exitCode(), 0);
    const QByteArray libraries = ldd.readAllStandardOutput();
    QVERIFY(libraries.contains("libQt6Widgets"));
    QVERIFY2(!libraries.contains("Multimedia"), libraries.constData());
}

void TestSystemCapture::moduleUnavailable_data()
{
    // What lies where the module should be, and how the reason starts.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("copyOf");
    QTest::addColumn<QString>("reason");
    const QString missing = QStringLiteral(
        "找不到视频捕捉模块 libdovra-capture.so，无法使用视频设备。\n请重新安装本程序。");
    const QString unloadable = QStringLiteral("视频捕捉模块无法加载，无法使用视频设备：\n");
    QTest::newRow("missing") << QByteArray() << QString() << missing;
    QTest::newRow("not a library") << QByteArray("\x7f"
                                                 "ELF but not really")
                                   << QString() << unloadable;
    QTest::newRow("another Qt plugin") << QByteArray()
                                       << QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                              QStringLiteral("/sqldrivers/libqsqlite.so")
                                       << unloadable;
}

// Every call answers as for a machine without devices; the reason is given
// to the user.
void TestSystemCapture::moduleUnavailable()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, copyOf);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString target = folder.filePath(console::captureModuleFileName());
    if (!copyOf.isEmpty())
        QVERIFY2(QFile::copy(copyOf, target), qPrintable(copyOf));
    if (!file.isEmpty()) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }

    const auto devices = console::createSystemCaptureDevices({folder.path()});
    QVERIFY(devices->devices().isEmpty());
    QVERIFY(!devices->formats(0).has_value());
    QVERIFY2(devices->unavailable().startsWith(reason), qPrintable(devices->unavailable()));
    // It names the module's file, whatever went wrong.
    QVERIFY(devices->unavailable().contains(console::captureModuleFileName()));
    struct Observer : console::CaptureObserver {
        void captureFrame(const QImage&) override { QFAIL("no frame without a module"); }
        void captureFailed(const QString&) override { QFAIL("no failure without a start"); }
    } observer;
    const console::CaptureStart started = devices->start({0, -1, false}, observer);
    QVERIFY(!started.started);
    QCOMPARE(started.error, devices->unavailable());
    QVERIFY(!devices->running());
    devices->stop();
}

// The video page and the settings window say that the module is missing,
// instead of blaming the devices; the rest of the console works on.
void TestSystemCapture::monitorWithoutModule()
{
    QTemporaryDir empty;
    const auto devices = console::createSystemCaptureDevices({empty.path()});
    RealCaptureRig r(*devices);
    ConsoleFixture& f = r.f;
    const QString reason = devices->unavailable();
    QVERIFY(reason.startsWith(QStringLiteral("找不到视频捕捉模块")));

    console::TForm10* monitor = f.form->windows().Form10;
    f.form->SubButtonClick(39);
    QVERIFY(monitor->isVisible());
    QVERIFY(!monitor->VideoDeviceOK);
    QVERIFY(!monitor->capturing());
    QCOMPARE(monitor->Label1->text(), QStringLiteral("初始化视频卡失败！"));
    QCOMPARE(monitor->VideoWindow->message(), reason);
    QCOMPARE(f.dialogs.messages(), QStringList{reason});
    f.form->SubButtonClick(40);
    QVERIFY(!monitor->isVisible());

    console::TScreenC* settings = f.form->windows().ScreenC;
    settings->FormShow();
    QCOMPARE(settings->VideoCapFilters->count(), 0);
    QCOMPARE(settings->LabelNote->text(), QStringLiteral("视频捕捉模块不可用，请重新安装本程序。"));

    // The page's other buttons work on: the network viewer starts and its
    // source is switched.
    f.port.clearWritten();
    f.form->SubButtonClick(42);
    QCOMPARE(f.shell.programs.size(), 1);
    QVERIFY(!f.port.written().isEmpty());
}

QTEST_MAIN(TestSystemCapture)
#include "tst_systemcapture.moc"
