// CaptureModule, what the console's capture module offers: the capture
// devices through Qt Multimedia, kept out of the console's executable so that
// its libraries load only when the video monitor first needs them.
#pragma once

#include "console/video/capturedevices.h"

#include <QtPlugin>
#include <memory>

namespace console
{

class CaptureModule
{
public:
    virtual ~CaptureModule() = default;
    [[nodiscard]] virtual std::unique_ptr<CaptureDevices> createCaptureDevices() = 0;
};

} // namespace console

#define CLASSROOM_AV_CAPTURE_MODULE_IID "org.classroom-av.console.CaptureModule/1.0"
Q_DECLARE_INTERFACE(console::CaptureModule, CLASSROOM_AV_CAPTURE_MODULE_IID)
