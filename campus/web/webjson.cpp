/*
 * Turns the history store's latest readings and events, together with the room facts gathered
 * beforehand, into the JSON the web pages read and into Prometheus text metrics. roomStates is the
 * shared step. It joins the store's latest readings and its events by room Id, keeps the rooms the
 * scope allows in the facts' order, and asks the backup folder for each room's newest backup.
 * roomsJson and metricsText then render those states. The time, hour and label helpers make
 * unknown values and escaping come out the same in every output.
 */
#include "campus/web/webjson.h"

#include "console/core/modelanswer.h"
#include "console/rooms/backupfiles.h"

namespace campus
{

namespace
{

// Lamp seconds become whole hours by integer division, so 7199 s gives 1 h, not 2.
constexpr qint64 kSecondsPerHour = 3600;

// What the store and the backup folder know of one room.
struct RoomState {
    // Points into the CampusFacts room list given to roomStates, so a RoomState must not outlive
    // that list.
    const RoomFacts* facts = nullptr;
    // Empty when the store has no latest reading for the room; roomJson then falls back to a
    // default RoomLatest.
    std::optional<RoomLatest> latest;
    // Stays NotChecked when there is no latest reading; otherwise watchStateOf sets it.
    WatchState watch = WatchState::NotChecked;
    QList<EventRecord> openEvents;
    // Invalid when lastBackupTime finds no backup; such a room gets null in JSON and no backup-age
    // sample.
    QDateTime lastBackupUtc;
};

// Makes one RoomState for each room of facts.rooms that the scope allows, in that list's order.
// The store is read once for all latest readings and once for events, each indexed by room Id, so
// the loop over rooms does only hash lookups and the backup-folder query.
QList<RoomState> roomStates(HistoryDatabase& db, const CampusFacts& facts, const RoomScope& scope)
{
    QHash<QString, RoomLatest> latest;
    for (const RoomLatest& l : db.latest())
        latest.insert(l.roomId, l);
    QHash<QString, QList<EventRecord>> open;
    // Events from eventsSince with an empty time and true, grouped by room Id; a room with none
    // gets an empty list from value().
    for (const EventRecord& e : db.eventsSince({}, true))
        open[e.roomId].append(e);
    // Event kinds are stored as name strings, so Offline is compared by its name.
    const QString offline = eventKindName(EventKind::Offline);
    QList<RoomState> out;
    for (const RoomFacts& room : facts.rooms) {
        if (!scope.allows(room.id))
            continue;
        RoomState s;
        // Address of the element inside facts.rooms, valid only while facts lives.
        s.facts = &room;
        s.openEvents = open.value(room.id);
        if (const auto l = latest.constFind(room.id); l != latest.cend()) {
            s.latest = *l;
            // Whether any of the room's events is an Offline one goes to watchStateOf along with
            // the latest reading.
            const bool offlineOpen =
                std::any_of(s.openEvents.cbegin(), s.openEvents.cend(),
                            [&](const EventRecord& e) { return e.kind == offline; });
            s.watch = watchStateOf(*l, offlineOpen);
        }
        // The backup is looked up by room name, not Id, in the facts' zone; no result leaves
        // lastBackupUtc invalid.
        if (const auto backup =
                console::rooms::lastBackupTime(facts.backupFolder, room.name, facts.zone))
            s.lastBackupUtc = *backup;
        out.append(s);
    }
    return out;
}

// Null when the seconds are unknown, so the pages can tell an unread lamp from zero hours; 5400 s
// gives 1.
QJsonValue hoursJson(const std::optional<qint64>& seconds)
{
    return seconds ? QJsonValue(*seconds / kSecondsPerHour) : QJsonValue();
}

// A room with no latest reading takes its fields from a default RoomLatest, and "model" is an
// empty string when modelCode tests false.
QJsonObject roomJson(const RoomState& s)
{
    QJsonArray events;
    for (const EventRecord& e : s.openEvents)
        events.append(QJsonObject{{QStringLiteral("id"), e.id},
                                  {QStringLiteral("kind"), e.kind},
                                  {QStringLiteral("text"), e.text},
                                  {QStringLiteral("opened"), isoTimeJson(e.openedUtc)}});
    const RoomLatest l = s.latest.value_or(RoomLatest{});
    return {
        {QStringLiteral("id"), s.facts->id},
        {QStringLiteral("name"), s.facts->name},
        {QStringLiteral("state"), watchStateKey(s.watch)},
        {QStringLiteral("since"), isoTimeJson(l.stateSinceUtc)},
        {QStringLiteral("model"), l.modelCode ? console::modelName(l.modelCode, false) : QString()},
        {QStringLiteral("firmware"), l.firmware},
        {QStringLiteral("panel"), l.panel},
        {QStringLiteral("lampHours"), hoursJson(l.lampSeconds)},
        {QStringLiteral("lampLimitHours"),
         s.facts->lampLimitHours ? QJsonValue(*s.facts->lampLimitHours) : QJsonValue()},
        {QStringLiteral("lastBackup"), isoTimeJson(s.lastBackupUtc)},
        {QStringLiteral("openEvents"), events}};
}

// A label value of the text format: backslash, quote and line end escaped.
QByteArray labelValue(const QString& text)
{
    QByteArray out;
    // Works on UTF-8 bytes; the escaped characters are single ASCII bytes, so multi-byte
    // characters pass unchanged.
    for (const char c : text.toUtf8()) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c == '\n' ? QByteArrayLiteral("\\n") : QByteArray(1, c);
    }
    return out;
}

QByteArray roomLabels(const RoomFacts& room)
{
    // Both Id and name become labels; a name Lab "A" is written as name="Lab \"A\"".
    return "room=\"" + labelValue(room.id) + "\",name=\"" + labelValue(room.name) + '"';
}

void family(QByteArray& out, const char* name, const char* type, const char* help)
{
    // Writes the HELP and TYPE lines that go before the samples of one metric family.
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}

} // namespace

QString CampusFacts::nameOf(const QString& roomId) const
{
    // Linear search: the first room with that Id wins, and an unknown Id gives an empty name.
    for (const RoomFacts& room : rooms)
        if (room.id == roomId)
            return room.name;
    return {};
}

QJsonValue isoTimeJson(const QDateTime& utc)
{
    // Converted to UTC before formatting so the text ends in Z; an invalid time becomes JSON null.
    return utc.isValid() ? QJsonValue(utc.toUTC().toString(Qt::ISODate)) : QJsonValue();
}

QString watchStateKey(WatchState state)
{
    switch (state) {
    case WatchState::Answers:
        return QStringLiteral("answers");
    case WatchState::Offline:
        return QStringLiteral("offline");
    case WatchState::NoAnswer:
        return QStringLiteral("no-answer");
    case WatchState::InUse:
        return QStringLiteral("in-use");
    case WatchState::NotChecked:
        break;
    }
    // NotChecked, and any value outside the listed cases, ends here.
    return QStringLiteral("not-checked");
}

QJsonObject eventJson(const EventRecord& event, const QString& roomName)
{
    // The room name comes from the caller because the record carries only the Id; "closed" and
    // "acknowledged" are null while unset.
    return {{QStringLiteral("id"), event.id},
            {QStringLiteral("room"), event.roomId},
            {QStringLiteral("roomName"), roomName},
            {QStringLiteral("kind"), event.kind},
            {QStringLiteral("text"), event.text},
            {QStringLiteral("opened"), isoTimeJson(event.openedUtc)},
            {QStringLiteral("closed"), isoTimeJson(event.closedUtc)},
            {QStringLiteral("acknowledged"), isoTimeJson(event.acknowledgedUtc)}};
}

QJsonObject checkJson(const CheckRecord& check)
{
    return {{QStringLiteral("at"), isoTimeJson(check.atUtc)},
            {QStringLiteral("state"), checkStateName(check.state)},
            {QStringLiteral("lampHours"), hoursJson(check.lampSeconds)}};
}

QJsonArray roomsJson(HistoryDatabase& db, const CampusFacts& facts, const RoomScope& scope)
{
    QJsonArray rooms;
    for (const RoomState& s : roomStates(db, facts, scope))
        rooms.append(roomJson(s));
    return rooms;
}

void CheckTally::add(const CheckRecord& check)
{
    // Keys are state names, so metricsText must ask for the same names; 1500 ms adds 1.5 s to the
    // sum.
    const QString state = checkStateName(check.state);
    ++count[state];
    seconds[state] += check.durationMs / 1000.0;
}

QByteArray metricsText(HistoryDatabase& db, const CampusFacts& facts, const CheckTally& checks)
{
    const QList<RoomState> states = roomStates(db, facts, RoomScope{true, {}});
    QByteArray out;
    family(out, "dovra_campus_rooms", "gauge", "Rooms by what their latest check says.");
    // Every state gets a line, including states no room is in, so each series is present with 0.
    for (const WatchState w : {WatchState::Answers, WatchState::Offline, WatchState::NoAnswer,
                               WatchState::InUse, WatchState::NotChecked}) {
        const auto n = std::count_if(states.cbegin(), states.cend(),
                                     [w](const RoomState& s) { return s.watch == w; });
        out += "dovra_campus_rooms{state=\"" + watchStateKey(w).toLatin1() + "\"} " +
               QByteArray::number(qint64(n)) + '\n';
    }
    family(out, "dovra_campus_lamp_seconds", "gauge",
           "Projector lamp time of each room, as last read.");
    // Rooms without a reading or without lamp time are left out rather than reported as 0.
    for (const RoomState& s : states)
        if (s.latest && s.latest->lampSeconds)
            out += "dovra_campus_lamp_seconds{" + roomLabels(*s.facts) + "} " +
                   QByteArray::number(*s.latest->lampSeconds) + '\n';
    family(out, "dovra_campus_backup_age_seconds", "gauge",
           "Time since the newest backup of each room.");
    for (const RoomState& s : states)
        if (s.lastBackupUtc.isValid())
            out += "dovra_campus_backup_age_seconds{" + roomLabels(*s.facts) + "} " +
                   QByteArray::number(std::max<qint64>(0, s.lastBackupUtc.secsTo(facts.nowUtc))) +
                   '\n';
    // Only these three names are reported; a tally under any other state name is not written.
    const QStringList results = {QStringLiteral("ok"), QStringLiteral("failed"),
                                 QStringLiteral("in-use")};
    family(out, "dovra_campus_checks_total", "counter",
           "Checks of rooms since the service started, by result.");
    for (const QString& state : results)
        out += "dovra_campus_checks_total{state=\"" + state.toLatin1() + "\"} " +
               QByteArray::number(checks.count.value(state)) + '\n';
    family(out, "dovra_campus_check_seconds", "summary",
           "Time the checks of rooms took since the service started, by result.");
    // A summary is written as a _sum and a _count line with the same label; sums have three
    // decimals, so 2.5 s prints 2.500.
    for (const QString& state : results) {
        const QByteArray label = "{state=\"" + state.toLatin1() + "\"} ";
        out += "dovra_campus_check_seconds_sum" + label +
               QByteArray::number(checks.seconds.value(state), 'f', 3) + '\n';
        out += "dovra_campus_check_seconds_count" + label +
               QByteArray::number(checks.count.value(state)) + '\n';
    }
    return out;
}

} // namespace campus
