// The console's answer table with every window's rows registered: one input is
// the state the answer meets (two bytes) and the chunk itself.
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "fuzzsupport.h"
#include "support/fakecapture.h"
#include "support/fakeport.h"
#include "support/scripteddialogs.h"
#include "support/virtualclock.h"

#include <QTemporaryDir>

namespace
{

// Members are built in the order written, and each takes only those above it: the port uses the
// clock, the core uses the port, the clock and the temporary folder, and the context uses the core
// and the fakes. state and link are references into the core, so moving a member up would hand
// over one not yet built.
struct Console {
    QTemporaryDir dir;
    testsupport::VirtualClock clock;
    testsupport::FakePort port{clock};
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    testsupport::FakeCaptureDevices capture;
    console::ConsoleCore core{port, clock, dir.path()};
    console::ConsoleState& state = core.state;
    console::ConsoleLink& link = core.link;
    console::ConsoleContext ctx{core, dialogs, shell, capture};
    std::unique_ptr<console::TForm1> form;

    Console()
    {
        form = console::createConsoleWindows(ctx);
        (void)port.open(QStringLiteral("fake1"), 2400);
    }
};

Console* console_ = nullptr;
// Eight model codes, picked by the second byte modulo eight, so every byte value selects one, 0
// among them.
constexpr int kModels[] = {1, 6, 8, 9, 10, 16, 18, 0};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    console_ = new Console;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    console::ConsoleState& s = console_->state;
    const quint8 flags = data[0];
    // Bits 0 to 6 of the first byte set one flag each and bit 7 is ignored. For example, 0x21 sets
    // HandshakePending and digitalEdition and clears the rest, so no flag carries over from the
    // previous input.
    s.HandshakePending = flags & 0x01;
    s.SetupOpen = flags & 0x02;
    s.ReadPending = flags & 0x04;
    s.brenikVariant = flags & 0x08;
    s.SecurityFirmware = flags & 0x10;
    s.digitalEdition = (flags >> 5) & 1;
    s.tvModule = (flags >> 6) & 1;
    s.modelCode = kModels[data[1] % 8];
    console_->link.onChunk(fuzzsupport::bytes(data + 2, size - 2));
    // Answers may send; what the handlers wrote must not pile up across inputs.
    console_->port.clearWritten();
    console_->clock.clearWaits();
    console_->dialogs.clear();
    console_->dialogs.modals.clear();
    return 0;
}
