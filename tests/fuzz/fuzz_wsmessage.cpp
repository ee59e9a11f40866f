// Bytes a browser could send on the pages' WebSocket, read as frames (a first
// byte with FIN, RSV and opcode, two bytes of length, the payload) and put
// together and read as the service does: every message taken is whole UTF-8
// text of at most 4096 bytes, every end of a connection has a code of ours
// and a reason that fits a close frame, a hello always carries a device token,
// and the same bytes always read the same.
#include "campus/web/wsmessages.h"
#include "fuzzsupport.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace
{

using campus::WsClose;
using campus::WsMessageAssembler;
using fuzzsupport::check;

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

void checkClose(const WsClose& close)
{
    check(close.code == campus::wsclose::kNormal || close.code == campus::wsclose::kPolicy ||
              close.code == campus::wsclose::kTooBig,
          "a close code of ours");
    check(!close.reason.isEmpty(), "a close says why");
    const QByteArray payload = campus::closeFramePayload(close);
    check(payload.size() <= 125, "a close frame's payload fits a control frame");
    check(((quint8(payload[0]) << 8) | quint8(payload[1])) == close.code,
          "the code leads the close frame");
    check(isUtf8(payload.mid(2)), "the reason is cut on a character's boundary");
}

// A message read: a hello with a token of 64 lower-case hex digits, or a
// policy close.
QString readMessage(const QByteArray& message)
{
    static const QRegularExpression token(QStringLiteral("^[0-9a-f]{64}$"));
    const auto decoded = campus::decodeClientMessage(message);
    if (const auto* close = std::get_if<WsClose>(&decoded)) {
        check(close->code == campus::wsclose::kPolicy, "a bad message is a policy close");
        checkClose(*close);
        return QStringLiteral("close ") + QString::fromUtf8(close->reason);
    }
    const QString hello = std::get<campus::ClientHello>(decoded).token;
    check(token.match(hello).hasMatch(), "a hello carries a device token");
    return hello;
}

QStringList readFrames(const QByteArray& raw)
{
    QStringList read;
    WsMessageAssembler assembler;
    qsizetype at = 0;
    while (at + 3 <= raw.size()) {
        const int bits = quint8(raw[at]);
        const qsizetype length = std::min<qsizetype>(
            (quint8(raw[at + 1]) << 8) | quint8(raw[at + 2]), raw.size() - at - 3);
        const WsMessageAssembler::Step step = assembler.take(bits, raw.mid(at + 3, length));
        at += 3 + length;
        if (step.kind == WsMessageAssembler::Step::Message) {
            check(step.message.size() <= WsMessageAssembler::kMaxMessageBytes,
                  "a message within the limit");
            check(isUtf8(step.message), "a message is UTF-8 text");
            read << readMessage(step.message);
        } else if (step.kind == WsMessageAssembler::Step::Close) {
            checkClose(step.close);
            read << QStringLiteral("end %1").arg(step.close.code);
            break; // the connection ends
        }
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw = fuzzsupport::bytes(data, size);
    const QStringList frames = readFrames(raw);
    check(frames == readFrames(raw), "the same frames read the same");
    // The whole input as one message, as a browser's text frame carries it.
    if (raw.size() <= WsMessageAssembler::kMaxMessageBytes && isUtf8(raw))
        check(readMessage(raw) == readMessage(raw), "the same message reads the same");
    return 0;
}
