// The command line of dovra-campus besides running the service: what it
// prints from the history store (--status, --events, --export-csv), --ack
// through the running service, and --check-config. No widgets.
#pragma once

#include "campus/roomreports.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

class QTextStream;

namespace campus
{

// Exit codes of dovra-campus.
enum CampusExit { ExitOk = 0, ExitFailed = 1, ExitBadConfig = 2 };

int checkConfig(const CommandContext& context, QTextStream& out, QTextStream& err);
int printStatus(const CommandContext& context, QTextStream& out, QTextStream& err);
int printEvents(const CommandContext& context, const QDateTime& sinceUtc, bool openOnly,
                QTextStream& out, QTextStream& err);
int acknowledgeEvent(const CommandContext& context, const QString& eventId, QTextStream& out,
                     QTextStream& err);
int exportCsv(const CommandContext& context, const QString& file, QTextStream& out,
              QTextStream& err);

} // namespace campus
