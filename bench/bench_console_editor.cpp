// Parameter editor: creation and first showing of the window with all its
// tabs, and a full read of the power tabs (delays, start-up state, function
// lock, command lists) against busim paced at 2400 baud, beside the wire time
// of the frames exchanged. Run by hand, offscreen:
//   QT_QPA_PLATFORM=offscreen ./bench_console_editor
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/setup/pages/commandlistpage.h"
#include "console/setup/pages/delaypage.h"
#include "console/setup/pages/startuppage.h"
#include "console/setup/parametereditor.h"
#include "console/video/systemcapture.h"
#include "platform/clock.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// The rate busim is paced at, and the rate used below to turn byte counts into wire milliseconds.
constexpr int kBaud = 2400;
// Each byte costs 10 bits on the line (start, 8 data, stop), so at 2400 baud one byte takes 10 ×
// 1000 / 2400 ≈ 4.17 ms.
constexpr double kBitsPerByte = 10.0; // 8-N-1

// A console core on its own temporary directory, with scripted dialogs and a recording shell.
// Members are built in declaration order, so core is made after port, clock and dir, and the state
// and link references bind only once core exists.
struct Console {
    QTemporaryDir dir;
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    busframe::LinePort port;
    std::unique_ptr<console::ConsoleCore> core =
        console::createConsoleCore(port, clock, dir.path() + QLatin1Char('/'));
    console::ConsoleState& state = core->state;
    console::ConsoleLink& link = core->link;
    std::unique_ptr<console::CaptureDevices> capture = console::createSystemCaptureDevices();
    std::unique_ptr<console::ConsoleContext> ctx;

    // Info.ini is always written and ports.ini only when given; both are written before the
    // context is built.
    explicit Console(const QByteArray& info, const QByteArray& ports = {})
    {
        QFile i(state.ExeDir + "Info.ini");
        if (i.open(QIODevice::WriteOnly))
            i.write(info);
        if (!ports.isEmpty()) {
            QFile p(state.ExeDir + "ports.ini");
            if (p.open(QIODevice::WriteOnly))
                p.write(ports);
        }
        // The context comes last, since it takes the core, dialogs, shell and capture devices that
        // the member initializers have already made.
        ctx.reset(new console::ConsoleContext(*core, dialogs, shell, *capture));
    }
};

// Builds 15 fresh consoles and times two spans in each: constructing the parameter editor, then
// show plus one pass of the event loop.
void firstShowing()
{
    constexpr int kRuns = 15;
    std::vector<double> create, show;
    for (int i = 0; i < kRuns; ++i) {
        // Each run has the same Info.ini with COM=0 and no ports.ini.
        Console c("[Option]\r\nCOM=0\r\n");
        QElapsedTimer t;
        t.start();
        auto editor = std::make_unique<console::TSetup>(*c.ctx);
        // Nanoseconds divided by 1e6 give milliseconds with a fraction.
        create.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        editor->show();
        // One pass of the event loop lets the pending show and paint events run, so the second
        // span includes painting.
        QCoreApplication::processEvents();
        show.push_back(t.nsecsElapsed() / 1e6);
    }
    // Sorting gives the median at index kRuns / 2 = 7 (the 8th of 15), the minimum at front and
    // the maximum at back.
    std::sort(create.begin(), create.end());
    std::sort(show.begin(), show.end());
    std::printf("editor created (17 tabs): median %.1f ms, min %.1f, max %.1f (%d runs)\n",
                create[kRuns / 2], create.front(), create.back(), kRuns);
    std::printf("first showing, painted: median %.1f ms, min %.1f, max %.1f\n", show[kRuns / 2],
                show.front(), show.back());
}

// Counts the space-separated tokens across every traced line with this mark; a line "FE 14 01"
// adds 3.
qsizetype tracedBytes(const testsupport::BusimProcess& busim, char mark)
{
    qsizetype n = 0;
    for (const QString& line : busim.traced(mark))
        n += line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    return n;
}

// Starts busim with tracing at kBaud, points COM1 at its device, and times four editor reads one
// after another.
void fullRead()
{
    testsupport::BusimProcess busim(
        {"--trace", "--model", "9", "--digital", "--tv", "--baud", QString::number(kBaud)});
    // If busim does not start, the reads are skipped with a message, and main still returns 0.
    if (!busim.ok()) {
        std::printf("busim did not start: %s\n", qPrintable(busim.error()));
        return;
    }
    Console c("[Option]\r\nCOM=1\r\n", "[Ports]\r\nCOM1=" + busim.device().toLocal8Bit() + "\r\n");
    std::unique_ptr<console::TForm1> form = console::createConsoleWindows(*c.ctx);
    form->startUp();
    // Connected is checked straight after startUp; without a connection nothing is read.
    if (!c.state.Connected) {
        std::printf("console did not connect to busim\n");
        return;
    }
    // Let the start-up conversation end (model, panel, volumes).
    QTest::qWait(3000);
    // The editor is the one held by the main window's windows, not a new one.
    console::TSetup& e = *form->windows().Setup;
    e.show();

    struct Read {
        const char* name;
        QPushButton* button;
    };
    const Read reads[] = {
        {"delays (16 answers)", e.page<console::DelayPage>().Button14},
        {"start-up state (4 answers)", e.page<console::StartupPage>().Button5},
        {"function lock (1 answer)", e.page<console::StartupPage>().Button48},
        {"command lists (2 answers)", e.page<console::CommandListPage>().Button3}};
    // busim paces only what it sends: on a pseudo-terminal the requests take
    // no wire time, so the floor of this run is the answers' wire time plus the
    // line port's 100 ms of quiet that ends each answer.
    double wallTotal = 0, wireTotal = 0, answerWireTotal = 0;
    int answersTotal = 0;
    for (const Read& r : reads) {
        // The trace counts are running totals for the whole run, so taking them before the click
        // and subtracting afterwards leaves this read's share.
        const qsizetype in0 = tracedBytes(busim, '<'), out0 = tracedBytes(busim, '>');
        const qsizetype answers0 = busim.traced('>').size();
        // Clearing the label stops an earlier read's finishing text from ending the wait at once.
        e.Label3r->clear();
        QElapsedTimer t;
        t.start();
        r.button->click();
        // Polls every 5 ms until the label shows the finishing text or 30 s pass; a read that
        // never finishes is still printed, with about 30 s of wall time.
        while (e.Label3r->text() != QStringLiteral("读完成！") && t.elapsed() < 30000)
            QTest::qWait(5);
        const double wall = double(t.elapsed());
        const qsizetype requestBytes = tracedBytes(busim, '<') - in0;
        const qsizetype answerBytes = tracedBytes(busim, '>') - out0;
        // Both directions at 10 bits a byte: 10 request bytes plus 40 answer bytes give 50 × 10 ×
        // 1000 / 2400 ≈ 208 ms.
        const double wire = (requestBytes + answerBytes) * kBitsPerByte * 1000.0 / kBaud;
        const double answerWire = answerBytes * kBitsPerByte * 1000.0 / kBaud;
        // New traced answer lines; each adds 100 ms of quiet to the floor printed below.
        const int answers = int(busim.traced('>').size() - answers0);
        std::printf("%-28s wall %5.0f ms | wire both ways %5.0f ms (%lld + %lld bytes), answers "
                    "only %5.0f ms; + 100 ms quiet per answer: %5.0f / %5.0f ms\n",
                    r.name, wall, wire, qlonglong(requestBytes), qlonglong(answerBytes), answerWire,
                    wire + 100.0 * answers, answerWire + 100.0 * answers);
        wallTotal += wall;
        wireTotal += wire;
        answerWireTotal += answerWire;
        answersTotal += answers;
    }
    std::printf("%-28s wall %5.0f ms | wire both ways %5.0f ms, answers only %5.0f ms; + quiet: "
                "%5.0f / %5.0f ms\n",
                "all four reads", wallTotal, wireTotal, answerWireTotal,
                wireTotal + 100.0 * answersTotal, answerWireTotal + 100.0 * answersTotal);
    // The windows are destroyed here, while c and busim still exist.
    form.reset();
}

} // namespace

int main(int argc, char* argv[])
{
    // Widgets need a QApplication; the showing timings run before the read against busim.
    QApplication app(argc, argv);
    firstShowing();
    fullRead();
    return 0;
}
