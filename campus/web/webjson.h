// The rooms, events and checks as the web pages read them, and the metrics:
// built from the history store on its thread, from facts the service's
// thread took beforehand (the room list, the lamp limits, the backup folder).
#pragma once

#include "campus/historydatabase.h"
#include "campus/roomreports.h"
#include "campus/web/webaccess.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTimeZone>
#include <optional>

namespace campus
{

struct RoomFacts {
    QString id;
    QString name;
    std::optional<int> lampLimitHours;
};

struct CampusFacts {
    QList<RoomFacts> rooms;
    QString backupFolder;
    QTimeZone zone = QTimeZone::utc();
    QDateTime nowUtc;
    [[nodiscard]] QString nameOf(const QString& roomId) const;
};

// "2026-12-14T08:30:00Z", or null for an invalid time.
[[nodiscard]] QJsonValue isoTimeJson(const QDateTime& utc);
// "answers", "offline", "no-answer", "in-use", "not-checked"
[[nodiscard]] QString watchStateKey(WatchState state);

// {"id","room","roomName","kind","text","opened","closed","acknowledged"}
[[nodiscard]] QJsonObject eventJson(const EventRecord& event, const QString& roomName);
// {"at","state","lampHours"}
[[nodiscard]] QJsonObject checkJson(const CheckRecord& check);

// The rooms of `scope`, in the list's order, each
// {"id","name","state","since","model","firmware","panel","lampHours",
//  "lampLimitHours","lastBackup","openEvents":[{"id","kind","text","opened"}]}.
[[nodiscard]] QJsonArray roomsJson(HistoryDatabase& db, const CampusFacts& facts,
                                   const RoomScope& scope);

// Checks since the service started, by state ("ok", "failed", "in-use").
struct CheckTally {
    QHash<QString, qint64> count;
    QHash<QString, double> seconds;
    void add(const CheckRecord& check);
};

// Prometheus text: rooms by state, lamp seconds and backup age of each room,
// the checks and their durations.
[[nodiscard]] QByteArray metricsText(HistoryDatabase& db, const CampusFacts& facts,
                                     const CheckTally& checks);

} // namespace campus
