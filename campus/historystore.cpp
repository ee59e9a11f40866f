/*
 * Keeps history writes off the caller's thread: HistoryStore runs a HistoryWriter on its own
 * QThread and passes each write, read and query to it through queued invocations. The writer holds
 * a bounded queue of write closures and runs them in order against one HistoryDatabase. When a
 * write fails, it closes the connection and tries again on a single-shot timer. Reads carry a
 * ticket and come back through readDone, which the store matches to the waiting callback. Counters
 * and the last error are fetched with blocking calls, and the destructor closes the database on
 * the writer's thread before stopping it.
 */
#include "campus/historystore.h"

#include <QTimer>

namespace campus
{

namespace
{

// A write that keeps failing while the database takes others is given up,
// so that one bad row cannot hold up the rest for ever.
constexpr int kAttemptsPerWrite = 3;

// The owner's address in hex gives each store its own connection name, since HistoryDatabase needs
// one that is unique in the process.
QString uniqueConnectionName(const void* owner)
{
    return QStringLiteral("campus-history-%1").arg(quintptr(owner), 0, 16);
}

} // namespace

// A queueLimit below 1 becomes 1, so the newest write is always kept. The timer is parented to the
// writer, so it moves to the writer's thread along with it.
HistoryWriter::HistoryWriter(DatabaseSettings settings, QString folder, QString connectionName,
                             int queueLimit, int retryMs)
    : m_database(std::move(settings), std::move(folder), std::move(connectionName)),
      m_queueLimit(std::max(1, queueLimit)), m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    m_retry->setInterval(retryMs);
    connect(m_retry, &QTimer::timeout, this, &HistoryWriter::flush);
}

// stateChange comes from the last state queued for the room in this process, not from the
// database, so a room's first check after start always counts as a change. For example, ok, ok,
// failed gives true, false, true.
void HistoryWriter::enqueueCheck(CheckRecord check)
{
    const auto last = m_lastState.constFind(check.roomId);
    check.stateChange = last == m_lastState.cend() || *last != check.state;
    m_lastState.insert(check.roomId, check.state);
    enqueue([check](HistoryDatabase& db) { return db.writeCheck(check); });
}

// Past the limit, the oldest writes are dropped and counted. The failure count is reset because
// the front is now a different write. With a limit of 2 and two writes queued, a third push drops
// the first.
void HistoryWriter::enqueue(Write write)
{
    m_queue.push_back(std::move(write));
    while (int(m_queue.size()) > m_queueLimit) {
        m_queue.pop_front();
        m_frontFailures = 0;
        ++m_dropped;
    }
    flush();
}

// Runs writes oldest first and stops at the first failure so that order is kept; the timer starts
// the next try. A write that fails three times in a row is dropped so the rest can go on.
void HistoryWriter::flush()
{
    if (m_queue.empty())
        return;
    if (!m_database.open()) {
        failed(m_database.lastError());
        return;
    }
    while (!m_queue.empty()) {
        if (!m_queue.front()(m_database)) {
            if (++m_frontFailures >= kAttemptsPerWrite) {
                m_queue.pop_front();
                m_frontFailures = 0;
                ++m_dropped;
            }
            // Opened again at the next try: the connection may be what broke.
            const QString error = m_database.lastError();
            m_database.close();
            failed(error);
            return;
        }
        m_queue.pop_front();
        m_frontFailures = 0;
    }
    // Cleared only once the queue is empty, so writeFailed is emitted again only after a full
    // recovery.
    m_failing = false;
}

// Only the first failure in a failing spell emits writeFailed, and every failure restarts the
// retry timer.
void HistoryWriter::failed(const QString& error)
{
    m_lastError = error;
    if (!m_failing)
        emit writeFailed(error);
    m_failing = true;
    m_retry->start();
}

// If the database cannot be opened, the answer is an invalid QVariant.
QVariant HistoryWriter::read(const Read& work)
{
    if (!m_database.open())
        return {};
    return work(m_database);
}

// Runs on the writer's thread, so the connection closes on the thread that used it.
void HistoryWriter::finish()
{
    m_retry->stop();
    m_database.close();
}

HistoryStore::HistoryStore(const DatabaseSettings& settings, const QString& folder, int queueLimit,
                           int retryMs)
    : m_writer(new HistoryWriter(settings, folder, uniqueConnectionName(this), queueLimit, retryMs))
{
    m_thread.setObjectName(QStringLiteral("campus-history"));
    m_writer->moveToThread(&m_thread);
    // The writer is deleted on its own thread once that thread's event loop ends.
    connect(&m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    // Registering EventRecord lets eventWritten carry it across threads through queued
    // connections.
    qRegisterMetaType<campus::EventRecord>();
    connect(m_writer, &HistoryWriter::writeFailed, this, &HistoryStore::writeFailed);
    connect(m_writer, &HistoryWriter::eventWritten, this, &HistoryStore::eventWritten);
    connect(m_writer, &HistoryWriter::readDone, this, &HistoryStore::readAnswered);
    m_thread.start();
}

HistoryStore::~HistoryStore()
{
    // Blocks until finish has run on the writer's thread. Queued writes are not flushed first.
    QMetaObject::invokeMethod(
        m_writer, [w = m_writer] { w->finish(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void HistoryStore::writeCheck(const CheckRecord& check)
{
    QMetaObject::invokeMethod(m_writer, [w = m_writer, check] { w->enqueueCheck(check); });
}

void HistoryStore::writeEvent(const Event& event)
{
    // After the write, the stored row is read back and emitted, so listeners get its id and times.
    // If no row is found, nothing is emitted.
    QMetaObject::invokeMethod(m_writer, [w = m_writer, event] {
        w->enqueue([w, event](HistoryDatabase& db) {
            if (!db.writeEvent(event))
                return false;
            if (const auto row = db.latestEvent(event.roomId, eventKindName(event.kind)))
                emit w->eventWritten(*row);
            return true;
        });
    });
}

void HistoryStore::writeRun(const RunRecord& run)
{
    QMetaObject::invokeMethod(m_writer, [w = m_writer, run] {
        w->enqueue([run](HistoryDatabase& db) { return db.writeRun(run); });
    });
}

void HistoryStore::prune(const QDateTime& nowUtc, int keepCheckDays, int keepDays)
{
    QMetaObject::invokeMethod(m_writer, [w = m_writer, nowUtc, keepCheckDays, keepDays] {
        w->enqueue([=](HistoryDatabase& db) { return db.prune(nowUtc, keepCheckDays, keepDays); });
    });
}

void HistoryStore::acknowledgeEvent(qint64 id, const QDateTime& atUtc)
{
    QMetaObject::invokeMethod(m_writer, [w = m_writer, id, atUtc] {
        w->enqueue([=](HistoryDatabase& db) {
            // eventWritten fires only when an open event was actually marked. An id with no open
            // event still counts as a successful write.
            bool marked = false;
            if (!db.acknowledgeEvent(id, atUtc, &marked))
                return false;
            if (const auto row = db.event(id); row && marked)
                emit w->eventWritten(*row);
            return true;
        });
    });
}

void HistoryStore::writeAudit(const AuditRecord& audit)
{
    QMetaObject::invokeMethod(m_writer, [w = m_writer, audit] {
        w->enqueue([audit](HistoryDatabase& db) { return db.writeAudit(audit); });
    });
}

// The ticket keys the callback on the store's thread. The work runs on the writer's thread, and
// its answer comes back through readDone to readAnswered.
void HistoryStore::read(QObject* context, HistoryWriter::Read work,
                        std::function<void(QVariant)> done)
{
    const quint64 ticket = ++m_lastTicket;
    m_reads.insert(ticket, {context, std::move(done)});
    QMetaObject::invokeMethod(m_writer, [w = m_writer, ticket, work = std::move(work)] {
        emit w->readDone(ticket, w->read(work));
    });
}

void HistoryStore::readAnswered(quint64 ticket, const QVariant& answer)
{
    // take removes the entry, so each ticket is answered at most once. When the context is null,
    // the callback is skipped.
    const PendingRead pending = m_reads.take(ticket);
    if (pending.context && pending.done)
        pending.done(answer);
}

void HistoryStore::flush()
{
    QMetaObject::invokeMethod(m_writer, [w = m_writer] { w->flush(); });
}

// Waits until the question has run on the writer's thread, which is why answer can be captured by
// reference. It must not be called from the writer's own thread, where a blocking queued call
// deadlocks.
template <typename Result> Result HistoryStore::ask(std::function<Result()> question) const
{
    Result answer{};
    QMetaObject::invokeMethod(
        m_writer, [&] { answer = question(); }, Qt::BlockingQueuedConnection);
    return answer;
}

int HistoryStore::queuedWrites() const
{
    return ask<int>([w = m_writer] { return w->queued(); });
}

int HistoryStore::droppedWrites() const
{
    return ask<int>([w = m_writer] { return w->dropped(); });
}

QString HistoryStore::lastError() const
{
    return ask<QString>([w = m_writer] { return w->lastError(); });
}

} // namespace campus
