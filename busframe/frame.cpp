/*
 * Builds request frames of the form FE 01 payload checksum FF, either from a byte span or from a
 * list of ints. The count is cut to the data on hand and to the sender's limit. payloadOf keeps
 * the low byte of each int, and the int-list overload of buildFrame goes through it.
 */
#include "busframe/frame.h"

#include <algorithm>

namespace busframe
{

quint8 checksum(std::span<const quint8> payload)
{
    // The sum starts at the marker. For the payload 14 07 00 it is 1 + 0x14 + 0x07 + 0x00 = 0x1C,
    // and only the low 8 bits are kept.
    unsigned sum = kRequestMarker;
    for (quint8 b : payload)
        sum += b;
    return static_cast<quint8>(sum & 0xFF);
}

QByteArray buildFrame(std::span<const quint8> data, int count, int maxPayload)
{
    // For example, a count of 300 with 10 data bytes and a limit of 252 gives n = 10, and a count
    // of -1 gives n = 0 (an empty payload, checksum 01).
    const int n = std::clamp(count, 0, std::min<int>(static_cast<int>(data.size()), maxPayload));
    const auto payload = data.first(static_cast<size_t>(n));
    QByteArray frame;
    frame.reserve(n + 4);
    frame.append(static_cast<char>(kStartByte));
    frame.append(static_cast<char>(kRequestMarker));
    frame.append(reinterpret_cast<const char*>(payload.data()), n);
    frame.append(static_cast<char>(checksum(payload)));
    frame.append(static_cast<char>(kEndByte));
    return frame;
}

QByteArray payloadOf(std::initializer_list<int> values)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(values.size()));
    for (int v : values)
        out.append(static_cast<char>(v & 0xFF));
    return out;
}

QByteArray buildFrame(std::initializer_list<int> payload, int maxPayload)
{
    const QByteArray p = payloadOf(payload);
    return buildFrame(bytesOf(p), static_cast<int>(p.size()), maxPayload);
}

} // namespace busframe
