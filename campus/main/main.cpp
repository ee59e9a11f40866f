// dovra-campus: watches every room of the console's room list, keeps the
// history, opens events, sends alerts and runs the schedules. Headless; a
// systemd user service. The other options print from the history and exit.
#include "busframe/lineport.h"
#include "campus/service/alertcommand.h"
#include "campus/service/campuscommands.h"
#include "campus/service/campusservice.h"
#include "campus/service/controlsocket.h"
#include "campus/service/journal.h"
#include "campus/service/systemdnotify.h"
#include "campus/web/campusweb.h"
#include "campus/web/roomsessions.h"
#include "campus/web/webcommands.h"
#include "platform/clock.h"
#include "platform/ownerlock.h"
#include "platform/programfolder.h"
#include "platform/unixsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

namespace
{

using campus::CampusExit;

// The console's folder, as `dovra --show-folder` gives it: a portable one
// beside the executable, else the installed one in the user's data home.
QString consoleFolder()
{
    // Gathers what chooseProgramFolder weighs: the executable's directory with a trailing slash,
    // the share directory reached from it, and the user's generic data location.
    platform::FolderInputs inputs;
    inputs.exeDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    inputs.shareDir = QDir(inputs.exeDir).filePath(QStringLiteral(SHARE_FROM_BIN "/dovra"));
    inputs.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return platform::chooseProgramFolder(platform::consoleFiles(), inputs).dir;
}

// Maps the service's log levels one for one; Error, and any value outside the enum, fall through
// to Err, so a priority is returned in every case.
campus::JournalPriority priorityOf(campus::LogLevel level)
{
    switch (level) {
    case campus::LogLevel::Info:
        return campus::JournalPriority::Info;
    case campus::LogLevel::Notice:
        return campus::JournalPriority::Notice;
    case campus::LogLevel::Warning:
        return campus::JournalPriority::Warning;
    case campus::LogLevel::Error:
        break;
    }
    return campus::JournalPriority::Err;
}

// Every part of the service lives on this stack frame until exec() returns. ExitFailed comes back
// when the control socket cannot listen and ExitBadConfig when the service reports faults, both
// before the event loop runs; otherwise exec()'s own result.
int runService(const QString& folder, QTextStream& err)
{
    platform::OwnerLock::setProgramName(QStringLiteral("dovra-campus"));
    platform::RealClock clock;
    campus::SystemJournal journal(QStringLiteral("dovra-campus"));
    // Each call yields a fresh LinePort; the service and the room sessions are handed the same
    // factory.
    const auto linePort = [] { return std::make_unique<busframe::LinePort>(); };
    // The service gets the clock, the port factory, a source of the current UTC time and the
    // system's zone.
    campus::CampusService service(folder,
                                  {&clock, linePort, [] { return QDateTime::currentDateTimeUtc(); },
                                   QTimeZone::systemTimeZone()});
    // The rooms' buttons and levels for the phone pages, each room on a line of its own.
    campus::RoomSessions sessions(
        folder, [&service] { return service.rooms(); }, clock, linePort);
    campus::CampusWeb web(service, folder, clock);
    web.setRoomControl(&sessions);
    // A room a phone works on is not checked meanwhile: the phone has the line.
    service.setRoomClaimed([&sessions](const QString& id) { return sessions.isLineOpen(id); });
    QObject::connect(&web, &campus::CampusWeb::logged, [&journal](const QString& text) {
        journal.write(campus::JournalPriority::Info, text, {});
    });
    // The web side answers a request first; only when it gives no reply is "ack" tried. It needs
    // exactly four words and a numeric Id: "ack 17 a b" passes "a" and "b" to acknowledge for
    // event 17. A non-numeric Id, or any other request, gets a failing reply that echoes the
    // words.
    campus::ControlServer control(folder, [&service, &web](const QStringList& words) {
        if (const auto reply = web.control(words))
            return *reply;
        if (words.size() == 4 && words[0] == QLatin1String("ack")) {
            bool numeric = false;
            const qint64 id = words[1].toLongLong(&numeric);
            if (numeric)
                return campus::ControlServer::Reply{true,
                                                    service.acknowledge(id, words[2], words[3])};
        }
        return campus::ControlServer::Reply{
            false, QStringLiteral("not a request: %1").arg(words.join(QLatin1Char(' ')))};
    });
    // A non-empty text means the socket could not listen; nothing has been started yet, so
    // returning here ends the program.
    if (const QString why = control.listen(); !why.isEmpty()) {
        err << "dovra-campus: " << why << '\n';
        return campus::ExitFailed;
    }

    // Logging and alerts are wired before service.start(), so whatever the service logs or raises
    // from then on reaches the journal.
    campus::AlertCommand alerts(clock);
    QObject::connect(&service, &campus::CampusService::logged,
                     [&journal](campus::LogLevel level, const QString& text) {
                         journal.write(priorityOf(level), text, {});
                     });
    // Each alert is written to the journal first, then handed to the alert command.
    QObject::connect(&service, &campus::CampusService::alert,
                     [&journal, &alerts](const campus::Alert& a) {
                         campus::writeEvent(journal, a.event, a.roomName);
                         alerts.send(a.event, a.roomName);
                     });
    QObject::connect(&alerts, &campus::AlertCommand::failed, [&journal](const QString& text) {
        journal.write(campus::JournalPriority::Warning, text, {});
    });
    // The count that comes with a drop is not used; only its text is logged.
    QObject::connect(&alerts, &campus::AlertCommand::dropped, [&journal](int, const QString& text) {
        journal.write(campus::JournalPriority::Warning, text, {});
    });

    // Any fault aborts: each is printed to stderr and the program leaves with ExitBadConfig. The
    // alert command and the web pages are configured only after a clean start, because they read
    // service.settings().
    const QStringList faults = service.start();
    if (!faults.isEmpty()) {
        for (const QString& fault : faults)
            err << fault << '\n';
        err << "dovra-campus: not started (fix Rooms.ini; dovra-campus --check-config lists every "
               "fault)\n";
        return campus::ExitBadConfig;
    }
    alerts.setCommandLine(service.settings().alerts.command);
    // A web server that cannot start is logged as an error, but the service keeps running without
    // it.
    if (service.settings().web.enabled) {
        if (const QString why = web.start(service.settings().web); !why.isEmpty())
            journal.write(campus::JournalPriority::Err, why, {});
        else
            journal.write(campus::JournalPriority::Info,
                          QStringLiteral("web pages on port %1").arg(web.port()), {});
    }

    // systemd hears "ready" only after the service and the web pages have started; after that the
    // status text is refreshed at the end of each round.
    campus::SystemdNotify notify(clock);
    notify.ready(service.statusText());
    notify.startWatchdog();
    QObject::connect(&service, &campus::CampusService::roundFinished,
                     [&notify, &service] { notify.setStatus(service.statusText()); });

    platform::UnixSignals unixSignals;
    // The rooms' own lines and the service's take their leave side by side.
    const auto stop = [&notify, &service, &web, &sessions] {
        notify.stopping();
        web.stop();
        auto left = std::make_shared<int>(2);
        const auto oneDone = [left] {
            if (--*left == 0)
                QCoreApplication::quit();
        };
        sessions.stop(oneDone);
        service.stop(oneDone);
    };
    unixSignals.on(SIGTERM, stop);
    unixSignals.on(SIGINT, stop);
    // reload() reports faults the same way start() does; the alert command is taken from the new
    // settings only when it reports none.
    unixSignals.on(SIGHUP, [&service, &alerts] {
        if (service.reload().isEmpty())
            alerts.setCommandLine(service.settings().alerts.command);
    });
    return QCoreApplication::exec();
}

// A bare day means local midnight in `zone`, given back in UTC: in a zone at UTC+1 that is 23:00
// UTC on the day before. Text that is neither a day nor an ISO time yields nullopt.
std::optional<QDateTime> sinceOf(const QString& text, const QTimeZone& zone)
{
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid())
        return QDateTime(day, QTime(0, 0), zone).toUTC();
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    if (at.isValid())
        return at.timeSpec() == Qt::LocalTime ? QDateTime(at.date(), at.time(), zone).toUTC()
                                              : at.toUTC();
    return std::nullopt;
}

} // namespace

// The command options are tried in a fixed order and the first one set decides, so --status
// together with --events prints only the status. When none is set, the program runs as the
// service.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dovra-campus"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CLASSROOM_AV_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Watches every classroom of the console's room list: checks each room's "
                       "controller in turn, keeps the history, opens events, sends alerts and "
                       "runs the schedules of Rooms.ini. Without an option it runs as the "
                       "service."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral("The folder of Rooms.ini, Info.ini and ports.ini (default: the console's, "
                       "as dovra --show-folder prints it)."),
        QStringLiteral("dir"));
    const QCommandLineOption status(
        QStringLiteral("status"),
        QStringLiteral("Prints every room: state and since when, model, firmware, lamp hours, "
                       "last backup, open events."));
    const QCommandLineOption events(QStringLiteral("events"),
                                    QStringLiteral("Prints the events, oldest first."));
    const QCommandLineOption since(
        QStringLiteral("since"),
        QStringLiteral("With --events: only those opened on or after this day (YYYY-MM-DD) or "
                       "time."),
        QStringLiteral("date"));
    const QCommandLineOption openOnly(QStringLiteral("open"),
                                      QStringLiteral("With --events: only the open ones."));
    const QCommandLineOption ack(
        QStringLiteral("ack"),
        QStringLiteral("Acknowledges an open event (its number from --events): it closes."),
        QStringLiteral("event"));
    const QCommandLineOption exportCsv(
        QStringLiteral("export-csv"),
        QStringLiteral("Writes the asset report (room, model, panel, firmware, lamp hours, last "
                       "seen, last backup) as CSV."),
        QStringLiteral("file"));
    const QCommandLineOption checkConfig(
        QStringLiteral("check-config"),
        QStringLiteral("Names every fault of Rooms.ini with its line; exit code 2 on any."));
    const QCommandLineOption pair(
        QStringLiteral("pair"),
        QStringLiteral("Asks the running service for a code that pairs a phone or a browser with "
                       "the web pages (valid 2 minutes, once); prints it, its URL and a QR code."));
    const QCommandLineOption role(
        QStringLiteral("role"),
        QStringLiteral("With --pair: what the device may do: viewer, operator or technician."),
        QStringLiteral("role"));
    const QCommandLineOption rooms(
        QStringLiteral("rooms"),
        QStringLiteral("With --pair: the rooms the device may see and work, by name or Id, "
                       "separated by commas (default: every room)."),
        QStringLiteral("rooms"), QStringLiteral("*"));
    const QCommandLineOption devices(
        QStringLiteral("devices"),
        QStringLiteral("Prints the devices paired with the web pages: Id, name, role, rooms, "
                       "when paired, last use, end of the pairing."));
    const QCommandLineOption revoke(
        QStringLiteral("revoke"),
        QStringLiteral("Revokes a paired device (its Id from --devices); its pages are closed "
                       "at once."),
        QStringLiteral("device"));
    parser.addOptions({help, version, folder, status, events, since, openOnly, ack, exportCsv,
                       checkConfig, pair, role, rooms, devices, revoke});
    // parse() is used rather than process(), which would print and exit on its own; here a bad
    // option leaves with ExitBadConfig. Help and version are plain options for the same reason and
    // are handled below.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "dovra-campus: " << parser.errorText() << '\n';
        return campus::ExitBadConfig;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        return campus::ExitOk;
    }
    if (parser.isSet(version)) {
        out << "dovra-campus " << QCoreApplication::applicationVersion() << '\n';
        return campus::ExitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "dovra-campus: unexpected " << parser.positionalArguments().join(' ') << '\n';
        return campus::ExitBadConfig;
    }
    // Made absolute with a trailing '/', the form CommandContext's folder holds; the service gets
    // the same folder.
    QString dir = parser.isSet(folder) ? parser.value(folder) : consoleFolder();
    dir = QDir(dir).absolutePath() + QLatin1Char('/');
    // The current time is taken once, here, for whichever command runs.
    campus::CommandContext context{dir, QDateTime::currentDateTimeUtc(),
                                   QTimeZone::systemTimeZone()};

    if (parser.isSet(checkConfig))
        return campus::checkConfig(context, out, err);
    if (parser.isSet(status))
        return campus::printStatus(context, out, err);
    // --since and --open count only with --events and are ignored otherwise; without --since the
    // start time stays an invalid QDateTime.
    if (parser.isSet(events)) {
        QDateTime from;
        if (parser.isSet(since)) {
            const auto parsed = sinceOf(parser.value(since), context.zone);
            if (!parsed) {
                err << "dovra-campus: --since " << parser.value(since)
                    << " is not a day (YYYY-MM-DD) or a time\n";
                return campus::ExitBadConfig;
            }
            from = *parsed;
        }
        return campus::printEvents(context, from, parser.isSet(openOnly), out, err);
    }
    if (parser.isSet(ack))
        return campus::acknowledgeEvent(context, parser.value(ack), out, err);
    if (parser.isSet(exportCsv))
        return campus::exportCsv(context, parser.value(exportCsv), out, err);
    // --role is required; --rooms falls back to its default "*".
    if (parser.isSet(pair)) {
        if (!parser.isSet(role)) {
            err << "dovra-campus: --pair needs --role viewer|operator|technician\n";
            return campus::ExitBadConfig;
        }
        return campus::pairDevice(context, parser.value(role), parser.value(rooms), out, err);
    }
    if (parser.isSet(devices))
        return campus::printDevices(context, out, err);
    if (parser.isSet(revoke))
        return campus::revokeDevice(context, parser.value(revoke), out, err);
    return runService(dir, err);
}
