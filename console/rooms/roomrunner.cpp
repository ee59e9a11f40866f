/*
 * Runs one kind of work (check, power switch, backup or restore) over a list of rooms, with at
 * most m_jobs rooms under way at once. begin makes one Slot per room, and startNext launches the
 * slots in order. Each launch builds a RoomCore, which is the console's own when the room's device
 * is the console link's and otherwise a fresh locked port from the factory, and builds a RoomTask
 * whose signals are passed on with the room's index. A finished backup's image goes to a
 * one-thread pool that writes and prunes the files and reports back through a queued call.
 * finishIfDone emits the summary once nothing is launching, under way, waiting on disk or left to
 * start.
 */
#include "console/rooms/roomrunner.h"

#include "console/core/consolelink.h"
#include "console/core/memorybackup.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/roomcore.h"
#include "platform/clock.h"
#include "platform/lockedport.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFile>

namespace console::rooms
{

RoomRunner::RoomRunner(platform::Clock& clock, PortFactory ports, QObject* parent)
    : QObject(parent), m_clock(clock), m_ports(std::move(ports)),
      m_wallClock([] { return QDateTime::currentDateTime(); })
{
    m_fileWriter.setMaxThreadCount(1);
    // Registered so these types can travel through queued signal connections.
    qRegisterMetaType<console::rooms::RoomFacts>();
    qRegisterMetaType<console::rooms::RoomResult>();
    qRegisterMetaType<console::rooms::RunSummary>();
    qRegisterMetaType<console::rooms::LineState>();
}

RoomRunner::~RoomRunner()
{
    // Waits first because a pool job posts a call to `this`; no job may still be running once the
    // runner is gone.
    m_fileWriter.waitForDone();
    // Tasks go before their cores; neither reports any more.
    for (Slot& s : m_slots) {
        if (s.task) {
            // Deleting the task first matters because a task holds a reference to its core and,
            // while it still borrows the console's line, uses it in its destructor to give the
            // line back.
            s.task->disconnect(this);
            delete s.task;
        }
        delete s.core;
    }
}

void RoomRunner::setConsoleCore(ConsoleLink* link, ConsoleState* state)
{
    m_consoleLink = link;
    // A state is kept only together with a link, since launch takes the console path only when a
    // link is set.
    m_consoleState = link ? state : nullptr;
}

QString RoomRunner::deviceOf(const Room& room) const
{
    return platform::resolveComPort(m_exeDir, room.com);
}

QList<RoomResult> RoomRunner::results() const
{
    QList<RoomResult> out;
    for (const Slot& s : m_slots)
        out << s.result;
    return out;
}

bool RoomRunner::checkRooms(const QList<Room>& rooms)
{
    return begin(RoomTask::Kind::Check, rooms);
}

bool RoomRunner::switchRooms(const QList<Room>& rooms, bool on)
{
    return begin(on ? RoomTask::Kind::PowerOn : RoomTask::Kind::PowerOff, rooms);
}

bool RoomRunner::backupRooms(const QList<Room>& rooms, const QString& root, const KeepRules& keep)
{
    // Checked before m_root and m_keep change, so a refused call leaves a running backup's folder
    // and rules as they were.
    if (m_running)
        return false;
    m_root = root;
    m_keep = keep;
    return begin(RoomTask::Kind::Backup, rooms);
}

bool RoomRunner::backupRooms(const QList<Room>& rooms, const QString& root, int keepBackups)
{
    // Only `newest` is set; weeks and months keep the KeepRules defaults of 8 and 12.
    KeepRules keep;
    keep.newest = keepBackups;
    return backupRooms(rooms, root, keep);
}

QString RoomRunner::restoreRoom(const Room& room, const QString& file)
{
    if (m_running)
        return QCoreApplication::translate("Roomrunner", "另一项工作正在进行");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("Roomrunner", "文件 %1 无法打开（%2）")
            .arg(file, f.errorString());
    // Reads at most one byte past an image's size and leaves the judgement to imageFromFile.
    const backup::ImageResult image = backup::imageFromFile(f.read(backup::kImageBytes + 1));
    if (!image.ok())
        return image.error;
    m_restoreImage = image.image;
    m_restoreRecord = backup::readRecordFile(file);
    m_restoreFile = file;
    // begin cannot refuse here because m_running was checked above.
    begin(RoomTask::Kind::Restore, {room});
    return {};
}

bool RoomRunner::begin(RoomTask::Kind kind, const QList<Room>& rooms)
{
    if (m_running)
        return false;
    m_slots.clear(); // the last run's cores are on their way out (deleteLater)
    for (const Room& r : rooms)
        m_slots.append({r});
    m_kind = kind;
    m_next = 0;
    m_underWay = 0;
    m_cancelling = false;
    m_running = true;
    m_runStartedAt = m_clock.now();
    // With an empty list, finishIfDone inside startNext emits finished with an all-zero summary
    // before begin returns true.
    startNext();
    return true;
}

void RoomRunner::startNext()
{
    // A task can end inside launch, for example on a lost console line. That path reaches
    // taskFinished and then startNext again, and this guard stops a nested loop. The outer loop
    // sees m_underWay fall and goes on, so with 3 such rooms and 8 jobs all 3 run one after
    // another and finished is emitted once, after the loop.
    if (m_launching)
        return; // the loop below goes on with the slot just freed
    m_launching = true;
    while (!m_cancelling && m_underWay < m_jobs && m_next < m_slots.size())
        launch(m_next++);
    m_launching = false;
    finishIfDone();
}

void RoomRunner::launch(int index)
{
    Slot& slot = m_slots[index];
    slot.started = true;
    ++m_underWay;
    const QString device = deviceOf(slot.room);
    const int baud = slot.room.baud(m_consoleBaud);
    // A room on the console's open device is served through the console's core, so its port is
    // never opened a second time.
    const bool onConsoleLine =
        m_consoleLink && !device.isEmpty() && m_consoleLink->device() == device;
    auto* core = onConsoleLine ? new RoomCore(*m_consoleLink, *m_consoleState, this)
                               : new RoomCore(std::make_unique<platform::LockedPort>(m_ports()),
                                              m_clock, this);
    auto* task = new RoomTask(m_kind, *core, m_clock, device, baud, this);
    slot.core = core;
    slot.task = task;
    // The restore image and record must be set before start, because the task reads them when its
    // blocks begin.
    if (m_kind == RoomTask::Kind::Restore)
        task->setRestoreImage(m_restoreImage, m_restoreRecord);

    connect(task, &RoomTask::lineStateChanged, this,
            [this, index](LineState state, const QString& reason) {
                emit roomLineState(index, state, reason);
            });
    connect(task, &RoomTask::factsChanged, this,
            [this, index](const RoomFacts& facts) { emit roomFacts(index, facts); });
    connect(task, &RoomTask::progress, this, [this, index](int done, int total, qint64 left) {
        emit roomProgress(index, done, total, left);
    });
    connect(task, &RoomTask::lineOpened, this,
            [this, index, core] { emit roomLineOpened(index, &core->link()); });
    connect(task, &RoomTask::finished, this,
            [this, index](const RoomResult& result) { taskFinished(index, result); });
    // For a room on the console's line the task never emits lineOpened, so the runner reports that
    // link itself, after roomStarted and before start.
    emit roomStarted(index);
    if (onConsoleLine)
        emit roomLineOpened(index, m_consoleLink);
    task->start();
}

void RoomRunner::taskFinished(int index, RoomResult result)
{
    Slot& slot = m_slots[index];
    // deleteLater is used because this runs inside the task's own finished signal.
    if (slot.task)
        slot.task->deleteLater();
    if (slot.core)
        slot.core->deleteLater();
    --m_underWay;
    // Only a backup that is Done goes to the file thread; a failed or cancelled backup ends at
    // once and leaves no file.
    if (m_kind == RoomTask::Kind::Backup && result.outcome == Outcome::Done)
        keepBackup(index, result);
    else {
        if (m_kind == RoomTask::Kind::Restore)
            result.file = m_restoreFile;
        endRoom(index, result);
    }
    startNext();
}

void RoomRunner::keepBackup(int index, const RoomResult& result)
{
    // Counted so that finishIfDone waits for the file even when no room is under way.
    ++m_filesPending;
    const QString root = m_root;
    const QString name = m_slots[index].room.name;
    // The backup's time is taken on the runner's thread when the room ends. The job works only on
    // these copies.
    const QDateTime when = m_wallClock();
    const KeepRules keep = m_keep;
    m_fileWriter.start([this, index, result, root, name, when, keep] {
        const KeptBackup kept = keepRoomBackup(root, name, result.image, when, keep);
        // The runner waits for this thread before it goes, so `this` is there.
        QMetaObject::invokeMethod(
            this,
            [this, index, result, kept] {
                // Runs back on the runner's thread through the queued call.
                backupKept(index, result, kept.saved.path, kept.saved.error, kept.pruned.failures);
            },
            Qt::QueuedConnection);
    });
}

void RoomRunner::backupKept(int index, RoomResult result, const QString& path, const QString& error,
                            const QStringList& notPruned)
{
    --m_filesPending;
    if (error.isEmpty()) {
        result.file = path;
        // The new file stays; the room fails so that the folder is looked at
        // before older backups pile up unseen.
        if (!notPruned.isEmpty()) {
            result.outcome = Outcome::Failed;
            result.reason =
                QCoreApplication::translate("Roomrunner", "已备份到 %1，但旧备份未能清理：%2")
                    .arg(path, notPruned.join(QStringLiteral("；")));
        }
    } else {
        // The file could not be saved, so the room fails with the save error in place of a Done
        // result.
        result.outcome = Outcome::Failed;
        result.reason = error;
    }
    endRoom(index, result);
    // This may be the last pending file of a run whose rooms have all left the line.
    finishIfDone();
}

void RoomRunner::settleFiles()
{
    m_fileWriter.waitForDone();
    // Delivers the queued backupKept calls now, so roomFinished and finished come even without a
    // return to the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RoomRunner::endRoom(int index, const RoomResult& result)
{
    Slot& slot = m_slots[index];
    slot.finished = true;
    slot.result = result;
    slot.result.image.clear(); // in the file now; a run of hundreds keeps no images
    emit roomFinished(index, slot.result);
}

void RoomRunner::cancel()
{
    if (!m_running || m_cancelling)
        return;
    m_cancelling = true;
    // Rooms from m_next on were never launched. They end Cancelled here, and setting m_next to the
    // size stops any more launches.
    for (int i = m_next; i < m_slots.size(); ++i) {
        RoomResult r;
        r.outcome = Outcome::Cancelled;
        r.reason = QCoreApplication::translate("Roomrunner", "已取消");
        endRoom(i, r);
    }
    m_next = int(m_slots.size());
    // The tasks are gathered first and guarded with QPointer. A task's cancel can finish it at
    // once, and a receiver of the run's finished signal may begin a new run, which clears m_slots.
    QList<QPointer<RoomTask>> underWay;
    for (const Slot& s : m_slots)
        if (s.task && !s.task->isFinished())
            underWay << s.task;
    for (const QPointer<RoomTask>& task : underWay)
        if (task)
            task->cancel();
    // Ends the run here when no room was under way.
    finishIfDone();
}

void RoomRunner::finishIfDone()
{
    if (!m_running || m_launching || m_underWay > 0 || m_filesPending > 0 ||
        m_next < m_slots.size())
        return;
    m_running = false;
    RunSummary summary;
    for (const Slot& s : m_slots) {
        switch (s.result.outcome) {
        case Outcome::Done:
            ++summary.done;
            break;
        case Outcome::Skipped:
            ++summary.skipped;
            break;
        case Outcome::Failed:
            ++summary.failed;
            break;
        case Outcome::Cancelled:
            ++summary.cancelled;
            break;
        }
    }
    // Elapsed time runs from begin, on the runner's clock rather than the wall clock.
    summary.elapsedMs = m_clock.now() - m_runStartedAt;
    emit finished(summary);
}

} // namespace console::rooms
