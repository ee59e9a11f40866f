#pragma once

#include "sim/session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace sim
{

// The line's I/O: a pseudo-terminal or a loopback TCP listener. Received bytes
// go to the session; its writes leave at their due times from a timer, one
// write call each, so nothing busy-waits.
class LineServer : public QObject
{
    Q_OBJECT
public:
    using Trace = std::function<void(const QString& line)>;

    LineServer(Session& session, QObject* parent = nullptr);
    ~LineServer() override;

    // On success `device` is what a port setting names: the slave device path,
    // or tcp:127.0.0.1:PORT.
    bool startPty(QString* device, QString* error);
    bool startTcp(quint16 port, QString* device, QString* error);

    void send(const QList<Outgoing>& writes);
    [[nodiscard]] qint64 nowMs() const { return m_clock.elapsed(); }
    void setTrace(Trace trace) { m_trace = std::move(trace); }

signals:
    // The session asked to close the line and its last write is out.
    void closed();

private:
    void onPtyReadable();
    void onNewConnection();
    void onSocketReadable();
    void received(const QByteArray& bytes);
    void writeDue();
    void writeBytes(const QByteArray& bytes);
    void closeLine();

    Session& m_session;
    Trace m_trace;
    QElapsedTimer m_clock;
    QList<Outgoing> m_queue; // in due order
    QTimer m_writeTimer;
    QTimer m_closeTimer;
    static constexpr int kLingerMs = 300;

    int m_master = -1;
    int m_slave = -1; // kept open so the master never reads a hang-up between peers
    QSocketNotifier* m_notifier = nullptr;
    QTcpServer* m_server = nullptr;
    QTcpSocket* m_socket = nullptr;
};

} // namespace sim
