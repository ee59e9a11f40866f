#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace busframe
{

// Result of opening a line: ok, or the reason it failed (shown or logged by the caller).
struct OpenResult {
    bool ok = false;
    QString error;
    explicit operator bool() const { return ok; }
};

// One serial line as both programs use it: fixed 8-N-1 without flow control,
// writes queued and sent whole in call order, received bytes handed over in
// chunks (a chunk ends after 100 ms of quiet or at 2048 bytes). Chunks are
// delivered from the event loop on the owner's thread, never from inside
// write(), and never while a plain sleep of the Clock is running.
class SerialPort
{
public:
    using ChunkHandler = std::function<void(const QByteArray& chunk)>;
    using LossHandler = std::function<void(const QString& reason)>;
    using OpenHandler = std::function<void(const OpenResult& result)>;

    virtual ~SerialPort() = default;

    // `device` is a device path (/dev/ttyUSB0, a pseudo-terminal) or tcp:HOST:PORT.
    // Opening an open port fails, as the line's owner expects.
    [[nodiscard]] virtual OpenResult open(const QString& device, int baudRate) = 0;
    // The same without waiting for a slow peer (a device server that does not
    // answer): `done` runs once the line is open or has failed, from the event
    // loop or, where opening takes no waiting, before this returns. A close()
    // meanwhile abandons the open; `done` is then not called.
    virtual void openAsync(const QString& device, int baudRate, OpenHandler done)
    {
        done(open(device, baudRate));
    }
    virtual void close() = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;
    // Copies the bytes and returns at once. Dropped silently when closed or empty.
    virtual void write(const QByteArray& bytes) = 0;
    virtual void setChunkHandler(ChunkHandler handler) = 0;
    // Called once when an open line goes away by itself (a USB adapter
    // unplugged, a device server's connection reset, a closed pseudo-terminal).
    // The port is closed by then: later writes are dropped.
    virtual void setLossHandler(LossHandler handler) { (void)handler; }
};

constexpr int kChunkQuietMs = 100;
constexpr int kMaxChunkBytes = 2048;

} // namespace busframe
