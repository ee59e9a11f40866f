/*
 * Issues and redeems one-time pairing codes and paces clients that give wrong ones, all timed by
 * the injected clock. Each PairingCodes call that reads or changes the codes first drops the
 * expired ones. The wrong-try count goes back to zero whenever a call finds no code open, and
 * after ten wrong tries every code is voided. PairingBackoff keeps one entry per client key and
 * prunes old or excess entries only when a failure is recorded.
 */
#include "campus/web/pairing.h"

#include "platform/clock.h"

#include <QRandomGenerator>

namespace campus
{

PairingCodes::PairingCodes(platform::Clock& clock) : m_clock(clock) {}

void PairingCodes::dropExpired()
{
    const qint64 now = m_clock.now();
    m_open.removeIf([now](const Open& o) { return now >= o.expiresAtMs; });
    if (m_open.isEmpty())
        m_wrongTries = 0;
}

PairingCodes::Issued PairingCodes::issue(const Grant& grant)
{
    dropExpired();
    QString code;
    // A code that matches an open one is drawn again, so each open code leads to exactly one
    // grant; the draw is padded to six digits, so 42 becomes 000042.
    do {
        code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10,
                                        QLatin1Char('0'));
    } while (std::any_of(m_open.cbegin(), m_open.cend(),
                         [&code](const Open& o) { return o.code == code; }));
    const qint64 expires = m_clock.now() + kValidMs;
    m_open.append({code, grant, expires});
    return {code, expires};
}

std::optional<Grant> PairingCodes::redeem(const QString& code)
{
    dropExpired();
    for (qsizetype i = 0; i < m_open.size(); ++i)
        if (m_open[i].code == code)
            return m_open.takeAt(i).grant;
    if (++m_wrongTries >= kWrongTriesVoidingAll) {
        m_open.clear();
        m_wrongTries = 0;
    }
    return std::nullopt;
}

int PairingCodes::openCodes()
{
    dropExpired();
    return int(m_open.size());
}

PairingBackoff::PairingBackoff(platform::Clock& clock) : m_clock(clock) {}

qint64 PairingBackoff::waitMs(const QString& client) const
{
    const auto entry = m_clients.constFind(client);
    if (entry == m_clients.cend())
        return 0;
    return std::max<qint64>(0, entry->untilMs - m_clock.now());
}

void PairingBackoff::failed(const QString& client)
{
    forgetOld();
    Entry& e = m_clients[client];
    const qint64 now = m_clock.now();
    // Failures stop at 30 so the shift stays in range. The wait doubles from 1 s: the 1st failure
    // waits 1000 ms and the 9th 256000 ms, while the 10th would be 512000 and is held to 300000.
    e.failures = std::min(e.failures + 1, 30);
    e.lastFailureMs = now;
    e.untilMs = now + std::min(kLongestWaitMs, kFirstWaitMs << (e.failures - 1));
}

void PairingBackoff::succeeded(const QString& client)
{
    m_clients.remove(client);
}

void PairingBackoff::forgetOld()
{
    const qint64 now = m_clock.now();
    m_clients.removeIf(
        [now](const auto& it) { return now - it.value().lastFailureMs >= kForgetAfterMs; });
    // Ever more addresses (a scan) forget the oldest rather than grow.
    while (m_clients.size() >= kMaxClients) {
        auto oldest = m_clients.begin();
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it)
            if (it->lastFailureMs < oldest->lastFailureMs)
                oldest = it;
        m_clients.erase(oldest);
    }
}

} // namespace campus
