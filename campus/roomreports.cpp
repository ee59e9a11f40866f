/*
 * Builds one report per room of Rooms.ini by joining three sources: each room's latest check from
 * the history database, the kinds of its open events, and the time of its last backup file.
 * watchStateOf turns a latest check and an open offline event into a WatchState, and watchName
 * gives the text stored in RoomReport::state. existingRoomReports first looks for an SQLite
 * history file, so that a read-only command does not bring a store into being.
 */
#include "campus/roomreports.h"

#include "campus/settings.h"
#include "console/core/modelanswer.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/headlessbackup.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <atomic>

namespace campus
{

namespace
{

QString roomFile(const CommandContext& context)
{
    return console::rooms::roomFilePath(context.folder);
}

// A backup folder set in the environment wins; it is trimmed, so a variable holding only spaces
// counts as unset and the room list's configured folder, resolved against context.folder, is used
// instead.
QString backupRootOf(const CommandContext& context, const console::rooms::RoomList& list)
{
    const QString fromEnvironment =
        qEnvironmentVariable(console::rooms::kBackupDirVariable).trimmed();
    return fromEnvironment.isEmpty() ? console::rooms::configuredBackupFolder(list, context.folder)
                                     : fromEnvironment;
}

// Offline, and any value outside the enum, give "offline".
QString watchName(WatchState state)
{
    switch (state) {
    case WatchState::NotChecked:
        return QStringLiteral("not checked");
    case WatchState::Answers:
        return QStringLiteral("answers");
    case WatchState::NoAnswer:
        return QStringLiteral("no answer");
    case WatchState::InUse:
        return QStringLiteral("in use");
    case WatchState::Offline:
        break;
    }
    return QStringLiteral("offline");
}

} // namespace

// Offline outranks the check's own state: an open offline event, or failedInRow reaching
// RoomRules::kFailedChecksOffline, gives Offline even when the latest check itself was Ok.
WatchState watchStateOf(const RoomLatest& latest, bool offlineOpen)
{
    if (offlineOpen || latest.failedInRow >= RoomRules::kFailedChecksOffline)
        return WatchState::Offline;
    switch (latest.state) {
    case CheckState::Ok:
        return WatchState::Answers;
    case CheckState::Failed:
        return WatchState::NoAnswer;
    case CheckState::InUse:
        break;
    }
    return WatchState::InUse;
}

QString localTimeText(const QDateTime& utc, const QTimeZone& zone)
{
    if (!utc.isValid())
        return QStringLiteral("-");
    return utc.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

namespace
{

// Rooms come out in the list's order. On a database that cannot be opened the result is empty and
// *error is set; on success *error is never written, so it keeps whatever the caller put there.
QList<RoomReport> reportsOf(const CommandContext& context, const SettingsReading& reading,
                            QString* error)
{
    QList<RoomReport> out;
    // A connection of its own: reports may be read on several threads at once.
    static std::atomic<int> connections{0};
    HistoryDatabase db(reading.settings.database, context.folder,
                       QStringLiteral("campus-report-%1").arg(++connections));
    if (!db.open()) {
        *error = QStringLiteral("the history store cannot be opened: %1").arg(db.lastError());
        return out;
    }
    QHash<QString, RoomLatest> latest;
    for (const RoomLatest& l : db.latest())
        latest.insert(l.roomId, l);
    QHash<QString, QStringList> open;
    // Groups the kind names of the returned events by room; a room with none gets an empty list
    // from value() below.
    for (const EventRecord& e : db.eventsSince({}, true))
        open[e.roomId].append(e.kind);
    const QString backupRoot = backupRootOf(context, reading.rooms);
    for (const console::rooms::Room& room : reading.rooms.rooms) {
        RoomReport r;
        r.roomId = room.id;
        r.name = room.name;
        r.openEvents = open.value(room.id);
        const auto l = latest.constFind(room.id);
        if (l == latest.cend()) {
            r.watch = WatchState::NotChecked;
        } else {
            r.watch = watchStateOf(*l, r.openEvents.contains(eventKindName(EventKind::Offline)));
            r.stateSinceUtc = l->stateSinceUtc;
            // A model code of 0 leaves the model empty instead of asking modelName for a name.
            r.model = l->modelCode ? console::modelName(l->modelCode, false) : QString();
            r.panel = l->panel;
            r.firmware = l->firmware;
            r.lampSeconds = l->lampSeconds;
            r.lastSeenUtc = l->lastOkUtc;
        }
        // The backup is looked up by room name, not by Id, and whether or not the room was ever
        // checked.
        if (const auto backup = console::rooms::lastBackupTime(backupRoot, room.name, context.zone))
            r.lastBackupUtc = *backup;
        r.state = watchName(r.watch);
        out.append(r);
    }
    return out;
}

} // namespace

QList<RoomReport> roomReports(const CommandContext& context, QString* error)
{
    return reportsOf(context, readCampusSettingsFile(roomFile(context)), error);
}

// Only an SQLite store is looked for as a file, named by the settings or
// HistoryDatabase::kDefaultFileName inside context.folder; other drivers go straight to reportsOf.
// Without the file each room carries only its Id, name and "not checked", and *error is left
// alone.
QList<RoomReport> existingRoomReports(const CommandContext& context, QString* error)
{
    const SettingsReading reading = readCampusSettingsFile(roomFile(context));
    const DatabaseSettings& db = reading.settings.database;
    const bool sqlite = db.driver == QLatin1String("QSQLITE");
    const QString name = db.name.isEmpty() ? HistoryDatabase::kDefaultFileName : db.name;
    if (sqlite && !QFileInfo::exists(QDir(context.folder).filePath(name))) {
        QList<RoomReport> out;
        for (const console::rooms::Room& room : reading.rooms.rooms) {
            RoomReport r;
            r.roomId = room.id;
            r.name = room.name;
            r.state = watchName(r.watch);
            out.append(r);
        }
        return out;
    }
    return reportsOf(context, reading, error);
}

} // namespace campus
