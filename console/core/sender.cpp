/*
 * Frames payloads with busframe::buildFrame, capped at kConsoleMaxPayload, writes them to the port
 * and emits sent with the frame and its status text. The overloads differ only in how the payload
 * arrives and whether a clock sleep follows.
 */
#include "console/core/sender.h"

#include "busframe/hexformat.h"
#include <QCoreApplication>

namespace console
{

QString Sender::statusText(const QByteArray& frame)
{
    return QCoreApplication::translate("Sender", "发出指令：") + busframe::hexSpaced(frame);
}

QByteArray Sender::send(std::span<const quint8> data, int count, int cmdDelayMs)
{
    const QByteArray frame = busframe::buildFrame(data, count, busframe::kConsoleMaxPayload);
    m_port.write(frame);
    emit sent(frame, statusText(frame));
    // Emitting before the sleep lets receivers show the status during the wait.
    m_clock.sleep(cmdDelayMs);
    return frame;
}

QByteArray Sender::sendWithoutDelay(const QByteArray& payload)
{
    const QByteArray frame = busframe::buildFrame(busframe::bytesOf(payload), int(payload.size()),
                                                  busframe::kConsoleMaxPayload);
    m_port.write(frame);
    emit sent(frame, statusText(frame));
    return frame;
}

// Goes through the span overload, so this path also sleeps.
QByteArray Sender::send(std::initializer_list<int> payload, int cmdDelayMs)
{
    const QByteArray p = busframe::payloadOf(payload);
    return send(busframe::bytesOf(p), static_cast<int>(p.size()), cmdDelayMs);
}

} // namespace console
