// What browsers send on the WebSocket: frames put together into messages up
// to 4096 bytes, and the one message a page sends, its hello; everything
// else closes the connection with a code and a reason.
#include "campus/web/wsmessages.h"

#include <QtTest>

using campus::ClientHello;
using campus::WsClose;
using campus::WsMessageAssembler;
using Step = campus::WsMessageAssembler::Step;

using Frames = QList<QPair<int, QByteArray>>;

namespace
{
// The first header byte of a WebSocket frame: the FIN bit marks the last fragment of a message,
// and the low four bits hold the opcode (0x0 continuation, 0x9 ping).
constexpr int kFin = 0x80;
constexpr int kText = 0x1;
constexpr int kBinary = 0x2;
// A 64-digit lowercase hex token; readsTheHello sends it upper-cased and expects this form back.
const QString kToken =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// The frames as "bits:payload" pairs; the last step, and all messages on the way.
struct Fed {
    // The step from the last frame fed; when a close ended the loop, this is that Close step.
    Step last;
    QList<QByteArray> messages;
};

// Uses a fresh assembler on each call, so no state carries between rows. It gathers every Message
// step and stops at the first Close, so frames after a close never reach the assembler.
Fed feed(const Frames& frames)
{
    WsMessageAssembler assembler;
    Fed fed;
    for (const auto& [bits, payload] : frames) {
        fed.last = assembler.take(bits, payload);
        if (fed.last.kind == Step::Message)
            fed.messages << fed.last.message;
        if (fed.last.kind == Step::Close)
            break;
    }
    return fed;
}
} // namespace

class TestWsMessages : public QObject
{
    Q_OBJECT
private slots:
    void putsFramesTogether()
    {
        const Fed whole = feed({{kFin | kText, "{\"a\":1}"}});
        QCOMPARE(whole.messages, QList<QByteArray>{"{\"a\":1}"});
        // Three fragments with a ping among them: the control frame does not break the message,
        // and only the FIN continuation completes it.
        const Fed parts = feed({{kText, "{\"a\""}, {0x0, ":"}, {0x9, "ping"}, {kFin, "1}"}});
        QCOMPARE(parts.messages, QList<QByteArray>{"{\"a\":1}"});
        // Two whole frames give two messages, so a completed message leaves the assembler ready
        // for the next one.
        const Fed two = feed({{kFin | kText, "x"}, {kFin | kText, "y"}});
        QCOMPARE(two.messages, (QList<QByteArray>{"x", "y"}));
    }

    void closesWithAReason_data()
    {
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<int>("code");
        // 4096 'x' bytes: adding one more byte, whole or split, must close with 1009. Every other
        // row breaks the framing rules and must close with 1008.
        const QByteArray most(WsMessageAssembler::kMaxMessageBytes, 'x');
        QTest::newRow("over 4096 bytes at once") << Frames{{kFin | kText, most + "x"}} << 1009;
        QTest::newRow("over 4096 bytes in parts") << Frames{{kText, most}, {kFin, "x"}} << 1009;
        QTest::newRow("binary") << Frames{{kFin | kBinary, "x"}} << 1008;
        QTest::newRow("a continuation without a message") << Frames{{kFin, "x"}} << 1008;
        QTest::newRow("a message inside a message")
            << Frames{{kText, "x"}, {kFin | kText, "y"}} << 1008;
        QTest::newRow("reserved bits") << Frames{{kFin | 0x40 | kText, "x"}} << 1008;
        QTest::newRow("an unknown opcode") << Frames{{kFin | 0x3, "x"}} << 1008;
        QTest::newRow("not UTF-8") << Frames{{kFin | kText, "\xC3\x28"}} << 1008;
    }
    void closesWithAReason()
    {
        QFETCH(Frames, frames);
        QFETCH(int, code);
        const Fed fed = feed(frames);
        QCOMPARE(fed.last.kind, Step::Close);
        QCOMPARE(fed.last.close.code, code);
        QVERIFY(!fed.last.close.reason.isEmpty());
        // Every close carries a non-empty reason, and no message gets through before it.
        QVERIFY(fed.messages.isEmpty());
    }

    void aMessageOfExactlyTheLimitIsTaken()
    {
        const QByteArray most(WsMessageAssembler::kMaxMessageBytes, 'x');
        // 100 + 3996 bytes over two fragments add up to exactly 4096, which must still be
        // delivered.
        const Fed fed = feed({{kText, most.left(100)}, {kFin, most.mid(100)}});
        QCOMPARE(fed.messages, QList<QByteArray>{most});
    }

    void readsTheHello()
    {
        // The token is sent upper-cased and must come back equal to the lowercase kToken.
        const auto hello = campus::decodeClientMessage(
            QStringLiteral("{\"type\":\"hello\",\"token\":\"%1\"}").arg(kToken.toUpper()).toUtf8());
        QVERIFY(std::holds_alternative<ClientHello>(hello));
        QCOMPARE(std::get<ClientHello>(hello).token, kToken);
    }

    // Each row fails a different check, from JSON parsing down to the token's length and its hex
    // digits; all must close with 1008.
    void refusesAnyOtherMessage_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not JSON") << QByteArray("hello");
        QTest::newRow("an array") << QByteArray("[\"hello\"]");
        QTest::newRow("no type") << QByteArray("{\"token\":\"x\"}");
        QTest::newRow("a type not a string") << QByteArray("{\"type\":1}");
        QTest::newRow("an unknown type") << QByteArray("{\"type\":\"press\"}");
        QTest::newRow("a hello without a token") << QByteArray("{\"type\":\"hello\"}");
        QTest::newRow("a short token") << QByteArray("{\"type\":\"hello\",\"token\":\"abc\"}");
        QTest::newRow("a token not hex")
            << ("{\"type\":\"hello\",\"token\":\"" + QByteArray(64, 'g') + "\"}");
    }
    void refusesAnyOtherMessage()
    {
        QFETCH(QByteArray, text);
        const auto decoded = campus::decodeClientMessage(text);
        QVERIFY(std::holds_alternative<WsClose>(decoded));
        QCOMPARE(std::get<WsClose>(decoded).code, 1008);
        QVERIFY(!std::get<WsClose>(decoded).reason.isEmpty());
    }

    // The code in network order, then the reason, cut on a character's
    // boundary to fit a control frame.
    void closeFramePayload()
    {
        // 4001 is 0x0FA1, so the payload starts with the bytes 0F A1 and then holds the reason
        // unchanged.
        QCOMPARE(campus::closeFramePayload({4001, "revoked"}), QByteArray("\x0F\xA1revoked"));
        const QByteArray long3 = QString(60, QChar(0x5728)).toUtf8(); // "在" × 60
        // Sixty three-byte characters make 180 bytes. A control frame carries at most 125, which
        // leaves 123 after the two-byte code: exactly 41 whole characters.
        const QByteArray payload = campus::closeFramePayload({1008, long3});
        QVERIFY(payload.size() <= 125);
        QCOMPARE(payload.size(), 2 + 41 * 3);
        // Decoding and re-encoding the reason gives back the same bytes only if no character was
        // cut in half.
        QVERIFY(QString::fromUtf8(payload.mid(2)).toUtf8() == payload.mid(2));
    }
};

// Runs without a GUI application, since nothing here creates widgets.
QTEST_GUILESS_MAIN(TestWsMessages)
#include "tst_wsmessages.moc"
