/*
 * Builds answer frames: start byte, module, 01, command, data, the low byte of the sum of
 * everything after the start byte, then the end byte.
 */
#include "sim/device.h"

namespace sim
{

QByteArray answerFrame(quint8 module, quint8 command, const QByteArray& data)
{
    QByteArray frame;
    frame.reserve(data.size() + 6);
    frame.append(char(0xFE));
    frame.append(char(module));
    frame.append(char(0x01));
    frame.append(char(command));
    frame.append(data);
    // Module 20, command 7 with data 7 2 1 sums 20+1+7+7+2+1 = 38.
    unsigned sum = 0;
    for (qsizetype i = 1; i < frame.size(); ++i)
        sum += static_cast<quint8>(frame[i]);
    frame.append(char(sum & 0xFF));
    frame.append(char(0xFF));
    return frame;
}

QByteArray answerFrame(quint8 module, quint8 command, std::initializer_list<int> data)
{
    QByteArray bytes;
    // Only each value's low byte is kept, so 256 is sent as 0.
    for (int v : data)
        bytes.append(char(v & 0xFF));
    return answerFrame(module, command, bytes);
}

} // namespace sim
