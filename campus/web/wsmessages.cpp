/*
 * Puts the raw frames of a browser's WebSocket together into whole UTF-8 text messages and reads
 * those messages as the page's hello. WsMessageAssembler::take keeps an unfinished message in
 * m_partial across calls, so frames must go in as they arrive. A Close step means the caller ends
 * the connection with that code and reason, laid out by closeFramePayload.
 */
#include "campus/web/wsmessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringDecoder>

namespace campus
{

namespace
{

// Opcodes sit in the frame's low four bits; kFinal is the FIN bit and kReserved covers the three
// RSV bits.
constexpr int kOpContinuation = 0x0;
constexpr int kOpText = 0x1;
constexpr int kOpBinary = 0x2;
constexpr int kOpClose = 0x8;
constexpr int kOpPing = 0x9;
constexpr int kOpPong = 0xA;
constexpr int kFinal = 0x80;
constexpr int kReserved = 0x70;

WsMessageAssembler::Step closing(int code, const char* reason)
{
    return {WsMessageAssembler::Step::Close, {}, {code, QByteArray(reason)}};
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

WsClose policy(const char* reason)
{
    return {wsclose::kPolicy, QByteArray(reason)};
}

} // namespace

QByteArray closeFramePayload(const WsClose& close)
{
    QByteArray reason = close.reason;
    if (reason.size() > WsClose::kMaxReasonBytes) {
        qsizetype cut = WsClose::kMaxReasonBytes;
        // Steps back over UTF-8 continuation bytes so no character is split: if a three-byte
        // character starts at byte 121, cut goes 123, 122, 121, and 121 bytes are kept.
        while (cut > 0 && (quint8(reason[cut]) & 0xC0) == 0x80)
            --cut;
        reason.truncate(cut);
    }
    QByteArray payload;
    payload.append(char((close.code >> 8) & 0xFF));
    payload.append(char(close.code & 0xFF));
    return payload + reason;
}

WsMessageAssembler::Step WsMessageAssembler::take(int bits, QByteArrayView payload)
{
    const int opcode = bits & 0x0F;
    if (bits & kReserved)
        return closing(wsclose::kPolicy, "frames with reserved bits are not taken");
    switch (opcode) {
    case kOpPing:
    case kOpPong:
        return {};
    case kOpClose:
        return closing(wsclose::kNormal, "closed by the browser");
    case kOpBinary:
        return closing(wsclose::kPolicy, "binary messages are not taken");
    case kOpText:
        // A text frame while a message is unfinished is out of order; otherwise the new message
        // starts with an empty buffer.
        if (m_inMessage)
            return closing(wsclose::kPolicy, "a message began before the last one ended");
        m_partial.clear();
        m_inMessage = true;
        break;
    case kOpContinuation:
        if (!m_inMessage)
            return closing(wsclose::kPolicy, "a continuation without a message");
        break;
    default:
        return closing(wsclose::kPolicy, "an unknown kind of frame");
    }
    // The limit is on the whole message, not one frame: 4000 bytes held plus a 200-byte frame
    // makes 4200, which is over 4096, so the buffer is dropped and 1009 returned.
    if (m_partial.size() + payload.size() > kMaxMessageBytes) {
        m_partial.clear();
        m_inMessage = false;
        return closing(wsclose::kTooBig, "a message over 4096 bytes");
    }
    m_partial.append(payload);
    if (!(bits & kFinal))
        return {};
    m_inMessage = false;
    QByteArray message = std::exchange(m_partial, {});
    // UTF-8 is checked only on the whole message, so a character split across two frames is not
    // refused.
    if (!isUtf8(message))
        return closing(wsclose::kPolicy, "a text message that is not UTF-8");
    return {Step::Message, message, {}};
}

bool isTokenText(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch();
}

std::variant<ClientHello, WsClose> decodeClientMessage(QByteArrayView text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return policy("a message that is not a JSON object");
    const QJsonObject message = document.object();
    const QJsonValue type = message.value(QLatin1String("type"));
    if (!type.isString())
        return policy("a message without a type");
    if (type.toString() != QLatin1String("hello"))
        return policy("an unknown type of message");
    const QJsonValue token = message.value(QLatin1String("token"));
    if (!token.isString() || !isTokenText(token.toString()))
        return policy("a hello without a device token");
    // Hex in either case is accepted and kept in lower case, so "AB…" and "ab…" name the same
    // device.
    return ClientHello{token.toString().toLower()};
}

} // namespace campus
