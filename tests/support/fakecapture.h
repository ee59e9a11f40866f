#pragma once

#include "console/video/capturedevices.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace testsupport
{

// Capture devices from a list the test writes. Records every start and stop
// and lets the test deliver frames or fail the running capture.
class FakeCaptureDevices : public console::CaptureDevices
{
public:
    struct Device {
        QString name;
        QList<console::CaptureFormat> formats;
        QString startError; // non-empty: start() fails with it
    };

    QStringList devices() override;
    std::optional<QList<console::CaptureFormat>> formats(int device) override;
    console::CaptureStart start(const console::CaptureRequest& request,
                                console::CaptureObserver& observer) override;
    void stop() override;
    [[nodiscard]] bool running() const override { return m_observer != nullptr; }

    // A frame from the running capture; false when none runs.
    bool deliverFrame(const QImage& frame);
    // The running device fails: the capture stops and its observer is told.
    bool failRunning(const QString& error);

    QList<Device> list;
    // "start dev=1 format=0", "start dev=1 format=0 own-window", "stop", in order.
    QStringList log;
    QList<console::CaptureRequest> requests;

private:
    console::CaptureObserver* m_observer = nullptr;
};

} // namespace testsupport
