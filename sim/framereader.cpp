#include "sim/framereader.h"

namespace sim {

namespace {
quint8 byteAt(const QByteArray& b, qsizetype i)
{
    return static_cast<quint8>(b[i]);
}
} // namespace

FrameReader::Verdict FrameReader::next(QByteArray* payload)
{
    if (m_buffer.isEmpty())
        return Verdict::Incomplete;
    if (byteAt(m_buffer, 0) != 0xFE || (m_buffer.size() >= 2 && byteAt(m_buffer, 1) != 0x01)) {
        const qsizetype nextStart = m_buffer.indexOf(char(0xFE), 1);
        m_buffer.remove(0, nextStart < 0 ? m_buffer.size() : nextStart);
        return Verdict::Bad;
    }
    if (m_buffer.size() < 4)
        return Verdict::Incomplete;

    if (m_hint && m_buffer.size() >= 4) {
        const int n = m_hint(byteAt(m_buffer, 2), byteAt(m_buffer, 3));
        if (n >= 2) {
            if (m_buffer.size() < n + 4)
                return Verdict::Incomplete;
            *payload = m_buffer.mid(2, n);
            m_buffer.remove(0, n + 4);
            return Verdict::Ok;
        }
    }

    unsigned sum = 1;
    for (qsizetype end = 2; end < m_buffer.size(); ++end) {
        // Candidate: payload is bytes [2, end-1), checksum at end-1, FF at end.
        if (end >= 3 && byteAt(m_buffer, end) == 0xFF &&
            byteAt(m_buffer, end - 1) == static_cast<quint8>((sum - byteAt(m_buffer, end - 1)) & 0xFF)) {
            *payload = m_buffer.mid(2, end - 3);
            m_buffer.remove(0, end + 1);
            return Verdict::Ok;
        }
        sum += byteAt(m_buffer, end);
        if (end - 2 > kMaxPayload + 1) {
            m_buffer.remove(0, 1);
            const qsizetype nextStart = m_buffer.indexOf(char(0xFE));
            m_buffer.remove(0, nextStart < 0 ? m_buffer.size() : nextStart);
            return Verdict::Bad;
        }
    }
    return Verdict::Incomplete;
}

} // namespace sim
