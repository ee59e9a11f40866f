#pragma once

#include "busframe/serialport.h"

#include <memory>

namespace console
{

struct ConsoleContext;
class TForm1;

// Creates every console window once, in the fixed start-up order, the others
// as children of the main window. The caller then runs TForm1::startUp.
[[nodiscard]] std::unique_ptr<TForm1> createConsoleWindows(ConsoleContext& ctx,
                                                           busframe::SerialPort& port);

} // namespace console
