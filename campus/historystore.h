// The history store of the campus service: writes checks, events and runs on a
// thread of its own, so that a slow or absent database never holds up a line.
// What cannot be written is kept in memory (bounded, the oldest given up
// first) and written when the database takes it again.
#pragma once

#include "campus/historydatabase.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>

class QTimer;

namespace campus
{

// Lives on the store's thread; only HistoryStore talks to it.
class HistoryWriter : public QObject
{
    Q_OBJECT
public:
    using Write = std::function<bool(HistoryDatabase&)>;
    using Read = std::function<QVariant(HistoryDatabase&)>;

    HistoryWriter(DatabaseSettings settings, QString folder, QString connectionName, int queueLimit,
                  int retryMs);

    void enqueueCheck(CheckRecord check);
    void enqueue(Write write);
    // Writes what is queued, in order, until the first write that fails.
    void flush();
    void finish();
    // The answer of `work` with the database open; an invalid one when it
    // cannot be opened.
    [[nodiscard]] QVariant read(const Read& work);

    [[nodiscard]] int queued() const { return int(m_queue.size()); }
    [[nodiscard]] int dropped() const { return m_dropped; }
    [[nodiscard]] QString lastError() const { return m_lastError; }

signals:
    // The first failure after writes went well (not every retry).
    void writeFailed(const QString& error);
    void eventWritten(const campus::EventRecord& event);
    void readDone(quint64 ticket, const QVariant& answer);

private:
    void failed(const QString& error);

    HistoryDatabase m_database;
    std::deque<Write> m_queue;
    int m_queueLimit;
    int m_dropped = 0;
    int m_frontFailures = 0;
    bool m_failing = false;
    QString m_lastError;
    QTimer* m_retry;
    QHash<QString, CheckState> m_lastState;
};

class HistoryStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultQueueLimit = 20000;
    static constexpr int kRetryMs = 30 * 1000;

    HistoryStore(const DatabaseSettings& settings, const QString& folder,
                 int queueLimit = kDefaultQueueLimit, int retryMs = kRetryMs);
    // Stops the thread; what is still queued is lost.
    ~HistoryStore() override;

    // Each returns at once; the write happens on the store's thread, in the
    // order of the calls. A check is marked as a state change when its room's
    // state differs from the room's check before it.
    void writeCheck(const CheckRecord& check);
    void writeEvent(const Event& event);
    void writeRun(const RunRecord& run);
    void writeAudit(const AuditRecord& audit);
    void prune(const QDateTime& nowUtc, int keepCheckDays, int keepDays);
    // Marks the open event `id` acknowledged (nothing when it is not open).
    void acknowledgeEvent(qint64 id, const QDateTime& atUtc);
    // Tries what is queued again now.
    void flush();
    // Runs `work` on the store's thread, after the writes asked for before
    // it, and hands its answer to `done` on this thread, unless `context` is
    // gone by then. The answer is invalid when the database cannot be opened.
    void read(QObject* context, HistoryWriter::Read work, std::function<void(QVariant)> done);

    // These wait for the store's thread to answer, after the calls before.
    [[nodiscard]] int queuedWrites() const;
    [[nodiscard]] int droppedWrites() const;
    [[nodiscard]] QString lastError() const;

signals:
    void writeFailed(const QString& error);
    // An event's row as it is after a write that opened, closed or
    // acknowledged it.
    void eventWritten(const campus::EventRecord& event);

private:
    struct PendingRead {
        QPointer<QObject> context;
        std::function<void(QVariant)> done;
    };
    template <typename Result> Result ask(std::function<Result()> question) const;
    void readAnswered(quint64 ticket, const QVariant& answer);

    QThread m_thread;
    HistoryWriter* m_writer; // deleted on its thread when the thread ends
    quint64 m_lastTicket = 0;
    QHash<quint64, PendingRead> m_reads;
};

} // namespace campus

Q_DECLARE_METATYPE(campus::EventRecord)
