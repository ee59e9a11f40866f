/*
 * Keeps the paired devices in a JSON file in the given folder, storing each device's token only as
 * its SHA-256 hash. load clears the list and refills it from the file; a file that exists but
 * cannot be parsed marks the registry unreadable, and from then on save and pair return that load
 * error instead of writing over the file. pair makes a device with a random token and id and saves
 * it at once. use finds a device by token and refreshes its last use, valid finds one by id, and
 * revoke removes one and saves.
 */
#include "campus/web/devices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>
#include <sys/stat.h>

namespace campus
{

namespace
{

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    // fillRange counts 32-bit words, so `bytes` is taken in steps of four: 32 bytes fill 8 words
    // and give 64 hex characters, while 8 bytes give a 16-character id.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

QJsonValue timeJson(const QDateTime& utc)
{
    // An invalid time is written as JSON null, and timeFrom turns anything that is not a string
    // back into an invalid QDateTime, so unset times survive a save and load.
    return utc.isValid() ? QJsonValue(utc.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue();
}

QDateTime timeFrom(const QJsonValue& value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toUTC()
                            : QDateTime();
}

// Device::toJson leaves the hash out, so only the stored form carries it.
QJsonObject storedJson(const Device& d)
{
    QJsonObject o = d.toJson();
    o.insert(QStringLiteral("tokenSha256"), d.tokenHash);
    return o;
}

std::optional<Device> storedDevice(const QJsonObject& o)
{
    Device d;
    d.id = o.value(QLatin1String("id")).toString();
    d.name = o.value(QLatin1String("name")).toString();
    d.tokenHash = o.value(QLatin1String("tokenSha256")).toString();
    const auto role = roleNamed(o.value(QLatin1String("role")).toString());
    const auto rooms = RoomScope::fromJson(o.value(QLatin1String("rooms")));
    d.createdUtc = timeFrom(o.value(QLatin1String("created")));
    d.lastUseUtc = timeFrom(o.value(QLatin1String("lastUse")));
    d.expiresUtc = timeFrom(o.value(QLatin1String("expires")));
    // 64 is the hex length of a SHA-256 digest. A record failing any of these checks is skipped by
    // load and so disappears from the file at the next save; unreadable times alone do not drop
    // it.
    if (d.id.isEmpty() || d.tokenHash.size() != 64 || !role || !rooms)
        return std::nullopt;
    d.role = *role;
    d.rooms = *rooms;
    return d;
}

} // namespace

QJsonObject Device::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("role"), roleName(role)},
            {QStringLiteral("rooms"), rooms.toJson()},
            {QStringLiteral("created"), timeJson(createdUtc)},
            {QStringLiteral("lastUse"), timeJson(lastUseUtc)},
            {QStringLiteral("expires"), timeJson(expiresUtc)}};
}

QString tokenHash(const QString& token)
{
    // Lowercasing first makes a token typed in upper-case hex match the same hash.
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toLower().toLatin1(), QCryptographicHash::Sha256).toHex());
}

DeviceRegistry::DeviceRegistry(const QString& folder) : m_path(QDir(folder).filePath(kFileName)) {}

QString DeviceRegistry::load()
{
    m_devices.clear();
    m_unreadable = false;
    QFile file(m_path);
    // A missing file is not a fault: the registry starts empty and the first save creates the
    // file.
    if (!file.exists())
        return {};
    QJsonParseError parse;
    const QJsonDocument document = file.open(QIODevice::ReadOnly)
                                       ? QJsonDocument::fromJson(file.readAll(), &parse)
                                       : QJsonDocument();
    // This one check covers both an open failure and bad JSON; the message gives the file error if
    // there was one, else the parse error.
    if (!document.isObject()) {
        m_unreadable = true;
        m_loadError = QStringLiteral("%1 cannot be read (%2): no device is let in, and none can "
                                     "be paired until it is mended or removed")
                          .arg(m_path, file.error() != QFileDevice::NoError ? file.errorString()
                                                                            : parse.errorString());
        return m_loadError;
    }
    for (const QJsonValue& value : document.object().value(QLatin1String("devices")).toArray())
        if (const auto device = storedDevice(value.toObject()))
            m_devices.append(*device);
    return {};
}

QString DeviceRegistry::save()
{
    if (m_unreadable)
        return m_loadError;
    QJsonArray list;
    for (const Device& d : std::as_const(m_devices))
        list.append(storedJson(d));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 cannot be written: %2").arg(m_path, file.errorString());
    // Only the service's account may read the token hashes.
    ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("devices"), list}}).toJson());
    if (!file.commit())
        return QStringLiteral("%1 cannot be written: %2").arg(m_path, file.errorString());
    return {};
}

std::optional<DeviceRegistry::Paired> DeviceRegistry::pair(const QString& name, Role role,
                                                           const RoomScope& rooms,
                                                           const QDateTime& nowUtc, int validDays,
                                                           QString* error)
{
    if (m_unreadable) {
        *error = m_loadError;
        return std::nullopt;
    }
    Paired paired;
    paired.token = randomHex(32);
    Device& d = paired.device;
    d.id = randomHex(8);
    d.name = name.trimmed().left(kMaxNameLength);
    d.role = role;
    d.rooms = rooms;
    d.tokenHash = tokenHash(paired.token);
    d.createdUtc = nowUtc;
    d.lastUseUtc = nowUtc;
    // With zero or fewer days expiresUtc stays invalid; with 30 days it is 30 × 86,400,000 ms
    // after nowUtc.
    if (validDays > 0)
        d.expiresUtc = nowUtc.addMSecs(validDays * kDayMs);
    m_devices.append(d);
    // On a failed save the device just appended is taken back out, so memory matches the file and
    // the token is never handed out.
    if (const QString why = save(); !why.isEmpty()) {
        m_devices.removeLast();
        *error = why;
        return std::nullopt;
    }
    return paired;
}

DeviceRegistry::Lookup DeviceRegistry::use(const QString& token, const QDateTime& nowUtc)
{
    const QString hash = tokenHash(token);
    for (Device& d : m_devices) {
        if (d.tokenHash != hash)
            continue;
        if (d.hasExpired(nowUtc))
            return {TokenState::Expired, d};
        // The time is always updated in memory, but the file is only rewritten when the last use
        // is unknown or at least kLastUseWriteMs old. An expired device is returned above without
        // touching it.
        const bool write =
            !d.lastUseUtc.isValid() || d.lastUseUtc.msecsTo(nowUtc) >= kLastUseWriteMs;
        d.lastUseUtc = nowUtc;
        if (write)
            save(); // a last use not written is no loss
        return {TokenState::Valid, d};
    }
    return {};
}

std::optional<Device> DeviceRegistry::valid(const QString& id, const QDateTime& nowUtc) const
{
    for (const Device& d : m_devices)
        if (d.id == id && !d.hasExpired(nowUtc))
            return d;
    return std::nullopt;
}

bool DeviceRegistry::revoke(const QString& id, QString* error)
{
    // No match returns false and leaves `error` alone; a match returns true even when the save
    // fails, with the reason in `error`.
    const qsizetype removed = m_devices.removeIf([&id](const Device& d) { return d.id == id; });
    if (removed == 0)
        return false;
    *error = save();
    return true;
}

} // namespace campus
