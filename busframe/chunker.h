#pragma once

#include "busframe/serialport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace busframe
{

// Cuts a byte stream into chunks: a chunk ends when the line has been quiet for
// kChunkQuietMs or when it holds kMaxChunkBytes. Completed chunks are handed on
// from a timer, so that a plain sleep (which lets no timer tick) holds them
// back until it ends; they then arrive in order.
class Chunker : public QObject
{
    Q_OBJECT
public:
    explicit Chunker(QObject* parent = nullptr);

    void setHandler(SerialPort::ChunkHandler handler) { m_handler = std::move(handler); }
    void feed(const QByteArray& bytes);
    void reset();
    // Hands on whatever is complete now (used by tests and at close).
    void flushPending();
    // The monotonic millisecond source that measures the quiet gap between
    // feeds; a steady clock unless a test sets its own.
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }

private:
    void onQuiet();
    void deliverReady();

    SerialPort::ChunkHandler m_handler;
    QByteArray m_current;
    QList<QByteArray> m_ready;
    QTimer m_quiet;
    QTimer m_deliver;
    QElapsedTimer m_steady;
    std::function<qint64()> m_now;
    qint64 m_lastByteAt = -1;
};

} // namespace busframe
