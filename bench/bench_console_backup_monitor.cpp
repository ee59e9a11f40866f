// Parameter editor: a full controller backup (model 9, 255 blocks) against
// busim with the line monitor closed and open, alternately, so that drift of a
// shared machine falls on both; prints each run, the means and their ratio.
// Run by hand, offscreen:
//   QT_QPA_PLATFORM=offscreen ./bench_console_backup_monitor [repeats] [baud...]
// Baud 0 is busim unpaced (the console's own waits and the line's 100 ms of
// quiet only, where the monitor's cost shows most); the default is 0 and 9600.
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/link/consolelink.h"
#include "console/main/consolecontext.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/setup/parametereditor.h"
#include "console/tools/installertools.h"
#include "console/video/systemcapture.h"
#include "platform/clock.h"
#include "platform/linemonitor/linemonitorwindow.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace
{

const QString kDone = QStringLiteral("数据备份完成！");

struct Console {
    QTemporaryDir dir;
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    busframe::LinePort port;
    console::ConsoleState state;
    std::unique_ptr<console::ConsoleLink> link;
    std::unique_ptr<console::CaptureDevices> capture = console::createSystemCaptureDevices();
    std::unique_ptr<console::ConsoleContext> ctx;
    std::unique_ptr<console::TForm1> form;

    Console(const QString& device, int baud)
    {
        state.ExeDir = dir.path() + QLatin1Char('/');
        {
            QFile i(state.ExeDir + "Info.ini");
            if (i.open(QIODevice::WriteOnly))
                i.write("[Option]\r\nCOM=1\r\nBaudRate=" +
                        QByteArray::number(baud ? baud : 9600) + "\r\n");
            QFile p(state.ExeDir + "ports.ini");
            if (p.open(QIODevice::WriteOnly))
                p.write("[Ports]\r\nCOM1=" + device.toLocal8Bit() + "\r\n");
        }
        link = std::make_unique<console::ConsoleLink>(state, port, clock);
        ctx.reset(new console::ConsoleContext{state, clock, dialogs, shell, *link, *capture});
        form = console::createConsoleWindows(*ctx);
        form->startUp();
    }
    ~Console() { form.reset(); }
};

// One backup to its message: wall milliseconds, or -1 when it did not complete.
double backupMs(Console& c, const QString& bak)
{
    console::TSetup& e = *c.ctx->windows.Setup;
    c.dialogs.clear();
    c.dialogs.files = {bak};
    QElapsedTimer t;
    t.start();
    e.Button34->click();
    while (c.dialogs.messages().isEmpty() && t.elapsed() < 900000)
        QTest::qWait(5);
    const double ms = double(t.elapsed());
    return c.dialogs.messages().contains(kDone) ? ms : -1.0;
}

void run(int baud, int repeats)
{
    QTemporaryDir files;
    const QString bak = files.filePath("bench.bak");
    QStringList args{"--model", "9"};
    if (baud)
        args << "--baud" << QString::number(baud) << "--pace-requests";
    testsupport::BusimProcess busim(args);
    if (!busim.ok()) {
        std::printf("busim did not start: %s\n", qPrintable(busim.error()));
        return;
    }
    Console c(busim.device(), baud);
    if (!c.state.Connected) {
        std::printf("console did not connect to busim\n");
        return;
    }
    QTest::qWait(3000); // the start-up conversation
    const char* line = baud ? "paced" : "unpaced";

    double sum[2] = {0, 0};
    int n[2] = {0, 0};
    qsizetype rows = 0;
    for (int i = 0; i < 2 * repeats; ++i) {
        const bool open = i % 2 == 1;
        if (open)
            c.form->Tools->openMonitor();
        else if (auto* m = c.form->Tools->monitor())
            m->hide();
        QCoreApplication::processEvents();
        const double ms = backupMs(c, bak);
        if (auto* m = c.form->Tools->monitor())
            rows = m->model().size();
        std::printf("%-8s %5d baud, monitor %-6s: %s%9.0f ms (monitor holds %lld rows)\n", line,
                    baud, open ? "open" : "closed", ms < 0 ? "did not complete " : "", ms,
                    qlonglong(rows));
        std::fflush(stdout);
        if (ms > 0) {
            sum[open] += ms;
            ++n[open];
        }
    }
    if (n[0] && n[1]) {
        const double closed = sum[0] / n[0];
        const double open = sum[1] / n[1];
        std::printf("%-8s %5d baud: closed %.0f ms, open %.0f ms, ratio %.4f (%+.2f %%)\n", line,
                    baud, closed, open, open / closed, (open / closed - 1.0) * 100.0);
    }
    if (auto* m = c.form->Tools->monitor())
        m->hide();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int repeats = 2;
    QList<int> bauds;
    if (argc > 1)
        repeats = qMax(1, QString::fromLocal8Bit(argv[1]).toInt());
    for (int i = 2; i < argc; ++i)
        bauds << QString::fromLocal8Bit(argv[i]).toInt();
    if (bauds.isEmpty())
        bauds = {0, 9600};
    for (int baud : bauds)
        run(baud, repeats);
    return 0;
}
