/*
 * Turns received bytes into timed writes without doing any I/O. receive feeds the frame reader and
 * traces each frame or junk run, then hands each frame to answer. answer asks the bus for replies
 * and applies probe silence and answer loss. queue adds the one-off junk chunk and answer
 * splitting. schedule gives each write a due time and advances m_lineFreeAt, so writes follow one
 * another on the wire instead of overlapping. Once the close-after count sets m_closing, receive
 * and unsolicited return nothing.
 */
#include "sim/session.h"

#include "busframe/frame.h"
#include "sim/trace.h"

namespace sim
{

namespace
{
constexpr quint8 kProbeCommand = 7;
} // namespace

Session::Session(Bus& bus, SessionOptions options) : m_bus(bus), m_options(options)
{
    // The frame reader asks the bus how long a request's payload is, so it can tell where each
    // frame ends.
    m_reader.setLengthHint(
        [this](quint8 module, quint8 command) { return m_bus.payloadLength(module, command); });
}

QByteArray Session::garbageChunk()
{
    // Not a frame: no start byte first, and an FE 01 later that leads nowhere.
    return QByteArray::fromHex("00 13 37 5A FE 01 A5 C3");
}

int Session::wireMs(qsizetype bytes) const
{
    // A baud of zero or below turns pacing off: every write is due at its earliest time.
    if (m_options.baud <= 0)
        return 0;
    // Ten bits a byte, rounded up to whole milliseconds: 8 bytes at 9600 baud are 80 bits, and
    // 80000 / 9600 = 8.33, so 9 ms.
    const qint64 bits = qint64(bytes) * 10;
    return int((bits * 1000 + m_options.baud - 1) / m_options.baud);
}

QList<Outgoing> Session::receive(const QByteArray& bytes, qint64 nowMs)
{
    QList<Outgoing> out;
    if (m_closing)
        return out;
    // The bytes are fed before the loop, so a frame split over several receive calls completes
    // here.
    m_reader.feed(bytes);
    qint64 arrived = nowMs;
    // Chunks that come in back to back queue behind each other. With input free at 0, 7 bytes at
    // 9600 baud arriving at 100 ms count as arrived at 108.
    if (m_options.paceRequests) {
        m_inputFreeAt = std::max(m_inputFreeAt, nowMs) + wireMs(bytes.size());
        arrived = m_inputFreeAt;
    }
    for (;;) {
        QByteArray payload, dropped;
        // Incomplete waits for more bytes. Bad drops the junk it found and keeps scanning the same
        // buffer.
        const FrameReader::Verdict v = m_reader.next(&payload, &dropped);
        if (v == FrameReader::Verdict::Incomplete)
            break;
        if (v == FrameReader::Verdict::Bad) {
            trace(nowMs, mark::kJunk, dropped, QStringLiteral("no frame"));
            continue;
        }
        // Only good frames are counted, so closeAfter counts request frames and not junk.
        ++m_frames;
        trace(nowMs, mark::kReceived,
              busframe::buildFrame(busframe::bytesOf(payload), int(payload.size()),
                                   FrameReader::kMaxPayload));
        answer(payload, arrived, &out);
        // Frames still buffered are thrown away, and later calls return nothing. Writes already in
        // out are still returned.
        if (m_options.closeAfter > 0 && m_frames >= m_options.closeAfter) {
            m_closing = true;
            m_reader.reset();
            break;
        }
    }
    return out;
}

QList<Outgoing> Session::unsolicited(const QByteArray& frame, qint64 nowMs)
{
    QList<Outgoing> out;
    // Unsolicited frames also go through queue, so the junk chunk and splitting apply to them too.
    if (!m_closing)
        queue(frame, nowMs, &out);
    return out;
}

void Session::answer(const QByteArray& payload, qint64 nowMs, QList<Outgoing>* out)
{
    const QList<QByteArray> answers = m_bus.answersFor(payload);
    // Requests the bus does not answer return here, before the probe count, so they never move
    // answerProbe along.
    if (answers.isEmpty())
        return;
    if (payload.size() >= 2 && quint8(payload[1]) == kProbeCommand) {
        ++m_probes;
        // With answerProbe 3, the first two answered probes are withheld and the third is sent.
        // With the default of 1, none are withheld.
        if (m_probes < m_options.answerProbe) {
            for (const QByteArray& a : answers)
                trace(nowMs, mark::kWithheld, a,
                      QStringLiteral("silent to probe %1").arg(m_probes));
            return;
        }
    }
    qint64 earliest = nowMs + m_options.latencyMs;
    bool first = true;
    for (const QByteArray& a : answers) {
        ++m_answers;
        // The loss count runs over the whole session: loseEvery 3 drops the 3rd, 6th and so on. A
        // lost first answer leaves first set, so the next one goes out at the latency time.
        if (m_options.loseEvery > 0 && m_answers % m_options.loseEvery == 0) {
            trace(nowMs, mark::kWithheld, a, QStringLiteral("lost"));
            continue;
        }
        // Answers to one request leave as chunks of their own.
        if (!first)
            earliest = std::max(earliest, m_lineFreeAt + kChunkGapMs);
        queue(a, earliest, out);
        first = false;
    }
}

void Session::queue(const QByteArray& answer, qint64 earliest, QList<Outgoing>* out)
{
    // The junk goes out only once per session, and the answer follows one gap later so it arrives
    // as a chunk of its own.
    if (m_options.garbage && !m_garbageSent) {
        m_garbageSent = true;
        schedule(garbageChunk(), earliest, out);
        earliest = m_lineFreeAt + kChunkGapMs;
    }
    // The first half leaves at the earliest time and the rest one gap later: 7 bytes go out as 3,
    // then 4.
    if (m_options.splitAnswers && answer.size() >= 2) {
        const qsizetype half = answer.size() / 2;
        schedule(answer.left(half), earliest, out);
        schedule(answer.mid(half), m_lineFreeAt + kChunkGapMs, out);
        return;
    }
    schedule(answer, earliest, out);
}

// A write is due when its last byte has crossed the wire.
void Session::schedule(const QByteArray& bytes, qint64 earliest, QList<Outgoing>* out)
{
    // A write never starts before the previous one has finished.
    const qint64 start = std::max(earliest, m_lineFreeAt);
    const qint64 due = start + wireMs(bytes.size());
    m_lineFreeAt = due;
    out->append({due, bytes});
}

void Session::trace(qint64 ms, char mark, const QByteArray& bytes, const QString& note)
{
    // Without a trace sink set, tracing does nothing.
    if (m_trace)
        m_trace(traceLine(ms, mark, bytes, note));
}

} // namespace sim
