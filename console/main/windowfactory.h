// createConsoleWindows, the console's window factory.
#pragma once

#include <functional>
#include <memory>

namespace console
{

struct ConsoleContext;
class TForm1;
class TForm8;
class TfrmChoseSetup;
class TfrmTishi;

// The settings entry: the settings-kind window hands on to the password
// window, which opens the read-first hint or reads the kind chosen.
void connectSettingsEntry(TForm8& password, TfrmChoseSetup& choice, TfrmTishi& hint);

// Creates every console window once, in the fixed start-up order (the others
// as children of the main window), fills the main window's registry and
// connects the windows that ask each other for something. The caller then runs TForm1::startUp.
[[nodiscard]] std::unique_ptr<TForm1> createConsoleWindows(ConsoleContext& ctx);

// The console's whole start-up: the windows and the port. A port that does
// not open cannot answer, so its failure box comes before any window is made
// (the box is the first window the user sees either way); a port that opens
// is probed once every window exists, so each answer finds its window.
// `windowsMade` runs as soon as they all exist, before the probe.
[[nodiscard]] std::unique_ptr<TForm1>
startConsole(ConsoleContext& ctx, const std::function<void(TForm1&)>& windowsMade = {});

} // namespace console
