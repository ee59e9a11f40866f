/*
 * Carries out the dovra-campus commands that do not run the service, each returning a CampusExit
 * code with its faults on `err` and its results on `out`. Every command reads the room list and
 * settings from the context's folder first, so a bad file stops it with ExitBadConfig before
 * anything else is touched. --status and --export-csv go through readReports, which adds every
 * room's report. --events and --ack open the history store themselves. --ack asks a running
 * service over the control socket first, and marks the store directly only when no reply comes.
 */
#include "campus/service/campuscommands.h"

#include "campus/service/controlsocket.h"
#include "campus/settings.h"
#include "console/core/modelanswer.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/headlessbackup.h"
#include "platform/csv.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTextStream>

namespace campus
{

namespace
{

QString roomFile(const CommandContext& context)
{
    return console::rooms::roomFilePath(context.folder);
}

// Whole hours by integer division: 7199 s gives "1". A missing value gives a dash, so the column
// never stays blank.
QString hoursText(const std::optional<qint64>& seconds)
{
    return seconds ? QString::number(*seconds / 3600) : QStringLiteral("-");
}

QString dashIfEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Reads the settings and opens the store; prints why not to `err`.
std::optional<SettingsReading> readSettings(const CommandContext& context, QTextStream& err)
{
    // Faults are printed here and the reading is dropped, so a caller only has to test for a
    // value.
    SettingsReading reading = readCampusSettingsFile(roomFile(context));
    if (!reading.ok()) {
        for (const QString& fault : reading.faultTexts())
            err << fault << '\n';
        return std::nullopt;
    }
    return reading;
}

// Either the reports, or the exit code that says why there are none. `exit` only matters when
// `reports` is empty.
struct ReadReports {
    std::optional<QList<RoomReport>> reports;
    int exit = ExitOk; // when there are none
};

// The settings, then every room's report; says to `err` why not.
ReadReports readReports(const CommandContext& context, QTextStream& err)
{
    // A settings fault is a bad configuration (exit 2). A failure while gathering the reports is a
    // plain failure (exit 1).
    if (!readSettings(context, err))
        return {std::nullopt, ExitBadConfig};
    QString error;
    // roomReports reports failure through the error text, not through what it returns, so the text
    // is what gets tested.
    QList<RoomReport> reports = roomReports(context, &error);
    if (!error.isEmpty()) {
        err << error << '\n';
        return {std::nullopt, ExitFailed};
    }
    return {std::move(reports), ExitOk};
}

QString eventState(const EventRecord& e)
{
    // An acknowledged event reads as acknowledged even when it is also closed. Only an event that
    // is neither is open.
    if (e.acknowledgedUtc.isValid())
        return QStringLiteral("acknowledged");
    return e.closedUtc.isValid() ? QStringLiteral("closed") : QStringLiteral("open");
}

QString padded(const QString& text, int width)
{
    // The false keeps a longer text whole instead of cutting it: an overlong value pushes the
    // later columns right and loses no characters.
    return text.leftJustified(width, QLatin1Char(' '), false);
}

} // namespace

int checkConfig(const CommandContext& context, QTextStream& out, QTextStream& err)
{
    const QString path = roomFile(context);
    // Checked first, so a missing file is reported in one plain line and counts as a bad
    // configuration.
    if (!QFile::exists(path)) {
        err << path << ": there is no room list\n";
        return ExitBadConfig;
    }
    const SettingsReading reading = readCampusSettingsFile(path);
    if (!reading.ok()) {
        for (const QString& fault : reading.faultTexts())
            err << fault << '\n';
        return ExitBadConfig;
    }
    // Picks the word by the count: (1, "room", "rooms") gives "1 room", and (3, …) gives "3
    // rooms".
    const auto count = [](qsizetype n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    out << path << ": " << count(reading.rooms.rooms.size(), "room", "rooms") << ", "
        << count(reading.settings.schedules.size(), "schedule", "schedules") << ", no faults\n";
    return ExitOk;
}

int printStatus(const CommandContext& context, QTextStream& out, QTextStream& err)
{
    const auto read = readReports(context, err);
    if (!read.reports)
        return read.exit;
    const QList<RoomReport>& reports = *read.reports;
    // Starts at 4, the width of the "Room" heading, so the column is never narrower than its
    // title.
    int nameWidth = 4;
    for (const RoomReport& r : reports)
        nameWidth = std::max(nameWidth, int(r.name.size()));
    out << padded(QStringLiteral("Room"), nameWidth) << "  " << padded("State", 12)
        << padded("Since", 18) << padded("Model", 14) << padded("Firmware", 10)
        << padded("Lamp h", 8) << padded("Last backup", 18) << "Open events\n";
    for (const RoomReport& r : reports)
        out << padded(r.name, nameWidth) << "  " << padded(r.state, 12)
            << padded(localTimeText(r.stateSinceUtc, context.zone), 18)
            << padded(dashIfEmpty(r.model), 14) << padded(dashIfEmpty(r.firmware), 10)
            << padded(hoursText(r.lampSeconds), 8)
            << padded(localTimeText(r.lastBackupUtc, context.zone), 18)
            << (r.openEvents.isEmpty() ? QStringLiteral("-") : r.openEvents.join(QLatin1Char(',')))
            << '\n';
    return ExitOk;
}

int printEvents(const CommandContext& context, const QDateTime& sinceUtc, bool openOnly,
                QTextStream& out, QTextStream& err)
{
    const std::optional<SettingsReading> reading = readSettings(context, err);
    if (!reading)
        return ExitBadConfig;
    HistoryDatabase db(reading->settings.database, context.folder, QStringLiteral("campus-events"));
    if (!db.open()) {
        err << "the history store cannot be opened: " << db.lastError() << '\n';
        return ExitFailed;
    }
    // Maps a room Id to its name. An event whose room is no longer listed shows its Id, which is
    // the fallback of value().
    QHash<QString, QString> names;
    for (const console::rooms::Room& room : reading->rooms.rooms)
        names.insert(room.id, room.name);
    for (const EventRecord& e : db.eventsSince(sinceUtc, openOnly))
        out << e.id << "  " << localTimeText(e.openedUtc, context.zone) << "  "
            << padded(names.value(e.roomId, e.roomId), 12) << "  " << padded(e.kind, 17)
            << padded(eventState(e), 13) << e.text << '\n';
    return ExitOk;
}

int acknowledgeEvent(const CommandContext& context, const QString& eventId, QTextStream& out,
                     QTextStream& err)
{
    bool numeric = false;
    const qint64 id = eventId.toLongLong(&numeric);
    // Anything that is not a positive whole number is refused before the settings or the store are
    // read.
    if (!numeric || id <= 0) {
        err << "--ack: \"" << eventId << "\" is not an event number (see --events)\n";
        return ExitBadConfig;
    }
    const std::optional<SettingsReading> reading = readSettings(context, err);
    if (!reading)
        return ExitBadConfig;
    HistoryDatabase db(reading->settings.database, context.folder, QStringLiteral("campus-ack"));
    if (!db.open()) {
        err << "the history store cannot be opened: " << db.lastError() << '\n';
        return ExitFailed;
    }
    const std::optional<EventRecord> event = db.event(id);
    if (!event) {
        err << "there is no event " << id << '\n';
        return ExitFailed;
    }
    // Only an open event is acknowledged. One that is closed or already acknowledged is refused,
    // and its state is named.
    if (eventState(*event) != QLatin1String("open")) {
        err << "event " << id << " is " << eventState(*event) << " already\n";
        return ExitFailed;
    }
    // The running service is asked first, with the event's room Id and kind along with its number,
    // so its rules learn of the acknowledgement too.
    const auto reply = sendControl(
        context.folder, {QStringLiteral("ack"), QString::number(id), event->roomId, event->kind});
    if (reply) {
        (reply->ok ? out : err) << reply->text << '\n';
        return reply->ok ? ExitOk : ExitFailed;
    }
    // No service runs: the store is marked, and the service reads it at start.
    bool marked = false;
    // A write that succeeds but marks nothing also counts as a failure.
    if (!db.acknowledgeEvent(id, context.nowUtc, &marked) || !marked) {
        err << "event " << id << " could not be acknowledged: " << db.lastError() << '\n';
        return ExitFailed;
    }
    out << "event " << id << " acknowledged (the service is not running)\n";
    return ExitOk;
}

int exportCsv(const CommandContext& context, const QString& file, QTextStream& out,
              QTextStream& err)
{
    const auto read = readReports(context, err);
    if (!read.reports)
        return read.exit;
    const QList<RoomReport>& reports = *read.reports;
    QString csv = QStringLiteral("room,model,panel,firmware,lamp hours,last seen,last backup\r\n");
    for (const RoomReport& r : reports) {
        // An unknown lamp time or a missing time stays an empty cell here, where --status prints a
        // dash.
        csv += platform::csv::line(
            {r.name, r.model, r.panel, r.firmware,
             r.lampSeconds ? QString::number(*r.lampSeconds / 3600) : "",
             r.lastSeenUtc.isValid() ? localTimeText(r.lastSeenUtc, context.zone) : "",
             r.lastBackupUtc.isValid() ? localTimeText(r.lastBackupUtc, context.zone) : ""});
    }
    // With a byte-order mark: a spreadsheet on Windows reads the Chinese names.
    const QByteArray bytes = platform::csv::utf8WithBom(csv);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed
    // export leaves an existing file as it was.
    QSaveFile target(file);
    // A short write counts as a failure, the same as a failed open or commit.
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() ||
        !target.commit()) {
        err << file << " cannot be written: " << target.errorString() << '\n';
        return ExitFailed;
    }
    out << reports.size() << " rooms written to " << file << '\n';
    return ExitOk;
}

} // namespace campus
