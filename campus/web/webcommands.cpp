/*
 * Handles the command-line device commands: pairing, listing and revoking. Each first asks the
 * running service through sendControl. Pairing needs the service, since the code comes from it.
 * Listing and revoking fall back to the DeviceRegistry on disk when no service answers. Times are
 * printed in the context's zone through localTimeOf.
 */
#include "campus/web/webcommands.h"

#include "campus/service/campuscommands.h"
#include "campus/service/controlsocket.h"
#include "campus/settings.h"
#include "campus/web/devices.h"
#include "campus/web/terminalqr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace campus
{

namespace
{

constexpr char kNoService[] = "dovra-campus does not run on this folder";

QString padded(const QString& text, int width)
{
    // Truncation is off: a value longer than its column runs on and pushes the rest of the row
    // right.
    return text.leftJustified(width, QLatin1Char(' '), false);
}

QString localTimeOf(const QJsonValue& iso, const QTimeZone& zone)
{
    // A missing or unparsable time goes to localTimeText as an invalid QDateTime.
    return localTimeText(QDateTime::fromString(iso.toString(), Qt::ISODateWithMs), zone);
}

QString roomsText(const QJsonValue& rooms)
{
    // A scope of every room is stored as the string "*", printed as it is; a list is joined with
    // commas.
    if (rooms.isString())
        return rooms.toString();
    QStringList ids;
    for (const QJsonValue& id : rooms.toArray())
        ids << id.toString();
    return ids.join(QLatin1Char(','));
}

// Room names or Ids of the command line as Ids; an unknown one is named in `error`.
QString roomIdsOf(const CommandContext& context, const QString& rooms, QString* error)
{
    // "*" is passed on unchecked, as the value RoomScope::fromJson takes for every room.
    if (rooms.trimmed() == QLatin1String("*"))
        return QStringLiteral("*");
    const console::rooms::RoomList list =
        readCampusSettingsFile(console::rooms::roomFilePath(context.folder)).rooms;
    QStringList ids;
    for (const QString& item : rooms.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString word = item.trimmed();
        const auto byId = std::find_if(list.rooms.cbegin(), list.rooms.cend(),
                                       [&word](const auto& room) { return room.id == word; });
        const int byName = list.indexOf(word);
        // The Id is tried before the name: "A101, Lab" gives "A101" and then the Id of the room
        // named Lab. A name counts only when its room has an Id.
        if (byId != list.rooms.cend())
            ids << byId->id;
        else if (byName >= 0 && !list.rooms[byName].id.isEmpty())
            ids << list.rooms[byName].id;
        else
            *error = QStringLiteral("--rooms: there is no room %1").arg(word);
    }
    // A list of only commas or spaces names nothing, and that is also an error.
    if (ids.isEmpty() && error->isEmpty())
        *error = QStringLiteral("--rooms names no room (room names, or *)");
    return ids.join(QLatin1Char(','));
}

} // namespace

int pairDevice(const CommandContext& context, const QString& role, const QString& rooms,
               QTextStream& out, QTextStream& err)
{
    QString error;
    const QString ids = roomIdsOf(context, rooms, &error);
    if (!error.isEmpty()) {
        err << error << '\n';
        // A bad room list is a configuration error, so it returns ExitBadConfig rather than
        // ExitFailed.
        return ExitBadConfig;
    }
    const auto reply = sendControl(context.folder, {QStringLiteral("pair"), role, ids});
    if (!reply) {
        err << kNoService << ": a code comes from the running service\n";
        return ExitFailed;
    }
    if (!reply->ok) {
        err << reply->text << '\n';
        return ExitFailed;
    }
    // The reply text is JSON with "code", "url" and "expires". The QR code encodes the URL only.
    const QJsonObject code = QJsonDocument::fromJson(reply->text.toUtf8()).object();
    const QString url = code.value(QLatin1String("url")).toString();
    out << "Code: " << code.value(QLatin1String("code")).toString() << " (" << role << ", until "
        << localTimeOf(code.value(QLatin1String("expires")), context.zone) << ")\nURL:  " << url
        << "\n\n"
        << terminalQrCode(url.toUtf8());
    return ExitOk;
}

int printDevices(const CommandContext& context, QTextStream& out, QTextStream& err)
{
    QJsonArray devices;
    // Listing from the running service is preferred; the registry on disk is read only when no
    // service answers.
    if (const auto reply = sendControl(context.folder, {QStringLiteral("devices")})) {
        if (!reply->ok) {
            err << reply->text << '\n';
            return ExitFailed;
        }
        devices = QJsonDocument::fromJson(reply->text.toUtf8())
                      .object()
                      .value(QLatin1String("devices"))
                      .toArray();
    } else {
        DeviceRegistry registry(context.folder);
        if (const QString why = registry.load(); !why.isEmpty()) {
            err << why << '\n';
            return ExitFailed;
        }
        for (const Device& d : registry.devices())
            devices.append(d.toJson());
    }
    // Fixed column widths; the last column, Expires, is not padded.
    out << padded(QStringLiteral("Device"), 18) << padded(QStringLiteral("Name"), 20)
        << padded(QStringLiteral("Role"), 12) << padded(QStringLiteral("Rooms"), 16)
        << padded(QStringLiteral("Paired"), 18) << padded(QStringLiteral("Last use"), 18)
        << "Expires\n";
    for (const QJsonValue& value : devices) {
        const QJsonObject d = value.toObject();
        out << padded(d.value(QLatin1String("id")).toString(), 18)
            << padded(d.value(QLatin1String("name")).toString(), 20)
            << padded(d.value(QLatin1String("role")).toString(), 12)
            << padded(roomsText(d.value(QLatin1String("rooms"))), 16)
            << padded(localTimeOf(d.value(QLatin1String("created")), context.zone), 18)
            << padded(localTimeOf(d.value(QLatin1String("lastUse")), context.zone), 18)
            << localTimeOf(d.value(QLatin1String("expires")), context.zone) << '\n';
    }
    return ExitOk;
}

int revokeDevice(const CommandContext& context, const QString& deviceId, QTextStream& out,
                 QTextStream& err)
{
    if (const auto reply = sendControl(context.folder, {QStringLiteral("revoke"), deviceId})) {
        (reply->ok ? out : err) << reply->text << '\n';
        return reply->ok ? ExitOk : ExitFailed;
    }
    DeviceRegistry registry(context.folder);
    QString error = registry.load();
    // revoke is tried only after a clean load. A false result with no error means the Id is
    // unknown, while an error it sets falls through to be printed below.
    if (error.isEmpty() && !registry.revoke(deviceId, &error)) {
        err << "there is no device " << deviceId << '\n';
        return ExitFailed;
    }
    if (!error.isEmpty()) {
        err << error << '\n';
        return ExitFailed;
    }
    // Without the service the registry file is changed directly, and the message says so.
    out << "device " << deviceId << " revoked (the service is not running)\n";
    return ExitOk;
}

} // namespace campus
