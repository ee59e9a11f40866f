// The command line of dovra-campus for the web pages' devices: --pair asks
// the running service for a pairing code and shows it with its URL and QR
// code; --devices lists the paired devices and --revoke ends one (through the
// service, or in the device file when it does not run). No widgets.
#pragma once

#include "campus/roomreports.h"

#include <QString>

class QTextStream;

namespace campus
{

// `rooms`: "*" or room names or Ids separated by commas.
int pairDevice(const CommandContext& context, const QString& role, const QString& rooms,
               QTextStream& out, QTextStream& err);
int printDevices(const CommandContext& context, QTextStream& out, QTextStream& err);
int revokeDevice(const CommandContext& context, const QString& deviceId, QTextStream& out,
                 QTextStream& err);

} // namespace campus
