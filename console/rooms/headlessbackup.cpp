/*
 * Runs the backup of the requested rooms with no display. It reads Rooms.ini, checks the request,
 * picks the folder and takes the folder's lock, then hands the rooms to a RoomRunner and prints
 * one line per finished room and a summary. Usage problems return BadUsage before any lock is
 * taken. A lock that is not taken returns FolderBusy, or SomeFailed when a signal stopped the
 * wait. The run's summary decides between AllBackedUp and SomeFailed.
 */
#include "console/rooms/headlessbackup.h"

#include "busframe/lineport.h"
#include "console/core/infokeys.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/roomlist.h"
#include "console/rooms/roomrunner.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/unixsignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>

namespace console::rooms
{

namespace
{

QString seconds(qint64 ms)
{
    // Shows one decimal place: 1234 ms gives "1.2".
    return QString::number(double(ms) / 1000.0, 'f', 1);
}

QString roomLine(const Room& room, const RoomResult& r)
{
    switch (r.outcome) {
    case Outcome::Done: {
        const std::optional<QDateTime> made = backupFileTime(r.file, room.name);
        // The three-argument arg fills %3, %4 and %5 with file, seconds and backup time, so the
        // time shows before the seconds; when backupFileTime gives no time, "?" shows.
        QString line =
            QCoreApplication::translate("Headlessbackup", "%1：已备份 %2 块 → %3（%5，%4 秒）")
                .arg(room.name)
                .arg(r.blocks)
                .arg(r.file, seconds(r.elapsedMs),
                     made ? backupTimeText(*made) : QStringLiteral("?"));
        if (!r.reason.isEmpty())
            line += QLatin1Char(' ') + r.reason;
        return line;
    }
    case Outcome::Skipped: {
        const QString model = modelName(r.facts.modelCode, r.facts.brenikVariant);
        // The model is added only when modelName gives a non-empty name.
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

// Every usage refusal writes one "dovra: " line, flushed at once, and gives BadUsage.
int refuse(QTextStream& err, const QString& why)
{
    err << "dovra: " << why << '\n';
    err.flush();
    return BadUsage;
}

} // namespace

HeadlessFolder headlessBackupFolder(const HeadlessBackup& request, const RoomList& list)
{
    // The command line wins; then a non-blank DOVRA_BACKUP_DIR, trimmed; then Rooms.ini's folder
    // or the default.
    if (!request.root.isEmpty())
        return {request.root, HeadlessFolder::From::CommandLine};
    const QString fromEnvironment = qEnvironmentVariable(kBackupDirVariable).trimmed();
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, HeadlessFolder::From::Environment};
    return {configuredBackupFolder(list, request.exeDir), HeadlessFolder::From::RoomList};
}

int runHeadlessBackup(const HeadlessBackup& request, QTextStream& out, QTextStream& err)
{
    platform::RealClock clock;
    // The real clock lives on this stack frame for the whole run; ports are made as LinePorts, and
    // the wall clock is left empty.
    return runHeadlessBackup(request, out, err,
                             {clock, [] { return std::make_unique<busframe::LinePort>(); }, {}});
}

int runHeadlessBackup(const HeadlessBackup& request, QTextStream& out, QTextStream& err,
                      const HeadlessSeams& seams)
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
        // Names match trimmed and case-folded; a name given twice, or two spellings of one room,
        // is backed up once.
        const int index = list.indexOf(wanted);
        if (index < 0)
            return refuse(
                err, QCoreApplication::translate("Headlessbackup", "教室列表中没有名为“%1”的教室")
                         .arg(wanted.trimmed()));
        if (!rooms.contains(list.rooms[index]))
            rooms << list.rooms[index];
    }
    // No names means every room, in file order.
    if (request.rooms.isEmpty())
        rooms = list.rooms;
    // --jobs is checked only after the names, so an unknown room is reported first.
    if (request.jobs < 1)
        return refuse(err, QCoreApplication::translate("Headlessbackup", "--jobs 应为正整数"));
    const HeadlessFolder folder = headlessBackupFolder(request, list);
    const QString root = folder.root;
    if (const QString why = checkBackupRoot(root); !why.isEmpty())
        return refuse(err, why);
    if (folder.from == HeadlessFolder::From::Environment) {
        const QString configured = configuredBackupFolder(list, request.exeDir);
        // Canonical paths are compared, so two spellings of one folder raise no notice; the notice
        // is a warning only, and the run goes on.
        if (QDir(configured).canonicalPath() != QDir(root).canonicalPath()) {
            err << QCoreApplication::translate(
                       "Headlessbackup",
                       "dovra：注意：%1 指向 %2，而房间总览的备份文件夹是 %3（Rooms.ini 的 "
                       "BackupFolder）；总览中看不到这次的备份。")
                       .arg(QString::fromLatin1(kBackupDirVariable), QDir::toNativeSeparators(root),
                            QDir::toNativeSeparators(configured))
                << '\n';
            err.flush();
        }
    }

    const platform::IniFile info(request.exeDir + QStringLiteral("Info.ini"));
    RoomRunner runner(seams.clock, seams.ports);
    runner.setExeDir(request.exeDir);
    runner.setConsoleBaud(
        info.readInteger(infokeys::Option, infokeys::BaudRate, infokeys::BaudRateDefault));
    runner.setJobs(request.jobs);
    if (seams.wallClock)
        runner.setWallClock(seams.wallClock);

    bool stopped = false;
    // SIGINT and SIGTERM cancel the run from the event loop.
    platform::UnixSignals unixSignals;
    // The handler sets stopped as well as cancelling, since during the lock wait only the flag is
    // watched, by takeWaiting's stop predicate.
    const auto stop = [&runner, &stopped] {
        stopped = true;
        runner.cancel();
    };
    unixSignals.on(SIGINT, stop);
    unixSignals.on(SIGTERM, stop);

    // One run at a time in the folder: a run under way is waited for, then named.
    BackupFolderLock lock(seams.clock, root);
    QObject::connect(&lock, &BackupFolderLock::waiting, &lock, [&](const QString& holder) {
        out << QCoreApplication::translate("Headlessbackup", "备份文件夹正由 %1 使用，等待它结束…")
                   .arg(holder)
            << '\n';
        out.flush();
    });
    if (const QString why = lock.takeWaiting([&stopped] { return stopped; }); !why.isEmpty()) {
        err << "dovra: " << why << '\n';
        err.flush();
        // A stopped wait counts as SomeFailed; a holder that stays past kWaitMs, or a lock file
        // that cannot be made, gives FolderBusy.
        return stopped ? SomeFailed : FolderBusy;
    }
    out << QCoreApplication::translate("Headlessbackup", "备份文件夹：%1")
               .arg(QDir::toNativeSeparators(root))
        << '\n';
    out.flush();

    QEventLoop loop;
    // SomeFailed stands unless finished reports a summary in which all went well.
    int exitCode = SomeFailed;
    QObject::connect(&runner, &RoomRunner::roomFinished, &loop,
                     [&](int index, const RoomResult& result) {
                         // The index is read as a position in rooms, the list handed to
                         // backupRooms below.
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
    runner.backupRooms(rooms, root, list.keepRules());
    // The loop runs only when the run is still under way after backupRooms returns; otherwise
    // exitCode is whatever an already handled finished set, or SomeFailed.
    if (runner.isRunning())
        loop.exec();
    // The lock is released by its destructor as this function returns.
    return exitCode;
}

} // namespace console::rooms
