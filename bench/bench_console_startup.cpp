// Console start-up: time to the main window shown (COM = 0), resident memory
// after start, and CPU used while the probes wait for a silent controller.
// Run by hand, offscreen: QT_QPA_PLATFORM=offscreen ./bench_console_startup

#include "busframe/lineport.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/video/systemcapture.h"
#include "platform/clock.h"
#include "support/ptypair.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace
{

// Reads the VmRSS line of /proc/self/status; "VmRSS:" is 6 characters, so "VmRSS:   12345 kB"
// leaves "12345" as the first token. Returns -1 if the file can't be read or has no such line.
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// User plus system CPU time of this process in ms, for example 1 s and 250,000 µs give 1250 ms.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// A fresh console for each measurement; unlike the editor bench, the capture devices are built
// before the port and the core.
struct Run {
    QTemporaryDir dir;
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    // The real devices, as the program has them: start-up must not wait for them.
    std::unique_ptr<console::CaptureDevices> capture =
        console::createSystemCaptureDevices({QStringLiteral(BUILD_BIN_DIR)});
    busframe::LinePort port;
    std::unique_ptr<console::ConsoleCore> core =
        console::createConsoleCore(port, clock, dir.path() + QLatin1Char('/'));
    console::ConsoleState& state = core->state;
    console::ConsoleLink& link = core->link;
    std::unique_ptr<console::ConsoleContext> ctx;
    std::unique_ptr<console::TForm1> form;

    // The ini files are written before the context is built, as in the editor bench.
    explicit Run(const QByteArray& info, const QByteArray& ports = {})
    {
        QFile i(state.ExeDir + "Info.ini");
        if (i.open(QIODevice::WriteOnly))
            i.write(info);
        if (!ports.isEmpty()) {
            QFile p(state.ExeDir + "ports.ini");
            if (p.open(QIODevice::WriteOnly))
                p.write(ports);
        }
        ctx.reset(new console::ConsoleContext(*core, dialogs, shell, *capture));
    }
    // The windows are destroyed first, ahead of the context and core they were built on.
    ~Run() { form.reset(); }

    // Creates the windows, runs startUp, shows the main window and runs one event-loop pass; main
    // times this whole call.
    void start()
    {
        form = console::createConsoleWindows(*ctx);
        form->startUp();
        form->show();
        QCoreApplication::processEvents();
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    constexpr int kRuns = 15;
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        // Building Run (temporary directory, core, ini files) happens before the timer starts, so
        // it is not counted.
        Run run("[Option]\r\nCOM=0\r\n");
        QElapsedTimer t;
        t.start();
        run.start();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    // The median is index 7 of the 15 sorted times.
    std::sort(times.begin(), times.end());
    std::printf(
        "start-up to main window shown (COM=0): median %.1f ms, min %.1f, max %.1f (%d runs)\n",
        times[kRuns / 2], times.front(), times.back(), kRuns);

    {
        Run run("[Option]\r\nCOM=0\r\n");
        run.start();
        std::printf("resident memory after start: %ld KiB\n", rssKb());
        // The capture backend loads on the first listing (the video page), not at start.
        for (const char* which : {"first", "second"}) {
            QElapsedTimer t;
            t.start();
            const qsizetype found = run.capture->devices().size();
            std::printf("%s capture device listing: %.1f ms, %lld devices\n", which,
                        t.nsecsElapsed() / 1e6, static_cast<long long>(found));
        }
        std::printf("resident memory after the capture listing: %ld KiB\n", rssKb());
    }

    // Without a pseudo-terminal, the probe measurement is skipped and main still returns 0.
    testsupport::PtyPair pty;
    if (!pty.ok()) {
        std::printf("no pseudo-terminal: probe-wait CPU not measured\n");
        return 0;
    }
    // COM1 points at the pseudo-terminal's slave side, and nothing writes to the master, so the
    // controller stays silent.
    Run run("[Option]\r\nCOM=1\r\n", "[Ports]\r\nCOM1=" + pty.slavePath().toLocal8Bit() + "\r\n");
    run.form = console::createConsoleWindows(*run.ctx);
    // The windows are created before the CPU reading, so only startUp is measured.
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    run.form->startUp(); // silent controller: both 300 ms waits run out
    // Compared with the wall time, this shows how much CPU the waiting itself used.
    const double cpu = cpuMs() - cpu0;
    std::printf("probing a silent controller: %lld ms wall, %.1f ms CPU\n",
                static_cast<long long>(wall.elapsed()), cpu);
    return 0;
}
