#pragma once

#include <QByteArray>
#include <functional>

namespace sim
{

// Finds request frames (FE 01 payload checksum FF) in a byte stream. Requests
// carry no length, so without help a frame ends at the first FF whose
// preceding byte is the checksum of everything between. A length hint per
// (module, command) settles payloads that contain such a pair themselves; a
// frame that does not check out at its hinted length is junk. A frame that
// stays open while a whole frame follows it is taken for damaged and dropped.
class FrameReader
{
public:
    enum class Verdict { Ok, Bad, Incomplete };

    // Payload length for a command, or -1 when unknown.
    using LengthHint = std::function<int(quint8 module, quint8 command)>;

    void setLengthHint(LengthHint hint) { m_hint = std::move(hint); }
    void feed(const QByteArray& bytes) { m_buffer.append(bytes); }
    // Ok: the next frame's payload, taken off the buffer. Bad: junk dropped up
    // to the next start byte (into `dropped` when given). Incomplete: wait for
    // more bytes.
    Verdict next(QByteArray* payload, QByteArray* dropped = nullptr);
    void reset() { m_buffer.clear(); }
    [[nodiscard]] qsizetype buffered() const { return m_buffer.size(); }

    // Longest payload searched for before the start byte is taken for junk.
    static constexpr int kMaxPayload = 256;

private:
    struct Span {
        enum Kind { Found, Incomplete, Broken } kind;
        qsizetype payloadLength;
    };
    // Looks for a whole frame starting at `start` (FE 01 already there).
    [[nodiscard]] Span frameAt(qsizetype start) const;
    Verdict drop(qsizetype from, QByteArray* dropped);

    QByteArray m_buffer;
    LengthHint m_hint;
};

} // namespace sim
