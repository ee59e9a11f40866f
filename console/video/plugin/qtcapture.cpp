// The capture module: the console's capture devices through Qt Multimedia
// (V4L2 cameras and capture cards through its GStreamer backend), a plugin the
// console loads when the video monitor first needs it.
#include "console/video/capturemodule.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace console
{

namespace
{

constexpr QSize kOwnWindowSize{640, 480};

QString pixelFormatName(QVideoFrameFormat::PixelFormat f)
{
    // Capture cards deliver motion JPEG; Qt calls it plain "Jpeg".
    if (f == QVideoFrameFormat::Format_Jpeg)
        return QStringLiteral("MJPEG");
    return QVideoFrameFormat::pixelFormatToString(f);
}

CaptureFormat toCaptureFormat(const QCameraFormat& f)
{
    return {f.resolution(), f.minFrameRate(), f.maxFrameRate(), pixelFormatName(f.pixelFormat())};
}

// The preview is painted by the monitor window itself from each frame, so
// that its labels can stand over the picture (a QVideoWidget is a native
// window that would cover them). The special card's second path is a plain
// QVideoWidget in a window of its own.
class QtCaptureDevices final : public CaptureDevices
{
public:
    ~QtCaptureDevices() override { stop(); }

    QStringList devices() override
    {
        QStringList names;
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            names << d.description();
        return names;
    }

    std::optional<QList<CaptureFormat>> formats(int device) override
    {
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (device < 0 || device >= inputs.size())
            return std::nullopt;
        QList<CaptureFormat> out;
        for (const QCameraFormat& f : inputs[device].videoFormats())
            out << toCaptureFormat(f);
        return out;
    }

    CaptureStart start(const CaptureRequest& request, CaptureObserver& observer) override
    {
        stop();
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (request.device < 0 || request.device >= inputs.size())
            return {false, false, QCoreApplication::translate("Systemcapture", "没有这个视频设备")};
        const QCameraDevice& device = inputs[request.device];
        const QList<QCameraFormat> formats = device.videoFormats();
        const bool formatApplied = request.format >= 0 && request.format < formats.size();

        auto run = std::make_unique<Running>(device);
        if (formatApplied)
            run->camera.setCameraFormat(formats[request.format]);
        run->session.setCamera(&run->camera);
        run->session.setVideoSink(&run->sink);
        QVideoWidget* own = nullptr;
        if (request.ownWindow) {
            run->ownWindow = std::make_unique<QVideoWidget>();
            own = run->ownWindow.get();
            own->setWindowTitle(QCoreApplication::translate("Systemcapture", "视频捕捉窗口"));
            const QSize size = formatApplied ? formats[request.format].resolution() : QSize();
            own->resize(size.isValid() ? size : kOwnWindowSize);
        }
        QObject::connect(&run->sink, &QVideoSink::videoFrameChanged, &run->context,
                         [&observer, own](const QVideoFrame& frame) {
                             if (own)
                                 own->videoSink()->setVideoFrame(frame);
                             observer.captureFrame(frame.toImage());
                         });
        const int generation = ++m_generation;
        QObject::connect(&run->camera, &QCamera::errorOccurred, &run->context,
                         [this, &observer, generation](QCamera::Error, const QString& text) {
                             // Not torn down inside the camera's own signal.
                             QTimer::singleShot(0, &m_guard, [this, &observer, generation, text] {
                                 if (generation != m_generation || !m_run)
                                     return;
                                 stop();
                                 observer.captureFailed(text);
                             });
                         });
        run->camera.start();
        if (run->camera.error() != QCamera::NoError)
            return {false, formatApplied, run->camera.errorString()};
        if (own)
            own->show();
        m_run = std::move(run);
        return {true, formatApplied, {}};
    }

    void stop() override
    {
        if (!m_run)
            return;
        ++m_generation;
        m_run->camera.stop();
        m_run.reset();
    }

    bool running() const override { return m_run != nullptr; }

private:
    // Declared so that the context goes first: no connection outlives it.
    struct Running {
        explicit Running(const QCameraDevice& device) : camera(device) {}
        QCamera camera;
        QVideoSink sink;
        QMediaCaptureSession session;
        std::unique_ptr<QVideoWidget> ownWindow;
        QObject context;
    };

    std::unique_ptr<Running> m_run;
    QObject m_guard;
    int m_generation = 0;
};

} // namespace

class QtCaptureModule : public QObject, public CaptureModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CLASSROOM_AV_CAPTURE_MODULE_IID)
    Q_INTERFACES(console::CaptureModule)
public:
    std::unique_ptr<CaptureDevices> createCaptureDevices() override
    {
        return std::make_unique<QtCaptureDevices>();
    }
};

} // namespace console

#include "qtcapture.moc"
