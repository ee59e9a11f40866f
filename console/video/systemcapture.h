// The capture devices of this computer, through the capture module loaded on
// demand.
#pragma once

#include "busframe/modulefolders.h"
#include "console/video/capturedevices.h"

#include <QStringList>
#include <memory>

namespace console
{

// The capture module's file name.
[[nodiscard]] QString captureModuleFileName();

// The system's capture devices: V4L2 cameras and capture cards through the
// capture module (Qt Multimedia), loaded from the first of `folders` that holds
// it when a device is first asked for; the console starts without it. Without
// a module that loads, no device is listed and unavailable() says why.
[[nodiscard]] std::unique_ptr<CaptureDevices>
createSystemCaptureDevices(const QStringList& folders = busframe::moduleFolders());

} // namespace console
