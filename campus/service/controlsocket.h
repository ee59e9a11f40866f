// The campus service's control socket: a UNIX socket in its folder, mode
// 0600, through which the command line reaches the running service (--ack).
// One request per connection: a line of words, answered by one line,
// "ok …" or "error …". No widgets.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace campus
{

// <folder>/dovra-campus.sock
[[nodiscard]] QString controlSocketPath(const QString& folder);

class ControlServer : public QObject
{
    Q_OBJECT
public:
    // The longest request line, its line end included; a longer one is refused.
    static constexpr int kMaxRequestBytes = 4096;

    struct Reply {
        bool ok = false;
        QString text;
    };
    using Handler = std::function<Reply(const QStringList& words)>;

    ControlServer(QString folder, Handler handler, QObject* parent = nullptr);
    ~ControlServer() override;

    // Listens on the folder's socket. Refuses when a service already answers
    // there; a socket file nobody answers on is left over and replaced.
    // The reason when it could not; empty on success.
    QString listen();
    [[nodiscard]] QString path() const;

private:
    void accept();
    void read(QLocalSocket* socket);

    QString m_folder;
    Handler m_handler;
    QLocalServer* m_server;
};

// Sends one request to the service of `folder` and waits for its answer.
// Nothing when no service listens there.
[[nodiscard]] std::optional<ControlServer::Reply>
sendControl(const QString& folder, const QStringList& words, int timeoutMs = 5000);

} // namespace campus
