// Many rooms at once against busims on TCP ports, through the room runner the
// overview and dovra --backup-rooms use, on this process's event loop:
//   backup: one room alone, then every room with --jobs; wall time, the
//           console's CPU time, resident memory per open line, and the longest
//           stall of the event loop (a 10 ms timer's worst lateness).
//   check:  "check all" of ROOMS rooms, several rooms per busim process.
// Run by hand:
//   ./bench_console_rooms backup [ROOMS (16)] [BAUD (9600)] [JOBS (8)]
//   ./bench_console_rooms check  [ROOMS (200)] [BUSIMS (25)] [JOBS (8)]
// Baud 0 is busim unpaced.
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/rooms/roomrunner.h"
#include "platform/clock.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

using console::rooms::Room;
using console::rooms::RoomRunner;
using console::rooms::RunSummary;
using testsupport::BusimProcess;

namespace
{

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Result {
    RunSummary summary;
    double wallMs = 0;
    double cpuMs = 0;
    long rssBeforeKb = 0;
    long rssPeakKb = 0; // the highest resident size seen during the run
    int worstStallMs = 0;
};

// Runs one backup or check of `rooms`, measuring as it goes.
// The worst lateness of a 10 ms timer on an idle event loop: what the machine
// itself adds (other processes, the scheduler).
int idleStallMs(int ms)
{
    QElapsedTimer tick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    int worst = 0;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { worst = std::max(worst, int(tick.restart()) - 10); });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    tick.start();
    ticker.start(10);
    loop.exec();
    return worst;
}

Result run(bool backup, const QList<Room>& rooms, const QString& exeDir, const QString& root,
           int jobs)
{
    platform::RealClock clock;
    RoomRunner runner(clock, [] { return std::make_unique<busframe::LinePort>(); });
    runner.setExeDir(exeDir);
    runner.setJobs(jobs);
    Result r;
    QEventLoop loop;
    QObject::connect(&runner, &RoomRunner::finished, &loop, [&](const RunSummary& s) {
        r.summary = s;
        loop.quit();
    });
    QObject::connect(&runner, &RoomRunner::roomFinished, &loop,
                     [&](int room, const console::rooms::RoomResult& result) {
                         if (result.outcome != console::rooms::Outcome::Done)
                             std::printf("  %s: %s\n", qPrintable(rooms[room].name),
                                         qPrintable(result.reason));
                     });
    // The event loop's health: how late a 10 ms timer fires at worst.
    QElapsedTimer tick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        r.worstStallMs = std::max(r.worstStallMs, int(tick.restart()) - 10);
        if (++ticks % 50 == 0)
            r.rssPeakKb = std::max(r.rssPeakKb, statusKb("VmRSS:"));
    });
    r.rssBeforeKb = statusKb("VmRSS:");
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    tick.start();
    ticker.start(10);
    if (backup)
        runner.backupRooms(rooms, root, 0);
    else
        runner.checkRooms(rooms);
    if (runner.isRunning())
        loop.exec();
    r.wallMs = double(wall.elapsed());
    r.cpuMs = cpuMs() - cpu0;
    return r;
}

void print(const char* what, const Result& r, int lines)
{
    std::printf("%-26s %3d done %3d skipped %3d failed  wall %8.0f ms  cpu %6.0f ms (%.1f %%)  "
                "rss %ld -> %ld kB (+%ld kB, %.0f kB a line)  worst stall %d ms\n",
                what, r.summary.done, r.summary.skipped, r.summary.failed, r.wallMs, r.cpuMs,
                100.0 * r.cpuMs / std::max(1.0, r.wallMs), r.rssBeforeKb, r.rssPeakKb,
                r.rssPeakKb - r.rssBeforeKb,
                double(r.rssPeakKb - r.rssBeforeKb) / std::max(1, lines), r.worstStallMs);
    std::fflush(stdout);
}

// Busims on TCP ports and a ports.ini binding COM 1..rooms to them, room i to busim i % busims.
struct Site {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<BusimProcess>> busims;
    QList<Room> rooms;

    bool start(int roomCount, int busimCount, const QStringList& busimArgs)
    {
        for (int i = 0; i < busimCount; ++i) {
            busims.push_back(std::make_unique<BusimProcess>(
                QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + busimArgs));
            if (!busims.back()->ok()) {
                std::printf("busim: %s\n", qPrintable(busims.back()->error()));
                return false;
            }
        }
        QByteArray ports = "[Ports]\r\n";
        for (int i = 0; i < roomCount; ++i) {
            ports += "COM" + QByteArray::number(i + 1) + "=" +
                     busims[size_t(i % busimCount)]->device().toUtf8() + "\r\n";
            rooms << Room{QStringLiteral("Room %1").arg(i + 1), i + 1, 0};
        }
        QFile f(dir.filePath(QStringLiteral("ports.ini")));
        return f.open(QIODevice::WriteOnly) && f.write(ports) == ports.size();
    }
    QString exeDir() const { return dir.path() + QLatin1Char('/'); }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0, QStringLiteral("backup"));
    std::printf("idle event loop, worst stall of a 10 ms timer over 5 s: %d ms\n",
                idleStallMs(5000));
    if (mode == QLatin1String("backup")) {
        const int rooms = args.value(1, QStringLiteral("16")).toInt();
        const int baud = args.value(2, QStringLiteral("9600")).toInt();
        const int jobs = args.value(3, QStringLiteral("8")).toInt();
        QStringList busimArgs{QStringLiteral("--model"), QStringLiteral("9")};
        if (baud > 0)
            busimArgs << QStringLiteral("--baud") << QString::number(baud)
                      << QStringLiteral("--pace-requests");
        Site site;
        if (!site.start(rooms, rooms, busimArgs))
            return 1;
        std::printf("backup, model 9 (255 blocks), %d rooms, baud %d, jobs %d\n", rooms, baud,
                    jobs);
        const Result one = run(true, site.rooms.mid(0, 1), site.exeDir(),
                               site.dir.filePath(QStringLiteral("one")), 1);
        print("one room", one, 1);
        const Result all =
            run(true, site.rooms, site.exeDir(), site.dir.filePath(QStringLiteral("all")), jobs);
        print("every room", all, std::min(jobs, rooms));
        std::printf("every room / one room: %.2f\n", all.wallMs / std::max(1.0, one.wallMs));
    } else {
        const int rooms = args.value(1, QStringLiteral("200")).toInt();
        const int busims = args.value(2, QStringLiteral("25")).toInt();
        const int jobs = args.value(3, QStringLiteral("8")).toInt();
        Site site;
        if (!site.start(rooms, busims, {QStringLiteral("--model"), QStringLiteral("9")}))
            return 1;
        std::printf("check all, %d rooms on %d busims (unpaced), jobs %d\n", rooms, busims, jobs);
        const Result all = run(false, site.rooms, site.exeDir(), {}, jobs);
        print("check all", all, std::min(jobs, rooms));
        std::printf("peak resident memory of the process (VmHWM): %ld kB\n", statusKb("VmHWM:"));
    }
    return 0;
}
