// CaptureDevices, the video monitor's access to the system's capture devices
// (cameras and capture cards), and what a device offers.
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace console
{

// One video format a device offers.
struct CaptureFormat {
    QSize resolution;
    double minFrameRate = 0;
    double maxFrameRate = 0;
    QString pixelFormat; // e.g. "YUYV", "MJPEG"
    bool operator==(const CaptureFormat&) const = default;
};

// What a started capture is to show.
struct CaptureRequest {
    int device = 0;
    // Number in the device's format list; outside it the device's own default is used.
    int format = -1;
    // Also show the picture in a window of its own (the special capture card).
    bool ownWindow = false;
};

struct CaptureStart {
    bool started = false;
    bool formatApplied = false; // false: the request's format was not in the list
    QString error;              // why it did not start
};

// Told what a running capture delivers. Called on the user-interface thread.
class CaptureObserver
{
public:
    virtual ~CaptureObserver() = default;
    virtual void captureFrame(const QImage& frame) = 0;
    // The device failed or went away while running; the capture has stopped.
    virtual void captureFailed(const QString& error) = 0;
};

// The system's video capture devices. One object for the run, created by the
// program entry; at most one capture runs at a time.
class CaptureDevices
{
public:
    virtual ~CaptureDevices() = default;
    // Names of the video input devices, in the system's order.
    [[nodiscard]] virtual QStringList devices() = 0;
    // The formats of device `device`; empty when there is no such device.
    [[nodiscard]] virtual std::optional<QList<CaptureFormat>> formats(int device) = 0;
    // Stops a running capture, then starts the request. Frames and failures go
    // to `observer` until stop() or the next start().
    virtual CaptureStart start(const CaptureRequest& request, CaptureObserver& observer) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool running() const = 0;
    // Why no device can be used on this computer at all (the capture support
    // is missing or broken), for the user; empty when devices can be listed.
    [[nodiscard]] virtual QString unavailable() { return {}; }
};

// "640 × 480, 30 帧/秒, YUYV": resolution, frame rate (a range when the device
// offers one) and pixel format.
[[nodiscard]] QString describeFormat(const CaptureFormat& format);

} // namespace console
