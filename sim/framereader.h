#pragma once

#include <QByteArray>
#include <functional>

namespace sim {

// Finds request frames (FE 01 payload checksum FF) in a byte stream. Requests
// carry no length, so a frame ends at the first FF whose preceding byte is
// the checksum of everything between; an optional length hint per
// (module, command) settles payloads that contain such a pair themselves.
class FrameReader {
public:
    enum class Verdict { Ok, Bad, Incomplete };

    // Payload length for a command, or -1 when unknown.
    using LengthHint = std::function<int(quint8 module, quint8 command)>;

    void setLengthHint(LengthHint hint) { m_hint = std::move(hint); }
    void feed(const QByteArray& bytes) { m_buffer.append(bytes); }
    // Takes the next frame's payload off the buffer. Bad: junk dropped up to the
    // next start byte. Incomplete: wait for more bytes.
    Verdict next(QByteArray* payload);
    void reset() { m_buffer.clear(); }
    [[nodiscard]] qsizetype buffered() const { return m_buffer.size(); }

    static constexpr int kMaxPayload = 256;

private:
    QByteArray m_buffer;
    LengthHint m_hint;
};

} // namespace sim
