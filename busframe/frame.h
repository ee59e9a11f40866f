#pragma once

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace busframe
{

constexpr quint8 kStartByte = 0xFE;
constexpr quint8 kRequestMarker = 0x01;
constexpr quint8 kEndByte = 0xFF;

// Largest payload each program's sender frames: the console builds frames in a
// 256-byte buffer, the card tool in a 200-byte one (start, marker, checksum, end).
constexpr int kConsoleMaxPayload = 252;
constexpr int kCardToolMaxPayload = 196;

// (1 + sum of the payload bytes) mod 256: the marker byte counts, the start byte not.
[[nodiscard]] quint8 checksum(std::span<const quint8> payload);

// FE 01 payload checksum FF. Takes the first `count` bytes of `data`; a count
// beyond the data or beyond `maxPayload` is cut to what is there, so a caller's
// mistake can never read or write past a buffer.
[[nodiscard]] QByteArray buildFrame(std::span<const quint8> data, int count,
                                    int maxPayload = kConsoleMaxPayload);
[[nodiscard]] QByteArray buildFrame(std::initializer_list<int> payload,
                                    int maxPayload = kConsoleMaxPayload);

// Payload bytes from ints, keeping the low 8 bits of each.
[[nodiscard]] QByteArray payloadOf(std::initializer_list<int> values);

[[nodiscard]] inline std::span<const quint8> bytesOf(const QByteArray& a)
{
    return {reinterpret_cast<const quint8*>(a.constData()), static_cast<size_t>(a.size())};
}

// Read-only view of one received chunk as an answer frame. Any byte past the end
// of the chunk reads as 0, like the receivers' zero-filled work buffers; the
// view never reads outside the chunk.
class AnswerView
{
public:
    AnswerView() = default;
    explicit AnswerView(const QByteArray& chunk) : m_bytes(chunk) {}

    [[nodiscard]] quint8 at(qsizetype i) const
    {
        return (i >= 0 && i < m_bytes.size()) ? static_cast<quint8>(m_bytes[i]) : 0;
    }
    [[nodiscard]] quint8 operator[](qsizetype i) const { return at(i); }
    [[nodiscard]] qsizetype size() const { return m_bytes.size(); }
    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }

    [[nodiscard]] quint8 start() const { return at(0); }
    [[nodiscard]] quint8 module() const { return at(1); }
    [[nodiscard]] quint8 marker() const { return at(2); }
    [[nodiscard]] quint8 command() const { return at(3); }
    // Data byte k is frame byte 4 + k.
    [[nodiscard]] quint8 data(qsizetype k) const { return at(4 + k); }

private:
    QByteArray m_bytes;
};

} // namespace busframe
