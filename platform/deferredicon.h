#pragma once

#include <QIcon>
#include <QString>

namespace platform
{

// An icon from a file that is read when it is first drawn or measured, not
// when it is made. Buttons that start hidden keep their pictures without
// the program reading and parsing them (and loading the image plug-ins they
// need) before its first window.
[[nodiscard]] QIcon deferredIcon(const QString& fileName);

} // namespace platform
