#pragma once

#include <QString>

namespace platform
{

// The folder of the running executable with a trailing '/'. Every file of the
// programs is named relative to it. Programs read it once at start and keep it
// in their state object, so tests can point it at a folder of their own.
[[nodiscard]] QString applicationExeDir();

// Device for the programs' port "COM<n>": [Ports] COM<n> of ports.ini in
// exeDir when set (a device path or tcp:HOST:PORT), else the n-th legacy serial
// device /dev/ttyS<n-1>. Empty for n < 1.
[[nodiscard]] QString resolveComPort(const QString& exeDir, int n);

} // namespace platform
