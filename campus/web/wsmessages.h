// What browsers send on the pages' WebSocket: frames put together into
// messages, and the messages read. Pure: no sockets, no threads; the fuzz
// target feeds it any bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <variant>

namespace campus
{

namespace wsclose
{
constexpr int kNormal = 1000;
constexpr int kGoingAway = 1001;
constexpr int kPolicy = 1008;  // a message that is not one of ours
constexpr int kTooBig = 1009;  // a message over kMaxMessageBytes
constexpr int kRevoked = 4001; // a device unknown, revoked or expired
} // namespace wsclose

// How a WebSocket is closed: its code and a reason for the one who reads it.
struct WsClose {
    // A close frame's payload is at most 125 bytes: the code and 123 of reason.
    static constexpr int kMaxReasonBytes = 123;
    int code = wsclose::kNormal;
    QByteArray reason; // UTF-8
    bool operator==(const WsClose&) const = default;
};

// The payload of a close frame: the code in two bytes (network order), then
// the reason, cut to kMaxReasonBytes on a character boundary.
[[nodiscard]] QByteArray closeFramePayload(const WsClose& close);

// The frames of one connection, as they arrive, put together into whole text
// messages. A binary message, a frame out of order or a message over the
// limit ends the connection with the reason.
class WsMessageAssembler
{
public:
    static constexpr int kMaxMessageBytes = 4096;

    struct Step {
        enum Kind { More, Message, Close } kind = More;
        QByteArray message; // a whole text message (Message)
        WsClose close;      // why the connection ends (Close)
    };

    // `bits` is the frame's first byte (FIN, RSV and opcode); `payload` is unmasked.
    [[nodiscard]] Step take(int bits, QByteArrayView payload);

private:
    QByteArray m_partial;
    bool m_inMessage = false;
};

// A message a page sends: only the hello, which names its device by token.
struct ClientHello {
    QString token; // 64 hex digits, lower case
    bool operator==(const ClientHello&) const = default;
};

// The message read from a whole text message, or why the connection ends.
[[nodiscard]] std::variant<ClientHello, WsClose> decodeClientMessage(QByteArrayView text);

// A device token as the pages give it: 64 hex digits.
[[nodiscard]] bool isTokenText(const QString& text);

} // namespace campus
