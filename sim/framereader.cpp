/*
 * Splits buffered bytes into request payloads, working only at the front of the buffer. next()
 * drops bytes that cannot start a frame and asks frameAt for the frame's length, either from the
 * hint or by scanning for a checksum followed by FF. It then removes a found frame. A front frame
 * that stays open is dropped once a whole frame is found later in the buffer.
 */
#include "sim/framereader.h"

namespace sim
{

namespace
{
quint8 byteAt(const QByteArray& b, qsizetype i)
{
    return static_cast<quint8>(b[i]);
}

// Whether bytes [start, start + length + 4) are FE 01 payload checksum FF.
bool checksOut(const QByteArray& b, qsizetype start, qsizetype length)
{
    // The sum starts at 1 to count the 01 after FE: payload 14 07 sums to 1C, giving the frame FE
    // 01 14 07 1C FF.
    unsigned sum = 1;
    for (qsizetype i = start + 2; i < start + 2 + length; ++i)
        sum += byteAt(b, i);
    return byteAt(b, start + 2 + length) == (sum & 0xFF) && byteAt(b, start + 3 + length) == 0xFF;
}
} // namespace

FrameReader::Verdict FrameReader::drop(qsizetype from, QByteArray* dropped)
{
    // Called with from = 1, the leading FE is dropped along with everything up to the next FE, or
    // the whole buffer when there is none.
    const qsizetype nextStart = m_buffer.indexOf(char(0xFE), from);
    const qsizetype n = nextStart < 0 ? m_buffer.size() : nextStart;
    if (dropped)
        *dropped = m_buffer.left(n);
    m_buffer.remove(0, n);
    return Verdict::Bad;
}

FrameReader::Span FrameReader::frameAt(qsizetype start) const
{
    const qsizetype available = m_buffer.size() - start;
    if (available < 4)
        return {Span::Incomplete, 0};
    if (m_hint) {
        const int n = m_hint(byteAt(m_buffer, start + 2), byteAt(m_buffer, start + 3));
        // A hint below 2 falls back to scanning.
        if (n >= 2) {
            if (available < n + 4)
                return {Span::Incomplete, 0};
            return checksOut(m_buffer, start, n) ? Span{Span::Found, n} : Span{Span::Broken, 0};
        }
    }
    // At each step, sum holds 1 plus the bytes from start+2 through end-1, so subtracting the
    // candidate leaves the checksum of the payload before it.
    unsigned sum = 1;
    for (qsizetype end = start + 2; end < m_buffer.size(); ++end) {
        // Candidate: payload is bytes [start+2, end-1), checksum at end-1, FF at end.
        const quint8 candidate = byteAt(m_buffer, end - 1);
        if (end >= start + 3 && byteAt(m_buffer, end) == 0xFF &&
            candidate == static_cast<quint8>((sum - candidate) & 0xFF))
            return {Span::Found, end - start - 3};
        sum += byteAt(m_buffer, end);
        // Once the scan runs past kMaxPayload + 1 bytes after FE 01, the frame is given up as
        // broken.
        if (end - start - 2 > kMaxPayload + 1)
            return {Span::Broken, 0};
    }
    return {Span::Incomplete, 0};
}

FrameReader::Verdict FrameReader::next(QByteArray* payload, QByteArray* dropped)
{
    if (m_buffer.isEmpty())
        return Verdict::Incomplete;
    // A lone FE with nothing after it waits for more bytes.
    if (byteAt(m_buffer, 0) != 0xFE || (m_buffer.size() >= 2 && byteAt(m_buffer, 1) != 0x01))
        return drop(1, dropped);

    const Span span = frameAt(0);
    if (span.kind == Span::Found) {
        *payload = m_buffer.mid(2, span.payloadLength);
        m_buffer.remove(0, span.payloadLength + 4);
        return Verdict::Ok;
    }
    if (span.kind == Span::Broken)
        return drop(1, dropped);

    // Still open: if a whole frame starts later on, the open one was damaged
    // (a byte lost on the line) and would otherwise hold up everything after it.
    for (qsizetype p = m_buffer.indexOf(char(0xFE), 1); p > 0;
         p = m_buffer.indexOf(char(0xFE), p + 1)) {
        if (p + 1 < m_buffer.size() && byteAt(m_buffer, p + 1) == 0x01 &&
            frameAt(p).kind == Span::Found) {
            if (dropped)
                *dropped = m_buffer.left(p);
            m_buffer.remove(0, p);
            return Verdict::Bad;
        }
    }
    return Verdict::Incomplete;
}

} // namespace sim
