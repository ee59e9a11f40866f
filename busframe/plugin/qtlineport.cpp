#include "busframe/plugin/qtlineport.h"

#include "busframe/tcptarget.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>

namespace busframe
{

namespace
{
// A device server that does not accept within this time is taken as absent.
constexpr int kTcpConnectTimeoutMs = 1500;

// Waits for the connection in an event loop of its own, so the windows stay
// painted (user input waits until the connection is decided). No spinning.
bool waitForConnection(QTcpSocket& socket, int timeoutMs)
{
    if (socket.state() == QAbstractSocket::ConnectedState)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return socket.state() == QAbstractSocket::ConnectedState;
}
} // namespace

QtLinePort::QtLinePort(QObject* parent) : QObject(parent), m_chunker(this) {}

QtLinePort::~QtLinePort()
{
    close();
}

OpenResult QtLinePort::open(const QString& device, int baudRate)
{
    if (isOpen())
        return {false, QStringLiteral("port already open")};
    if (device.isEmpty())
        return {false, QStringLiteral("no device")};
    m_chunker.reset();
    QString host;
    quint16 port = 0;
    if (device.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) {
        if (!parseTcpTarget(device, &host, &port))
            return {false, QStringLiteral("bad tcp address: %1").arg(device)};
        return openTcp(host, port);
    }
    return openSerial(device, baudRate);
}

OpenResult QtLinePort::openSerial(const QString& device, int baudRate)
{
    auto* serial = new QSerialPort(this);
    serial->setPortName(device);
    serial->setBaudRate(baudRate > 0 ? baudRate : 2400);
    serial->setDataBits(QSerialPort::Data8);
    serial->setParity(QSerialPort::NoParity);
    serial->setStopBits(QSerialPort::OneStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!serial->open(QIODevice::ReadWrite)) {
        OpenResult r{false, serial->errorString()};
        delete serial;
        return r;
    }
    // A pseudo-terminal refuses the modem lines; the line still works.
    (void)serial->setDataTerminalReady(true);
    (void)serial->setRequestToSend(true);
    serial->clearError();
    connect(serial, &QSerialPort::readyRead, this, &QtLinePort::readAvailable);
    connect(serial, &QSerialPort::errorOccurred, this,
            [this, serial](QSerialPort::SerialPortError e) {
                // An unplugged adapter reports a resource error; a pseudo-terminal
                // whose other side closed reports read errors, again and again.
                if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError)
                    lineLost(serial->errorString());
            });
    m_serial = serial;
    return {true, {}};
}

OpenResult QtLinePort::openTcp(const QString& host, quint16 port)
{
    auto* socket = new QTcpSocket(this);
    socket->connectToHost(host, port);
    if (!waitForConnection(*socket, kTcpConnectTimeoutMs)) {
        OpenResult r{false, socket->error() == QAbstractSocket::UnknownSocketError
                                ? QStringLiteral("connection timed out")
                                : socket->errorString()};
        delete socket;
        return r;
    }
    adoptSocket(socket);
    return {true, {}};
}

void QtLinePort::adoptSocket(QTcpSocket* socket)
{
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &QtLinePort::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this,
            [this, socket] { lineLost(socket->errorString()); });
    m_socket = socket;
}

void QtLinePort::openAsync(const QString& device, int baudRate, OpenHandler done)
{
    QString host;
    quint16 port = 0;
    if (isOpen() || m_connecting || !parseTcpTarget(device, &host, &port)) {
        done(open(device, baudRate));
        return;
    }
    m_chunker.reset();
    auto* socket = new QTcpSocket(this);
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    m_connecting = socket;
    // `done` comes last: the caller may close or reopen the port in it.
    const auto settle = [this, socket, timeout, done](bool connected) {
        if (m_connecting != socket)
            return; // already settled
        m_connecting = nullptr;
        timeout->stop();
        socket->disconnect(this);
        if (connected) {
            adoptSocket(socket);
            done({true, {}});
            return;
        }
        const OpenResult failed{false, socket->error() == QAbstractSocket::UnknownSocketError
                                           ? QStringLiteral("connection timed out")
                                           : socket->errorString()};
        socket->abort();
        socket->deleteLater();
        done(failed);
    };
    connect(socket, &QTcpSocket::connected, this, [settle] { settle(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [settle] { settle(false); });
    connect(timeout, &QTimer::timeout, this, [settle] { settle(false); });
    timeout->start(kTcpConnectTimeoutMs);
    socket->connectToHost(host, port);
}

void QtLinePort::close()
{
    if (m_connecting) {
        m_connecting->disconnect(this);
        m_connecting->abort();
        m_connecting->deleteLater();
        m_connecting = nullptr;
    }
    if (m_serial) {
        m_serial->disconnect(this);
        m_serial->close();
        m_serial->deleteLater();
        m_serial = nullptr;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_chunker.reset();
}

bool QtLinePort::isOpen() const
{
    if (m_serial)
        return m_serial->isOpen();
    if (m_socket)
        return m_socket->state() == QAbstractSocket::ConnectedState;
    return false;
}

void QtLinePort::write(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !isOpen())
        return;
    // QIODevice keeps its own write buffer and sends it in call order.
    // flush() hands over what it can at once, so the bytes leave now even when
    // the caller goes on to sleep.
    if (m_serial) {
        m_serial->write(bytes);
        m_serial->flush();
    } else {
        m_socket->write(bytes);
        m_socket->flush();
    }
}

void QtLinePort::setChunkHandler(ChunkHandler handler)
{
    m_chunker.setHandler(std::move(handler));
}

void QtLinePort::lineLost(const QString& reason)
{
    // Bytes that arrived before the loss are still handed over as a chunk.
    readAvailable();
    close();
    if (m_lossHandler)
        m_lossHandler(reason);
}

void QtLinePort::readAvailable()
{
    QIODevice* dev = m_serial ? static_cast<QIODevice*>(m_serial) : m_socket;
    if (!dev)
        return;
    const QByteArray bytes = dev->readAll();
    if (!bytes.isEmpty())
        m_chunker.feed(bytes);
}

} // namespace busframe
