/*
 * Holds the web access rules, which are pure functions on strings and enums. Role order and
 * leastRole decide whether a device's grant covers an endpoint, and RoomScope limits the rooms a
 * device may reach. Both are checked in authorise. The header helpers parse a Host header into
 * host and port through authorityOf, which isHostAllowed and isSameOrigin share.
 */
#include "campus/web/webaccess.h"

#include "campus/settings.h"

#include <QJsonArray>
#include <QUrl>

namespace campus
{

namespace
{

const QString kAllRooms = QStringLiteral("*");

AccessDecision refuse(const QString& reason)
{
    return {false, 403, reason};
}

struct Authority {
    QString host;
    int port = -1;
};

// "host", "host:port" or "[v6]:port" of a Host header.
Authority authorityOf(QByteArrayView header)
{
    // The host is lowercased here, so later comparisons with it need no case folding.
    const QString text = QString::fromLatin1(header).trimmed().toLower();
    // In a bracketed IPv6 form the colons inside the brackets are not port separators.
    // "[::1]:8080" gives host "::1" and port 8080, and "[::1]" gives port -1.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return {};
        const QString rest = text.mid(close + 1);
        const int port = rest.startsWith(QLatin1Char(':')) ? rest.mid(1).toInt() : -1;
        return {text.mid(1, close - 1), port};
    }
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return {text, -1};
    bool numeric = false;
    const int port = text.mid(colon + 1).toInt(&numeric);
    // A non-numeric port rejects the whole header: "a.b:x" gives an empty host, which every caller
    // refuses.
    return numeric ? Authority{text.left(colon), port} : Authority{};
}

} // namespace

QString roleName(Role role)
{
    switch (role) {
    case Role::Viewer:
        return QStringLiteral("viewer");
    case Role::Operator:
        return QStringLiteral("operator");
    case Role::Technician:
        break;
    }
    // Technician breaks out of the switch to this return, so every path of the function returns.
    return QStringLiteral("technician");
}

std::optional<Role> roleNamed(const QString& name)
{
    // The reverse of roleName, by exact match: "Viewer" with a capital matches no role.
    for (const Role role : {Role::Viewer, Role::Operator, Role::Technician})
        if (roleName(role) == name)
            return role;
    return std::nullopt;
}

bool RoomScope::allows(const QString& roomId) const
{
    return all || rooms.contains(roomId);
}

bool RoomScope::covers(const RoomScope& other) const
{
    if (all)
        return true;
    // A list, however long, never covers every room.
    if (other.all)
        return false;
    return std::all_of(other.rooms.cbegin(), other.rooms.cend(),
                       [this](const QString& id) { return rooms.contains(id); });
}

QJsonValue RoomScope::toJson() const
{
    return all ? QJsonValue(kAllRooms) : QJsonValue(QJsonArray::fromStringList(rooms));
}

std::optional<RoomScope> RoomScope::fromJson(const QJsonValue& value)
{
    // The only string accepted is "*". Any other string is rejected rather than read as a single
    // Id.
    if (value.isString())
        return value.toString() == kAllRooms ? std::optional(RoomScope{true, {}}) : std::nullopt;
    if (!value.isArray())
        return std::nullopt;
    RoomScope scope;
    for (const QJsonValue& id : value.toArray()) {
        // One empty or non-string entry rejects the whole list. Duplicates are dropped, and an
        // empty array gives a scope that allows no room.
        if (!id.isString() || id.toString().isEmpty())
            return std::nullopt;
        if (!scope.rooms.contains(id.toString()))
            scope.rooms.append(id.toString());
    }
    return scope;
}

Role leastRole(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::Me:
    case Endpoint::Rooms:
    case Endpoint::Events:
    case Endpoint::History:
    case Endpoint::Metrics:
    case Endpoint::Socket:
        return Role::Viewer;
    case Endpoint::Buttons:
    case Endpoint::Press:
    case Endpoint::Level:
        return Role::Operator;
    case Endpoint::Acknowledge:
    case Endpoint::Actions:
    case Endpoint::Pairing:
    case Endpoint::Devices:
    case Endpoint::Revoke:
        break;
    }
    return Role::Technician;
}

AccessDecision authorise(const Grant& grant, Endpoint endpoint, const QString& roomId)
{
    const Role least = leastRole(endpoint);
    // The comparison relies on the enum's order: Technician > Operator > Viewer.
    if (grant.role < least)
        return refuse(QStringLiteral("this asks for a %1; this device is a %2")
                          .arg(roleName(least), roleName(grant.role)));
    // A request without a room is checked by role alone.
    if (!roomId.isEmpty() && !grant.rooms.allows(roomId))
        return refuse(QStringLiteral("room %1 is not one of this device's").arg(roomId));
    return {true, 200, {}};
}

QString clientAddress(const QString& peer, QByteArrayView forwardedFor, const QString& trustedProxy)
{
    if (trustedProxy.isEmpty() || peer != trustedProxy)
        return peer;
    // Splitting an empty header still yields one empty entry, so last() has an item to return.
    const QList<QByteArray> hops = forwardedFor.toByteArray().split(',');
    const QString last = QString::fromLatin1(hops.last()).trimmed();
    // The last entry is used only when isIpv4Address accepts it; otherwise the proxy's own address
    // stands.
    return isIpv4Address(last) ? last : peer;
}

bool isLoopbackAddress(const QString& address)
{
    // Only IPv4 addresses starting with "127." count as loopback.
    return isIpv4Address(address) && address.startsWith(QLatin1String("127."));
}

QString hostOfHeader(QByteArrayView host)
{
    return authorityOf(host).host;
}

bool isHostAllowed(QByteArrayView hostHeader, const QStringList& hosts)
{
    const QString host = hostOfHeader(hostHeader);
    // A header that could not be parsed gives an empty host, which is refused even if the list has
    // an empty entry.
    return !host.isEmpty() && hosts.contains(host, Qt::CaseInsensitive);
}

bool isSameOrigin(QByteArrayView origin, QByteArrayView hostHeader)
{
    const QUrl url(QString::fromLatin1(origin).trimmed());
    const QString scheme = url.scheme().toLower();
    // An origin with any path, another scheme or no host is refused outright.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        !url.path().isEmpty() || url.host().isEmpty())
        return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    const Authority host = authorityOf(hostHeader);
    if (host.host.isEmpty())
        return false;
    return url.host().toLower() == host.host &&
           url.port(defaultPort) == (host.port < 0 ? defaultPort : host.port);
}

} // namespace campus
