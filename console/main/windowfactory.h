// createConsoleWindows, the console's window factory.
#pragma once

#include <memory>

namespace console
{

struct ConsoleContext;
class TForm1;

// Creates every console window once, in the fixed start-up order (the others
// as children of the main window), fills ctx.windows and connects the windows
// that ask each other for something. The caller then runs TForm1::startUp.
[[nodiscard]] std::unique_ptr<TForm1> createConsoleWindows(ConsoleContext& ctx);

// createConsoleWindows in two steps: the main window first, the others (in
// their order, as its children) when TForm1::startUp asks for them.
[[nodiscard]] std::unique_ptr<TForm1> createMainWindow(ConsoleContext& ctx);
void createOtherWindows(ConsoleContext& ctx, TForm1& main);

} // namespace console
