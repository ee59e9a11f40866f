#pragma once

#include <QByteArray>
#include <QList>
#include <initializer_list>

namespace sim
{

// FE module 01 command data... checksum FF. The checksum is built like a
// request's (low byte of the sum from offset 1 to the last data byte); the
// receivers ignore it and the end byte, but a trace reads better with them.
[[nodiscard]] QByteArray answerFrame(quint8 module, quint8 command, const QByteArray& data = {});
[[nodiscard]] QByteArray answerFrame(quint8 module, quint8 command,
                                     std::initializer_list<int> data);

// One simulated module (or group of modules) on the bus. answersFor() takes a
// request payload [module, command, parameters...] and returns the answer
// frames in the order they go out; empty when the device stays silent. It does
// no I/O, so tests can compare request and answer bytes directly.
class Device
{
public:
    virtual ~Device() = default;
    [[nodiscard]] virtual bool handles(quint8 module) const = 0;
    [[nodiscard]] virtual QList<QByteArray> answersFor(const QByteArray& payload) = 0;
    // Payload length of a request, or -1 when the device does not know it.
    [[nodiscard]] virtual int payloadLength(quint8 module, quint8 command) const
    {
        Q_UNUSED(module);
        Q_UNUSED(command);
        return -1;
    }
};

// Byte k of a payload, 0 past its end (requests are short and may be malformed).
[[nodiscard]] inline quint8 payloadByte(const QByteArray& payload, qsizetype k)
{
    return (k >= 0 && k < payload.size()) ? static_cast<quint8>(payload[k]) : 0;
}

} // namespace sim
