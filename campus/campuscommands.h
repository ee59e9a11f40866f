// The command line of dovra-campus besides running the service: what it
// prints from the history store (--status, --events, --export-csv), --ack
// through the running service, and --check-config. No widgets.
#pragma once

#include "campus/historydatabase.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

class QTextStream;

namespace campus
{

// Exit codes of dovra-campus.
enum CampusExit { ExitOk = 0, ExitFailed = 1, ExitBadConfig = 2 };

struct CommandContext {
    QString folder; // holds Rooms.ini (ends with '/')
    QDateTime nowUtc;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// One room as --status and --export-csv show it.
struct RoomReport {
    QString roomId;
    QString name;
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

// Every room of the list with what the store knows of it.
[[nodiscard]] QList<RoomReport> roomReports(const CommandContext& context, QString* error);

int checkConfig(const CommandContext& context, QTextStream& out, QTextStream& err);
int printStatus(const CommandContext& context, QTextStream& out, QTextStream& err);
int printEvents(const CommandContext& context, const QDateTime& sinceUtc, bool openOnly,
                QTextStream& out, QTextStream& err);
int acknowledgeEvent(const CommandContext& context, const QString& eventId, QTextStream& out,
                     QTextStream& err);
int exportCsv(const CommandContext& context, const QString& file, QTextStream& out,
              QTextStream& err);

// "2026-12-14 08:30" in the zone, or "-" for an invalid time.
[[nodiscard]] QString localTimeText(const QDateTime& utc, const QTimeZone& zone);

} // namespace campus
