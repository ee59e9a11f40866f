// The campus service's web pages: the dashboard and the phone page, the API
// they read and act through, the WebSocket that tells them of every check
// and event, and the metrics. Devices pair with a code a technician asks
// for; every request names its device by token, and every action is written
// to the history's audit table. Lives on the service's thread.
#pragma once

#include "campus/service/controlsocket.h"
#include "campus/settings.h"
#include "campus/web/devices.h"
#include "campus/web/pairing.h"
#include "campus/web/roomcontrol.h"
#include "campus/web/webjson.h"
#include "campus/web/webserver.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace platform
{
class Clock;
}

namespace campus
{

class CampusService;

class CampusWeb : public QObject, private WebHandler
{
    Q_OBJECT
public:
    static constexpr int kHelloWaitMs = 10 * 1000;
    static constexpr int kPingEveryMs = 30 * 1000;
    static constexpr int kDefaultHistoryDays = 30;
    static constexpr int kMaxHistoryDays = 400;

    // `folder` holds Rooms.ini and the device file.
    CampusWeb(CampusService& service, QString folder, platform::Clock& clock,
              QObject* parent = nullptr);
    ~CampusWeb() override;

    // Serves as `web` says (the service's [Web] in the program, a free port
    // in tests); empty when it listens, else why not. The device file is
    // read first; a fault of it is logged and lets no device in.
    QString start(const WebSettings& web);
    // Closes every WebSocket (going away) and stops the server.
    void stop();
    [[nodiscard]] int port() const { return m_server.port(); }
    [[nodiscard]] bool isRunning() const { return m_server.isRunning(); }
    // The names a request's Host may give.
    [[nodiscard]] QStringList hosts() const { return m_hosts; }

    // The rooms' buttons and levels; none: those endpoints answer 503.
    void setRoomControl(RoomControl* control) { m_roomControl = control; }

    // The control socket's requests: "pair ROLE ROOMS" (ROOMS "*" or Ids
    // separated by commas), "devices" and "revoke ID"; nothing for any other.
    [[nodiscard]] std::optional<ControlServer::Reply> control(const QStringList& words);

    [[nodiscard]] DeviceRegistry& devices() { return m_devices; }
    [[nodiscard]] PairingCodes& codes() { return m_codes; }

signals:
    // What the server reports and what it refused, for the journal.
    void logged(const QString& text);

private:
    struct Caller;
    struct Socket {
        std::shared_ptr<WebSocketLink> link;
        std::optional<Device> device; // after its hello
    };
    class Reply;

    // WebHandler
    void request(const HttpRequest& request, HttpResponder responder) override;
    std::optional<HttpResponse> webSocketAsked(const HttpRequest& request) override;
    void webSocketOpened(const std::shared_ptr<WebSocketLink>& link) override;
    void webSocketMessage(const std::shared_ptr<WebSocketLink>& link,
                          const QByteArray& text) override;
    void webSocketClosed(const std::shared_ptr<WebSocketLink>& link) override;

    void route(const HttpRequest& request, const Reply& reply);
    void routeApi(const HttpRequest& request, const QStringList& parts, const Caller& caller,
                  const Reply& reply);
    [[nodiscard]] std::optional<Caller> caller(const HttpRequest& request, const Reply& reply);
    [[nodiscard]] bool allowed(const Caller& caller, Endpoint endpoint, const QString& roomId,
                               const QString& action, const Reply& reply);
    [[nodiscard]] bool isRoom(const QString& roomId) const;

    void serveFile(const HttpRequest& request, const Reply& reply);
    void pair(const HttpRequest& request, const Reply& reply);
    void metrics(const HttpRequest& request, const Reply& reply);
    void me(const Caller& caller, const Reply& reply);
    void rooms(const Caller& caller, const Reply& reply);
    void events(const HttpRequest& request, const Caller& caller, const Reply& reply);
    void history(const HttpRequest& request, const Caller& caller, const QString& roomId,
                 const Reply& reply);
    void acknowledge(const Caller& caller, const QString& eventId, const Reply& reply);
    void actions(const HttpRequest& request, const Caller& caller, const Reply& reply);
    // The room may be worked by the caller and through the room control; else
    // the request is answered (403, 404 or 503).
    [[nodiscard]] bool roomControlFor(const Caller& caller, Endpoint endpoint,
                                      const QString& roomId, const QString& action,
                                      const Reply& reply);
    // Audits what became of a press or a level and answers it.
    [[nodiscard]] std::function<void(RoomControl::Answer)> answerOf(const Caller& caller,
                                                                    const QString& roomId,
                                                                    const QString& action,
                                                                    const Reply& reply);
    void buttons(const Caller& caller, const QString& roomId, const Reply& reply);
    void press(const HttpRequest& request, const Caller& caller, const QString& roomId,
               const Reply& reply);
    void level(const HttpRequest& request, const Caller& caller, const QString& roomId,
               const Reply& reply);
    void issueCode(const HttpRequest& request, const Caller& caller, const Reply& reply);
    void listDevices(const Caller& caller, const Reply& reply);
    void revokeDevice(const Caller& caller, const QString& deviceId, const Reply& reply);

    // Runs `read` on the history store's thread; `done` gets its answer here,
    // or the request is answered 503 when the store cannot be read.
    void readStore(const Reply& reply, std::function<QVariant(HistoryDatabase&)> read,
                   std::function<void(const QVariant&)> done);
    [[nodiscard]] CampusFacts facts() const;
    void audit(const Device* device, const QString& roomId, const QString& action,
               const QString& result);
    [[nodiscard]] QString pairingUrl(const QByteArray& hostHeader) const;
    [[nodiscard]] QJsonObject issue(const Grant& grant, const QByteArray& hostHeader);
    // Revokes a device and closes its WebSockets (4001).
    bool revoke(const QString& deviceId, QString* error);

    void greet(Socket& socket, const QString& token);
    void roomChecked(const QString& roomId);
    void eventChanged(const EventRecord& event);
    // Sends to every greeted WebSocket whose device may see the room.
    void push(const QString& roomId, const QByteArray& message);
    void pingSockets();

    CampusService& m_service;
    QString m_folder;
    platform::Clock& m_clock;
    WebServer m_server;
    DeviceRegistry m_devices;
    PairingCodes m_codes;
    PairingBackoff m_backoff;
    WebSettings m_web;
    QStringList m_hosts;
    RoomControl* m_roomControl = nullptr;
    QHash<quint64, Socket> m_sockets;
    CheckTally m_checks;
    quint64 m_pingGeneration = 0;
};

} // namespace campus
