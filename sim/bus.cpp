/*
 * Routes a request to the first added device that handles its module byte; an empty payload or an
 * unhandled module gives no answers, and an unknown length is given as -1.
 */
#include "sim/bus.h"

namespace sim
{

Device* Bus::deviceFor(quint8 module) const
{
    for (const auto& d : m_devices)
        if (d->handles(module))
            return d.get();
    return nullptr;
}

QList<QByteArray> Bus::answersFor(const QByteArray& payload)
{
    if (payload.isEmpty())
        return {};
    Device* d = deviceFor(payloadByte(payload, 0));
    return d ? d->answersFor(payload) : QList<QByteArray>{};
}

int Bus::payloadLength(quint8 module, quint8 command) const
{
    const Device* d = deviceFor(module);
    return d ? d->payloadLength(module, command) : -1;
}

} // namespace sim
