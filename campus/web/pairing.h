// Pairing a device: a technician asks for a 6-digit code, which the device
// gives back within 2 minutes, once. Wrong codes are counted: 10 of them in
// all while codes are open void every open code, and a client that gave a
// wrong one waits longer before each next try. On platform::Clock time.
#pragma once

#include "campus/web/webaccess.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace platform
{
class Clock;
}

namespace campus
{

class PairingCodes
{
public:
    static constexpr qint64 kValidMs = 2LL * 60 * 1000;
    static constexpr int kWrongTriesVoidingAll = 10;

    explicit PairingCodes(platform::Clock& clock);

    struct Issued {
        QString code; // 6 digits
        qint64 expiresAtMs = 0;
    };
    [[nodiscard]] Issued issue(const Grant& grant);
    // The grant of an open code, which is used up by it; nothing for a
    // wrong or expired code, which counts as a wrong try.
    [[nodiscard]] std::optional<Grant> redeem(const QString& code);
    [[nodiscard]] int openCodes();
    [[nodiscard]] int wrongTries() const { return m_wrongTries; }

private:
    struct Open {
        QString code;
        Grant grant;
        qint64 expiresAtMs = 0;
    };
    void dropExpired();

    platform::Clock& m_clock;
    QList<Open> m_open;
    int m_wrongTries = 0;
};

// How long a client waits after wrong codes: 1 s after the first, twice as
// long after each next, at most 5 minutes; forgotten an hour after its last
// wrong code, or when it pairs.
class PairingBackoff
{
public:
    static constexpr qint64 kFirstWaitMs = 1000;
    static constexpr qint64 kLongestWaitMs = 5LL * 60 * 1000;
    static constexpr qint64 kForgetAfterMs = 60LL * 60 * 1000;
    static constexpr int kMaxClients = 10000;

    explicit PairingBackoff(platform::Clock& clock);

    // How long the client still waits before it may try; 0 when it may.
    [[nodiscard]] qint64 waitMs(const QString& client) const;
    void failed(const QString& client);
    void succeeded(const QString& client);

private:
    struct Entry {
        int failures = 0;
        qint64 lastFailureMs = 0;
        qint64 untilMs = 0;
    };
    void forgetOld();

    platform::Clock& m_clock;
    QHash<QString, Entry> m_clients;
};

} // namespace campus
