// The capture devices of this computer, through Qt Multimedia.
#pragma once

#include "console/video/capturedevices.h"

#include <memory>

namespace console
{

// The system's capture devices: V4L2 cameras and capture cards through the Qt
// Multimedia backend. Built without Qt Multimedia it lists no device.
[[nodiscard]] std::unique_ptr<CaptureDevices> createSystemCaptureDevices();

} // namespace console
