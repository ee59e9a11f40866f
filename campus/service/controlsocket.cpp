/*
 * Serves and calls the service's control socket. ControlServer::listen first probes any existing
 * socket file to tell a live service from a leftover file, then listens and limits the file to its
 * owner. accept passes each connection to read, which answers exactly one line and then
 * disconnects. sendControl is the client side: it writes one line of words and reads the "ok" or
 * "error" line that comes back.
 */
#include "campus/service/controlsocket.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace campus
{

namespace
{

// How long listen waits for a connection to an existing socket file before it treats that file as
// left over.
constexpr int kProbeMs = 500;

// Newlines become spaces so the reply stays one line, which is what sendControl reads up to; e.g.
// an ok reply with text "a\nb" gives "ok a b\n".
QByteArray lineOf(const ControlServer::Reply& reply)
{
    QString text = reply.text;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return (reply.ok ? QByteArrayLiteral("ok ") : QByteArrayLiteral("error ")) + text.toUtf8() +
           '\n';
}

} // namespace

QString controlSocketPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("dovra-campus.sock"));
}

ControlServer::ControlServer(QString folder, Handler handler, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_handler(std::move(handler)),
      m_server(new QLocalServer(this))
{
    // Asks Qt to limit access to the user; listen still sets the file mode itself and fails when
    // it cannot.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ControlServer::accept);
}

ControlServer::~ControlServer()
{
    // Only a listening server owns the socket file, so a failed listen, or none at all, leaves any
    // file where it is.
    if (m_server->isListening()) {
        m_server->close();
        QFile::remove(path());
    }
}

QString ControlServer::path() const
{
    return controlSocketPath(m_folder);
}

QString ControlServer::listen()
{
    const QString socketPath = path();
    // A connection within kProbeMs means a live service. Otherwise the file is left over and is
    // removed so the server can bind the same path.
    if (QFile::exists(socketPath)) {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        if (probe.waitForConnected(kProbeMs))
            return QStringLiteral("another dovra-campus already serves %1 (%2)")
                .arg(QDir::toNativeSeparators(m_folder), socketPath);
        QLocalServer::removeServer(socketPath);
    }
    if (!m_server->listen(socketPath))
        return QStringLiteral("the control socket %1 cannot be made: %2")
            .arg(socketPath, m_server->errorString());
    // Only the account that runs the service may reach it.
    if (!QFile::setPermissions(socketPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_server->close();
        QFile::remove(socketPath);
        return QStringLiteral("the control socket %1 cannot be made private").arg(socketPath);
    }
    return {};
}

void ControlServer::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself once it closes, whether the peer closed it or read's
        // disconnectFromServer did.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Data may already be waiting when the connection is taken, and no later readyRead would
        // announce it.
        read(socket);
    }
}

void ControlServer::read(QLocalSocket* socket)
{
    // Set once a reply has been written, so any later bytes on the same connection are ignored.
    if (socket->property("answered").toBool())
        return;
    // A line may arrive whole however long it is: what matters is whether its
    // end comes within the limit.
    if (!socket->canReadLine() && socket->bytesAvailable() < kMaxRequestBytes)
        return;
    socket->setProperty("answered", true);
    // readLine(n) gives at most n - 1 bytes.
    const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
    const QStringList words =
        QString::fromUtf8(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A 5000-byte line reaches the limit before its end: readLine returns 4096 bytes with no '\n',
    // so the request is refused as too long. A line of exactly 4096 bytes including its '\n'
    // passes.
    const Reply reply = !line.endsWith('\n') ? Reply{false, QStringLiteral("request too long")}
                        : words.isEmpty()    ? Reply{false, QStringLiteral("empty request")}
                                             : m_handler(words);
    socket->write(lineOf(reply));
    socket->flush();
    // One request per connection: the client gets the reply and then the close.
    socket->disconnectFromServer();
}

std::optional<ControlServer::Reply> sendControl(const QString& folder, const QStringList& words,
                                                int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(controlSocketPath(folder));
    // No connection within timeoutMs counts as no service listening there.
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    socket.write(words.join(QLatin1Char(' ')).toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return ControlServer::Reply{false, QStringLiteral("the service did not take the request")};
    QByteArray answer;
    // Reads until the reply's line end arrives or a wait times out; a partial answer is then
    // judged only by its prefix.
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    answer += socket.readAll();
    const QString line = QString::fromUtf8(answer).trimmed();
    // Strips the word lineOf put first and the space after it.
    if (line.startsWith(QLatin1String("ok")))
        return ControlServer::Reply{true, line.mid(2).trimmed()};
    if (line.startsWith(QLatin1String("error")))
        return ControlServer::Reply{false, line.mid(5).trimmed()};
    return ControlServer::Reply{false, QStringLiteral("the service gave no answer")};
}

} // namespace campus
