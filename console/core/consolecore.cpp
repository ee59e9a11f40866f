/*
 * Builds one controller's core, with its settings folder being the given one or, when that is
 * empty, the executable's. Members are set up in declaration order, so state.ExeDir exists before
 * both ini paths are made from it, and the link is built last on that state and Info.ini.
 */
#include "console/core/consolecore.h"

#include "platform/paths.h"

namespace console
{

namespace
{
QString folderOf(const QString& exeDir)
{
    QString dir = exeDir.isEmpty() ? platform::applicationExeDir() : exeDir;
    // File names are appended directly, so a folder without a trailing slash gets one here and a
    // slashed one is left as is.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

ConsoleState startState(const QString& exeDir)
{
    ConsoleState s;
    s.ExeDir = folderOf(exeDir);
    return s;
}
} // namespace

ConsoleCore::ConsoleCore(busframe::SerialPort& port, platform::Clock& clock, const QString& exeDir)
    : port(port), clock(clock), state(startState(exeDir)),
      InfoIni(state.ExeDir + QStringLiteral("Info.ini")),
      SetUpModelIni(state.ExeDir + QStringLiteral("SetUpModel.ini")),
      link(state, InfoIni, port, clock)
{
}

std::unique_ptr<ConsoleCore> createConsoleCore(busframe::SerialPort& port, platform::Clock& clock,
                                               const QString& exeDir)
{
    return std::make_unique<ConsoleCore>(port, clock, exeDir);
}

} // namespace console
