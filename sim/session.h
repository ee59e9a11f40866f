#pragma once

#include "sim/bus.h"
#include "sim/framereader.h"

#include <QByteArray>
#include <QList>
#include <functional>

namespace sim
{

// How the line behaves, including the faults tests ask for.
struct SessionOptions {
    int baud = 0;              // pace output at this wire speed (10 bits a byte); 0: no pacing
    int latencyMs = 0;         // time a device takes before it answers
    int answerProbe = 1;       // stay silent to probes (command 7) before this one
    int loseEvery = 0;         // drop every k-th answer; 0: none
    bool splitAnswers = false; // each answer in two writes, a pause between
    bool garbage = false;      // a chunk of junk goes out before the first answer
    int closeAfter = 0;        // close the line after this many request frames; 0: never
    // With baud: a request counts as arrived when its last byte has crossed
    // the wire (the pseudo-terminal hands it over at once).
    bool paceRequests = false;
};

// One write on the line, due at a time in milliseconds of the caller's clock.
struct Outgoing {
    qint64 dueMs = 0;
    QByteArray bytes;
    bool operator==(const Outgoing&) const = default;
};

// The line's logic without I/O: finds request frames in received bytes, asks
// the bus, applies the fault options and the wire timing, and says what to
// write when. The caller owns the clock and the transport.
class Session
{
public:
    using Trace = std::function<void(const QString& line)>;

    // A pause above the receivers' 100 ms quiet time: what follows it arrives
    // as a chunk of its own.
    static constexpr int kChunkGapMs = 150;

    Session(Bus& bus, SessionOptions options);

    QList<Outgoing> receive(const QByteArray& bytes, qint64 nowMs);
    // A frame the bus sends without a request (a card swiped at the reader).
    QList<Outgoing> unsolicited(const QByteArray& frame, qint64 nowMs);

    // Set once the close-after count is reached: close after the last write.
    [[nodiscard]] bool closing() const { return m_closing; }
    [[nodiscard]] int framesReceived() const { return m_frames; }
    // Forget a half-received frame (a new peer on the line).
    void resetInput() { m_reader.reset(); }
    void setTrace(Trace trace) { m_trace = std::move(trace); }

    [[nodiscard]] static QByteArray garbageChunk();
    [[nodiscard]] int wireMs(qsizetype bytes) const;

private:
    void answer(const QByteArray& payload, qint64 nowMs, QList<Outgoing>* out);
    void queue(const QByteArray& answer, qint64 earliest, QList<Outgoing>* out);
    void schedule(const QByteArray& bytes, qint64 earliest, QList<Outgoing>* out);
    void trace(qint64 ms, char mark, const QByteArray& bytes, const QString& note = {});

    Bus& m_bus;
    SessionOptions m_options;
    FrameReader m_reader;
    Trace m_trace;
    qint64 m_lineFreeAt = 0;
    qint64 m_inputFreeAt = 0; // paceRequests: when the last byte received has crossed
    int m_frames = 0;
    int m_probes = 0;
    int m_answers = 0;
    bool m_garbageSent = false;
    bool m_closing = false;
};

} // namespace sim
