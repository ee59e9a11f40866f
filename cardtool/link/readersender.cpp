/*
 * Frames the payload, limited to the card tool's maximum payload size, and writes the frame to the
 * port. It returns the frame that was written.
 */
#include "cardtool/link/readersender.h"

namespace cardtool
{

QByteArray ReaderSender::send(std::span<const quint8> data, int count)
{
    const QByteArray frame = busframe::buildFrame(data, count, busframe::kCardToolMaxPayload);
    m_port.write(frame);
    return frame;
}

QByteArray ReaderSender::send(std::initializer_list<int> payload)
{
    const QByteArray p = busframe::payloadOf(payload);
    return send(busframe::bytesOf(p), static_cast<int>(p.size()));
}

} // namespace cardtool
