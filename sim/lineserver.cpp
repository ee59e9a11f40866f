/*
 * Serves one simulated serial line over a pseudo-terminal master or a loopback TCP socket.
 * Incoming bytes go through received() into the Session. send() merges the session's timed writes
 * into m_queue by due time. writeDue() writes all that are due and rearms the single-shot write
 * timer for the next one. Once the queue is empty and the session is closing, it starts the linger
 * timer, whose timeout closes the line and emits closed(). writeBytes() uses the connected socket
 * first and the pty master second.
 */
#include "sim/lineserver.h"

#include "sim/trace.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace sim
{

LineServer::LineServer(Session& session, QObject* parent) : QObject(parent), m_session(session)
{
    // Every due time is in milliseconds since construction, so the session and the queue share
    // this clock.
    m_clock.start();
    m_writeTimer.setSingleShot(true);
    // Qt's default coarse timers may fire up to 5% of the interval off, which would blur the
    // answer timing.
    m_writeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_writeTimer, &QTimer::timeout, this, &LineServer::writeDue);
    m_closeTimer.setSingleShot(true);
    // The line is torn down before closed() is emitted, so a receiver that quits finds no open
    // descriptors.
    connect(&m_closeTimer, &QTimer::timeout, this, [this] {
        closeLine();
        emit closed();
    });
}

LineServer::~LineServer()
{
    closeLine();
}

bool LineServer::startPty(QString* device, QString* error)
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        // Reset so that closeLine() and writeBytes() see no line.
        m_master = m_slave = -1;
        return false;
    }
    // Raw bytes both ways until the peer sets the line up itself.
    termios t{};
    ::tcgetattr(m_slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m_slave, TCSANOW, &t);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Fires when the peer writes to the slave side; parented to this object.
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LineServer::onPtyReadable);
    *device = QString::fromLocal8Bit(name);
    return true;
}

bool LineServer::startTcp(quint16 port, QString* device, QString* error)
{
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                     .arg(port)
                     .arg(m_server->errorString());
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &LineServer::onNewConnection);
    *device = QStringLiteral("tcp:127.0.0.1:%1").arg(m_server->serverPort());
    return true;
}

void LineServer::onPtyReadable()
{
    // The master is non-blocking, so the loop drains everything buffered and stops at the first
    // read that returns no bytes.
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            received(QByteArray(buf, n));
            continue;
        }
        break; // EAGAIN: all read
    }
}

// A serial device server serves one peer: a new connection replaces the old.
void LineServer::onNewConnection()
{
    // Several connections may be pending; each one replaces the previous, so the last one is
    // served.
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        if (m_socket) {
            // Detach first so the old socket's signals no longer reach this object.
            m_socket->disconnect(this);
            m_socket->abort();
            m_socket->deleteLater();
        }
        m_socket = s;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Drops any partial frame left by the previous peer.
        m_session.resetInput();
        connect(m_socket, &QTcpSocket::readyRead, this, &LineServer::onSocketReadable);
    }
}

void LineServer::onSocketReadable()
{
    if (m_socket)
        received(m_socket->readAll());
}

void LineServer::received(const QByteArray& bytes)
{
    send(m_session.receive(bytes, nowMs()));
}

void LineServer::send(const QList<Outgoing>& writes)
{
    for (const Outgoing& w : writes) {
        // Scanning from the back keeps equal due times in arrival order. With dues 10, 20, 20, a
        // new 20 goes to index 3 and a new 15 to index 1.
        qsizetype at = m_queue.size();
        while (at > 0 && m_queue[at - 1].dueMs > w.dueMs)
            --at;
        m_queue.insert(at, w);
    }
    writeDue();
}

void LineServer::writeDue()
{
    const qint64 now = nowMs();
    while (!m_queue.isEmpty() && m_queue.first().dueMs <= now)
        writeBytes(m_queue.takeFirst().bytes);
    if (!m_queue.isEmpty()) {
        // Example: head due at 1250 and now 1200 gives a 50 ms timer, which replaces any earlier
        // interval.
        m_writeTimer.start(int(m_queue.first().dueMs - now));
        return;
    }
    // The isActive check keeps repeated calls from restarting the linger.
    if (m_session.closing() && !m_closeTimer.isActive()) {
        // Hanging up at once would flush the last answer from the peer's input
        // queue before it is read.
        m_closeTimer.start(kLingerMs);
    }
}

void LineServer::writeBytes(const QByteArray& bytes)
{
    if (m_trace)
        m_trace(traceLine(nowMs(), mark::kSent, bytes));
    if (m_socket) {
        m_socket->write(bytes);
        m_socket->flush();
        return;
    }
    if (m_master < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Partial writes advance `done` until every byte is out.
        const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        // The peer is not reading: give it a moment, then drop the rest.
        pollfd p{m_master, POLLOUT, 0};
        // Waits up to 200 ms for room; on a timeout or error the rest is dropped.
        if (::poll(&p, 1, 200) <= 0)
            return;
    }
}

void LineServer::closeLine()
{
    m_writeTimer.stop();
    if (m_notifier) {
        m_notifier->setEnabled(false);
        // Removed before its descriptor is closed.
        delete m_notifier;
        m_notifier = nullptr;
    }
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->flush();
        m_socket->disconnectFromHost();
        // The socket stays a child of the server, which deletes it.
        m_socket = nullptr;
    }
    if (m_server) {
        m_server->close();
    }
}

} // namespace sim
