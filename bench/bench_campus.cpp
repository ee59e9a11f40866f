// The campus service at a campus's size:
//   round:   the real dovra-campus over ROOMS rooms on BUSIMS busim processes
//            (TCP, unpaced), at most LINES lines open: the wall time of its
//            first full round, its processor time and resident memory, checks
//            per second; then a few seconds of checking at full speed.
//   history: a store of ROOMS rooms holding CHECK_DAYS days of a check every
//            five minutes and, before those, DAILY_DAYS days of one lamp
//            reading a day (what the retention keeps); its size on disk, the
//            time of dovra-campus --status as a process, of the overview's
//            query in this process and of one prune.
// Run by hand:
//   ./bench_campus round   [ROOMS (200)] [BUSIMS (25)] [LINES (8)]
//   ./bench_campus history [ROOMS (1000)] [CHECK_DAYS (30)] [DAILY_DAYS (400)]
#include "busimprocess.h"
#include "campus/service/campuscommands.h"
#include "campus/historydatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

using testsupport::BusimProcess;

namespace
{

// Benchmarks the dovra-campus service at scale in one of two modes picked on the command line. In
// round mode, Campus starts TCP busim processes and writes ports.ini and Rooms.ini. watchService
// then runs the service as a child process, reading its standard error and its store through a
// read-only StoreProbe. It samples processor time and memory from /proc at the first "watching"
// line, when every room is in room_latest, and kSteadyMs later, then stops the service with
// SIGTERM before printRound reports. In history mode, HistoryFiller writes a large store with the
// service's HistoryDatabase schema, and --status, printStatus, the overview query and two prunes
// are timed on it.
constexpr qint64 kMinuteMs = 60LL * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

QString campusProgram()
{
    // The service binary is taken from the BUILD_BIN_DIR directory, not looked up on PATH.
    return QDir(QStringLiteral(BUILD_BIN_DIR)).filePath(QStringLiteral("dovra-campus"));
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    // True median: an even count averages the two middle values, so {4, 1, 3, 2} gives (2 + 3) / 2
    // = 2.5; 0 when empty.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// --- another process, seen through /proc ------------------------------------------

QByteArray procFile(qint64 pid, const char* name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// User and system time of a process so far, in ms; -1 when it is gone.
double processCpuMs(qint64 pid)
{
    const QByteArray stat = procFile(pid, "stat");
    // The command name in parentheses may hold spaces: count the fields
    // from after it, the state being the first (field 3 of proc(5)).
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    // Skipping ") " leaves the state at index 0, so indexes 11 and 12 are fields 14 and 15 of
    // proc(5), utime and stime in clock ticks. At 100 ticks a second, 250 + 50 ticks give 3000 ms.
    // A vanished process reads empty, splits into one field and gives -1.
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / ticksPerSecond;
}

// A line of /proc/<pid>/status in kB ("VmRSS:", "VmHWM:").
long processStatusKb(qint64 pid, const char* key)
{
    for (const QByteArray& line : procFile(pid, "status").split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The processes this one started (every thread's children).
QList<qint64> childProcesses()
{
    QList<qint64> out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/children")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Empty pieces, such as from a trailing space or newline, are skipped, and so is a task
        // whose children file cannot be opened.
        for (const QByteArray& pid : f.readAll().split(' '))
            if (!pid.trimmed().isEmpty())
                out << pid.trimmed().toLongLong();
    }
    return out;
}

struct ProcessSample {
    qint64 atMs = 0; // since the service was started
    double cpuMs = 0;
    // VmRSS and VmHWM in kB, -1 when the process had gone.
    long rssKb = 0;
    long hwmKb = 0;
    double othersCpuMs = 0; // the busims, all together
};

ProcessSample sampleProcess(qint64 pid, const QElapsedTimer& sinceStart)
{
    ProcessSample s;
    s.atMs = sinceStart.elapsed();
    s.cpuMs = processCpuMs(pid);
    s.rssKb = processStatusKb(pid, "VmRSS:");
    s.hwmKb = processStatusKb(pid, "VmHWM:");
    // The service itself is left out of the busims' total, and a child that has already gone reads
    // -1 and counts as 0.
    for (const qint64 child : childProcesses())
        if (child != pid)
            s.othersCpuMs += std::max(0.0, processCpuMs(child));
    return s;
}

// --- the folder of a campus ---------------------------------------------------------

QString roomId(int index)
{
    // Zero-padded to four digits: index 0 gives r0001 and index 999 gives r1000.
    return QStringLiteral("r%1").arg(index + 1, 4, 10, QLatin1Char('0'));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // False unless the file opened and every byte of it was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Rooms.ini: the [Campus] section given, then `rooms` rooms on COM1.. with their Ids.
QByteArray roomList(int rooms, const QByteArray& campusSection)
{
    QByteArray out = "[Campus]\r\n" + campusSection;
    // %1 appears twice and QString::arg fills both, so index 0 becomes [Room1] with Name=Room
    // 0001, COM=1 and Id=r0001.
    for (int i = 0; i < rooms; ++i)
        out += QStringLiteral("[Room%1]\r\nName=Room %2\r\nCOM=%1\r\nId=%3\r\n")
                   .arg(i + 1)
                   .arg(i + 1, 4, 10, QLatin1Char('0'))
                   .arg(roomId(i))
                   .toUtf8();
    return out;
}

// The service's environment: a home of its own (its default backup folder is
// there, and empty), no service manager, no backup folder from outside.
QProcessEnvironment campusEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("NOTIFY_SOCKET"));
    env.remove(QStringLiteral("DOVRA_BACKUP_DIR"));
    return env;
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    // A missing file counts as 0 bytes, so a store without -wal or -shm still prints.
    return info.exists() ? info.size() : 0;
}

void printStoreSize(const char* when, const QString& dbPath)
{
    const qint64 db = fileSize(dbPath);
    const qint64 wal = fileSize(dbPath + QStringLiteral("-wal"));
    // The total is database plus -wal; -shm is shown on its own and left out of the total.
    std::printf("store size %s: %.1f MB (database %.1f MB, -wal %.1f MB, -shm %.2f MB)\n", when,
                double(db + wal) / 1e6, double(db) / 1e6, double(wal) / 1e6,
                double(fileSize(dbPath + QStringLiteral("-shm"))) / 1e6);
}

// --- round --------------------------------------------------------------------------

// What the service has written so far, read on a read-only connection of our own.
class StoreProbe
{
public:
    struct Progress {
        int roomsChecked = 0; // rows of room_latest
        int roomsOk = 0;
        qint64 checks = 0; // rows of checks (none are pruned here)
        qint64 firstCheckMs = 0;
        qint64 lastCheckMs = 0;    // UTC ms, as the service wrote them
        double meanDurationMs = 0; // of the rooms' latest checks, as the service timed them
    };

    explicit StoreProbe(QString path) : m_path(std::move(path)) {}
    // Closes and drops the named connection so a later StoreProbe can add it again; copying is
    // deleted because two copies would remove the same connection twice.
    ~StoreProbe()
    {
        if (QSqlDatabase::contains(kConnection)) {
            QSqlDatabase::database(kConnection, false).close();
            QSqlDatabase::removeDatabase(kConnection);
        }
    }
    StoreProbe(const StoreProbe&) = delete;
    StoreProbe& operator=(const StoreProbe&) = delete;

    // None until the store and its tables are there.
    std::optional<Progress> read()
    {
        if (!open())
            return std::nullopt;
        QSqlQuery q(QSqlDatabase::database(kConnection, false));
        // One statement reads all six figures, with checks taken from MAX(id). While the service
        // is still creating its tables the query fails and gives none, and the next poll tries
        // again on the connection that is already open.
        if (!q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM room_latest), "
                                   "(SELECT COUNT(*) FROM room_latest WHERE state = 'ok'), "
                                   "(SELECT MAX(id) FROM checks), (SELECT MIN(at_ms) FROM checks), "
                                   "(SELECT MAX(at_ms) FROM room_latest), (SELECT AVG(duration_ms) "
                                   "FROM room_latest)")) ||
            !q.next())
            return std::nullopt;
        return Progress{q.value(0).toInt(),      q.value(1).toInt(),      q.value(2).toLongLong(),
                        q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toDouble()};
    }

private:
    // One fixed connection name, so only one StoreProbe may be alive at a time.
    static inline const QString kConnection = QStringLiteral("bench-probe");

    bool open()
    {
        if (QSqlDatabase::contains(kConnection))
            return true;
        // Returns false until the service has created the file, so the read-only connection is
        // never opened on a path that is not there yet.
        if (!QFile::exists(m_path))
            return false;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(m_path);
        if (db.open())
            return true;
        // The local handle is released before removeDatabase, since Qt drops a connection cleanly
        // only when no QSqlDatabase still refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
        return false;
    }

    QString m_path;
};

// Busims on TCP ports, room i on busim i % busims, and the service's folder.
struct Campus {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<BusimProcess>> busims;

    // Stops at the first busim that does not start; those already started stay in busims and are
    // destroyed with Campus.
    bool start(int rooms, int busimCount, int lines)
    {
        for (int i = 0; i < busimCount; ++i) {
            busims.push_back(std::make_unique<BusimProcess>(
                QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--model"),
                            QStringLiteral("9")}));
            if (!busims.back()->ok()) {
                std::printf("busim: %s\n", qPrintable(busims.back()->error()));
                return false;
            }
        }
        QByteArray ports = "[Ports]\r\n";
        // Room i is wired to busim i % busimCount: 200 rooms on 25 busims give each busim 8 rooms,
        // with busim 0 serving COM1, COM26, COM51 and so on.
        for (int i = 0; i < rooms; ++i)
            ports += "COM" + QByteArray::number(i + 1) + "=" +
                     busims[size_t(i % busimCount)]->device().toUtf8() + "\r\n";
        // CheckSeconds=1 makes every room due at once, so the first round measures how fast the
        // Lines setting gets through them.
        const QByteArray campus = "CheckSeconds=1\r\nLines=" + QByteArray::number(lines) + "\r\n";
        return writeFile(folder() + QStringLiteral("ports.ini"), ports) &&
               writeFile(folder() + QStringLiteral("Rooms.ini"), roomList(rooms, campus));
    }
    // Ends in a slash, so file names are appended directly.
    [[nodiscard]] QString folder() const { return dir.path() + QLatin1Char('/'); }
    [[nodiscard]] QString storePath() const
    {
        return folder() + campus::HistoryDatabase::kDefaultFileName;
    }
};

struct RoundFigures {
    ProcessSample watching;  // the service's "watching N rooms" line seen
    ProcessSample roundDone; // every room in room_latest
    ProcessSample steadyEnd;
    StoreProbe::Progress atRoundEnd;
    StoreProbe::Progress atSteadyEnd;
    qint64 startedUtcMs = 0;
    // Stays -1 unless the service ends within 10 s of SIGTERM; exitCode is set only in that case.
    qint64 stopMs = -1;
    int exitCode = -1;
};

constexpr int kSteadyMs = 5000;
// Every phase time is seen on a poll tick, so it lags the event by up to 10 ms.
constexpr int kPollMs = 10;

// Runs the service until its first round is done and kSteadyMs after, polling
// its standard error and its store; false when it did not get there.
bool watchService(QProcess& service, Campus& campus, int rooms, int lines, RoundFigures& f)
{
    QElapsedTimer sinceStart;
    QByteArray errors;
    StoreProbe probe(campus.storePath());
    QEventLoop loop;
    bool ok = false;
    // Standard error is gathered as it arrives, both to spot the "watching" line and to print when
    // the service ends early or the round times out.
    QObject::connect(&service, &QProcess::readyReadStandardError, &loop,
                     [&] { errors += service.readAllStandardError(); });
    QTimer poll;
    // Each tick advances at most one phase, told apart by which samples still have atMs 0: first
    // the "watching" line, then every room in room_latest, then kSteadyMs of further checking.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const qint64 pid = service.processId();
        // A service that exits in any phase ends the loop with ok still false.
        if (service.state() != QProcess::Running) {
            std::printf("dovra-campus ended: %s\n", errors.constData());
            loop.quit();
            return;
        }
        if (f.watching.atMs == 0) {
            if (errors.contains("watching "))
                f.watching = sampleProcess(pid, sinceStart);
            return;
        }
        const std::optional<StoreProbe::Progress> p = probe.read();
        if (!p)
            return;
        // roomsChecked counts rows of room_latest, so it reaches rooms once each room has had at
        // least one check, answered or not.
        if (f.roundDone.atMs == 0 && p->roomsChecked >= rooms) {
            f.roundDone = sampleProcess(pid, sinceStart);
            f.atRoundEnd = *p;
        } else if (f.roundDone.atMs > 0 && sinceStart.elapsed() - f.roundDone.atMs >= kSteadyMs) {
            f.steadyEnd = sampleProcess(pid, sinceStart);
            f.atSteadyEnd = *p;
            ok = true;
            loop.quit();
        }
    });
    // A check takes about a second on an unpaced line.
    QTimer::singleShot(60000 + rooms * 3000 / std::max(1, lines), &loop, [&] {
        std::printf("no full round in time: %s\n", errors.constData());
        loop.quit();
    });
    // The wall-clock start is kept so that the store's UTC check times can be shown relative to
    // it; sinceStart starts right before the process, so all samples share that origin.
    f.startedUtcMs = QDateTime::currentMSecsSinceEpoch();
    sinceStart.start();
    service.start(campusProgram(), {QStringLiteral("--folder"), campus.folder()});
    if (!service.waitForStarted(5000)) {
        std::printf("dovra-campus did not start: %s\n", qPrintable(service.errorString()));
        return false;
    }
    // Polling starts only once the process is up, since each tick reads its processId.
    poll.start(kPollMs);
    loop.exec();
    // Still running means the loop ended on success or on the time limit. SIGTERM and a bounded
    // wait time the service's own shutdown, and kill is the fallback, which leaves stopMs at -1.
    if (service.state() == QProcess::Running) {
        QElapsedTimer stopping;
        stopping.start();
        ::kill(pid_t(service.processId()), SIGTERM);
        if (service.waitForFinished(10000)) {
            f.stopMs = stopping.elapsed();
            f.exitCode = service.exitCode();
        } else {
            service.kill();
            service.waitForFinished(2000);
        }
    }
    return ok;
}

void printRound(const RoundFigures& f, int rooms, int lines)
{
    const ProcessSample& w = f.watching;
    const ProcessSample& r = f.roundDone;
    const ProcessSample& s = f.steadyEnd;
    // The round is timed from the "watching" line, not from the process start, so start-up cost is
    // reported separately on the first line.
    const double roundMs = double(r.atMs - w.atMs);
    std::printf("start-up: %lld ms to the \"watching\" line, cpu %.0f ms, rss %ld kB\n",
                static_cast<long long>(w.atMs), w.cpuMs, w.rssKb);
    std::printf("first round (CheckSeconds=1: every room is due within its first second, so the "
                "round is how fast the lines get through them):\n");
    std::printf("  wall %.0f ms from the \"watching\" line until all %d rooms are in room_latest "
                "(polled every %d ms); the service's own times: first check done at +%lld ms, "
                "last at +%lld ms after the start\n",
                roundMs, rooms, kPollMs,
                static_cast<long long>(f.atRoundEnd.firstCheckMs - f.startedUtcMs),
                static_cast<long long>(f.atRoundEnd.lastCheckMs - f.startedUtcMs));
    // Compares the achieved rate with the lines' limit: 200 rooms in 25000 ms is 8 checks/s, while
    // 8 lines at a mean of 1000 ms a check allow at most 8 checks/s. std::max keeps a zero
    // denominator at 1.
    std::printf("  %d of %d rooms answered; %lld checks written by then; %.1f checks/s; a check "
                "takes %.0f ms on average (the line's pace), so %d lines make at most %.1f "
                "checks/s\n",
                f.atRoundEnd.roomsOk, rooms, static_cast<long long>(f.atRoundEnd.checks),
                rooms * 1000.0 / std::max(1.0, roundMs), f.atRoundEnd.meanDurationMs, lines,
                lines * 1000.0 / std::max(1.0, f.atRoundEnd.meanDurationMs));
    // Processor time is the difference between two samples, so start-up is left out; divided by
    // the round's wall time it is the share of one core, e.g. 500 ms over 25000 ms is 2 %.
    std::printf("  service cpu %.0f ms (%.0f %% of one core, %.2f ms a check), busims' cpu %.0f "
                "ms; since the start %.0f ms\n",
                r.cpuMs - w.cpuMs, 100.0 * (r.cpuMs - w.cpuMs) / std::max(1.0, roundMs),
                (r.cpuMs - w.cpuMs) / std::max(1, rooms), r.othersCpuMs - w.othersCpuMs, r.cpuMs);
    std::printf("  resident memory: VmRSS %ld kB at the round's end, VmHWM %ld kB\n", r.rssKb,
                r.hwmKb);
    const double steadyMs = double(s.atMs - r.atMs);
    // Both counts come from MAX(id), so their difference is the checks written during the steady
    // phase.
    const qint64 steadyChecks = f.atSteadyEnd.checks - f.atRoundEnd.checks;
    std::printf("after it, %.1f s checking on: %lld checks, %.1f checks/s, service cpu %.0f %% "
                "of one core (%.2f ms a check), busims' %.0f %%; VmRSS %ld kB, VmHWM %ld kB\n",
                steadyMs / 1000, static_cast<long long>(steadyChecks),
                double(steadyChecks) * 1000 / std::max(1.0, steadyMs),
                100.0 * (s.cpuMs - r.cpuMs) / std::max(1.0, steadyMs),
                (s.cpuMs - r.cpuMs) / double(std::max<qint64>(1, steadyChecks)),
                100.0 * (s.othersCpuMs - r.othersCpuMs) / std::max(1.0, steadyMs), s.rssKb,
                s.hwmKb);
    if (f.stopMs >= 0)
        std::printf("SIGTERM: ended in %lld ms, exit code %d\n", static_cast<long long>(f.stopMs),
                    f.exitCode);
    else
        std::printf("SIGTERM: did not end within 10 s (killed)\n");
}

int runRound(int rooms, int busims, int lines)
{
    Campus campus;
    if (!campus.start(rooms, busims, lines))
        return 1;
    std::printf("round: dovra-campus, %d rooms on %d busims (TCP, unpaced, model 9), Lines=%d, "
                "CheckSeconds=1, %ld cores\n",
                rooms, busims, lines, sysconf(_SC_NPROCESSORS_ONLN));
    if (lines > busims)
        std::printf("note: a busim serves one connection at a time (a new one replaces the "
                    "old), so with more lines than busims checks fail\n");
    // Flushed so that the header shows before the long wait of the round.
    std::fflush(stdout);
    QProcess service;
    service.setProcessEnvironment(campusEnvironment(campus.dir.path()));
    RoundFigures figures;
    if (!watchService(service, campus, rooms, lines, figures))
        return 1;
    printRound(figures, rooms, lines);
    return 0;
}

// --- history ------------------------------------------------------------------------

struct HistoryShape {
    int rooms = 1000;
    int checkDays = 30;
    int dailyDays = 400;
    // With the defaults, 30 days of 86400000 ms over 300000 ms give 8640 checks per room, and
    // rows() gives 1000 × (8640 + 400) = 9040000.
    [[nodiscard]] qint64 checksPerRoom() const { return qint64(checkDays) * kDayMs / kCheckMs; }
    [[nodiscard]] qint64 rows() const { return qint64(rooms) * (checksPerRoom() + dailyDays); }
    static constexpr qint64 kCheckMs = 5 * kMinuteMs;
};

// One room as the generator goes: what room_latest ends up holding.
struct RoomTrack {
    // Updated by addCheck in time order, so after generation each track holds the room's latest
    // state, which writeLatest copies into room_latest.
    bool failed = false;
    bool checked = false;
    qint64 stateSinceMs = 0;
    int failedInRow = 0;
    qint64 lastOkMs = 0;
    qint64 lastAtMs = 0;
    qint64 lampSeconds = 0;
    int durationMs = 0;
};

// A -1 in closedMs or acknowledgedMs is written as SQL NULL.
struct GeneratedEvent {
    QString roomId;
    QString kind;
    QString text;
    qint64 openedMs = 0;
    qint64 closedMs = -1; // -1: still open
    qint64 acknowledgedMs = -1;
};

// Fills a fresh store, opened with HistoryDatabase so that its schema is the
// service's, by prepared statements in large transactions.
class HistoryFiller
{
public:
    // m_db is declared before m_insert, so the connection exists when the query is bound to it;
    // room ids are made into QVariants once and reused for every row.
    HistoryFiller(const QString& connection, const HistoryShape& shape, qint64 nowMs)
        : m_db(QSqlDatabase::database(connection, false)), m_shape(shape), m_nowMs(nowMs),
          m_tracks(size_t(shape.rooms)), m_insert(m_db)
    {
        for (int r = 0; r < shape.rooms; ++r)
            m_roomIds << QVariant(roomId(r));
    }

    bool fill()
    {
        QSqlQuery pragma(m_db);
        // Only this generator's connection: a crash here loses nothing of value.
        pragma.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        // A negative cache_size is in KiB in SQLite, so this asks for 256 MiB of page cache.
        pragma.exec(QStringLiteral("PRAGMA cache_size=-262144"));
        if (!m_insert.prepare(QStringLiteral(
                "INSERT INTO checks (at_ms, room_id, state, model, panel, firmware, "
                "lamp_seconds, duration_ms, state_change) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            return fail(m_insert.lastError().text());
        m_clock.start();
        // Order matters here. Daily readings come before the five-minute checks, so each room's
        // track is fed oldest first and ends at its latest check. room_latest and events are
        // written only after that, each in a transaction of its own, while countRow commits and
        // reopens the outer transaction along the way.
        const bool ok = m_db.transaction() && dailyReadings() && everyFiveMinutes() &&
                        m_db.commit() && writeLatest() && writeEvents();
        if (!ok)
            return fail(m_db.lastError().text());
        // Truncating the write-ahead log folds it into the database file, so the size printed next
        // reflects the store itself.
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::printf("  %lld check rows, %lld events in %.1f s\n", static_cast<long long>(m_rows),
                    static_cast<long long>(m_events.size()), double(m_clock.elapsed()) / 1000);
        return true;
    }

private:
    static constexpr int kRowsPerTransaction = 100000;
    static constexpr qint64 kProgressRows = 1000000;
    static constexpr qint64 kEpisodeChecks = 12;      // an hour without an answer
    static constexpr qint64 kEpisodeEvery = 2880;     // every ten days
    static constexpr qint64 kLampWarnEveryDays = 100; // a lamp-warn, acknowledged

    // The five-minute checks cover the last checkDays before m_nowMs, and the daily readings cover
    // the dailyDays before those.
    [[nodiscard]] qint64 checkStartMs() const { return m_nowMs - m_shape.checkDays * kDayMs; }
    [[nodiscard]] qint64 firstDayMs() const { return checkStartMs() - m_shape.dailyDays * kDayMs; }
    // Rooms are spread over the interval, as the service spreads their checks.
    [[nodiscard]] qint64 offsetMs(int room) const
    {
        // Room 500 of 1000 is checked 300000 × 500 / 1000 = 150000 ms into each interval.
        return HistoryShape::kCheckMs * room / std::max(1, m_shape.rooms);
    }

    // One reading a day before the every-check days, as pruning leaves them.
    bool dailyReadings()
    {
        // d counts down so the oldest day is written first, each reading at noon plus the room's
        // offset.
        for (int d = m_shape.dailyDays; d > 0; --d) {
            const qint64 noon = checkStartMs() - d * kDayMs + 12 * kHourMs;
            for (int r = 0; r < m_shape.rooms; ++r)
                if (!addCheck(r, noon + offsetMs(r), false))
                    return false;
            // With 400 daily days this fires at d = 400, 300, 200 and 100, adding one lamp-warn
            // per room each time, acknowledged a day and closed two days after it opened.
            if (d % qint64(kLampWarnEveryDays) == 0)
                for (int r = 0; r < m_shape.rooms; ++r)
                    m_events.push_back({roomId(r), QStringLiteral("lamp-warn"),
                                        QStringLiteral("lamp at 2000 h of 2500 h"), noon,
                                        noon + 2 * kDayMs, noon + kDayMs});
        }
        return true;
    }

    bool everyFiveMinutes()
    {
        const qint64 perRoom = m_shape.checksPerRoom();
        // Time is the outer loop and rooms the inner one, so rows enter checks in time order
        // across all rooms.
        for (qint64 k = 0; k < perRoom; ++k) {
            const qint64 at = checkStartMs() + k * HistoryShape::kCheckMs;
            for (int r = 0; r < m_shape.rooms; ++r)
                if (!addCheck(r, at + offsetMs(r), failsAt(r, k, perRoom)))
                    return false;
        }
        // Some rooms still have a lamp-warn open.
        for (int r = 0; r < m_shape.rooms; r += 20)
            m_events.push_back({roomId(r), QStringLiteral("lamp-warn"),
                                QStringLiteral("lamp at 2000 h of 2500 h"),
                                m_nowMs - (r % 7 + 1) * kDayMs, -1, -1});
        return true;
    }

    // An hour without an answer every ten days; one room in fifty is
    // offline at the end.
    [[nodiscard]] static bool failsAt(int room, qint64 k, qint64 perRoom)
    {
        // The room × 617 term staggers the episodes. Room 0 fails at k 0 to 11, 2880 to 2891 and
        // so on, and room 1 where (k + 617) % 2880 < 12, that is k 2263 to 2274. Rooms 7, 57, 107
        // and on fail their last three checks, enough to leave an offline event open.
        return (k + room * 617LL) % kEpisodeEvery < kEpisodeChecks ||
               (room % 50 == 7 && k >= perRoom - 3);
    }

    bool addCheck(int room, qint64 atMs, bool failed)
    {
        RoomTrack& t = m_tracks[size_t(room)];
        // change is computed, and noteEvents runs, against the track before it is updated, so
        // failedInRow still counts only the earlier failures in a row.
        const bool change = !t.checked || failed != t.failed;
        noteEvents(room, t, atMs, failed);
        if (change)
            t.stateSinceMs = atMs;
        t.checked = true;
        t.failed = failed;
        t.failedInRow = failed ? t.failedInRow + 1 : 0;
        t.lastAtMs = atMs;
        t.durationMs = failed ? 3000 : 250 + room % 100;
        if (!failed) {
            t.lastOkMs = atMs;
            // Lamps on half the time, some of them older than others.
            t.lampSeconds = (room % 40 + 1) * 50 * 3600LL + (atMs - firstDayMs()) / 2000;
        }
        // Typed null QVariants bind SQL NULL for the fields a failed check has no value for.
        const QVariant noText(QMetaType(QMetaType::QString));
        const QVariant noNumber(QMetaType(QMetaType::LongLong));
        m_insert.bindValue(0, atMs);
        m_insert.bindValue(1, m_roomIds[room]);
        m_insert.bindValue(2, failed ? m_failed : m_ok);
        m_insert.bindValue(3, failed ? 0 : 9);
        m_insert.bindValue(4, failed ? noText : m_panel);
        m_insert.bindValue(5, failed ? noText : m_firmware);
        m_insert.bindValue(6, failed ? noNumber : QVariant(t.lampSeconds));
        m_insert.bindValue(7, t.durationMs);
        // state_change is 1 on a room's first row and whenever the room flips between ok and
        // failed.
        m_insert.bindValue(8, change ? 1 : 0);
        if (!m_insert.exec())
            return fail(m_insert.lastError().text());
        return countRow();
    }

    // Offline on the second failed check in a row, closed by the first answer
    // (with a "back" notice).
    void noteEvents(int room, const RoomTrack& t, qint64 atMs, bool failed)
    {
        // failedInRow is 1 here only on the second failure in a row, so a single missed check
        // opens nothing; the event's index in m_events is kept until an answer closes it.
        if (failed && t.failedInRow == 1) {
            m_openOffline.insert(room, qsizetype(m_events.size()));
            m_events.push_back({roomId(room), QStringLiteral("offline"),
                                QStringLiteral("no answer on 2 checks"), atMs, -1, -1});
        } else if (!failed && m_openOffline.contains(room)) {
            // The stored index stays valid because m_events is only appended to until writeEvents
            // sorts it.
            m_events[size_t(m_openOffline.take(room))].closedMs = atMs;
            m_events.push_back({roomId(room), QStringLiteral("back"),
                                QStringLiteral("answers again"), atMs, atMs, -1});
        }
    }

    bool countRow()
    {
        ++m_rows;
        // Every 100000 rows the open transaction is committed and a new one begun, which bounds
        // what a single commit carries; a failed commit or begin stops the generation.
        if (m_rows % kRowsPerTransaction == 0 && !(m_db.commit() && m_db.transaction()))
            return fail(m_db.lastError().text());
        if (m_rows % kProgressRows == 0) {
            // Rows divided by elapsed milliseconds equals thousands of rows per second.
            std::printf("  %5.1f M of %.1f M rows, %.0f k rows/s\n", double(m_rows) / 1e6,
                        double(m_shape.rows()) / 1e6,
                        double(m_rows) / double(std::max<qint64>(1, m_clock.elapsed())));
            std::fflush(stdout);
        }
        return true;
    }

    bool writeLatest()
    {
        QSqlQuery q(m_db);
        if (!m_db.transaction() ||
            !q.prepare(QStringLiteral(
                "INSERT INTO room_latest (room_id, at_ms, state, state_since_ms, failed_in_row, "
                "last_ok_ms, model, panel, firmware, lamp_seconds, duration_ms) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            return fail(q.lastError().text());
        for (int r = 0; r < m_shape.rooms; ++r) {
            const RoomTrack& t = m_tracks[size_t(r)];
            const QVariantList values = {m_roomIds[r],
                                         t.lastAtMs,
                                         t.failed ? m_failed : m_ok,
                                         t.stateSinceMs,
                                         t.failedInRow,
                                         t.lastOkMs,
                                         9,
                                         m_panel,
                                         m_firmware,
                                         t.lampSeconds,
                                         t.durationMs};
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            if (!q.exec())
                return fail(q.lastError().text());
        }
        // The || fail form keeps a single exit: a failed commit prints and returns false.
        return m_db.commit() || fail(m_db.lastError().text());
    }

    bool writeEvents()
    {
        // A stable sort by opening time keeps generation order among ties, such as the lamp-warns
        // all rooms open on the same noon.
        std::stable_sort(m_events.begin(), m_events.end(),
                         [](const GeneratedEvent& a, const GeneratedEvent& b) {
                             return a.openedMs < b.openedMs;
                         });
        // -1 marks a time that was never set and is bound as a typed NULL.
        const auto time = [](qint64 ms) {
            return ms < 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(ms);
        };
        QSqlQuery q(m_db);
        if (!m_db.transaction() ||
            !q.prepare(QStringLiteral("INSERT INTO events (room_id, kind, text, opened_ms, "
                                      "closed_ms, acknowledged_ms) VALUES (?, ?, ?, ?, ?, ?)")))
            return fail(q.lastError().text());
        for (const GeneratedEvent& e : m_events) {
            q.bindValue(0, e.roomId);
            q.bindValue(1, e.kind);
            q.bindValue(2, e.text);
            q.bindValue(3, e.openedMs);
            q.bindValue(4, time(e.closedMs));
            q.bindValue(5, time(e.acknowledgedMs));
            if (!q.exec())
                return fail(q.lastError().text());
        }
        return m_db.commit() || fail(m_db.lastError().text());
    }

    bool fail(const QString& error)
    {
        std::printf("generating the store failed: %s\n", qPrintable(error));
        return false;
    }

    QSqlDatabase m_db;
    HistoryShape m_shape;
    qint64 m_nowMs;
    std::vector<RoomTrack> m_tracks;
    QSqlQuery m_insert;
    QVariantList m_roomIds;
    const QVariant m_ok = QStringLiteral("ok");
    const QVariant m_failed = QStringLiteral("failed");
    const QVariant m_panel = QStringLiteral("P-2");
    const QVariant m_firmware = QStringLiteral("3.12");
    QHash<int, qsizetype> m_openOffline; // room -> its open offline event in m_events
    std::vector<GeneratedEvent> m_events;
    qint64 m_rows = 0;
    QElapsedTimer m_clock;
};

qint64 countRows(const QString& connection, const QString& table)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    // -1 when the count cannot be read.
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

// dovra-campus --status as a process, `runs` times: the median wall time.
void timeStatusProcess(const QString& folder, const QString& backups, int rooms, int runs)
{
    // The folder serves as HOME, and the backups folder is passed through DOVRA_BACKUP_DIR for
    // these runs only.
    QProcessEnvironment env = campusEnvironment(folder);
    env.insert(QStringLiteral("DOVRA_BACKUP_DIR"), backups);
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(campusProgram(), {QStringLiteral("--folder"), folder, QStringLiteral("--status")});
        // The first run that fails, exits nonzero or takes over 120 s ends the timing without a
        // summary.
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            std::printf("--status failed: %s\n", p.readAllStandardError().constData());
            return;
        }
        times << double(t.elapsed());
        const qsizetype lines = p.readAllStandardOutput().count('\n');
        // Expects one line per room plus one more; a mismatch is reported but the run still
        // counts.
        if (lines != rooms + 1)
            std::printf("--status printed %lld lines, not %d\n", static_cast<long long>(lines),
                        rooms + 1);
    }
    std::printf("dovra-campus --status (process): median %.0f ms of %d runs (%.0f .. %.0f ms)\n",
                median(times), runs, *std::min_element(times.cbegin(), times.cend()),
                *std::max_element(times.cbegin(), times.cend()));
}

// campus::printStatus in this process, into a string.
void timeStatusInProcess(const QString& folder, int runs)
{
    // The context, with its time, is built once, so every run reports against the same moment.
    const campus::CommandContext context{folder, QDateTime::currentDateTimeUtc(),
                                         QTimeZone::systemTimeZone()};
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QElapsedTimer t;
        t.start();
        campus::printStatus(context, outStream, errStream);
        outStream.flush();
        times << double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("campus::printStatus in this process: median %.1f ms of %d runs\n", median(times),
                runs);
}

// The overview's query: every room's latest check and the open events.
void timeOverview(const QString& folder, int runs)
{
    QElapsedTimer t;
    t.start();
    campus::HistoryDatabase db(campus::DatabaseSettings{}, folder,
                               QStringLiteral("bench-overview"));
    if (!db.open()) {
        std::printf("the store cannot be opened: %s\n", qPrintable(db.lastError()));
        return;
    }
    // Opening is timed apart from the queries, and the first run is printed on its own next to the
    // median.
    const double openMs = double(t.nsecsElapsed()) / 1e6;
    QList<double> times;
    qsizetype rooms = 0;
    qsizetype openEvents = 0;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        rooms = db.latest().size();
        openEvents = db.eventsSince({}, true).size();
        times << double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("overview query (latest() + eventsSince({}, true), %lld rooms, %lld open "
                "events): open %.1f ms, first %.1f ms, median %.1f ms of %d runs\n",
                static_cast<long long>(rooms), static_cast<long long>(openEvents), openMs,
                times.first(), median(times), runs);
}

// Keeps every check of the last `keepCheckDays` days, the daily readings of `keepDays`.
void timePrune(const QString& folder, const QDateTime& nowUtc, int keepCheckDays, int keepDays,
               const char* what)
{
    campus::HistoryDatabase db(campus::DatabaseSettings{}, folder, QStringLiteral("bench-prune"));
    if (!db.open()) {
        std::printf("the store cannot be opened: %s\n", qPrintable(db.lastError()));
        return;
    }
    // Row counts taken before and after the prune give the number of rows deleted.
    const qint64 before = countRows(db.connectionName(), QStringLiteral("checks"));
    QElapsedTimer t;
    t.start();
    const bool ok = db.prune(nowUtc, keepCheckDays, keepDays);
    const qint64 ms = t.elapsed();
    const qint64 after = countRows(db.connectionName(), QStringLiteral("checks"));
    std::printf(
        "prune (KeepCheckDays=%d, KeepDays=%d) %s: %lld ms, %lld of %lld checks deleted%s\n",
        keepCheckDays, keepDays, what, static_cast<long long>(ms),
        static_cast<long long>(before - after), static_cast<long long>(before),
        ok ? "" : qPrintable(QStringLiteral(" (failed: %1)").arg(db.lastError())));
    // While the connection is open: the last one to close checkpoints the log away.
    printStoreSize("after it", folder + campus::HistoryDatabase::kDefaultFileName);
}

int runHistory(const HistoryShape& shape)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString backups = dir.filePath(QStringLiteral("backups"));
    const QString dbPath = folder + campus::HistoryDatabase::kDefaultFileName;
    // Rooms.ini lists the rooms under an empty [Campus] section, and the backups folder is created
    // for the --status runs.
    if (!writeFile(folder + QStringLiteral("Rooms.ini"), roomList(shape.rooms, {})) ||
        !QDir().mkpath(backups))
        return 1;
    std::printf("history: %d rooms, %d days of a check every 5 minutes, %d days of one reading a "
                "day before them: %.2f M check rows; %ld cores\n",
                shape.rooms, shape.checkDays, shape.dailyDays, double(shape.rows()) / 1e6,
                sysconf(_SC_NPROCESSORS_ONLN));
    std::fflush(stdout);
    const qint64 fiveMinutes = HistoryShape::kCheckMs;
    // Now is rounded down to a whole five minutes, so the generated checks start on interval
    // boundaries.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch() / fiveMinutes * fiveMinutes;
    {
        // The fill connection lives only in this block, so it is closed before the store is
        // measured and opened by other processes.
        campus::HistoryDatabase db(campus::DatabaseSettings{}, folder,
                                   QStringLiteral("bench-fill"));
        if (!db.open()) {
            std::printf("the store cannot be opened: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        HistoryFiller filler(db.connectionName(), shape, nowMs);
        if (!filler.fill())
            return 1;
    }
    printStoreSize("after generating", dbPath);
    constexpr int kRuns = 5;
    timeStatusProcess(folder, backups, shape.rooms, kRuns);
    timeStatusInProcess(folder, kRuns);
    timeOverview(folder, kRuns);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc());
    timePrune(folder, now, shape.checkDays, shape.dailyDays, "at the end of the generated time");
    // The second prune runs as if a day later, with the same windows.
    timePrune(folder, now.addDays(1), shape.checkDays, shape.dailyDays, "a day later");
    printStoreSize("closed", dbPath);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0, QStringLiteral("round"));
    // A missing, non-numeric, zero or negative argument falls back to its default.
    const auto number = [&args](int index, int fallback) {
        bool ok = false;
        const int value = args.value(index).toInt(&ok);
        return ok && value > 0 ? value : fallback;
    };
    if (mode == QLatin1String("round"))
        return runRound(number(1, 200), number(2, 25), number(3, 8));
    if (mode == QLatin1String("history"))
        return runHistory({number(1, 1000), number(2, 30), number(3, 400)});
    // Any other mode prints the usage and exits with 2.
    std::printf("usage: bench_campus round [ROOMS] [BUSIMS] [LINES]\n"
                "       bench_campus history [ROOMS] [CHECK_DAYS] [DAILY_DAYS]\n");
    return 2;
}
