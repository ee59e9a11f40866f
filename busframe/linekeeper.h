#pragma once

#include "busframe/serialport.h"

#include <QObject>
#include <QString>

class QTimer;

namespace busframe
{

// Keeps an open line: when it goes away by itself (adapter unplugged, device
// server gone, peer of a pseudo-terminal closed) the loss is reported once and
// the same port is opened again at every tick of a timer until it opens. The
// owner of the line says which port it keeps (watch) and answers the signals:
// shows the loss, probes the peer again after a reopen. A reopen never waits:
// a device server that does not answer is connected to in the background, and
// the next try starts a full interval after the last one failed.
class LineKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kReopenMs = 2000;

    explicit LineKeeper(SerialPort& port, QObject* parent = nullptr);
    ~LineKeeper() override;

    // The port now open on `device` is the one to keep from here on.
    void watch(const QString& device, int baudRate);
    // Nothing to keep any more (the owner closed the line on purpose).
    void stop();

    [[nodiscard]] bool isLost() const { return m_lost; }
    // A reopen has started and not yet succeeded or failed.
    [[nodiscard]] bool isReopening() const { return m_reopening; }
    [[nodiscard]] const QString& device() const { return m_device; }
    // Why the last reopen failed, empty once it opened.
    [[nodiscard]] const QString& reopenError() const { return m_reopenError; }

    // The reopen timer's tick (objectName "reopenTimer"; tests call it).
    void reopenTick();

signals:
    // The kept line went away; the port is closed. Once per loss.
    void lineLost(const QString& reason);
    // The lost line was opened again; the owner probes its peer now.
    void lineReopened();

private:
    void lossReported(const QString& reason);
    void reopenSettled(const OpenResult& opened);
    void abandonReopen();

    SerialPort& m_port;
    QTimer* m_reopenTimer = nullptr;
    QString m_device;
    int m_baudRate = 0;
    bool m_lost = false;
    bool m_reopening = false;
    QString m_reopenError;
};

} // namespace busframe
