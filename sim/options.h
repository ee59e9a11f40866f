#pragma once

#include "sim/controller.h"
#include "sim/reader.h"
#include "sim/session.h"

#include <QString>
#include <QStringList>

namespace sim
{

struct Options {
    bool tcp = false;
    quint16 tcpPort = 0; // 0: any free port
    bool trace = false;
    bool controller = true;
    bool reader = true;
    int swipeEveryMs = 0;
    int presentEveryMs = 0;
    ControllerOptions controllerOptions;
    ReaderOptions readerOptions;
    SessionOptions session;
};

enum class ParseResult { Ok, Help, Error };

// Reads busim's command line (args[0] is the program). On Help, `message` is
// the help text; on Error, what is wrong.
ParseResult parseOptions(const QStringList& args, Options* options, QString* message);

} // namespace sim
