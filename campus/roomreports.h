// What the history store knows of every room of the list, as --status, the
// asset report and the console's room overview show it. No widgets.
#pragma once

#include "campus/historydatabase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

namespace campus
{

struct CommandContext {
    QString folder; // holds Rooms.ini (ends with '/')
    QDateTime nowUtc;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

enum class WatchState { NotChecked, Answers, NoAnswer, InUse, Offline };

// One room as --status and --export-csv show it.
struct RoomReport {
    QString roomId;
    QString name;
    WatchState watch = WatchState::NotChecked;
    QString state; // "answers", "offline", "no answer", "in use", "not checked"
    QDateTime stateSinceUtc;
    QString model;
    QString panel;
    QString firmware;
    std::optional<qint64> lampSeconds;
    QDateTime lastSeenUtc;
    QDateTime lastBackupUtc;
    QStringList openEvents; // kind names
};

// What a room's latest check says, with whether its offline event is open.
[[nodiscard]] WatchState watchStateOf(const RoomLatest& latest, bool offlineOpen);

// Every room of the list with what the store knows of it.
[[nodiscard]] QList<RoomReport> roomReports(const CommandContext& context, QString* error);

// The same without creating a store that is not there yet (an SQLite file
// no service has written): then every room is "not checked" and `error` empty.
[[nodiscard]] QList<RoomReport> existingRoomReports(const CommandContext& context, QString* error);

// "2026-12-14 08:30" in the zone, or "-" for an invalid time.
[[nodiscard]] QString localTimeText(const QDateTime& utc, const QTimeZone& zone);

} // namespace campus
