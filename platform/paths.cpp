/*
 * Gives the executable's folder with a trailing slash, and maps a program's port number to a
 * device: a ports.ini binding is used when set, else a serial device.
 */
#include "platform/paths.h"

#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>

namespace platform
{

QString applicationExeDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString resolveComPort(const QString& exeDir, int n)
{
    if (n < 1)
        return {};
    const IniFile ports(QDir(exeDir).filePath(QStringLiteral("ports.ini")));
    const QString bound = ports.readString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(n));
    if (!bound.isEmpty())
        return bound;
    // COM1 with no binding gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

} // namespace platform
