/*
 * Splits a tcp:HOST:PORT device text into host and port; on false the outputs are left untouched.
 */
#include "busframe/tcptarget.h"

namespace busframe
{

bool parseTcpTarget(const QString& device, QString* host, quint16* port)
{
    if (!device.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        return false;
    const QString rest = device.mid(4);
    // The last colon splits, so a host holding colons keeps them; a colon at 0 means an empty
    // host.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint p = rest.mid(colon + 1).toUInt(&ok);
    // Port 0 and anything above 65535 are refused.
    if (!ok || p == 0 || p > 65535)
        return false;
    *host = rest.left(colon);
    *port = static_cast<quint16>(p);
    return true;
}

} // namespace busframe
