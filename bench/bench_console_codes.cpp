// RS-232 code table: a range write of all 32 code rows of a model 9
// controller against busim paced at 2400 baud, beside the sum of the write's
// sleeps and the wire time of its frames. Run by hand, offscreen:
//   QT_QPA_PLATFORM=offscreen ./bench_console_codes
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/setup/pages/codepage.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "platform/clock.h"
#include "platform/widgets/stringgrid.h"
#include "support/fakecapture.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace
{
constexpr int kBaud = 2400;
constexpr double kBitsPerByte = 10.0; // 8-N-1
constexpr int kRows = 32;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Busim runs traced and at 2400 baud, but without --pace-requests.
    testsupport::BusimProcess busim({"--trace", "--model", "9", "--baud", QString::number(kBaud)});
    if (!busim.ok()) {
        std::printf("busim did not start: %s\n", qPrintable(busim.error()));
        return 1;
    }
    QTemporaryDir dir;
    const QString exeDir = dir.path() + QLatin1Char('/');
    {
        // Info.ini selects COM1 at 2400 baud, and ports.ini maps COM1 to the busim device. The
        // core reads both files from exeDir.
        QFile info(exeDir + "Info.ini");
        if (info.open(QIODevice::WriteOnly))
            info.write("[Option]\r\nCOM=1\r\nBaudRate=2400\r\n");
        QFile ports(exeDir + "ports.ini");
        if (ports.open(QIODevice::WriteOnly))
            ports.write("[Ports]\r\nCOM1=" + busim.device().toLocal8Bit() + "\r\n");
    }
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    testsupport::FakeCaptureDevices capture;
    busframe::LinePort port;
    console::ConsoleCore core(port, clock, exeDir);
    const console::ConsoleState& state = core.state;
    console::ConsoleContext ctx(core, dialogs, shell, capture);
    std::unique_ptr<console::TForm1> form = console::createConsoleWindows(ctx);
    form->startUp();
    // Connection is checked only after startUp() has run.
    if (!state.Connected) {
        std::printf("console did not connect to busim\n");
        return 1;
    }
    QTest::qWait(3000); // the start-up conversation (model, panel, volumes)
    console::TSetup& e = *form->windows().Setup;
    e.show();
    // Row r gets "3F" in column 1 and 63 hex values (r + i) & 0xFF in column 2, without zero
    // padding. For example, row 1 starts "1 2 3".
    for (int r = 1; r <= kRows; ++r) {
        e.page<console::CodePage>().StringGrid1->setCell(1, r, QStringLiteral("3F"));
        QStringList bytes;
        for (int i = 0; i < 63; ++i)
            bytes << QString::number((r + i) & 0xFF, 16);
        e.page<console::CodePage>().StringGrid1->setCell(2, r, bytes.join(' '));
    }
    console::TFormDlg& dlg = *form->windows().FormDlg;
    // Runs while the range dialog is modal: it sets rows 1 to 32 and confirms.
    dialogs.whileModal = [&](QDialog&) {
        dlg.SpinEdit1->setValue(1);
        dlg.SpinEdit2->setValue(kRows);
        dlg.Button1->click();
    };

    // Requests traced before the click are counted here and subtracted later.
    const qsizetype before = busim.traced('<').size();
    QElapsedTimer t;
    t.start();
    e.page<console::CodePage>().Button18->click();
    // This is the time until click() returns, which can be earlier than when the last frame
    // arrives.
    const double handler = double(t.elapsed());
    // Until busim has taken the last frame (the third port mode).
    const int frames = kRows + 3;
    // Waits for 35 new traced request lines, one per row plus three, or gives up after 60 s.
    while (busim.traced('<').size() - before < frames && t.elapsed() < 60000)
        QTest::qWait(1);
    const double wall = double(t.elapsed());

    // 32 × (64 + 4 + 4) + 3 × (3 + 4) = 2304 + 21 = 2325 bytes.
    const int frameBytes = kRows * (64 + 4 + 4) + 3 * (3 + 4);
    // 2325 × 10 × 1000 / 2400 ≈ 9688 ms.
    const double wire = frameBytes * kBitsPerByte * 1000.0 / kBaud;
    // 32 × 400 + 400 + 2 × 400 = 14,000 ms.
    const double sleeps = kRows * 400.0 + 400.0 + 2 * 400.0;
    // CmdDelay is counted once for each of the 35 frames.
    const double cmdDelay = double(state.CmdDelay) * frames;
    const double floor = wire + sleeps + cmdDelay;
    std::printf("range write, %d code rows + 3 port modes (model 9, %d baud)\n", kRows, kBaud);
    std::printf("  handler returned after %8.0f ms; busim had the last frame after %8.0f ms\n",
                handler, wall);
    std::printf("  sleeps %8.0f ms + wire %8.0f ms (%d bytes) + CmdDelay %6.0f ms = %8.0f ms\n",
                sleeps, wire, frameBytes, cmdDelay, floor);
    std::printf("  wall / (sleeps + wire + CmdDelay) = %.3f (target <= 1.02)\n", wall / floor);
    std::printf("  wall / (sleeps + CmdDelay) = %.3f\n", wall / (sleeps + cmdDelay));
    // Destroys the windows first, while ctx, core and port still exist.
    form.reset();
    return 0;
}
