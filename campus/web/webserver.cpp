/*
 * Runs an HTTP and WebSocket server on civetweb's worker threads and hands each request to a
 * WebHandler on the Qt object's own thread. A worker queues the handler call with
 * QMetaObject::invokeMethod. It then blocks on the shared Gate until an HttpResponder gives an
 * answer, the timeout passes or stop() closes the gate. Each connection gets a Note, made in
 * onBeginRequest and deleted in onConnectionClosing, carrying the client address, a per-client
 * connection count and, after an accepted upgrade, the WebSocketLink. Outgoing WebSocket frames
 * from the handler go through the single Sender thread, and stop() ends the gate, civetweb and the
 * Sender in that order.
 */
#include "campus/web/webserver.h"

#include "campus/web/webaccess.h"
#include "campus/web/wsmessages.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <civetweb.h>
#include <condition_variable>
#include <deque>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace campus
{

namespace detail
{

// Shared by the server and every request waiting for its answer.
struct Gate {
    // Guards closing and the response of every PendingAnswer.
    std::mutex mutex;
    std::condition_variable answered;
    // Set by stop(); waiting requests wake and answer 503, and askOwner turns new ones away.
    bool closing = false;
};

struct PendingAnswer {
    std::optional<HttpResponse> response; // guarded by the gate's mutex
};

// Shared by every copy of an HttpResponder made from it; the first answer given wins and later
// ones are dropped.
struct ResponderCore {
    std::shared_ptr<Gate> gate;
    std::shared_ptr<PendingAnswer> pending;

    // Stores the first response under the gate's mutex and wakes all waiters; each waiter's
    // predicate checks only its own PendingAnswer.
    void give(HttpResponse response)
    {
        if (!gate || !pending)
            return;
        {
            const std::lock_guard lock(gate->mutex);
            if (pending->response)
                return;
            pending->response = std::move(response);
        }
        gate->answered.notify_all();
    }
    // When the last holder drops the core without answering, the waiting worker gets a 503 at once
    // instead of waiting out the timeout; after an answer this does nothing.
    ~ResponderCore()
    {
        give(HttpResponse::error(503, QStringLiteral("the service gave no answer")));
    }
};

// Writes the WebSocket frames asked for, one after the other, on its own
// thread.
class Sender
{
public:
    // The thread starts in the constructor; m_thread is declared last, so the mutex, condition and
    // queue are built before run() touches them.
    Sender() : m_thread([this] { run(); }) {}
    ~Sender() { stop(); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // The job holds the link only weakly, so queued frames do not keep a link alive; pushes after
    // stop() are dropped.
    void push(const std::shared_ptr<WebSocketLink>& link, int opcode, QByteArray payload)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_jobs.push_back({link, opcode, std::move(payload)});
        }
        m_wake.notify_one();
    }

    // Pending jobs are discarded, not written. A second call finds the thread already joined and
    // skips the join.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_jobs.clear();
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    struct Job {
        std::weak_ptr<WebSocketLink> link;
        int opcode = 0;
        QByteArray payload;
    };

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                // Stopping wins over queued work: once it is set, jobs still in the queue are not
                // written.
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // A link already destroyed is skipped; the write happens outside m_mutex, so push()
            // never waits on a socket.
            if (const auto link = job.link.lock())
                link->writeQueued(job.opcode, job.payload);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace detail

namespace
{

// Status the handler's lambda uses to mean the upgrade may go ahead; any other status is sent as
// the refusal.
constexpr int kAccepted = 101;

// Each civetweb callback finds its WebServer through the user context data that start() gave to
// mg_start2 as this.
WebServer* serverOf(const mg_connection* connection)
{
    return static_cast<WebServer*>(mg_get_user_context_data(connection));
}

int beginRequest(mg_connection* c)
{
    return serverOf(c)->onBeginRequest(c);
}

int handleRequest(mg_connection* c, void*)
{
    return serverOf(c)->onRequest(c);
}

int webSocketConnect(const mg_connection* c, void*)
{
    return serverOf(c)->onWebSocketConnect(c);
}

void webSocketReady(mg_connection* c, void*)
{
    serverOf(c)->onWebSocketReady(c);
}

int webSocketData(mg_connection* c, int bits, char* data, size_t size, void*)
{
    return serverOf(c)->onWebSocketData(c, bits, data, size);
}

void webSocketClose(const mg_connection* c, void*)
{
    serverOf(c)->onWebSocketClose(c);
}

void connectionClosing(const mg_connection* c)
{
    serverOf(c)->onConnectionClosing(c);
}

// Every connection starts with no user data; onBeginRequest tests for null to make the Note once.
int initConnection(const mg_connection*, void** data)
{
    *data = nullptr;
    return 0;
}

int httpError(mg_connection* c, int status, const char* message)
{
    return serverOf(c)->onHttpError(c, status, message);
}

int logMessage(const mg_connection* c, const char* message)
{
    if (WebServer* server = c ? serverOf(c) : nullptr)
        server->onLog(message);
    // Returning 1 tells civetweb the message was handled, so it prints nothing itself; messages
    // with no connection are dropped.
    return 1;
}

// Connects to the server now and then until it has stopped: civetweb's
// listening thread sees that it is to stop only when its wait for a connection
// ends, which otherwise takes up to 2 s.
class StopWaker
{
public:
    StopWaker(const QString& address, int port)
    {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(quint16(port));
        const QByteArray host =
            address == QLatin1String("0.0.0.0") ? QByteArray("127.0.0.1") : address.toLatin1();
        if (inet_pton(AF_INET, host.constData(), &target.sin_addr) != 1)
            return;
        // Captures this; the destructor sets m_stopped and joins before the members go away.
        m_thread = std::thread([this, target] {
            while (!m_stopped) {
                const int s = ::socket(AF_INET, SOCK_STREAM, 0);
                if (s >= 0) {
                    ::connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target);
                    ::close(s);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~StopWaker()
    {
        m_stopped = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    StopWaker(const StopWaker&) = delete;
    StopWaker& operator=(const StopWaker&) = delete;

private:
    std::atomic<bool> m_stopped{false};
    std::thread m_thread;
};

void initialiseCivetweb()
{
    static std::once_flag once;
    // mg_init_library runs once per process, however many servers start.
    std::call_once(once, [] { mg_init_library(0); });
}

} // namespace

// What the server keeps of one connection, from its first request to its end.
struct WebServer::Note {
    // Worked out once at the connection's first request from the peer address and X-Forwarded-For.
    QString client;
    // Set only after the owner accepts an upgrade; its presence is what makes onConnectionClosing
    // give back a WebSocket slot.
    std::shared_ptr<WebSocketLink> link;
    bool opened = false; // the owner was told of the link
    // Joins the fragments of one message across the connection's onWebSocketData calls.
    WsMessageAssembler assembler;
};

QByteArray HttpRequest::header(QByteArrayView name) const
{
    // Exact byte match, first match wins, empty when absent; requestOf lower-cases names, so
    // callers pass lower-case names.
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return {};
}

HttpResponse HttpResponse::json(int status, const QJsonObject& object)
{
    return {status,
            QByteArrayLiteral("application/json; charset=utf-8"),
            {},
            QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

HttpResponse HttpResponse::error(int status, const QString& text)
{
    return json(status, {{QStringLiteral("error"), text}});
}

HttpResponder::HttpResponder(std::shared_ptr<detail::ResponderCore> core) : m_core(std::move(core))
{
}

void HttpResponder::answer(HttpResponse response) const
{
    m_core->give(std::move(response));
}

WebSocketLink::WebSocketLink(quint64 id, QString client, std::shared_ptr<detail::Sender> sender,
                             int maxQueued)
    : m_id(id), m_client(std::move(client)), m_sender(std::move(sender)), m_maxQueued(maxQueued)
{
}

// Counts the message before queueing it. When the count passes m_maxQueued the link is closed with
// the policy code instead; with a limit of 100, the 101st unwritten message closes it. writeQueued
// lowers the count as frames go out.
void WebSocketLink::send(const QByteArray& text)
{
    bool overflow = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_closing)
            return;
        overflow = ++m_queued > m_maxQueued;
    }
    if (overflow)
        close(wsclose::kPolicy,
              QByteArrayLiteral("the browser does not keep up with the messages"));
    else
        m_sender->push(shared_from_this(), MG_WEBSOCKET_OPCODE_TEXT, text);
}

// Pings count toward the queue but never trigger the overflow close.
void WebSocketLink::ping()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_closing)
            return;
        ++m_queued;
    }
    m_sender->push(shared_from_this(), MG_WEBSOCKET_OPCODE_PING, {});
}

// Only the first close counts: later send and ping calls are dropped, and the payload is kept so
// the close job, queued behind earlier frames, writes this code and reason.
void WebSocketLink::close(int code, const QByteArray& reason)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_closing)
            return;
        m_closing = true;
        m_closePayload = closeFramePayload({code, reason});
    }
    m_sender->push(shared_from_this(), MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE, {});
}

bool WebSocketLink::isClosing() const
{
    const std::lock_guard lock(m_mutex);
    return m_closing;
}

void WebSocketLink::attach(mg_connection* connection)
{
    const std::lock_guard lock(m_mutex);
    m_connection = connection;
}

void WebSocketLink::detach()
{
    const std::lock_guard lock(m_mutex);
    m_connection = nullptr;
}

void WebSocketLink::writeCloseNow()
{
    const std::lock_guard lock(m_mutex);
    writeCloseLocked();
}

// Caller holds m_mutex. Writes the close frame at most once and only while a connection is
// attached; the Sender's close job and onWebSocketData both lead here.
void WebSocketLink::writeCloseLocked()
{
    if (!m_connection || !m_closing || m_closeSent)
        return;
    m_closeSent = true;
    mg_websocket_write(m_connection, MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE,
                       m_closePayload.constData(), size_t(m_closePayload.size()));
}

// Runs on the Sender thread. The close job writes the stored payload, not its own empty one; other
// frames lower the count even when they are not written, after detach or after the close frame.
void WebSocketLink::writeQueued(int opcode, const QByteArray& payload)
{
    const std::lock_guard lock(m_mutex);
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) {
        writeCloseLocked();
        return;
    }
    --m_queued;
    if (m_connection && !m_closeSent)
        mg_websocket_write(m_connection, opcode, payload.constData(), size_t(payload.size()));
}

WebServer::WebServer(WebHandler& handler, QObject* parent) : QObject(parent), m_handler(handler) {}

WebServer::~WebServer()
{
    stop();
}

// Returns an empty string on success, otherwise the reason; a second start while running is
// refused.
QString WebServer::start(const WebServerOptions& options)
{
    if (m_context)
        return QStringLiteral("the web server already runs");
    initialiseCivetweb();
    m_options = options;
    // Keeps two workers free of WebSockets, since civetweb holds a worker thread for each open
    // one; 8 workers allow at most 6 WebSockets.
    m_options.maxWebSockets = std::clamp(options.maxWebSockets, 0, options.workerThreads - 2);
    m_gate = std::make_shared<detail::Gate>();
    m_sender = std::make_shared<detail::Sender>();

    const QByteArray ports =
        QStringLiteral("%1:%2").arg(options.address).arg(options.port).toLatin1();
    const QByteArray threads = QByteArray::number(options.workerThreads);
    const QByteArray requestTimeout = QByteArray::number(options.idleTimeoutMs);
    const QByteArray socketTimeout = QByteArray::number(options.webSocketIdleMs);
    const QByteArray headerBytes = QByteArray::number(options.maxHeaderBytes);
    // Keep-alive is off to match the Connection: close that send() writes; the empty
    // access-control settings leave CORS headers out.
    const char* settings[] = {"listening_ports",
                              ports.constData(),
                              "num_threads",
                              threads.constData(),
                              "request_timeout_ms",
                              requestTimeout.constData(),
                              "websocket_timeout_ms",
                              socketTimeout.constData(),
                              "max_request_size",
                              headerBytes.constData(),
                              "enable_keep_alive",
                              "no",
                              "enable_directory_listing",
                              "no",
                              "access_control_allow_origin",
                              "",
                              "access_control_allow_methods",
                              "",
                              "access_control_allow_headers",
                              "",
                              nullptr};
    mg_callbacks callbacks{};
    callbacks.begin_request = beginRequest;
    callbacks.init_connection = initConnection;
    // connection_close, not connection_closed: the latter no longer sees
    // the connection's own data.
    callbacks.connection_close = connectionClosing;
    callbacks.http_error = httpError;
    callbacks.log_message = logMessage;
    mg_init_data init{&callbacks, this, settings};
    char errorText[256] = {};
    mg_error_data error{nullptr, errorText, sizeof errorText};
    // On failure m_context stays null, so start() may be called again.
    m_context = mg_start2(&init, &error);
    if (!m_context) {
        m_sender.reset();
        return QStringLiteral("the web server cannot listen on %1: %2")
            .arg(QString::fromLatin1(ports), QString::fromUtf8(errorText));
    }
    // Upgrade requests to /ws go to the WebSocket callbacks; other requests go to onRequest.
    mg_set_request_handler(m_context, "/", handleRequest, nullptr);
    mg_set_websocket_handler(m_context, "/ws", webSocketConnect, webSocketReady, webSocketData,
                             webSocketClose, nullptr);
    return {};
}

// Closes the gate first, so every worker blocked in askOwner returns 503 at once. mg_stop then
// waits for the workers while the StopWaker pokes the listener. The Sender stops last, once
// civetweb's workers are done.
void WebServer::stop()
{
    if (!m_context)
        return;
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->closing = true;
    }
    m_gate->answered.notify_all();
    {
        // port() is read before mg_stop, while m_context still answers.
        const StopWaker waker(m_options.address, port());
        mg_stop(m_context);
    }
    m_context = nullptr;
    m_sender->stop();
}

int WebServer::port() const
{
    if (!m_context)
        return 0;
    mg_server_port ports[4] = {};
    // Only the first of up to four listening ports is reported; 0 when there is none.
    return mg_get_server_ports(m_context, 4, ports) > 0 ? ports[0].port : 0;
}

int WebServer::openWebSockets() const
{
    const std::lock_guard lock(m_countsMutex);
    return m_webSockets;
}

// Header names are lower-cased here so HttpRequest::header can match exactly. The client comes
// from the connection's Note when there is one, so all requests on a connection agree.
HttpRequest WebServer::requestOf(const mg_connection* connection) const
{
    const mg_request_info* info = mg_get_request_info(connection);
    HttpRequest request;
    request.method = QByteArray(info->request_method);
    request.path = QString::fromUtf8(info->local_uri ? info->local_uri : "");
    request.query = QString::fromUtf8(info->query_string ? info->query_string : "");
    for (int i = 0; i < info->num_headers; ++i)
        request.headers.append({QByteArray(info->http_headers[i].name).toLower(),
                                QByteArray(info->http_headers[i].value)});
    request.peer = QString::fromLatin1(info->remote_addr);
    const auto* note = static_cast<const Note*>(mg_get_user_connection_data(connection));
    request.client = note ? note->client
                          : clientAddress(request.peer, request.header("x-forwarded-for"),
                                          m_options.trustedProxy);
    return request;
}

void WebServer::send(mg_connection* connection, const HttpResponse& response) const
{
    // The head is built here: everyResponse headers come before the response's own, and
    // Content-Length is written even for an empty body.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      mg_get_response_code_text(connection, response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : m_options.everyResponse)
        head += name + ": " + value + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    mg_write(connection, head.constData(), size_t(head.size()));
    if (!response.body.isEmpty())
        mg_write(connection, response.body.constData(), size_t(response.body.size()));
}

// Checks the declared length before reading and again while reading, since a body without a
// declared length passes the first test. With a limit of 1000, such a body is refused once 1001
// bytes have arrived.
std::optional<QByteArray> WebServer::readBody(mg_connection* connection) const
{
    const mg_request_info* info = mg_get_request_info(connection);
    if (info->content_length > m_options.maxBodyBytes)
        return std::nullopt;
    QByteArray body;
    char chunk[4096];
    for (;;) {
        const int got = mg_read(connection, chunk, sizeof chunk);
        if (got <= 0)
            return body;
        body.append(chunk, got);
        if (body.size() > m_options.maxBodyBytes)
            return std::nullopt;
    }
}

// Runs on a civetweb worker. It queues ask onto the object's thread with a fresh ResponderCore,
// then blocks until an answer, stop() or answerTimeoutMs.
HttpResponse WebServer::askOwner(std::function<void(HttpResponder)> ask)
{
    auto pending = std::make_shared<detail::PendingAnswer>();
    {
        const std::lock_guard lock(m_gate->mutex);
        if (m_gate->closing)
            return HttpResponse::error(503, QStringLiteral("the service is stopping"));
    }
    auto core = std::make_shared<detail::ResponderCore>();
    core->gate = m_gate;
    core->pending = pending;
    // The core lives only in this lambda and the responders made from it, so when the handler lets
    // them all go unanswered, ResponderCore's destructor fills the answer.
    QMetaObject::invokeMethod(
        this, [ask = std::move(ask), core = std::move(core)] { ask(HttpResponder(core)); },
        Qt::QueuedConnection);
    std::unique_lock lock(m_gate->mutex);
    m_gate->answered.wait_for(lock, std::chrono::milliseconds(m_options.answerTimeoutMs),
                              [&] { return pending->response.has_value() || m_gate->closing; });
    if (pending->response)
        return *pending->response;
    // An answer that comes after the timeout lands in pending, which nothing reads any more.
    return HttpResponse::error(503, m_gate->closing
                                        ? QStringLiteral("the service is stopping")
                                        : QStringLiteral("the service did not answer in time"));
}

// Runs for each request, but the Note exists after the first one, so each connection is counted
// once; onConnectionClosing takes it off again.
int WebServer::onBeginRequest(mg_connection* connection)
{
    if (mg_get_user_connection_data(connection))
        return 0;
    const mg_request_info* info = mg_get_request_info(connection);
    QByteArray forwardedFor;
    for (int i = 0; i < info->num_headers; ++i)
        if (qstricmp(info->http_headers[i].name, "X-Forwarded-For") == 0)
            forwardedFor = info->http_headers[i].value;
    auto* note = new Note;
    note->client =
        clientAddress(QString::fromLatin1(info->remote_addr), forwardedFor, m_options.trustedProxy);
    mg_set_user_connection_data(connection, note);
    int open = 0;
    {
        const std::lock_guard lock(m_countsMutex);
        open = ++m_connectionsOf[note->client];
    }
    // Over the limit the Note stays, so closing still lowers the count; with a limit of 4, a
    // client's fifth open connection gets 429, and the non-zero return tells civetweb the request
    // is handled.
    if (open <= m_options.maxConnectionsPerClient)
        return 0;
    send(connection, HttpResponse::error(
                         429, QStringLiteral("too many connections from %1").arg(note->client)));
    return 429;
}

int WebServer::onRequest(mg_connection* connection)
{
    HttpRequest request = requestOf(connection);
    const std::optional<QByteArray> body = readBody(connection);
    // A body over the limit is answered 413 without asking the owner.
    if (!body) {
        const HttpResponse tooLarge = HttpResponse::error(
            413,
            QStringLiteral("a request may carry at most %1 bytes").arg(m_options.maxBodyBytes));
        send(connection, tooLarge);
        return tooLarge.status;
    }
    request.body = *body;
    // The request is copied into the lambda; this worker blocks here until the owner answers.
    const HttpResponse response = askOwner(
        [this, request](HttpResponder responder) { m_handler.request(request, responder); });
    send(connection, response);
    return response.status;
}

// Returns 0 to accept the upgrade and 1 to refuse it. The slot is taken under the lock before
// asking the owner, so two upgrades cannot both take the last one; a refusal gives it back.
int WebServer::onWebSocketConnect(const mg_connection* connection)
{
    auto* note = static_cast<Note*>(mg_get_user_connection_data(connection));
    // civetweb hands this callback a const connection; the cast lets a refusal be written on it.
    auto* writable = const_cast<mg_connection*>(connection);
    if (!note)
        return 1;
    bool full = false;
    {
        const std::lock_guard lock(m_countsMutex);
        full = m_webSockets >= m_options.maxWebSockets;
        if (!full)
            ++m_webSockets;
    }
    if (full) {
        send(writable, HttpResponse::error(503, QStringLiteral("too many pages are open")));
        return 1;
    }
    const HttpRequest request = requestOf(connection);
    const HttpResponse answer = askOwner([this, request](HttpResponder responder) {
        const std::optional<HttpResponse> refusal = m_handler.webSocketAsked(request);
        responder.answer(refusal ? *refusal : HttpResponse{kAccepted, {}, {}, {}});
    });
    if (answer.status != kAccepted) {
        {
            const std::lock_guard lock(m_countsMutex);
            --m_webSockets;
        }
        send(writable, answer);
        return 1;
    }
    quint64 id = 0;
    {
        const std::lock_guard lock(m_countsMutex);
        id = ++m_lastLinkId;
    }
    // From here onConnectionClosing gives the slot back; the owner hears of the link only in
    // onWebSocketReady.
    note->link =
        std::make_shared<WebSocketLink>(id, note->client, m_sender, m_options.maxQueuedMessages);
    return 0;
}

void WebServer::onWebSocketReady(mg_connection* connection)
{
    auto* note = static_cast<Note*>(mg_get_user_connection_data(connection));
    if (!note || !note->link)
        return;
    // Frames can be written only from now on; opened records that webSocketClosed must follow.
    note->link->attach(connection);
    note->opened = true;
    QMetaObject::invokeMethod(
        this, [this, link = note->link] { m_handler.webSocketOpened(link); }, Qt::QueuedConnection);
}

// Returning 1 keeps the connection and 0 ends it. Once the link is closing, incoming data only
// gets the close frame written.
int WebServer::onWebSocketData(mg_connection* connection, int bits, const char* data, size_t size)
{
    auto* note = static_cast<Note*>(mg_get_user_connection_data(connection));
    if (!note || !note->link)
        return 0;
    const std::shared_ptr<WebSocketLink>& link = note->link;
    if (link->isClosing()) {
        link->writeCloseNow();
        return 0;
    }
    const WsMessageAssembler::Step step =
        note->assembler.take(bits, QByteArrayView(data, qsizetype(size)));
    switch (step.kind) {
    case WsMessageAssembler::Step::More:
        return 1;
    case WsMessageAssembler::Step::Message:
        // The message is copied into the lambda, so the handler reads it after civetweb's buffer
        // is gone.
        QMetaObject::invokeMethod(
            this, [this, link, text = step.message] { m_handler.webSocketMessage(link, text); },
            Qt::QueuedConnection);
        return 1;
    case WsMessageAssembler::Step::Close:
        break;
    }
    // A Close step is answered at once on this thread rather than queued behind the Sender's
    // frames.
    link->close(step.close.code, step.close.reason);
    link->writeCloseNow();
    return 0;
}

void WebServer::onWebSocketClose(const mg_connection* connection)
{
    auto* note = static_cast<Note*>(mg_get_user_connection_data(connection));
    // Detaching keeps frames still queued from being written to a connection civetweb is ending.
    if (note && note->link)
        note->link->detach();
}

// Clears the user data first, so later callbacks on this connection find no Note. A client whose
// count reaches zero is removed from the map, and webSocketClosed follows only a webSocketOpened.
void WebServer::onConnectionClosing(const mg_connection* connection)
{
    auto* note = static_cast<Note*>(mg_get_user_connection_data(connection));
    if (!note)
        return;
    mg_set_user_connection_data(connection, nullptr);
    {
        const std::lock_guard lock(m_countsMutex);
        if (--m_connectionsOf[note->client] <= 0)
            m_connectionsOf.remove(note->client);
        if (note->link)
            --m_webSockets;
    }
    if (note->link)
        note->link->detach();
    if (note->opened)
        QMetaObject::invokeMethod(
            this, [this, link = note->link] { m_handler.webSocketClosed(link); },
            Qt::QueuedConnection);
    // The link lives on while the handler or a queued job still holds it.
    delete note;
}

int WebServer::onHttpError(mg_connection* connection, int status, const char* message)
{
    send(connection, HttpResponse::error(status, QString::fromUtf8(message)));
    // Returning 0 tells civetweb the error was answered, so it sends no page of its own.
    return 0;
}

void WebServer::onLog(const char* message)
{
    // Called on civetweb's threads; the signal is emitted on the object's thread.
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromUtf8(message).trimmed()] { emit logged(text); },
        Qt::QueuedConnection);
}

} // namespace campus
