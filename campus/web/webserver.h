// A small HTTP and WebSocket server over civetweb. Its worker threads only
// carry bytes: every request and every WebSocket event is handed to the
// thread the server lives on (the service's), and the answer goes back to
// the worker, which waits for it no longer than a time limit and never past
// the server's stop. WebSocket messages are sent by a thread of the server's
// own, so that a browser that reads slowly holds up no one.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

struct mg_connection;
struct mg_context;

namespace campus
{

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method;  // "GET"
    QString path;       // decoded: "/api/rooms"
    QString query;      // after '?', as sent
    HeaderList headers; // names in lower case
    QByteArray body;
    QString peer;   // the address the connection came from
    QString client; // the peer, or behind the trusted proxy the address it names
    // The value of a header (its name in lower case); empty when absent.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    HeaderList headers;
    QByteArray body;

    [[nodiscard]] static HttpResponse json(int status, const QJsonObject& object);
    // {"error": text}
    [[nodiscard]] static HttpResponse error(int status, const QString& text);
};

namespace detail
{
struct Gate;
struct PendingAnswer;
struct ResponderCore;
class Sender;
} // namespace detail

// Where the answer to a request goes: given once, on the server's thread, at
// once or later. A request never answered (the last copy of its responder
// gone) is answered 503.
class HttpResponder
{
public:
    explicit HttpResponder(std::shared_ptr<detail::ResponderCore> core);
    void answer(HttpResponse response) const;

private:
    std::shared_ptr<detail::ResponderCore> m_core;
};

// One open WebSocket. send() and close() may be called from any thread and
// never block: the server's sender writes them, under the link's lock, while
// the connection is open.
class WebSocketLink : public std::enable_shared_from_this<WebSocketLink>
{
public:
    WebSocketLink(quint64 id, QString client, std::shared_ptr<detail::Sender> sender,
                  int maxQueued);

    [[nodiscard]] quint64 id() const { return m_id; }
    [[nodiscard]] QString client() const { return m_client; }
    // A text message; dropped once the link is closing. A browser that lets
    // too many wait is closed instead.
    void send(const QByteArray& text);
    // A ping, which keeps the connection from being idle while the browser answers.
    void ping();
    // A close frame with its code and reason; nothing is sent after it.
    void close(int code, const QByteArray& reason);
    [[nodiscard]] bool isClosing() const;

    // The server's side: the connection while it is open.
    void attach(mg_connection* connection);
    void detach();
    // Writes the close frame now if it was asked for and is not sent yet
    // (on the connection's worker, which is about to end it).
    void writeCloseNow();

private:
    friend class detail::Sender;
    // Writes a queued frame (the sender's thread).
    void writeQueued(int opcode, const QByteArray& payload);
    void writeCloseLocked();

    const quint64 m_id;
    const QString m_client;
    const std::shared_ptr<detail::Sender> m_sender;
    const int m_maxQueued;
    mutable std::mutex m_mutex;
    mg_connection* m_connection = nullptr;
    int m_queued = 0;
    bool m_closing = false;
    bool m_closeSent = false;
    QByteArray m_closePayload;
};

// What the server asks of its owner, always on the server's thread.
class WebHandler
{
public:
    virtual ~WebHandler() = default;
    virtual void request(const HttpRequest& request, HttpResponder responder) = 0;
    // A browser asks for a WebSocket: nothing lets it in, else the refusal.
    [[nodiscard]] virtual std::optional<HttpResponse>
    webSocketAsked(const HttpRequest& request) = 0;
    virtual void webSocketOpened(const std::shared_ptr<WebSocketLink>& link) = 0;
    virtual void webSocketMessage(const std::shared_ptr<WebSocketLink>& link,
                                  const QByteArray& text) = 0;
    virtual void webSocketClosed(const std::shared_ptr<WebSocketLink>& link) = 0;
};

struct WebServerOptions {
    QString address = QStringLiteral("127.0.0.1"); // an IPv4 address
    int port = 8080;                               // 0: any free port
    // A campus keeps dashboards open in offices, on phones and on a wall
    // screen: 50 at once is usual. Each open WebSocket holds a worker, so the
    // cap leaves 16 workers for requests, and pages always load.
    int workerThreads = 96;
    int maxWebSockets = 80;
    int maxConnectionsPerClient = 16;
    int maxBodyBytes = 64 * 1024;   // a longer body is answered 413
    int maxHeaderBytes = 16 * 1024; // the request line and headers
    int idleTimeoutMs = 20 * 1000;  // a request that does not come in whole
    // A WebSocket that sends nothing, not even the answers to the owner's pings
    // (CampusWeb pings every 30 s), is closed after this long.
    int webSocketIdleMs = 45 * 1000;
    int answerTimeoutMs = 30 * 1000; // the server's thread did not answer: 503
    int maxQueuedMessages = 256;     // per WebSocket; more and it is closed
    QString trustedProxy;            // its X-Forwarded-For names the client
    HeaderList everyResponse;        // headers sent with every response
};

class WebServer : public QObject
{
    Q_OBJECT
public:
    explicit WebServer(WebHandler& handler, QObject* parent = nullptr);
    // Stops first.
    ~WebServer() override;

    // Listens; empty when it does, else why not.
    QString start(const WebServerOptions& options);
    // Answers every request still waiting 503, closes the WebSockets and
    // waits for the workers to end.
    void stop();
    [[nodiscard]] bool isRunning() const { return m_context != nullptr; }
    // The port listened on (the one chosen when asked for 0).
    [[nodiscard]] int port() const;
    [[nodiscard]] int openWebSockets() const;

    // civetweb's callbacks, on its threads.
    int onBeginRequest(mg_connection* connection);
    int onRequest(mg_connection* connection);
    int onWebSocketConnect(const mg_connection* connection);
    void onWebSocketReady(mg_connection* connection);
    int onWebSocketData(mg_connection* connection, int bits, const char* data, size_t size);
    void onWebSocketClose(const mg_connection* connection);
    void onConnectionClosing(const mg_connection* connection);
    int onHttpError(mg_connection* connection, int status, const char* message);
    void onLog(const char* message);

signals:
    // What civetweb itself reports (a port in use, a bad request).
    void logged(const QString& text);

private:
    struct Note;
    // Hands `ask` to the server's thread and waits for the answer there.
    HttpResponse askOwner(std::function<void(HttpResponder)> ask);
    HttpRequest requestOf(const mg_connection* connection) const;
    void send(mg_connection* connection, const HttpResponse& response) const;
    [[nodiscard]] std::optional<QByteArray> readBody(mg_connection* connection) const;

    WebHandler& m_handler;
    WebServerOptions m_options;
    mg_context* m_context = nullptr;
    std::shared_ptr<detail::Gate> m_gate;
    std::shared_ptr<detail::Sender> m_sender;
    mutable std::mutex m_countsMutex;
    QHash<QString, int> m_connectionsOf; // by client
    int m_webSockets = 0;
    quint64 m_lastLinkId = 0;
};

} // namespace campus
