#include "console/rooms/headlessbackup.h"

#include "busframe/lineport.h"
#include "console/core/infokeys.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/roomlist.h"
#include "console/rooms/roomrunner.h"
#include "platform/clock.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace console::rooms
{

namespace
{

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1);
}

QString roomLine(const Room& room, const RoomResult& r)
{
    switch (r.outcome) {
    case Outcome::Done: {
        QString line =
            QCoreApplication::translate("Headlessbackup", "%1：已备份 %2 块 → %3（%4 秒）")
                .arg(room.name)
                .arg(r.blocks)
                .arg(r.file, seconds(r.elapsedMs));
        if (!r.reason.isEmpty())
            line += QLatin1Char(' ') + r.reason;
        return line;
    }
    case Outcome::Skipped: {
        const QString model = modelName(r.facts.ConXH, r.facts.IsBrenik);
        return model.isEmpty() ? QCoreApplication::translate("Headlessbackup", "%1：跳过：%2")
                                     .arg(room.name, r.reason)
                               : QCoreApplication::translate("Headlessbackup", "%1：跳过：%2（%3）")
                                     .arg(room.name, r.reason, model);
    }
    case Outcome::Failed:
        return QCoreApplication::translate("Headlessbackup", "%1：失败：%2")
            .arg(room.name, r.reason);
    case Outcome::Cancelled:
        return QCoreApplication::translate("Headlessbackup", "%1：已取消").arg(room.name);
    }
    return {};
}

// SIGINT and SIGTERM reach the event loop through a socket pair.
int g_signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    (void)!::write(g_signalPipe[0], &byte, 1);
}

class StopSignals
{
public:
    explicit StopSignals(std::function<void()> stop)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [stop] {
            char byte = 0;
            (void)!::read(g_signalPipe[1], &byte, 1);
            stop();
        });
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
        m_installed = true;
    }
    ~StopSignals()
    {
        if (!m_installed)
            return;
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        m_notifier.reset();
        ::close(g_signalPipe[0]);
        ::close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
    bool m_installed = false;
};

int refuse(QTextStream& err, const QString& why)
{
    err << "dovra: " << why << '\n';
    err.flush();
    return BadUsage;
}

} // namespace

int runHeadlessBackup(const HeadlessBackup& request, QTextStream& out, QTextStream& err)
{
    const QString roomFile = roomFilePath(request.exeDir);
    if (!QFileInfo::exists(roomFile))
        return refuse(
            err, QCoreApplication::translate("Headlessbackup", "没有教室列表 %1").arg(roomFile));
    const RoomList list = readRoomFile(roomFile);
    if (!list.ok())
        return refuse(err, QCoreApplication::translate("Headlessbackup", "教室列表 %1 有误：\n%2")
                               .arg(roomFile, list.problemTexts().join(QLatin1Char('\n'))));
    if (list.isEmpty())
        return refuse(
            err,
            QCoreApplication::translate("Headlessbackup", "教室列表 %1 中没有教室").arg(roomFile));

    QList<Room> rooms;
    for (const QString& wanted : request.rooms) {
        const int index = list.indexOf(wanted);
        if (index < 0)
            return refuse(
                err, QCoreApplication::translate("Headlessbackup", "教室列表中没有名为“%1”的教室")
                         .arg(wanted.trimmed()));
        if (!rooms.contains(list.rooms[index]))
            rooms << list.rooms[index];
    }
    if (request.rooms.isEmpty())
        rooms = list.rooms;
    if (request.jobs < 1)
        return refuse(err, QCoreApplication::translate("Headlessbackup", "--jobs 应为正整数"));
    if (const QString why = checkBackupRoot(request.root); !why.isEmpty())
        return refuse(err, why);

    const platform::IniFile info(request.exeDir + QStringLiteral("Info.ini"));
    platform::RealClock clock;
    RoomRunner runner(clock, [] { return std::make_unique<busframe::LinePort>(); });
    runner.setExeDir(request.exeDir);
    runner.setConsoleBaud(
        info.readInteger(infokeys::Option, infokeys::BaudRate, infokeys::BaudRateDefault));
    runner.setJobs(request.jobs);

    QEventLoop loop;
    int exitCode = SomeFailed;
    QObject::connect(&runner, &RoomRunner::roomFinished, &loop,
                     [&](int index, const RoomResult& result) {
                         out << roomLine(rooms[index], result) << '\n';
                         out.flush();
                     });
    QObject::connect(&runner, &RoomRunner::finished, &loop, [&](const RunSummary& s) {
        out << QCoreApplication::translate(
                   "Headlessbackup",
                   "共 %1 个教室：%2 个已备份，%3 个跳过，%4 个失败，%5 个已取消（%6 秒）")
                   .arg(s.total())
                   .arg(s.done)
                   .arg(s.skipped)
                   .arg(s.failed)
                   .arg(s.cancelled)
                   .arg(seconds(s.elapsedMs))
            << '\n';
        out.flush();
        exitCode = s.allGood() ? AllBackedUp : SomeFailed;
        loop.quit();
    });
    const StopSignals stop([&runner] { runner.cancel(); });
    runner.backupRooms(rooms, request.root, list.keepBackups);
    if (runner.isRunning())
        loop.exec();
    return exitCode;
}

} // namespace console::rooms
