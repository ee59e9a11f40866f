// Who may do what on the web pages: the roles of paired devices, the rooms a
// device may see, and the table of what each endpoint asks. Also where a
// request comes from (behind a trusted proxy, the address it names) and
// whether its Host and Origin are ours. Pure: no sockets.
#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace campus
{

// Ordered: each role may do what the ones before it may.
enum class Role { Viewer, Operator, Technician };

[[nodiscard]] QString roleName(Role role); // "viewer", "operator", "technician"
[[nodiscard]] std::optional<Role> roleNamed(const QString& name);

// The rooms of a device: every room ("*"), or those of a list of Ids.
struct RoomScope {
    bool all = false;
    QStringList rooms;

    [[nodiscard]] bool allows(const QString& roomId) const;
    // Every room `other` allows is allowed here too.
    [[nodiscard]] bool covers(const RoomScope& other) const;
    // "*" or ["A101", …]
    [[nodiscard]] QJsonValue toJson() const;
    // From "*" or a list of Ids (strings); nothing for anything else.
    [[nodiscard]] static std::optional<RoomScope> fromJson(const QJsonValue& value);
    bool operator==(const RoomScope&) const = default;
};

struct Grant {
    Role role = Role::Viewer;
    RoomScope rooms;
};

// What a request asks for, as far as who may ask it goes.
enum class Endpoint {
    Me,
    Rooms,
    Events,
    History,
    Metrics,
    Socket,
    Acknowledge,
    Actions,
    Buttons,
    Press,
    Level,
    Pairing,
    Devices,
    Revoke,
};

struct AccessDecision {
    bool allowed = false;
    int status = 403; // the HTTP status of a refusal
    QString reason;
};

// The least role an endpoint asks.
[[nodiscard]] Role leastRole(Endpoint endpoint);

// May a device of `grant` use `endpoint` on `roomId` (empty: no room)? A role
// below the endpoint's, or a room outside the device's, is refused (403).
[[nodiscard]] AccessDecision authorise(const Grant& grant, Endpoint endpoint,
                                       const QString& roomId = {});

// The address of the client: the peer, unless the peer is the trusted proxy,
// whose X-Forwarded-For names it (its last entry, the one the proxy added).
[[nodiscard]] QString clientAddress(const QString& peer, QByteArrayView forwardedFor,
                                    const QString& trustedProxy);
[[nodiscard]] bool isLoopbackAddress(const QString& address);

// The host of a Host header without its port, in lower case.
[[nodiscard]] QString hostOfHeader(QByteArrayView host);
[[nodiscard]] bool isHostAllowed(QByteArrayView hostHeader, const QStringList& hosts);
// An Origin header of the same host and port as the Host header.
[[nodiscard]] bool isSameOrigin(QByteArrayView origin, QByteArrayView hostHeader);

} // namespace campus
