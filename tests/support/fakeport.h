#pragma once

#include "busframe/serialport.h"
#include "virtualclock.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>

namespace testsupport
{

// A SerialPort on virtual time. Every frame that reaches the line is logged
// with its time; a scripted peer answers written frames, and its answers (or
// injected chunks) arrive as chunks when the clock's delay()/advance() reaches
// their due time.
class FakePort : public busframe::SerialPort, public VirtualClock::Source
{
public:
    struct Entry {
        qint64 at;
        QByteArray bytes;
    };
    // Answers to one written frame; each answer arrives as one chunk.
    using Peer = std::function<QList<QByteArray>(const QByteArray& frame)>;

    explicit FakePort(VirtualClock& clock);
    ~FakePort() override;

    busframe::OpenResult open(const QString& device, int baudRate) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override { return m_open; }
    void write(const QByteArray& bytes) override;
    void setChunkHandler(ChunkHandler handler) override { m_handler = std::move(handler); }
    void setLossHandler(LossHandler handler) override { m_lossHandler = std::move(handler); }
    // The line goes away by itself (adapter unplugged): closed, loss reported.
    void loseLine(const QString& reason = QStringLiteral("device removed"));

    void setPeer(Peer peer, int latencyMs = 20);
    // Schedules a chunk from the line `afterMs` from now.
    void inject(const QByteArray& chunk, int afterMs = 0);
    // Hands on every chunk already due (an idle event loop at the current time).
    void deliverDue();
    [[nodiscard]] int pendingCount() const { return static_cast<int>(m_pending.size()); }

    // Devices that fail to open (as missing), or every device when failAll is set.
    QSet<QString> missingDevices;
    bool failAll = false;

    [[nodiscard]] const QList<Entry>& written() const { return m_written; }
    [[nodiscard]] QStringList writtenHex() const; // "FE 01 14 07 00 1C FF" per frame
    [[nodiscard]] QList<qint64> writtenTimes() const;
    void clearWritten() { m_written.clear(); }

    [[nodiscard]] QString openedDevice() const { return m_device; }
    [[nodiscard]] int openedBaud() const { return m_baud; }
    [[nodiscard]] int openCalls() const { return m_openCalls; }

    [[nodiscard]] qint64 nextDue() const override;
    void fireOne(qint64 now) override;

private:
    struct Pending {
        qint64 due;
        QByteArray bytes;
    };
    VirtualClock& m_clock;
    ChunkHandler m_handler;
    LossHandler m_lossHandler;
    Peer m_peer;
    int m_latency = 20;
    bool m_open = false;
    QString m_device;
    int m_baud = 0;
    int m_openCalls = 0;
    QList<Entry> m_written;
    QList<Pending> m_pending;
};

// "FE 01 14" → bytes (test convenience; aborts the test on bad text).
QByteArray hex(const char* text);

} // namespace testsupport
