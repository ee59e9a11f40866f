/*
 * Serves the campus service's web pages, JSON API, metrics text and a WebSocket, and answers the
 * console's device commands. A request passes the Host check in request(), then route() sends it
 * by path to a handler. API handlers first turn the bearer token into a Caller through the device
 * registry, then ask allowed() for each endpoint and room. Reads of the history go through
 * readStore() and answer later from the store's callback; room actions answer through RoomControl
 * callbacks built by answerOf(). WebSocket links wait in m_sockets until a hello with a valid
 * token, then receive room updates and events for the rooms their device may see, kept alive by
 * pings. start() must run before requests arrive; stop() ends the ping loop and closes every link.
 */
#include "campus/web/campusweb.h"

#include "campus/historystore.h"
#include "campus/service/campusservice.h"
#include "campus/web/roomcontrol.h"
#include "campus/web/wsmessages.h"
#include "platform/clock.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

// The pages are resources of a static library: named once so that they link.
static void initialisePages()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in this free function,
    // which the constructor calls.
    Q_INIT_RESOURCE(pages);
}

namespace campus
{

namespace
{

// serveFile() appends the request path to this root, so "/index.html" is read from
// ":/campusweb/index.html".
const QString kResourceRoot = QStringLiteral(":/campusweb");

// start() hands these to the server as headers for every response. The policy lets pages load only
// this server's own resources and forbids framing them, and nosniff keeps browsers to the type
// contentTypeOf() gives.
HeaderList securityHeaders()
{
    return {{"Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'"},
            {"X-Content-Type-Options", "nosniff"}};
}

// Chooses the type by the path's ending. The table is walked in order and the first suffix that
// matches wins, so "/assets/app.js" gives the JavaScript type. An ending not in the table gives
// "application/octet-stream".
QByteArray contentTypeOf(const QString& path)
{
    static const QList<QPair<QString, QByteArray>> types = {
        {QStringLiteral(".html"), "text/html; charset=utf-8"},
        {QStringLiteral(".js"), "text/javascript; charset=utf-8"},
        {QStringLiteral(".css"), "text/css; charset=utf-8"},
        {QStringLiteral(".svg"), "image/svg+xml"},
        {QStringLiteral(".png"), "image/png"},
        {QStringLiteral(".ico"), "image/x-icon"},
        {QStringLiteral(".json"), "application/json; charset=utf-8"},
        {QStringLiteral(".woff2"), "font/woff2"},
    };
    for (const auto& [suffix, type] : types)
        if (path.endsWith(suffix))
            return type;
    return "application/octet-stream";
}

// Serialises without whitespace. Used for WebSocket messages and for the replies of control().
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An IPv4 address for a host of Listen=: itself, or the first its name resolves to.
QString addressOf(const QString& host, QString* error)
{
    if (isIpv4Address(host))
        return host;
    // A blocking name lookup. IPv6 results are skipped and the first IPv4 result wins. If there is
    // none, the error is filled in and the empty result makes start() fail.
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    *error = QStringLiteral("[Web] Listen=%1: the name gives no IPv4 address (%2)")
                 .arg(host, info.errorString());
    return {};
}

// The Listen host, localhost, 127.0.0.1 and the machine's names; listening
// on every address, the machine's addresses too.
QStringList defaultHosts(const QString& listenHost, const QString& address)
{
    QStringList hosts = {listenHost.toLower(), address, QStringLiteral("localhost"),
                         QStringLiteral("127.0.0.1")};
    // Adds the machine's short name and, when a domain is known, its name.domain form, both
    // lowercased. With no name, neither is added.
    const QString name = QHostInfo::localHostName().toLower();
    if (!name.isEmpty()) {
        hosts << name;
        if (const QString domain = QHostInfo::localDomainName().toLower(); !domain.isEmpty())
            hosts << name + QLatin1Char('.') + domain;
    }
    // Only a server listening on every address can be reached through any interface, so only then
    // are all of the machine's IPv4 addresses accepted as Host values.
    if (address == QLatin1String("0.0.0.0"))
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                hosts << a.toString();
    hosts.removeDuplicates();
    return hosts;
}

// Parses a decimal int and keeps it only when it lies in [least, most], both included. With least
// 1, "0" gives none and "7" gives 7; text that is not a number gives none.
std::optional<int> wholeNumber(const QString& text, int least, int most)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < least || n > most)
        return std::nullopt;
    return n;
}

// Gives the audit text for a room control answer: "sent", "in-use: …" or "failed: …". Failed
// breaks out to the final return, and so does any value the switch does not name.
QString answerResult(const RoomControl::Answer& answer)
{
    switch (answer.result) {
    case RoomControl::Answer::Sent:
        return QStringLiteral("sent");
    case RoomControl::Answer::InUse:
        return QStringLiteral("in-use: ") + answer.text;
    case RoomControl::Answer::Failed:
        break;
    }
    return QStringLiteral("failed: ") + answer.text;
}

} // namespace

// The device a request comes from, and the client's address.
struct CampusWeb::Caller {
    // A copy of the device the registry returned for the token. Handlers read its role, rooms,
    // name and Id from it.
    Device device;
    QString client;
};

// The answer to one request: no-store for the API and the metrics.
class CampusWeb::Reply
{
public:
    // noStore is set by request() for /api/ paths and /metrics. Handlers capture a Reply by value,
    // so a store or room-control callback can still answer after the handler returns.
    Reply(HttpResponder responder, bool noStore)
        : m_responder(std::move(responder)), m_noStore(noStore)
    {
    }
    // Every answer passes through here, so the no-store header is added in one place, just before
    // the responder sends it.
    void operator()(HttpResponse response) const
    {
        if (m_noStore)
            response.headers.emplaceBack("Cache-Control", "no-store");
        m_responder.answer(std::move(response));
    }
    void json(int status, const QJsonObject& object) const
    {
        (*this)(HttpResponse::json(status, object));
    }
    void error(int status, const QString& text) const
    {
        (*this)(HttpResponse::error(status, text));
    }
    // The plain success answer, {"ok":true} with status 200.
    void ok() const { json(200, {{QStringLiteral("ok"), true}}); }

private:
    HttpResponder m_responder;
    bool m_noStore;
};

// m_server is given this object to call back. The registry reads its file from the folder, and the
// pairing codes and the back-off take their times from the clock. If loading the devices fails,
// the message is emitted through a queued call, so it fires after construction, once something can
// be connected to logged.
CampusWeb::CampusWeb(CampusService& service, QString folder, platform::Clock& clock,
                     QObject* parent)
    : QObject(parent), m_service(service), m_folder(std::move(folder)), m_clock(clock),
      m_server(*this), m_devices(m_folder), m_codes(clock), m_backoff(clock)
{
    initialisePages();
    connect(&m_server, &WebServer::logged, this, &CampusWeb::logged);
    connect(&m_service, &CampusService::checked, this,
            [this](const QString& roomId, const CheckRecord& check) {
                // Each check is kept in m_checks, which metrics() copies into its store read, and
                // is then offered to the WebSockets watching that room.
                m_checks.add(check);
                roomChecked(roomId);
            });
    connect(&m_service, &CampusService::eventWritten, this, &CampusWeb::eventChanged);
    if (const QString why = m_devices.load(); !why.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, why] { emit logged(why); }, Qt::QueuedConnection);
}

// Closes the open WebSockets with the going-away code and stops the server before the members are
// destroyed.
CampusWeb::~CampusWeb()
{
    stop();
}

// Keeps the settings first, because pair(), metrics() and pairingUrl() read m_web later; it is
// kept even when starting fails. A non-empty Hosts= replaces the default host list entirely.
// Returns an empty string on success, otherwise the reason from the name lookup or the server.
QString CampusWeb::start(const WebSettings& web)
{
    m_web = web;
    QString error;
    const QString address = addressOf(web.listenHost, &error);
    if (address.isEmpty())
        return error;
    m_hosts = web.hosts.isEmpty() ? defaultHosts(web.listenHost, address) : web.hosts;
    WebServerOptions options;
    options.address = address;
    options.port = web.port;
    options.trustedProxy = web.trustedProxy;
    options.everyResponse = securityHeaders();
    if (const QString why = m_server.start(options); !why.isEmpty())
        return why;
    // Starts the repeating ping loop. The new generation it takes stops any loop left from an
    // earlier start.
    pingSockets();
    return {};
}

void CampusWeb::stop()
{
    // Raising the generation makes the pending ping callback find a stale number and do nothing,
    // which ends the loop.
    ++m_pingGeneration;
    for (const Socket& s : std::as_const(m_sockets))
        s.link->close(wsclose::kGoingAway, QByteArrayLiteral("the service stops"));
    m_sockets.clear();
    m_server.stop();
}

// --- requests -----------------------------------------------------------------------------

void CampusWeb::request(const HttpRequest& request, HttpResponder responder)
{
    // The /api/ paths and /metrics are answered no-store; pages and assets are not. A Host header
    // that is not in m_hosts is answered 421, and nothing is routed.
    const bool dynamic = request.path.startsWith(QLatin1String("/api/")) ||
                         request.path == QLatin1String("/metrics");
    const Reply reply(std::move(responder), dynamic);
    if (!isHostAllowed(request.header("host"), m_hosts)) {
        reply.error(421, QStringLiteral("this server does not answer for the host \"%1\"")
                             .arg(QString::fromLatin1(request.header("host"))));
        return;
    }
    route(request, reply);
}

namespace
{

// The method a path takes; another is answered 405.
bool takes(const HttpRequest& request, const char* method,
           const std::function<void(HttpResponse)>& reply)
{
    // The method must match exactly. Any other method gets 405 with an Allow header naming the one
    // that is taken. The boolean tells the route whether to call its handler.
    if (request.method == method)
        return true;
    HttpResponse refusal = HttpResponse::error(
        405, QStringLiteral("%1 takes %2 only").arg(request.path, QLatin1String(method)));
    refusal.headers.emplaceBack("Allow", method);
    reply(refusal);
    return false;
}

// Only a JSON object is accepted. An empty body, an array or invalid JSON is answered 400 here, so
// the caller simply returns when it gets none.
std::optional<QJsonObject> jsonBody(const HttpRequest& request,
                                    const std::function<void(HttpResponse)>& reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (document.isObject())
        return document.object();
    reply(HttpResponse::error(400, QStringLiteral("the request's body is not a JSON object")));
    return std::nullopt;
}

} // namespace

// The order matters. /api/pair and /metrics are matched before the /api/ prefix, because pairing
// needs no token and metrics has its own loopback rule. Every other /api/ path needs a valid token
// before routeApi(). A plain request for /ws gets 400, and any other path is a static file taken
// by GET only.
void CampusWeb::route(const HttpRequest& request, const Reply& reply)
{
    const QString& path = request.path;
    if (path == QLatin1String("/api/pair")) {
        if (takes(request, "POST", reply))
            pair(request, reply);
        return;
    }
    if (path == QLatin1String("/metrics")) {
        if (takes(request, "GET", reply))
            metrics(request, reply);
        return;
    }
    if (path.startsWith(QLatin1String("/api/"))) {
        if (const auto who = caller(request, reply))
            routeApi(request, path.mid(5).split(QLatin1Char('/')), *who, reply);
        return;
    }
    if (path == QLatin1String("/ws")) {
        reply.error(400, QStringLiteral("/ws is a WebSocket (Upgrade: websocket)"));
        return;
    }
    if (takes(request, "GET", reply))
        serveFile(request, reply);
}

// Dispatches on the number of parts and the fixed words. The middle part is the room, event or
// device Id, passed on unchecked; each handler checks it itself. For example, DELETE
// /api/devices/7 reaches revokeDevice() with "7".
void CampusWeb::routeApi(const HttpRequest& request, const QStringList& parts, const Caller& caller,
                         const Reply& reply)
{
    const QString first = parts.value(0);
    const QString second = parts.value(1);
    const QString third = parts.value(2);
    const qsizetype n = parts.size();
    if (n == 1 && first == QLatin1String("me")) {
        if (takes(request, "GET", reply))
            me(caller, reply);
    } else if (n == 1 && first == QLatin1String("rooms")) {
        if (takes(request, "GET", reply))
            rooms(caller, reply);
    } else if (n == 1 && first == QLatin1String("events")) {
        if (takes(request, "GET", reply))
            events(request, caller, reply);
    } else if (n == 3 && first == QLatin1String("rooms") && third == QLatin1String("history")) {
        if (takes(request, "GET", reply))
            history(request, caller, second, reply);
    } else if (n == 3 && first == QLatin1String("rooms") && third == QLatin1String("buttons")) {
        if (takes(request, "GET", reply))
            buttons(caller, second, reply);
    } else if (n == 3 && first == QLatin1String("rooms") && third == QLatin1String("press")) {
        if (takes(request, "POST", reply))
            press(request, caller, second, reply);
    } else if (n == 3 && first == QLatin1String("rooms") && third == QLatin1String("level")) {
        if (takes(request, "POST", reply))
            level(request, caller, second, reply);
    } else if (n == 3 && first == QLatin1String("events") && third == QLatin1String("ack")) {
        if (takes(request, "POST", reply))
            acknowledge(caller, second, reply);
    } else if (n == 1 && first == QLatin1String("actions")) {
        if (takes(request, "POST", reply))
            actions(request, caller, reply);
    } else if (n == 1 && first == QLatin1String("pairing")) {
        if (takes(request, "POST", reply))
            issueCode(request, caller, reply);
    } else if (n == 1 && first == QLatin1String("devices")) {
        if (takes(request, "GET", reply))
            listDevices(caller, reply);
    } else if (n == 2 && first == QLatin1String("devices")) {
        if (takes(request, "DELETE", reply))
            revokeDevice(caller, second, reply);
    } else {
        reply.error(404, QStringLiteral("there is no %1").arg(request.path));
    }
}

// Expects "Bearer <token>", with the scheme matched in any case and the token taken as everything
// after the first space, trimmed. A missing or malformed header, an unknown token and an expired
// token each get 401 with "WWW-Authenticate: Bearer" and their own message. The registry judges
// the token against the service's current UTC time.
std::optional<CampusWeb::Caller> CampusWeb::caller(const HttpRequest& request, const Reply& reply)
{
    const QString authorization = QString::fromLatin1(request.header("authorization")).trimmed();
    const QString token = authorization.section(QLatin1Char(' '), 1).trimmed();
    const auto refuse = [&reply](const QString& why) {
        HttpResponse refusal = HttpResponse::error(401, why);
        refusal.headers.emplaceBack("WWW-Authenticate", "Bearer");
        reply(refusal);
        return std::nullopt;
    };
    if (!authorization.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive) ||
        !isTokenText(token))
        return refuse(QStringLiteral("this device is not paired: pair it with a code first"));
    const DeviceRegistry::Lookup lookup = m_devices.use(token, m_service.nowUtc());
    switch (lookup.state) {
    case DeviceRegistry::TokenState::Valid:
        return Caller{lookup.device, request.client};
    case DeviceRegistry::TokenState::Expired:
        return refuse(QStringLiteral("this device's pairing has ended: pair it again"));
    case DeviceRegistry::TokenState::Unknown:
        break;
    }
    return refuse(QStringLiteral("this device is not paired or was revoked"));
}

// authorise() decides from the device's grant, the endpoint and the room, where an empty room asks
// about the endpoint alone. A refusal carries its own status and reason. It is audited only when
// an action is named, so read-only endpoints, which pass an empty action, leave no audit record.
bool CampusWeb::allowed(const Caller& caller, Endpoint endpoint, const QString& roomId,
                        const QString& action, const Reply& reply)
{
    const AccessDecision decision = authorise(caller.device.grant(), endpoint, roomId);
    if (decision.allowed)
        return true;
    if (!action.isEmpty())
        audit(&caller.device, roomId, action, QStringLiteral("refused: ") + decision.reason);
    reply.error(decision.status, decision.reason);
    return false;
}

// A linear search of the service's current rooms for an exact Id match.
bool CampusWeb::isRoom(const QString& roomId) const
{
    const QList<console::rooms::Room>& rooms = m_service.rooms();
    return std::any_of(rooms.cbegin(), rooms.cend(),
                       [&roomId](const console::rooms::Room& r) { return r.id == roomId; });
}

// Only index.html, room.html and single files directly under assets/ are served. Their names must
// start with a letter, digit, "_" or "-" and contain no further slash, so "/assets/../x" fails the
// pattern. The file is opened only after the pattern matches. A miss and an unreadable file both
// give 404, and served files are no-cache so browsers revalidate them.
void CampusWeb::serveFile(const HttpRequest& request, const Reply& reply)
{
    static const QRegularExpression servable(
        QStringLiteral("^/(index\\.html|room\\.html|assets/[A-Za-z0-9_-][A-Za-z0-9._-]*)$"));
    const QString path =
        request.path == QLatin1String("/") ? QStringLiteral("/index.html") : request.path;
    QFile file(kResourceRoot + path);
    if (!servable.match(path).hasMatch() || !file.open(QIODevice::ReadOnly)) {
        reply.error(404, QStringLiteral("there is no %1").arg(request.path));
        return;
    }
    reply({200, contentTypeOf(path), {{"Cache-Control", "no-cache"}}, file.readAll()});
}

// --- public endpoints ---------------------------------------------------------------------

void CampusWeb::pair(const HttpRequest& request, const Reply& reply)
{
    // Without a trusted proxy, a loopback client is exempt from the back-off. The wait is rounded
    // up to whole seconds, so 1001 ms becomes 2 s and 1000 ms becomes 1 s; Retry-After carries the
    // same number.
    const QString client = request.client;
    // Behind a proxy every client comes from the proxy's address: none is exempt then.
    const bool exempt = m_web.trustedProxy.isEmpty() && isLoopbackAddress(client);
    if (const qint64 wait = exempt ? 0 : m_backoff.waitMs(client); wait > 0) {
        const qint64 seconds = (wait + 999) / 1000;
        HttpResponse refusal = HttpResponse::error(
            429, QStringLiteral("too many wrong codes: try again in %1 s").arg(seconds));
        refusal.headers.emplaceBack("Retry-After", QByteArray::number(seconds));
        reply(refusal);
        return;
    }
    const auto body = jsonBody(request, reply);
    if (!body)
        return;
    const QString code = body->value(QLatin1String("code")).toString();
    // A wrong or expired code counts against the client in the back-off unless it is exempt, and
    // is audited with no device and answered 403. A missing "code" field is redeemed as an empty
    // string.
    const std::optional<Grant> grant = m_codes.redeem(code);
    if (!grant) {
        if (!exempt)
            m_backoff.failed(client);
        audit(nullptr, {}, QStringLiteral("pair"),
              QStringLiteral("refused: a wrong or expired code from %1").arg(client));
        reply.error(403, QStringLiteral("the code is wrong or has expired"));
        return;
    }
    QString name = body->value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("device");
    QString error;
    // Operator devices are paired for [Web] OperatorDays=. Other roles are passed 0 days.
    const int days = grant->role == Role::Operator ? m_web.operatorDays : 0;
    const auto paired =
        m_devices.pair(name, grant->role, grant->rooms, m_service.nowUtc(), days, &error);
    if (!paired) {
        emit logged(error);
        reply.error(500, error);
        return;
    }
    m_backoff.succeeded(client);
    audit(&paired->device, {}, QStringLiteral("pair"),
          QStringLiteral("ok: %1 from %2").arg(paired->device.name, client));
    // On success, the answer carries the new token together with the device's role, rooms and Id.
    reply.json(200, {{QStringLiteral("token"), paired->token},
                     {QStringLiteral("role"), roleName(paired->device.role)},
                     {QStringLiteral("rooms"), paired->device.rooms.toJson()},
                     {QStringLiteral("device"), paired->device.id}});
}

void CampusWeb::metrics(const HttpRequest& request, const Reply& reply)
{
    // A loopback client may read the metrics without a token when no proxy is trusted. Any
    // Authorization header, even from loopback, forces the full token and permission check, so a
    // bad token is refused rather than ignored.
    const bool exempt = m_web.trustedProxy.isEmpty() && isLoopbackAddress(request.client);
    if (!exempt || !request.header("authorization").isEmpty()) {
        const auto who = caller(request, reply);
        if (!who || !allowed(*who, Endpoint::Metrics, {}, {}, reply))
            return;
    }
    // The read function gets copies of the facts and of m_checks, taken now, so it uses nothing of
    // this object when the store runs it. The text type is the Prometheus exposition format 0.0.4.
    readStore(
        reply,
        [facts = facts(), checks = m_checks](HistoryDatabase& db) {
            return QVariant(metricsText(db, facts, checks));
        },
        [reply](const QVariant& text) {
            reply({200, "text/plain; version=0.0.4; charset=utf-8", {}, text.toByteArray()});
        });
}

// --- what a device reads ------------------------------------------------------------------

void CampusWeb::me(const Caller& caller, const Reply& reply)
{
    // Tells a device what it is: its Id, role name, name and rooms.
    if (!allowed(caller, Endpoint::Me, {}, {}, reply))
        return;
    const Device& d = caller.device;
    reply.json(200, {{QStringLiteral("device"), d.id},
                     {QStringLiteral("role"), roleName(d.role)},
                     {QStringLiteral("name"), d.name},
                     {QStringLiteral("rooms"), d.rooms.toJson()}});
}

void CampusWeb::rooms(const Caller& caller, const Reply& reply)
{
    if (!allowed(caller, Endpoint::Rooms, {}, {}, reply))
        return;
    // The listing is limited to the rooms the caller's device was paired for.
    readStore(
        reply,
        [facts = facts(), scope = caller.device.rooms](HistoryDatabase& db) {
            return QVariant(QJsonObject{{QStringLiteral("rooms"), roomsJson(db, facts, scope)}});
        },
        [reply](const QVariant& rooms) { reply.json(200, rooms.toJsonObject()); });
}

void CampusWeb::events(const HttpRequest& request, const Caller& caller, const Reply& reply)
{
    if (!allowed(caller, Endpoint::Events, {}, {}, reply))
        return;
    const QUrlQuery query(request.query);
    // Only "open=1" asks for open events; any other value lists all of them. days= is optional and
    // defaults to kDefaultHistoryDays. Given, it must be a whole number from 1 to kMaxHistoryDays,
    // so "days=0" or "days=x" gets 400.
    const bool openOnly = query.queryItemValue(QStringLiteral("open")) == QLatin1String("1");
    const auto days =
        query.hasQueryItem(QStringLiteral("days"))
            ? wholeNumber(query.queryItemValue(QStringLiteral("days")), 1, kMaxHistoryDays)
            : std::optional(kDefaultHistoryDays);
    if (!days) {
        reply.error(400,
                    QStringLiteral("days= is a whole number from 1 to %1").arg(kMaxHistoryDays));
        return;
    }
    // Open events however old; the others of the last days.
    const QDateTime since = openOnly ? QDateTime() : m_service.nowUtc().addDays(-*days);
    readStore(
        reply,
        [facts = facts(), scope = caller.device.rooms, since, openOnly](HistoryDatabase& db) {
            QJsonArray list;
            // Events outside the device's rooms are dropped after the store read, one by one.
            for (const EventRecord& e : db.eventsSince(since, openOnly))
                if (scope.allows(e.roomId))
                    list.append(eventJson(e, facts.nameOf(e.roomId)));
            return QVariant(QJsonObject{{QStringLiteral("events"), list}});
        },
        [reply](const QVariant& events) { reply.json(200, events.toJsonObject()); });
}

void CampusWeb::history(const HttpRequest& request, const Caller& caller, const QString& roomId,
                        const Reply& reply)
{
    // The permission for the room is checked before the room's existence, so a device without the
    // room gets the refusal, not a 404. days= follows the same rules as in events().
    if (!allowed(caller, Endpoint::History, roomId, {}, reply))
        return;
    if (!isRoom(roomId)) {
        reply.error(404, QStringLiteral("there is no room %1").arg(roomId));
        return;
    }
    const QUrlQuery query(request.query);
    const auto days =
        query.hasQueryItem(QStringLiteral("days"))
            ? wholeNumber(query.queryItemValue(QStringLiteral("days")), 1, kMaxHistoryDays)
            : std::optional(kDefaultHistoryDays);
    if (!days) {
        reply.error(400,
                    QStringLiteral("days= is a whole number from 1 to %1").arg(kMaxHistoryDays));
        return;
    }
    const QDateTime since = m_service.nowUtc().addDays(-*days);
    readStore(
        reply,
        [roomId, since](HistoryDatabase& db) {
            QJsonArray checks;
            for (const CheckRecord& c : db.checksSince(roomId, since))
                checks.append(checkJson(c));
            return QVariant(QJsonObject{{QStringLiteral("checks"), checks}});
        },
        [reply](const QVariant& checks) { reply.json(200, checks.toJsonObject()); });
}

// --- what a device does -------------------------------------------------------------------

void CampusWeb::acknowledge(const Caller& caller, const QString& eventId, const Reply& reply)
{
    // Permission is checked twice. First without a room, to see whether the role may acknowledge
    // at all, then with the event's room once the event has been read. An Id that is not a 64-bit
    // number is answered 404 without a store read.
    const QString action = QStringLiteral("ack");
    if (!allowed(caller, Endpoint::Acknowledge, {}, action, reply))
        return;
    bool numeric = false;
    const qint64 id = eventId.toLongLong(&numeric);
    if (!numeric) {
        reply.error(404, QStringLiteral("there is no event %1").arg(eventId));
        return;
    }
    readStore(
        reply,
        [id](HistoryDatabase& db) {
            const std::optional<EventRecord> e = db.event(id);
            // false is a valid QVariant, so a missing event still reaches the done callback and is
            // told apart there by its type. An invalid variant would instead mean the store
            // failed, and readStore() would answer 503.
            return e ? QVariant::fromValue(*e) : QVariant(false);
        },
        [this, caller, id, action, reply](const QVariant& found) {
            if (found.metaType() != QMetaType::fromType<EventRecord>()) {
                reply.error(404, QStringLiteral("there is no event %1").arg(id));
                return;
            }
            const auto e = found.value<EventRecord>();
            if (!allowed(caller, Endpoint::Acknowledge, e.roomId, action, reply))
                return;
            // An event that is closed or already acknowledged gets 409 and no second
            // acknowledgement. The text the service returns is recorded in the audit.
            if (e.closedUtc.isValid() || e.acknowledgedUtc.isValid()) {
                reply.error(409, QStringLiteral("event %1 is not open").arg(id));
                return;
            }
            const QString result = m_service.acknowledge(id, e.roomId, e.kind);
            audit(&caller.device, e.roomId, action, QStringLiteral("ok: ") + result);
            reply.ok();
        });
}

// The action must be spelled exactly as actionName() writes it: actionNamed() ignores case, but
// "Check" fails the comparison. rooms must be a non-empty JSON array, so "*" is refused. Every
// room is checked for existence and permission before any is queued, so one bad room runs nothing.
// The answer is 202 because the work is only queued.
void CampusWeb::actions(const HttpRequest& request, const Caller& caller, const Reply& reply)
{
    if (!allowed(caller, Endpoint::Actions, {}, QStringLiteral("action"), reply))
        return;
    const auto body = jsonBody(request, reply);
    if (!body)
        return;
    const QString name = body->value(QLatin1String("action")).toString();
    const std::optional<ScheduleAction> action = actionNamed(name);
    const QJsonValue list = body->value(QLatin1String("rooms"));
    if (!action || name != actionName(*action)) {
        reply.error(400, QStringLiteral("action is one of check, backup, off, on"));
        return;
    }
    const auto rooms = RoomScope::fromJson(list);
    if (!list.isArray() || !rooms || rooms->rooms.isEmpty()) {
        reply.error(400, QStringLiteral("rooms is a list of room Ids"));
        return;
    }
    const QString what = QStringLiteral("action ") + name;
    for (const QString& roomId : rooms->rooms) {
        if (!isRoom(roomId)) {
            reply.error(400, QStringLiteral("there is no room %1").arg(roomId));
            return;
        }
        if (!allowed(caller, Endpoint::Actions, roomId, what, reply))
            return;
    }
    m_service.runNow(*action, rooms->rooms, QStringLiteral("web: %1").arg(caller.device.name));
    for (const QString& roomId : rooms->rooms)
        audit(&caller.device, roomId, what, QStringLiteral("ok: queued"));
    reply.json(202, {{QStringLiteral("ok"), true}});
}

// Checks in order: permission for the room, then whether the room exists, then whether room
// control is available (503 if not). Returns false once an answer has been sent.
bool CampusWeb::roomControlFor(const Caller& caller, Endpoint endpoint, const QString& roomId,
                               const QString& action, const Reply& reply)
{
    if (!allowed(caller, endpoint, roomId, action, reply))
        return false;
    if (!isRoom(roomId)) {
        reply.error(404, QStringLiteral("there is no room %1").arg(roomId));
        return false;
    }
    if (!m_roomControl) {
        reply.error(503, QStringLiteral("rooms cannot be worked from here"));
        return false;
    }
    return true;
}

// The answer of readLevels() is ignored; the buttons are built once it has come back. The QPointer
// makes a callback that arrives after this object or its room control is gone answer 503 instead
// of using them.
void CampusWeb::buttons(const Caller& caller, const QString& roomId, const Reply& reply)
{
    if (!roomControlFor(caller, Endpoint::Buttons, roomId, {}, reply))
        return;
    // The pages depend on the model, which the room's line tells when it
    // opens; the levels are read there too.
    m_roomControl->readLevels(roomId,
                              [guard = QPointer(this), roomId, reply](const RoomControl::Answer&) {
                                  if (guard && guard->m_roomControl)
                                      reply.json(200, guard->m_roomControl->buttons(roomId));
                                  else
                                      reply.error(503, QStringLiteral("the service is stopping"));
                              });
}

namespace
{

// Sent and InUse are both answered 200 with the answer's JSON. Failed is answered 502, with the
// failure text added under "error".
HttpResponse answerResponse(const RoomControl::Answer& answer)
{
    if (answer.result != RoomControl::Answer::Failed)
        return HttpResponse::json(200, answerJson(answer));
    QJsonObject failed = answerJson(answer);
    failed.insert(QStringLiteral("error"), answer.text);
    return HttpResponse::json(502, failed);
}

} // namespace

// The callback holds its own copy of the device and a QPointer to this object. The audit is
// written only while this object exists, but the reply is sent either way.
std::function<void(RoomControl::Answer)> CampusWeb::answerOf(const Caller& caller,
                                                             const QString& roomId,
                                                             const QString& action,
                                                             const Reply& reply)
{
    return [guard = QPointer(this), device = caller.device, roomId, action,
            reply](const RoomControl::Answer& answer) {
        if (guard)
            guard->audit(&device, roomId, action, answerResult(answer));
        reply(answerResponse(answer));
    };
}

void CampusWeb::press(const HttpRequest& request, const Caller& caller, const QString& roomId,
                      const Reply& reply)
{
    if (!roomControlFor(caller, Endpoint::Press, roomId, QStringLiteral("press"), reply))
        return;
    const auto body = jsonBody(request, reply);
    if (!body)
        return;
    // A missing or non-string button field gives an empty text and 400. The audit records the
    // action as "press" followed by the button.
    const QString button = body->value(QLatin1String("button")).toString();
    if (button.isEmpty()) {
        reply.error(400, QStringLiteral("button is the Id of one of the room's buttons"));
        return;
    }
    m_roomControl->press(roomId, button,
                         answerOf(caller, roomId, QStringLiteral("press ") + button, reply));
}

void CampusWeb::level(const HttpRequest& request, const Caller& caller, const QString& roomId,
                      const Reply& reply)
{
    if (!roomControlFor(caller, Endpoint::Level, roomId, QStringLiteral("level"), reply))
        return;
    const auto body = jsonBody(request, reply);
    if (!body)
        return;
    const QString whichText = body->value(QLatin1String("which")).toString();
    const auto which = whichOf(whichText);
    const QJsonValue value = body->value(QLatin1String("level"));
    const double number = value.toDouble(-1);
    if (!which || !value.isDouble() || number != std::floor(number) || number < 0 ||
        number > RoomControl::kLevelMax) {
        reply.error(400, QStringLiteral("which is master or mic, level a whole number from 0 to %1")
                             .arg(RoomControl::kLevelMax));
        return;
    }
    const int level = int(number);
    m_roomControl->level(
        roomId, *which, level,
        answerOf(caller, roomId, QStringLiteral("level %1 %2").arg(whichText).arg(level), reply));
}

// role and rooms come from the body, and rooms may be "*" or a list. Every room named must exist.
// A role that compares above the caller's, or rooms the caller's own rooms do not cover, are
// refused 403 and audited. The request's Host header becomes part of the pairing link.
void CampusWeb::issueCode(const HttpRequest& request, const Caller& caller, const Reply& reply)
{
    const QString action = QStringLiteral("pairing");
    if (!allowed(caller, Endpoint::Pairing, {}, action, reply))
        return;
    const auto body = jsonBody(request, reply);
    if (!body)
        return;
    const auto role = roleNamed(body->value(QLatin1String("role")).toString());
    const auto rooms = RoomScope::fromJson(body->value(QLatin1String("rooms")));
    if (!role || !rooms) {
        reply.error(400, QStringLiteral("role is viewer, operator or technician; rooms is \"*\" or "
                                        "a list of room Ids"));
        return;
    }
    for (const QString& roomId : rooms->rooms)
        if (!isRoom(roomId)) {
            reply.error(400, QStringLiteral("there is no room %1").arg(roomId));
            return;
        }
    if (*role > caller.device.role || !caller.device.rooms.covers(*rooms)) {
        const QString why = QStringLiteral("a device pairs others of its own role and rooms or "
                                           "fewer");
        audit(&caller.device, {}, action, QStringLiteral("refused: ") + why);
        reply.error(403, why);
        return;
    }
    const QJsonObject issued = issue({*role, *rooms}, request.header("host"));
    audit(&caller.device, {}, action, QStringLiteral("ok: a code for a %1").arg(roleName(*role)));
    reply.json(200, issued);
}

// Lists every device in the registry. The list is not limited to the caller's rooms.
void CampusWeb::listDevices(const Caller& caller, const Reply& reply)
{
    if (!allowed(caller, Endpoint::Devices, {}, {}, reply))
        return;
    QJsonArray list;
    for (const Device& d : m_devices.devices())
        list.append(d.toJson());
    reply.json(200, {{QStringLiteral("devices"), list}});
}

// A false result from revoke() is answered 404. A message returned alongside a successful revoke
// is logged, and the revoke still counts as done.
void CampusWeb::revokeDevice(const Caller& caller, const QString& deviceId, const Reply& reply)
{
    const QString action = QStringLiteral("revoke");
    if (!allowed(caller, Endpoint::Revoke, {}, action, reply))
        return;
    QString error;
    if (!revoke(deviceId, &error)) {
        reply.error(404, QStringLiteral("there is no device %1").arg(deviceId));
        return;
    }
    if (!error.isEmpty())
        emit logged(error);
    audit(&caller.device, {}, action, QStringLiteral("ok: device %1").arg(deviceId));
    reply.ok();
}

// --- the pieces -----------------------------------------------------------------------------

void CampusWeb::readStore(const Reply& reply, std::function<QVariant(HistoryDatabase&)> read,
                          std::function<void(const QVariant&)> done)
{
    // With no open store, the answer is 503 at once. The store calls back with this object as
    // context; an invalid answer means the read failed and gets 503, so done only ever sees valid
    // values.
    HistoryStore* store = m_service.store();
    if (!store) {
        reply.error(503, QStringLiteral("the history store is not open"));
        return;
    }
    store->read(this, std::move(read), [reply, done = std::move(done)](const QVariant& answer) {
        if (answer.isValid())
            done(answer);
        else
            reply.error(503, QStringLiteral("the history store cannot be read"));
    });
}

// A snapshot built afresh on every call: each room's Id, name and lamp limit, the backup folder,
// the zone and the current UTC time.
CampusFacts CampusWeb::facts() const
{
    CampusFacts facts;
    for (const console::rooms::Room& room : m_service.rooms())
        facts.rooms.append({room.id, room.name, m_service.lampLimitHours(room.id)});
    facts.backupFolder = m_service.backupFolder();
    facts.zone = m_service.zone();
    facts.nowUtc = m_service.nowUtc();
    return facts;
}

// A null device is written as "-" for both Id and role; this is used for wrong pairing codes and
// for the command line. The log line gives the name, the role in parentheses, the action, the room
// after a space when there is one, and the result. The record is written only when a store is
// open, but the log line is emitted either way.
void CampusWeb::audit(const Device* device, const QString& roomId, const QString& action,
                      const QString& result)
{
    const AuditRecord record{m_service.nowUtc(),
                             device ? device->id : QStringLiteral("-"),
                             device ? roleName(device->role) : QStringLiteral("-"),
                             roomId,
                             action,
                             result};
    emit logged(QStringLiteral("web: %1 (%2) %3%4: %5")
                    .arg(device ? device->name : QStringLiteral("-"), record.role, action,
                         roomId.isEmpty() ? QString() : QLatin1Char(' ') + roomId, result));
    if (HistoryStore* store = m_service.store())
        store->writeAudit(record);
}

QString CampusWeb::pairingUrl(const QByteArray& hostHeader) const
{
    QString host = QString::fromLatin1(hostHeader).trimmed();
    if (host.isEmpty()) {
        QString name = m_web.hosts.value(0, m_web.listenHost);
        if (name == QLatin1String("0.0.0.0"))
            name = QHostInfo::localHostName();
        host = QStringLiteral("%1:%2").arg(name).arg(port());
    }
    return QStringLiteral("http://%1/#pair").arg(host);
}

QJsonObject CampusWeb::issue(const Grant& grant, const QByteArray& hostHeader)
{
    const PairingCodes::Issued issued = m_codes.issue(grant);
    // The code's expiry is on the clock's millisecond scale, so the time left is added to the
    // service's UTC now. For example, 120000 ms left gives an expiry two minutes from now.
    const QDateTime expires = m_service.nowUtc().addMSecs(issued.expiresAtMs - m_clock.now());
    return {{QStringLiteral("code"), issued.code},
            {QStringLiteral("url"), pairingUrl(hostHeader)},
            {QStringLiteral("expires"), isoTimeJson(expires)}};
}

// The registry revokes first. Only on success are the WebSockets already greeted for that device
// closed with the revoked code; links still waiting for a hello have no device and stay open.
bool CampusWeb::revoke(const QString& deviceId, QString* error)
{
    if (!m_devices.revoke(deviceId, error))
        return false;
    for (const Socket& s : std::as_const(m_sockets))
        if (s.device && s.device->id == deviceId)
            s.link->close(wsclose::kRevoked, QByteArrayLiteral("this device was revoked"));
    return true;
}

// Handles "devices", "revoke <id>" and "pair <role> <rooms>". Any other word, or a wrong word
// count, returns none, so the command is left to others. A revoke that returns a message is
// reported as not ok even though the device was revoked.
std::optional<ControlServer::Reply> CampusWeb::control(const QStringList& words)
{
    const QString verb = words.value(0);
    if (verb == QLatin1String("devices") && words.size() == 1) {
        QJsonArray list;
        for (const Device& d : m_devices.devices())
            list.append(d.toJson());
        return ControlServer::Reply{
            true, QString::fromUtf8(compact({{QStringLiteral("devices"), list}}))};
    }
    if (verb == QLatin1String("revoke") && words.size() == 2) {
        QString error;
        if (!revoke(words[1], &error))
            return ControlServer::Reply{false,
                                        QStringLiteral("there is no device %1").arg(words[1])};
        audit(nullptr, {}, QStringLiteral("revoke"),
              QStringLiteral("ok: device %1 from the command line").arg(words[1]));
        return ControlServer::Reply{
            error.isEmpty(), error.isEmpty()
                                 ? QStringLiteral("device %1 revoked").arg(words[1])
                                 : QStringLiteral("device %1 revoked; %2").arg(words[1], error)};
    }
    if (verb != QLatin1String("pair") || words.size() != 3)
        return std::nullopt;
    const auto role = roleNamed(words[1]);
    if (!role)
        return ControlServer::Reply{false, QStringLiteral("the role is viewer, operator or "
                                                          "technician, not %1")
                                               .arg(words[1])};
    // "*" means every room; otherwise a comma list in which empty items are skipped, so
    // "A101,,B203" names two rooms. Each room must exist.
    RoomScope rooms{words[2] == QLatin1String("*"), {}};
    if (!rooms.all)
        for (const QString& id : words[2].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!isRoom(id))
                return ControlServer::Reply{false, QStringLiteral("there is no room %1").arg(id)};
            rooms.rooms << id;
        }
    // Checked after the role and the rooms, so wrong words get their own message even while the
    // web pages are off.
    if (!m_server.isRunning())
        return ControlServer::Reply{false, QStringLiteral("the web pages are off: [Web] Listen= "
                                                          "is not set in Rooms.ini")};
    const QJsonObject issued = issue({*role, rooms}, {});
    audit(nullptr, {}, QStringLiteral("pairing"),
          QStringLiteral("ok: a code for a %1 from the command line").arg(words[1]));
    return ControlServer::Reply{true, QString::fromUtf8(compact(issued))};
}

// --- the WebSocket --------------------------------------------------------------------------

std::optional<HttpResponse> CampusWeb::webSocketAsked(const HttpRequest& request)
{
    // Returning none accepts the WebSocket; a response refuses it as plain HTTP. The Host must be
    // allowed, the path must be /ws, and the Origin header must match the Host by isSameOrigin().
    // A refused Origin is also logged with the client's address.
    const QByteArray host = request.header("host");
    if (!isHostAllowed(host, m_hosts))
        return HttpResponse::error(421, QStringLiteral("this server does not answer for the host "
                                                       "\"%1\"")
                                            .arg(QString::fromLatin1(host)));
    if (request.path != QLatin1String("/ws"))
        return HttpResponse::error(404, QStringLiteral("there is no %1").arg(request.path));
    if (!isSameOrigin(request.header("origin"), host)) {
        emit logged(QStringLiteral("web: a WebSocket from the page of \"%1\" refused (%2)")
                        .arg(QString::fromLatin1(request.header("origin")), request.client));
        return HttpResponse::error(403, QStringLiteral("only this server's own pages may open it"));
    }
    return std::nullopt;
}

// A new link is kept with no device. If it has not greeted when kHelloWaitMs runs out, it is
// closed with the policy code. The timer looks the link up by Id, so a link closed in the meantime
// is simply not found.
void CampusWeb::webSocketOpened(const std::shared_ptr<WebSocketLink>& link)
{
    const quint64 id = link->id();
    m_sockets.insert(id, {link, std::nullopt});
    m_clock.callAfter(kHelloWaitMs, this, [this, id] {
        const auto s = m_sockets.constFind(id);
        if (s != m_sockets.cend() && !s->device)
            s->link->close(wsclose::kPolicy, QByteArrayLiteral("no hello within 10 s"));
    });
}

void CampusWeb::webSocketMessage(const std::shared_ptr<WebSocketLink>& link, const QByteArray& text)
{
    // A message from a link not in the table is ignored.
    const auto s = m_sockets.find(link->id());
    if (s == m_sockets.end())
        return;
    const auto message = decodeClientMessage(text);
    // When decoding gives a WsClose, its reason is logged and the link is closed with that code
    // and reason. A hello on a link that already has a device closes it with the policy code.
    if (const auto* close = std::get_if<WsClose>(&message)) {
        emit logged(QStringLiteral("web: a page of %1 closed: %2")
                        .arg(link->client(), QString::fromUtf8(close->reason)));
        link->close(close->code, close->reason);
        return;
    }
    if (s->device) {
        link->close(wsclose::kPolicy, QByteArrayLiteral("a second hello"));
        return;
    }
    greet(*s, std::get<ClientHello>(message).token);
}

// Only a valid token greets a link: the device is stored and a welcome with its role is sent.
// Expired and unknown tokens both close the link with the revoked code, each with its own reason.
void CampusWeb::greet(Socket& socket, const QString& token)
{
    const DeviceRegistry::Lookup lookup = m_devices.use(token, m_service.nowUtc());
    if (lookup.state != DeviceRegistry::TokenState::Valid) {
        socket.link->close(wsclose::kRevoked,
                           lookup.state == DeviceRegistry::TokenState::Expired
                               ? QByteArrayLiteral("this device's pairing has ended")
                               : QByteArrayLiteral("this device is not paired or was revoked"));
        return;
    }
    socket.device = lookup.device;
    socket.link->send(compact({{QStringLiteral("type"), QStringLiteral("welcome")},
                               {QStringLiteral("role"), roleName(lookup.device.role)}}));
}

void CampusWeb::webSocketClosed(const std::shared_ptr<WebSocketLink>& link)
{
    // Removing the entry also means a pending hello timer for this link finds nothing to close.
    m_sockets.remove(link->id());
}

void CampusWeb::roomChecked(const QString& roomId)
{
    HistoryStore* store = m_service.store();
    // The store read is skipped unless some greeted link's device may see this room.
    const bool watched = std::any_of(m_sockets.cbegin(), m_sockets.cend(), [&](const Socket& s) {
        return s.device && s.device->rooms.allows(roomId);
    });
    if (!store || !watched)
        return;
    store->read(
        this,
        [facts = facts(), roomId](HistoryDatabase& db) {
            // roomsJson() is asked for this one room only. An empty result becomes an invalid
            // variant, and then nothing is pushed.
            const QJsonArray rooms = roomsJson(db, facts, RoomScope{false, {roomId}});
            return rooms.isEmpty() ? QVariant() : QVariant(rooms.first().toObject());
        },
        [this, roomId](const QVariant& room) {
            if (room.isValid())
                push(roomId, compact({{QStringLiteral("type"), QStringLiteral("room")},
                                      {QStringLiteral("room"), room.toJsonObject()}}));
        });
}

void CampusWeb::eventChanged(const EventRecord& event)
{
    // Pushed straight from the record, with no store read; the room's name comes from the current
    // facts.
    const QString roomName = facts().nameOf(event.roomId);
    push(event.roomId, compact({{QStringLiteral("type"), QStringLiteral("event")},
                                {QStringLiteral("event"), eventJson(event, roomName)}}));
}

void CampusWeb::push(const QString& roomId, const QByteArray& message)
{
    const QDateTime now = m_service.nowUtc();
    // Links without a device are still waiting for their hello. Each greeted device is checked
    // again against the registry at the current time; one that is no longer valid is closed and
    // gets no message. The others receive the message only when their rooms allow this one.
    for (Socket& s : m_sockets) {
        if (!s.device)
            continue;
        if (!m_devices.valid(s.device->id, now)) {
            s.link->close(wsclose::kRevoked, QByteArrayLiteral("this device's pairing has ended"));
            continue;
        }
        if (s.device->rooms.allows(roomId))
            s.link->send(message);
    }
}

void CampusWeb::pingSockets()
{
    // Pings every link, then schedules the next round after kPingEveryMs. The callback carries the
    // generation it was scheduled with and stops the loop once stop() or a later start has raised
    // m_pingGeneration.
    for (const Socket& s : std::as_const(m_sockets))
        s.link->ping();
    const quint64 generation = ++m_pingGeneration;
    m_clock.callAfter(kPingEveryMs, this, [this, generation] {
        if (generation == m_pingGeneration)
            pingSockets();
    });
}

} // namespace campus
