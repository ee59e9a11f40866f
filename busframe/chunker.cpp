#include "busframe/chunker.h"

namespace busframe
{

Chunker::Chunker(QObject* parent) : QObject(parent)
{
    m_steady.start();
    m_now = [this] { return m_steady.elapsed(); };
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kChunkQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &Chunker::onQuiet);
    m_deliver.setSingleShot(true);
    m_deliver.setInterval(0);
    connect(&m_deliver, &QTimer::timeout, this, &Chunker::deliverReady);
}

void Chunker::feed(const QByteArray& bytes)
{
    // The line was quiet long enough since the last bytes, but the quiet timer
    // has not run yet (a plain sleep held it back): those bytes are a chunk of
    // their own and must not run into these.
    const qint64 now = m_now();
    if (!m_current.isEmpty() && m_lastByteAt >= 0 && now - m_lastByteAt >= kChunkQuietMs) {
        m_ready.append(m_current);
        m_current.clear();
        m_deliver.start();
    }
    m_lastByteAt = now;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype room = kMaxChunkBytes - m_current.size();
        const qsizetype take = std::min(room, bytes.size() - pos);
        m_current.append(bytes.constData() + pos, take);
        pos += take;
        if (m_current.size() >= kMaxChunkBytes) {
            m_ready.append(m_current);
            m_current.clear();
            m_deliver.start();
        }
    }
    if (m_current.isEmpty())
        m_quiet.stop();
    else
        m_quiet.start();
}

void Chunker::reset()
{
    m_quiet.stop();
    m_deliver.stop();
    m_current.clear();
    m_ready.clear();
}

void Chunker::flushPending()
{
    if (!m_current.isEmpty()) {
        m_ready.append(m_current);
        m_current.clear();
    }
    m_quiet.stop();
    deliverReady();
}

void Chunker::onQuiet()
{
    if (!m_current.isEmpty()) {
        m_ready.append(m_current);
        m_current.clear();
    }
    deliverReady();
}

void Chunker::deliverReady()
{
    // A handler may run a nested event loop (a message box, a Delay) in which
    // this is called again; take each chunk off the list before handing it on.
    while (!m_ready.isEmpty()) {
        const QByteArray chunk = m_ready.takeFirst();
        if (m_handler)
            m_handler(chunk);
    }
}

} // namespace busframe
