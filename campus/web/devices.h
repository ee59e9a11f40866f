// The devices paired with the web pages: each has a random 256-bit token,
// of which only its SHA-256 is kept, with its role, rooms, name, when it was
// paired and last used, and when its pairing ends. Kept in a file of the
// folder (campus-devices.json, mode 0600, replaced whole on every change).
#pragma once

#include "campus/web/webaccess.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace campus
{

struct Device {
    QString id; // 16 hex digits, shown and used to revoke
    QString name;
    Role role = Role::Viewer;
    RoomScope rooms;
    QString tokenHash; // SHA-256 of the token, hex
    QDateTime createdUtc;
    QDateTime lastUseUtc;
    QDateTime expiresUtc; // invalid: never

    [[nodiscard]] Grant grant() const { return {role, rooms}; }
    [[nodiscard]] bool hasExpired(const QDateTime& nowUtc) const
    {
        return expiresUtc.isValid() && nowUtc >= expiresUtc;
    }
    // {"id","name","role","rooms","created","lastUse","expires"}
    [[nodiscard]] QJsonObject toJson() const;
};

class DeviceRegistry
{
public:
    static inline const QString kFileName = QStringLiteral("campus-devices.json");
    static constexpr int kMaxNameLength = 60;
    // A device's last use is written to the file when it moved on this much.
    static constexpr qint64 kLastUseWriteMs = 5LL * 60 * 1000;

    // The registry kept in `folder` (which holds Rooms.ini).
    explicit DeviceRegistry(const QString& folder);

    // Reads the file; a missing file is an empty registry. Why not, else
    // empty. A file that cannot be read is never written over.
    QString load();
    [[nodiscard]] QString path() const { return m_path; }

    struct Paired {
        Device device;
        QString token; // 64 hex digits; given out once, never kept
    };
    // A new device; `validDays` 0: its pairing never ends.
    [[nodiscard]] std::optional<Paired> pair(const QString& name, Role role, const RoomScope& rooms,
                                             const QDateTime& nowUtc, int validDays,
                                             QString* error);

    enum class TokenState { Unknown, Expired, Valid };
    struct Lookup {
        TokenState state = TokenState::Unknown;
        Device device;
    };
    // The device of a token, its last use moved to now when it is valid.
    [[nodiscard]] Lookup use(const QString& token, const QDateTime& nowUtc);
    // The device of an Id, while it is paired and not expired.
    [[nodiscard]] std::optional<Device> valid(const QString& id, const QDateTime& nowUtc) const;

    // False when there is no such device; `error` tells why it could not be
    // written (it is revoked all the same).
    bool revoke(const QString& id, QString* error);
    [[nodiscard]] QList<Device> devices() const { return m_devices; }

private:
    QString save();

    QString m_path;
    QList<Device> m_devices;
    bool m_unreadable = false;
    QString m_loadError;
};

// The SHA-256 of a token, as the registry keeps it.
[[nodiscard]] QString tokenHash(const QString& token);

} // namespace campus
