/*
 * Records each write with its virtual time, and turns peer answers and injected chunks into
 * pending entries with a due time. Those entries reach the chunk handler when the virtual clock
 * fires them. The port registers with the clock for its whole lifetime; the clock asks nextDue()
 * and calls fireOne() to move time forward.
 */
#include "fakeport.h"

#include "busframe/hexformat.h"

#include <QtTest>

namespace testsupport
{

FakePort::FakePort(VirtualClock& clock) : m_clock(clock)
{
    m_clock.addSource(this);
}

FakePort::~FakePort()
{
    m_clock.removeSource(this);
}

busframe::OpenResult FakePort::open(const QString& device, int baudRate)
{
    // Counted even when the open fails.
    ++m_openCalls;
    if (m_open)
        return {false, QStringLiteral("already open")};
    if (failAll || device.isEmpty() || missingDevices.contains(device))
        return {false, QStringLiteral("no such device: %1").arg(device)};
    m_open = true;
    m_device = device;
    m_baud = baudRate;
    return {true, {}};
}

void FakePort::close()
{
    m_open = false;
}

void FakePort::write(const QByteArray& bytes)
{
    if (!m_open || bytes.isEmpty())
        return;
    m_written.append({m_clock.now(), bytes});
    if (!m_peer)
        return;
    // Each answer is due latency ms after the write. A later setPeer does not move answers that
    // are already pending.
    for (const QByteArray& answer : m_peer(bytes))
        m_pending.append({m_clock.now() + m_latency, answer});
}

void FakePort::setPeer(Peer peer, int latencyMs)
{
    m_peer = std::move(peer);
    m_latency = latencyMs;
}

void FakePort::inject(const QByteArray& chunk, int afterMs)
{
    m_pending.append({m_clock.now() + afterMs, chunk});
}

void FakePort::deliverDue()
{
    // Loops so that chunks which become due while one is handled, such as zero-delay injections,
    // are also delivered at the same time.
    while (nextDue() >= 0 && nextDue() <= m_clock.now())
        fireOne(m_clock.now());
}

qint64 FakePort::nextDue() const
{
    qint64 best = -1;
    for (const Pending& p : m_pending)
        if (best < 0 || p.due < best)
            best = p.due;
    return best;
}

void FakePort::fireOne(qint64 /*now*/)
{
    // The earliest due time wins; on a tie, the chunk scheduled first wins.
    qsizetype index = 0;
    for (qsizetype i = 1; i < m_pending.size(); ++i)
        if (m_pending[i].due < m_pending[index].due)
            index = i;
    // Removed even on a closed port, so the chunk is dropped rather than held.
    const QByteArray chunk = m_pending.takeAt(index).bytes;
    // A closed port hears nothing.
    if (m_open && m_handler)
        m_handler(chunk);
}

QStringList FakePort::writtenHex() const
{
    QStringList out;
    for (const Entry& e : m_written)
        out.append(busframe::hexSpaced(e.bytes).trimmed());
    return out;
}

QList<qint64> FakePort::writtenTimes() const
{
    QList<qint64> out;
    for (const Entry& e : m_written)
        out.append(e.at);
    return out;
}

void FakePort::loseLine(const QString& reason)
{
    m_open = false;
    if (m_lossHandler)
        m_lossHandler(reason);
}

QByteArray hex(const char* text)
{
    bool ok = false;
    const QByteArray bytes = busframe::parseHex(QString::fromLatin1(text), &ok);
    if (!ok)
        qFatal("bad hex in test: %s", text);
    return bytes;
}

} // namespace testsupport
