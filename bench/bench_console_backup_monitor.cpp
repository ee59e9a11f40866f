// Parameter editor: a full controller backup (model 9, 255 blocks) against
// busim with the line monitor closed and open, alternately, so that drift of a
// shared machine falls on both; prints each run, then the fastest and the
// median of each and their ratios (the fastest is the least disturbed by
// other work on the machine).
// Run by hand, offscreen:
//   QT_QPA_PLATFORM=offscreen ./bench_console_backup_monitor [repeats (3)] [baud...]
// Baud 0 is busim unpaced (the console's own waits and the line's 100 ms of
// quiet only, where the monitor's cost shows most); the default is 0 and 9600.
#include "busimprocess.h"
#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/setup/pages/backuppage.h"
#include "console/setup/parametereditor.h"
#include "console/tools/installertools.h"
#include "console/video/systemcapture.h"
#include "liveconsole.h"
#include "platform/clock.h"
#include "platform/widgets/linemonitorwindow.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace
{

const QString kDone = QStringLiteral("数据备份完成！");

using Console = bench::LiveConsole;

// CPU time of this process so far (user and system), in milliseconds: the
// console's own work, which other load on the machine disturbs far less than
// wall time.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Run {
    double wallMs = -1; // -1: did not complete
    double cpuMs = 0;
};

// One backup to its message.
Run backup(Console& c, const QString& bak)
{
    console::TSetup& e = *c.form->windows().Setup;
    c.dialogs.clear();
    c.dialogs.files = {bak};
    const double cpu0 = cpuMs();
    QElapsedTimer t;
    t.start();
    e.page<console::BackupPage>().Button34->click();
    while (c.dialogs.messages().isEmpty() && t.elapsed() < 900000)
        QTest::qWait(5);
    const double ms = double(t.elapsed());
    return {c.dialogs.messages().contains(kDone) ? ms : -1.0, cpuMs() - cpu0};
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

    QList<double> runs[2];
    QList<double> cpu[2];
    qsizetype rows = 0;
    for (int i = 0; i < 2 * repeats; ++i) {
        const bool open = i % 2 == 1;
        if (open)
            c.form->Tools->openMonitor();
        else if (auto* m = c.form->Tools->monitor())
            m->hide();
        QCoreApplication::processEvents();
        const Run r = backup(c, bak);
        if (auto* m = c.form->Tools->monitor())
            rows = m->model().size();
        std::printf("%-8s %5d baud, monitor %-6s: %s%9.0f ms, cpu %7.0f ms (monitor holds %lld "
                    "rows)\n",
                    line, baud, open ? "open" : "closed", r.wallMs < 0 ? "did not complete " : "",
                    r.wallMs, r.cpuMs, qlonglong(rows));
        std::fflush(stdout);
        if (r.wallMs > 0) {
            runs[open] << r.wallMs;
            cpu[open] << r.cpuMs;
        }
    }
    if (!runs[0].isEmpty() && !runs[1].isEmpty()) {
        for (QList<double>& r : runs)
            std::sort(r.begin(), r.end());
        const auto summary = [&](const char* what, double closed, double open) {
            std::printf(
                "%-8s %5d baud, %-7s closed %8.0f ms, open %8.0f ms, ratio %.4f (%+.2f %%)\n", line,
                baud, what, closed, open, open / closed, (open / closed - 1.0) * 100.0);
        };
        summary("fastest", runs[0].first(), runs[1].first());
        summary("median", runs[0][runs[0].size() / 2], runs[1][runs[1].size() / 2]);
        for (QList<double>& r : cpu)
            std::sort(r.begin(), r.end());
        std::printf("%-8s %5d baud, cpu median: closed %.0f ms, open %.0f ms (%.2f ms a block "
                    "more)\n",
                    line, baud, cpu[0][cpu[0].size() / 2], cpu[1][cpu[1].size() / 2],
                    (cpu[1][cpu[1].size() / 2] - cpu[0][cpu[0].size() / 2]) / 255.0);
    }
    if (auto* m = c.form->Tools->monitor())
        m->hide();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int repeats = 3;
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
