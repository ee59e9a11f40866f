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

// The application's style (Fusion) with the menu bar's overflow arrow read
// when first drawn: a menu bar then costs no picture files before the first
// window. Call after the QApplication is made, before any window.
void useDeferredArrowsStyle();

} // namespace platform
