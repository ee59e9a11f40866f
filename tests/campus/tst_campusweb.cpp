// The campus service's web pages in process, reached by a real HTTP client (a
// TCP socket speaking HTTP/1.1 and the WebSocket handshake): no token, a
// foreign Host or Origin, a trusted proxy, a viewer's action, pairing, a
// revoked device's WebSocket, malformed and oversized WebSocket messages,
// and the pushes of checks and events. The service runs on virtual time, its
// rooms simulated controllers behind fake ports.
#include "campus/historydatabase.h"
#include "campus/historystore.h"
#include "campus/service/campuscommands.h"
#include "campus/service/campusservice.h"
#include "campus/service/controlsocket.h"
#include "campus/web/campusweb.h"
#include "campus/web/roomcontrol.h"
#include "campus/web/webcommands.h"
#include "sim/controller.h"
#include "support/fakeport.h"
#include "support/virtualclock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>
#include <map>

using campus::CampusService;
using campus::CampusWeb;
using campus::Role;
using campus::RoomScope;
using testsupport::FakePort;
using testsupport::VirtualClock;

namespace
{

// Local zone of the rig: startUtc is 09:00 here, and the service reads schedule times and the
// command line prints expiry times in it.
const QTimeZone kZone("Asia/Shanghai");
// Written as CheckSeconds, so each room is checked once per 60 s of virtual time; tests that wait
// for checks run whole multiples of it.
constexpr int kIntervalSeconds = 60;
// Wall-clock limit in real milliseconds for each waitFor; the sockets are real, so the virtual
// clock has no effect on it.
constexpr int kAnswerWaitMs = 15000;
// Compared by framesTo from offset 2 of each written frame, the same bytes the fake peer passes to
// the controller.
const QByteArray kPowerOff = QByteArray::fromHex("145301");
const QString kRoom1 = QStringLiteral("room1");
const QString kRoom2 = QStringLiteral("room2");

// One parsed HTTP response; a response whose headers never ended keeps status 0, so a test
// comparing the status fails instead of reading garbage.
struct HttpAnswer {
    int status = 0;
    // Lowercasing makes lookups independent of how the server spells the header name.
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // An empty object when the body is not a JSON object, so value() on it gives undefined values.
    [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Waits for a socket while the event loop runs: the server's workers hand
// their requests to this thread.
bool waitFor(const std::function<bool()>& done)
{
    // QTest::qWaitFor keeps processing events until done() is true or the wait runs out, and
    // returns false on timeout; without the event loop the server would never answer.
    return QTest::qWaitFor(done, kAnswerWaitMs);
}

// The head is split on '\n' alone, so each line keeps its '\r', which trimmed() removes; the
// status is the second word, e.g. "HTTP/1.1 421 Misdirected Request" gives 421.
HttpAnswer parseAnswer(const QByteArray& raw)
{
    HttpAnswer answer;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // No blank line yet: the default answer, status 0.
    if (end < 0)
        return answer;
    const QList<QByteArray> lines = raw.left(end).split('\n');
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped; the value is everything after the
        // first colon, so "Host: a:80" keeps its port.
        if (colon > 0)
            answer.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                  lines[i].mid(colon + 1).trimmed());
    }
    // Everything received after the blank line; Content-Length is not consulted, since the server
    // closes the connection after each answer.
    answer.body = raw.mid(end + 4);
    return answer;
}

// The WebSocket of a page, spoken by hand.
class WsClient
{
public:
    // Opcode is the low four bits of the first byte; payload holds the bytes as sent, unmasked.
    struct Frame {
        int opcode = 0;
        QByteArray payload;
        [[nodiscard]] int closeCode() const
        {
            // Big-endian code in the first two bytes, e.g. 0x0F 0xA1 gives 4001; 0 for a close
            // frame without a code.
            return payload.size() >= 2 ? (quint8(payload[0]) << 8) | quint8(payload[1]) : 0;
        }
        [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(payload).object(); }
    };

    // The status of the handshake's answer: 101 when the WebSocket is open.
    int open(quint16 port, const QByteArray& origin, const QByteArray& host = {})
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!waitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }))
            return 0;
        // A random number padded with 'k' to at least 16 characters, then base64; the server's
        // accept value is not checked here.
        const QByteArray key = QByteArray::number(QRandomGenerator::global()->generate64())
                                   .leftJustified(16, 'k')
                                   .toBase64();
        QByteArray request = "GET /ws HTTP/1.1\r\nHost: " +
                             (host.isEmpty() ? "127.0.0.1:" + QByteArray::number(port) : host) +
                             "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                             "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " +
                             key + "\r\n";
        if (!origin.isEmpty())
            request += "Origin: " + origin + "\r\n";
        m_socket.write(request + "\r\n");
        // read() appends to m_buffer on each poll; stopping on a lost connection keeps a refusal
        // from costing the whole wait.
        if (!waitFor([&] { return read().contains("\r\n\r\n") || !isConnected(); }))
            return 0;
        // Only the head is parsed; bytes after it are the start of the first WebSocket frame.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        const HttpAnswer answer = parseAnswer(m_buffer.left(end + 4));
        // Kept in the buffer so a frame the server sends right after 101 is not lost to take().
        m_buffer.remove(0, end + 4);
        return answer.status;
    }

    // `first` is the whole first byte, FIN plus opcode: 0x81 text, 0x88 close. The length field's
    // top bit marks the frame as masked, which a client frame must be; lengths of 126 and over use
    // the extended forms, e.g. 5000 bytes gives 0xFE 0x13 0x88.
    void sendFrame(quint8 first, const QByteArray& payload)
    {
        QByteArray frame(1, char(first));
        const qsizetype n = payload.size();
        if (n < 126) {
            frame += char(0x80 | n);
        } else if (n < 65536) {
            frame += char(0x80 | 126);
            frame += char(n >> 8);
            frame += char(n & 0xFF);
        } else {
            frame += char(0x80 | 127);
            for (int shift = 56; shift >= 0; shift -= 8)
                frame += char((quint64(n) >> shift) & 0xFF);
        }
        // A fixed mask is enough, since the server only has to undo it; each payload byte is XORed
        // with mask[i % 4].
        const QByteArray mask = QByteArray::fromHex("a1b2c3d4");
        frame += mask;
        for (qsizetype i = 0; i < n; ++i)
            frame += char(payload[i] ^ mask[i % 4]);
        m_socket.write(frame);
    }
    // 0x81 is a final text frame.
    void sendText(const QByteArray& text) { sendFrame(0x81, text); }

    // The next frame other than a ping, or nothing within the wait.
    std::optional<Frame> next()
    {
        std::optional<Frame> frame;
        waitFor([&] {
            read();
            // Each pass removes one whole frame; pings are discarded and the loop goes on until a
            // non-ping or an incomplete frame.
            while ((frame = take()) && frame->opcode == 0x9)
                ;
            return frame.has_value() || (!isConnected() && m_buffer.isEmpty());
        });
        return frame;
    }

    // True once the socket leaves the connected state, i.e. the server ended the connection after
    // the close handshake.
    bool waitClosed()
    {
        return waitFor([&] { return !isConnected(); });
    }

private:
    [[nodiscard]] bool isConnected() const
    {
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }
    // Appends whatever arrived since the last call; nothing is consumed here.
    const QByteArray& read()
    {
        m_buffer += m_socket.readAll();
        return m_buffer;
    }
    // A whole frame from the buffer (the server's are never masked).
    std::optional<Frame> take()
    {
        if (m_buffer.size() < 2)
            return std::nullopt;
        qsizetype length = quint8(m_buffer[1]) & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            if (m_buffer.size() < 4)
                return std::nullopt;
            // 16-bit big-endian length, e.g. 0x01 0x00 gives 256.
            length = (quint8(m_buffer[2]) << 8) | quint8(m_buffer[3]);
            header = 4;
        } else if (length == 127) {
            return std::nullopt; // the server never sends that much
        }
        if (m_buffer.size() < header + length)
            return std::nullopt;
        // FIN and reserved bits are ignored, so a fragmented message would come back as separate
        // frames.
        Frame frame{quint8(m_buffer[0]) & 0x0F, m_buffer.mid(header, length)};
        m_buffer.remove(0, header + length);
        return frame;
    }

    QTcpSocket m_socket;
    // Bytes received but not yet taken as frames.
    QByteArray m_buffer;
};

// Two rooms (room1 on COM1, room2 on COM2), each a simulated controller, the
// service on virtual time and its web pages on a free port.
struct WebRig {
    // Virtual clock: the service's checks and the web's hello timer run only when a test calls
    // run() or advance().
    VirtualClock clock;
    QTemporaryDir dir;
    // Virtual time zero; nowUtc adds the clock's milliseconds to it.
    QDateTime startUtc = QDateTime({2026, 12, 14}, {9, 0}, kZone).toUTC();
    std::map<QString, std::unique_ptr<sim::Controller>> controllers;
    // Devices whose fake port accepts frames but gives no answer.
    QSet<QString> silent;
    // By device path, in the order sent; filled before the silence check, so silent rooms' frames
    // are counted too.
    QHash<QString, QList<QByteArray>> written; // the frames each device was sent
    std::unique_ptr<CampusService> service;
    std::unique_ptr<CampusWeb> web;
    QList<campus::RunRecord> runs;
    QList<campus::CheckRecord> checks;

    // Resetting in the body shuts web and service down while all other members still exist: the
    // service's signal handlers write into runs and checks, and its ports use controllers, written
    // and clock.
    ~WebRig()
    {
        web.reset();
        service.reset();
    }

    QString folder() const { return dir.path() + "/"; }
    QDateTime nowUtc() const { return startUtc.addMSecs(clock.now()); }
    // web->start ran with port 0, so this is the port the OS chose; valid only after start()
    // succeeded.
    quint16 port() const { return quint16(web->port()); }

    // Writes two rooms, COM n on /dev/ttyS(n-1), starts the service, then the web on a free port.
    // False when the service reports any fault or the web gives a reason, which is also logged.
    bool start(const QString& trustedProxy = {})
    {
        QByteArray text = "[Campus]\nCheckSeconds=" + QByteArray::number(kIntervalSeconds) + "\n";
        for (int i = 1; i <= 2; ++i) {
            text += "[Room" + QByteArray::number(i) + "]\nName=R" + QByteArray::number(i) +
                    "\nCOM=" + QByteArray::number(i) + "\nId=room" + QByteArray::number(i) + "\n";
            controllers[QStringLiteral("/dev/ttyS%1").arg(i - 1)] =
                std::make_unique<sim::Controller>(sim::ControllerOptions{});
        }
        QFile f(folder() + "Rooms.ini");
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return false;
        // Closed so the file is complete on disk before the service reads it.
        f.close();
        service = std::make_unique<CampusService>(
            folder(), campus::CampusSeams{&clock, [this] { return makePort(); },
                                          [this] { return nowUtc(); }, kZone});
        QObject::connect(service.get(), &CampusService::runFinished,
                         [this](const campus::RunRecord& r) { runs << r; });
        QObject::connect(service.get(), &CampusService::checked,
                         [this](const QString&, const campus::CheckRecord& c) { checks << c; });
        // start() lists faults; an empty list means the service is running.
        if (!service->start().isEmpty())
            return false;
        web = std::make_unique<CampusWeb>(*service, folder(), clock);
        campus::WebSettings settings;
        settings.enabled = true;
        settings.port = 0;
        // Empty means clients are taken at their socket address; otherwise requests from this
        // address are attributed by X-Forwarded-For, as the proxy test shows.
        settings.trustedProxy = trustedProxy;
        const QString why = web->start(settings);
        if (!why.isEmpty())
            qWarning() << why;
        return why.isEmpty();
    }

    // Each port answers from the controller of the device it opened. A frame under 4 bytes, to a
    // silent device or to a device without a controller gets no answer; otherwise the controller
    // sees the bytes between the first two and the last two, e.g. bytes 2 to 4 of a 7-byte frame.
    std::unique_ptr<busframe::SerialPort> makePort()
    {
        auto port = std::make_unique<FakePort>(clock);
        FakePort* raw = port.get();
        raw->setPeer([this, raw](const QByteArray& frame) {
            written[raw->openedDevice()] << frame;
            const auto c = controllers.find(raw->openedDevice());
            if (c == controllers.end() || silent.contains(raw->openedDevice()) || frame.size() < 4)
                return QList<QByteArray>{};
            return c->second->answersFor(frame.mid(2, frame.size() - 4));
        });
        return port;
    }

    // Steps of 100 ms let timers fire in order near their due times; a length not a multiple of
    // 100 rounds up, e.g. run(150) advances 200 ms.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += 100)
            clock.advance(100);
    }

    // Counts frames to `device` whose bytes from offset 2 begin with `payload`.
    int framesTo(const QString& device, const QByteArray& payload) const
    {
        const QList<QByteArray> frames = written.value(device);
        return int(std::count_if(frames.cbegin(), frames.cend(), [&payload](const QByteArray& f) {
            return f.mid(2, payload.size()) == payload;
        }));
    }

    // Both fields empty when pairing failed.
    struct Paired {
        QString token;
        QString device;
    };
    // Pairs straight in the web's registry, without HTTP, naming the device after its role; that
    // is why a technician's run is labelled "web: technician". The default scope is the one the
    // all-rooms devices use here, while {false, {id}} limits a device to the listed rooms.
    Paired pair(Role role, const RoomScope& rooms = {true, {}})
    {
        QString error;
        const auto paired =
            web->devices().pair(campus::roleName(role), role, rooms, nowUtc(), 0, &error);
        return paired ? Paired{paired->token, paired->device.id} : Paired{};
    }

    // One request on a fresh connection; status 0 when the connection fails. If the server never
    // closes within the wait, whatever arrived is parsed.
    HttpAnswer send(const QByteArray& raw) const
    {
        QTcpSocket socket;
        QByteArray received;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
        socket.connectToHost(QStringLiteral("127.0.0.1"), port());
        if (!waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
            return {};
        socket.write(raw);
        // The server closes every connection after its answer.
        waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
        // Collects bytes that arrived together with the close, after the last readyRead.
        received += socket.readAll();
        return parseAnswer(received);
    }

    // A caller-given Host header replaces the default, which points at the server's loopback
    // address and port. A POST always gets Content-Type and Content-Length, even Content-Length:
    // 0, so the server sees where the body ends.
    HttpAnswer http(const QByteArray& method, const QByteArray& path, const QString& token = {},
                    const QByteArray& body = {}, const QList<QByteArray>& extraHeaders = {}) const
    {
        QByteArray raw = method + ' ' + path + " HTTP/1.1\r\n";
        bool hostGiven = false;
        for (const QByteArray& h : extraHeaders) {
            raw += h + "\r\n";
            // Header names are matched case-insensitively, so "HOST:" counts as given as well.
            hostGiven = hostGiven || h.toLower().startsWith("host:");
        }
        if (!hostGiven)
            raw += "Host: 127.0.0.1:" + QByteArray::number(port()) + "\r\n";
        if (!token.isEmpty())
            raw += "Authorization: Bearer " + token.toLatin1() + "\r\n";
        if (!body.isEmpty() || method == "POST")
            raw += "Content-Type: application/json\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n";
        return send(raw + "\r\n" + body);
    }

    // Same scheme, host and port as the pages, which is the origin the server accepts for a
    // WebSocket.
    QByteArray origin() const { return "http://127.0.0.1:" + QByteArray::number(port()); }

    // The audit rows once the store has written what it was given.
    QList<campus::AuditRecord> audit() const
    {
        (void)service->store()->queuedWrites();
        // A separate reader on the same folder; an empty list when the database will not open, so
        // a size comparison fails instead of crashing.
        campus::HistoryDatabase db({}, folder(), QStringLiteral("web-audit-reader"));
        return db.open() ? db.audit({}) : QList<campus::AuditRecord>{};
    }
};

// Collects a command's output in strings; QTextStream buffers, so each getter flushes before
// returning the text.
struct Printed {
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
    QString outLines()
    {
        out.flush();
        return outText;
    }
    QString errLines()
    {
        err.flush();
        return errText;
    }
};

// A room's buttons as a test gives them; presses and levels are recorded and
// answered as `answer` says.
class FakeRoomControl : public campus::RoomControl
{
public:
    // Records the request and returns the same page each time, so a test can compare the HTTP body
    // with a second call of its own.
    QJsonObject buttons(const QString& roomId) override
    {
        asked << "buttons " + roomId;
        return {
            {"pages", QJsonArray{QJsonObject{
                          {"title", "投影"},
                          {"buttons", QJsonArray{QJsonObject{{"id", "3"}, {"caption", "开"}}}}}}},
            {"master", 16},
            {"mic", QJsonValue()}};
    }
    // Answers synchronously with the current `answer`.
    void readLevels(const QString& roomId, std::function<void(Answer)> done) override
    {
        asked << "levels " + roomId;
        done(answer);
    }
    void press(const QString& roomId, const QString& buttonId,
               std::function<void(Answer)> done) override
    {
        asked << "press " + roomId + " " + buttonId;
        done(answer);
    }
    // Recorded as e.g. "level room1 mic 12"; any Which other than Mic is written as master.
    void level(const QString& roomId, Which which, int level,
               std::function<void(Answer)> done) override
    {
        asked << QStringLiteral("level %1 %2 %3")
                     .arg(roomId, which == Which::Mic ? "mic" : "master")
                     .arg(level);
        done(answer);
    }

    // Each call in order, compared with the expected sequence at the end.
    QStringList asked;
    // Given to every callback; a test swaps it to see how another result is reported.
    Answer answer{Answer::Sent, QStringLiteral("已发送")};
};

// A command of the command line, beside this thread's loop, which answers it
// through the control socket.
int runCommand(const std::function<int()>& command)
{
    // The command runs on its own thread while this one keeps its event loop going through
    // waitFor, because the command waits on the control socket this thread serves. thread->wait()
    // joins it, so exitCode is complete before it is returned.
    int exitCode = -1;
    std::unique_ptr<QThread> thread(QThread::create([&] { exitCode = command(); }));
    thread->start();
    waitFor([&] { return thread->isFinished(); });
    thread->wait();
    return exitCode;
}

// Compact form, with no whitespace, as the request bodies and hello messages.
QByteArray jsonText(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The first message a page sends on its socket, carrying its bearer token.
QByteArray helloOf(const QString& token)
{
    return jsonText({{"type", "hello"}, {"token", token}});
}

} // namespace

// Each test builds its own rig, so the service, the web server, its port and the temporary folder
// are fresh for every test.
class TestCampusWeb : public QObject
{
    Q_OBJECT
private slots:
    // Without a token, with an unknown or a malformed one: 401, with the
    // headers every answer has, and never a CORS header.
    void withoutAValidTokenIs401_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("authorization");
        const QByteArray unknown = "Bearer " + QByteArray(64, '0');
        // Every endpoint gets two rows, with no Authorization header and with a token no device
        // holds, named e.g. "GET /api/me, none".
        for (const auto& [method, path] :
             QList<QPair<QByteArray, QByteArray>>{{"GET", "/api/me"},
                                                  {"GET", "/api/rooms"},
                                                  {"GET", "/api/events?open=1"},
                                                  {"GET", "/api/rooms/room1/history?days=30"},
                                                  {"POST", "/api/actions"},
                                                  {"POST", "/api/events/1/ack"},
                                                  {"GET", "/api/devices"},
                                                  {"DELETE", "/api/devices/abc"},
                                                  {"POST", "/api/pairing"}}) {
            QTest::addRow("%s %s, none", method.constData(), path.constData())
                << method << path << QByteArray();
            QTest::addRow("%s %s, unknown", method.constData(), path.constData())
                << method << path << unknown;
        }
        // Too short to be a token of any device.
        QTest::newRow("malformed token")
            << QByteArray("GET") << QByteArray("/api/me") << QByteArray("Bearer abc");
        // A scheme other than Bearer, with a value the server is not meant to accept.
        QTest::newRow("another scheme")
            << QByteArray("GET") << QByteArray("/api/me") << QByteArray("Basic dXNlcjpwYXNz");
    }
    void withoutAValidTokenIs401()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, authorization);
        WebRig rig;
        QVERIFY(rig.start());
        QList<QByteArray> headers;
        if (!authorization.isEmpty())
            headers << "Authorization: " + authorization;
        // A "{}" body goes with each method, so a POST's 401 cannot come from an unreadable body.
        const HttpAnswer answer = rig.http(method, path, {}, "{}", headers);
        QCOMPARE(answer.status, 401);
        QVERIFY(!answer.json().value("error").toString().isEmpty());
        QCOMPARE(answer.headers.value("content-security-policy"),
                 QByteArray("default-src 'self'; frame-ancestors 'none'"));
        QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
        QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-store"));
        // No header name may begin with access-control-, on any of these refusals.
        for (const QByteArray& name : answer.headers.keys())
            QVERIFY2(!name.startsWith("access-control-"), name.constData());
    }

    // The pages are public; a request over 64 KB is refused before it is read.
    void servesThePagesAndRefusesLargeRequests()
    {
        WebRig rig;
        QVERIFY(rig.start());
        const HttpAnswer page = rig.http("GET", "/");
        QCOMPARE(page.status, 200);
        QVERIFY(page.headers.value("content-type").startsWith("text/html"));
        QVERIFY(page.body.contains("/assets/app.js"));
        QCOMPARE(page.headers.value("content-security-policy"),
                 QByteArray("default-src 'self'; frame-ancestors 'none'"));
        QCOMPARE(rig.http("GET", "/assets/app.js").headers.value("content-type"),
                 QByteArray("text/javascript; charset=utf-8"));
        // A path that climbs out of the assets folder toward the room file gets 404, the same as a
        // missing page.
        QCOMPARE(rig.http("GET", "/assets/../Rooms.ini").status, 404);
        QCOMPARE(rig.http("GET", "/nothing.html").status, 404);
        // One byte over 64 KB is refused with 413; exactly 64 KB passes the size limit and fails
        // only as a bad body, 400, so the limit includes its boundary.
        const HttpAnswer large = rig.http("POST", "/api/pair", {}, QByteArray(64 * 1024 + 1, ' '));
        QCOMPARE(large.status, 413);
        QCOMPARE(rig.http("POST", "/api/pair", {}, QByteArray(64 * 1024, ' ')).status, 400);
    }

    // A Host that is not the server's is answered 421 before anything else;
    // a WebSocket asked for by another site's page is refused.
    void refusesForeignHostsAndOrigins()
    {
        WebRig rig;
        QVERIFY(rig.start());
        const QString token = rig.pair(Role::Technician).token;
        // The Host check comes before the token: even a valid technician token gets 421 with a
        // foreign Host.
        QCOMPARE(rig.http("GET", "/api/me", token, {}, {"Host: evil.example"}).status, 421);
        QCOMPARE(rig.http("GET", "/", {}, {}, {"Host: evil.example:8080"}).status, 421);
        // localhost is accepted as the server's own name, besides 127.0.0.1.
        QCOMPARE(rig.http("GET", "/api/me", token, {}, {"Host: localhost"}).status, 200);

        WsClient foreignOrigin;
        // A foreign Origin and a missing Origin are both refused with 403.
        QCOMPARE(foreignOrigin.open(rig.port(), "http://evil.example"), 403);
        WsClient noOrigin;
        QCOMPARE(noOrigin.open(rig.port(), {}), 403);
        WsClient foreignHost;
        // With a foreign Host the answer is 421, so the Host check runs before the Origin check
        // here too.
        QCOMPARE(foreignHost.open(rig.port(), "http://evil.example", "evil.example"), 421);
        WsClient own;
        QCOMPARE(own.open(rig.port(), rig.origin()), 101);
    }

    // Behind a trusted proxy every client comes from the proxy's address:
    // loopback is not exempt from a token for the metrics, nor from waiting
    // after a wrong pairing code.
    void behindATrustedProxyLoopbackIsNotExempt()
    {
        // Connected directly, a loopback client reads the metrics without a token, and two wrong
        // pairing codes in a row both get 403 with no wait.
        WebRig direct;
        QVERIFY(direct.start());
        const HttpAnswer metrics = direct.http("GET", "/metrics");
        QCOMPARE(metrics.status, 200);
        // Both rooms report not-checked, since no virtual time has passed yet.
        QVERIFY(metrics.body.contains("dovra_campus_rooms{state=\"not-checked\"} 2"));
        QVERIFY(metrics.headers.value("content-type").startsWith("text/plain"));
        // No code has been issued in this rig, so any code is wrong.
        const QByteArray wrong = jsonText({{"code", "000000"}, {"name", "x"}});
        QCOMPARE(direct.http("POST", "/api/pair", {}, wrong).status, 403);
        QCOMPARE(direct.http("POST", "/api/pair", {}, wrong).status, 403);

        // The trusted proxy is the test's own loopback address, so every request here comes from
        // the proxy.
        WebRig proxied;
        QVERIFY(proxied.start(QStringLiteral("127.0.0.1")));
        QCOMPARE(proxied.http("GET", "/metrics").status, 401);
        // X-Forwarded-For claiming loopback does not lift the token requirement.
        QCOMPARE(proxied.http("GET", "/metrics", {}, {}, {"X-Forwarded-For: 127.0.0.1"}).status,
                 401);
        const QString viewer = proxied.pair(Role::Viewer).token;
        QCOMPARE(proxied.http("GET", "/metrics", viewer).status, 200);
        // Failures are counted per forwarded client: its second wrong code in a row gets 429 with
        // Retry-After 1.
        const QList<QByteArray> client = {"X-Forwarded-For: 10.1.2.3"};
        QCOMPARE(proxied.http("POST", "/api/pair", {}, wrong, client).status, 403);
        const HttpAnswer waiting = proxied.http("POST", "/api/pair", {}, wrong, client);
        QCOMPARE(waiting.status, 429);
        QCOMPARE(waiting.headers.value("retry-after"), QByteArray("1"));
        // Another client behind the same proxy has not failed yet.
        QCOMPARE(proxied.http("POST", "/api/pair", {}, wrong, {"X-Forwarded-For: 10.1.2.4"}).status,
                 403);
        // One virtual second later the same client may try again.
        proxied.clock.advance(1000);
        QCOMPARE(proxied.http("POST", "/api/pair", {}, wrong, client).status, 403);
    }

    // A viewer's action is refused and nothing happens; a technician's runs.
    void aViewersActionIsRefused()
    {
        WebRig rig;
        QVERIFY(rig.start());
        const auto viewer = rig.pair(Role::Viewer);
        const QByteArray off = jsonText({{"action", "off"}, {"rooms", QJsonArray{kRoom1}}});
        const HttpAnswer refused = rig.http("POST", "/api/actions", viewer.token, off);
        QCOMPARE(refused.status, 403);
        QVERIFY(!refused.json().value("error").toString().isEmpty());
        // Ten seconds of virtual time would have let a queued action reach the port.
        rig.run(10 * 1000);
        QCOMPARE(rig.framesTo("/dev/ttyS0", kPowerOff), 0);
        QVERIFY(rig.runs.isEmpty());
        const QList<campus::AuditRecord> audit = rig.audit();
        // The refusal is audited with the viewer's device and role.
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit[0].device, viewer.device);
        QCOMPARE(audit[0].role, QStringLiteral("viewer"));
        QVERIFY2(audit[0].result.startsWith("refused"), qPrintable(audit[0].result));

        const auto technician = rig.pair(Role::Technician);
        // 202: the action is accepted and runs on the service's own time, so the test advances the
        // clock before looking at the port.
        QCOMPARE(rig.http("POST", "/api/actions", technician.token, off).status, 202);
        rig.run(10 * 1000);
        QCOMPARE(rig.framesTo("/dev/ttyS0", kPowerOff), 1);
        QCOMPARE(rig.framesTo("/dev/ttyS1", kPowerOff), 0);
        QCOMPARE(rig.runs.size(), 1);
        // The run is labelled "web: " plus the device name, which pair() set to the role name.
        QCOMPARE(rig.runs[0].schedule, QStringLiteral("web: technician"));
        QCOMPARE(rig.runs[0].results.value(0).roomId, kRoom1);
        const QList<campus::AuditRecord> after = rig.audit();
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[1].device, technician.device);
        QCOMPARE(after[1].roomId, kRoom1);
        QCOMPARE(after[1].action, QStringLiteral("action off"));
    }

    // A technician asks for a code; a phone pairs with it once and is what
    // the code said. No device pairs another above its own role.
    void pairsADeviceWithACode()
    {
        WebRig rig;
        QVERIFY(rig.start());
        const QString technician = rig.pair(Role::Technician).token;
        const QByteArray ask = jsonText({{"role", "operator"}, {"rooms", QJsonArray{kRoom1}}});
        const HttpAnswer issued = rig.http("POST", "/api/pairing", technician, ask);
        QCOMPARE(issued.status, 200);
        const QString code = issued.json().value("code").toString();
        // Six characters, matching the six-digit form the command-line test expects.
        QCOMPARE(code.size(), 6);
        QCOMPARE(issued.json().value("url").toString(),
                 QStringLiteral("http://127.0.0.1:%1/#pair").arg(rig.port()));
        // Two minutes after the virtual now, in ISO form.
        QCOMPARE(issued.json().value("expires").toString(),
                 rig.nowUtc().addSecs(120).toString(Qt::ISODate));

        const QByteArray redeem = jsonText({{"code", code}, {"name", "Lab phone"}});
        const HttpAnswer paired = rig.http("POST", "/api/pair", {}, redeem);
        QCOMPARE(paired.status, 200);
        QCOMPARE(paired.json().value("role").toString(), QStringLiteral("operator"));
        QCOMPARE(paired.json().value("rooms"), QJsonValue(QJsonArray{kRoom1}));
        const QString token = paired.json().value("token").toString();
        const HttpAnswer me = rig.http("GET", "/api/me", token);
        QCOMPARE(me.status, 200);
        QCOMPARE(me.json().value("name").toString(), QStringLiteral("Lab phone"));
        QCOMPARE(me.json().value("device"), paired.json().value("device"));
        // A code works once: redeeming it again is refused.
        QCOMPARE(rig.http("POST", "/api/pair", {}, redeem).status, 403);

        // The operator sees its room only, and pairs no technician.
        const QJsonArray rooms =
            rig.http("GET", "/api/rooms", token).json().value("rooms").toArray();
        QCOMPARE(rooms.size(), 1);
        QCOMPARE(rooms[0].toObject().value("id").toString(), kRoom1);
        // Still not-checked: the clock has not moved since start.
        QCOMPARE(rooms[0].toObject().value("state").toString(), QStringLiteral("not-checked"));
        // An operator may not issue a code, so it cannot pair a technician.
        QCOMPARE(rig.http("POST", "/api/pairing", token, ask).status, 403);
        // History of a room outside the device's scope is refused, not empty.
        QCOMPARE(rig.http("GET", "/api/rooms/room2/history", token).status, 403);
    }

    // Revoking a device closes its WebSocket at once (4001) and its token is
    // refused from then on.
    void aRevokedDevicesSocketIsClosed()
    {
        WebRig rig;
        QVERIFY(rig.start());
        const auto viewer = rig.pair(Role::Viewer);
        const QString technician = rig.pair(Role::Technician).token;
        WsClient page;
        QCOMPARE(page.open(rig.port(), rig.origin()), 101);
        page.sendText(helloOf(viewer.token));
        const auto welcome = page.next();
        QVERIFY(welcome);
        // The welcome names the role the token was paired with.
        QCOMPARE(welcome->json(), (QJsonObject{{"type", "welcome"}, {"role", "viewer"}}));

        QCOMPARE(rig.http("DELETE", "/api/devices/" + viewer.device.toLatin1(), technician).status,
                 200);
        // The server closes the socket right after the revocation, without waiting for a message
        // from the page.
        const auto close = page.next();
        QVERIFY(close);
        QCOMPARE(close->opcode, 0x8);
        QCOMPARE(close->closeCode(), 4001);
        QVERIFY(!close->payload.mid(2).isEmpty());
        // Echoing the close code completes the close handshake, after which the server ends the
        // connection.
        page.sendFrame(0x88, close->payload.left(2));
        QVERIFY(page.waitClosed());
        QCOMPARE(rig.http("GET", "/api/me", viewer.token).status, 401);
        // The device is gone, so a second revocation finds nothing.
        QCOMPARE(rig.http("DELETE", "/api/devices/" + viewer.device.toLatin1(), technician).status,
                 404);
    }

    // A message that is not a hello, or over 4096 bytes, closes that socket
    // with a code and a reason; the service goes on.
    void badMessagesCloseTheSocketOnly_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("code");
        // 1008 is the WebSocket code for a policy violation.
        QTest::newRow("not JSON") << QByteArray("hello?") << 1008;
        QTest::newRow("an unknown type") << QByteArray("{\"type\":\"press\"}") << 1008;
        // An unknown token in a well-formed hello gets 4001, the same code as a revoked device.
        QTest::newRow("an unknown token") << helloOf(QString(64, QLatin1Char('a'))) << 4001;
        // 1009 is the WebSocket code for a message too big; 5000 bytes exceed the 4096 limit.
        QTest::newRow("over 4096 bytes") << QByteArray(5000, 'x') << 1009;
    }
    void badMessagesCloseTheSocketOnly()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, code);
        WebRig rig;
        QVERIFY(rig.start());
        const QString token = rig.pair(Role::Viewer).token;
        WsClient page;
        QCOMPARE(page.open(rig.port(), rig.origin()), 101);
        page.sendText(message);
        const auto close = page.next();
        QVERIFY(close);
        QCOMPARE(close->opcode, 0x8);
        QCOMPARE(close->closeCode(), code);
        // A reason follows the two-byte code.
        QVERIFY(close->payload.size() > 2);
        page.sendFrame(0x88, close->payload.left(2)); // as a browser answers it
        QVERIFY(page.waitClosed());

        // Only the socket was closed: the device's token still works.
        QCOMPARE(rig.http("GET", "/api/me", token).status, 200);
        rig.run(kIntervalSeconds * 1000);
        // At least one check per room within one interval shows the service kept running.
        QVERIFY(rig.checks.size() >= 2);
        WsClient again;
        QCOMPARE(again.open(rig.port(), rig.origin()), 101);
        again.sendText(helloOf(token));
        const auto welcome = again.next();
        QVERIFY(welcome);
        QCOMPARE(welcome->json().value("type").toString(), QStringLiteral("welcome"));
    }

    // A page that says nothing is closed after 10 s of the clock.
    void aSocketWithoutHelloIsClosed()
    {
        WebRig rig;
        QVERIFY(rig.start());
        // The hello timer is a call on the virtual clock; counting pending calls first tells when
        // the server has set it.
        const int before = rig.clock.pendingCalls();
        WsClient page;
        QCOMPARE(page.open(rig.port(), rig.origin()), 101);
        // Advancing the clock before the timer exists would not fire it, so the test waits for the
        // socket's timer to appear.
        QVERIFY(waitFor([&] { return rig.clock.pendingCalls() > before; }));
        // The clock is moved to exactly kHelloWaitMs after the timer was set, in two steps.
        rig.clock.advance(CampusWeb::kHelloWaitMs - 1);
        rig.clock.advance(1);
        const auto close = page.next();
        QVERIFY(close);
        QCOMPARE(close->closeCode(), 1008);
    }

    // The button endpoints go to the room control for an operator of the
    // room (503 without one); another room's, or a level out of range, never
    // reach it.
    void worksARoomThroughItsControl()
    {
        WebRig rig;
        QVERIFY(rig.start());
        const auto op = rig.pair(Role::Operator, {false, {kRoom1}});
        const QString viewer = rig.pair(Role::Viewer).token;
        // Without a room control the endpoint answers 503 even to an operator of the room.
        QCOMPARE(rig.http("GET", "/api/rooms/room1/buttons", op.token).status, 503);

        FakeRoomControl control;
        rig.web->setRoomControl(&control);
        const HttpAnswer buttons = rig.http("GET", "/api/rooms/room1/buttons", op.token);
        QCOMPARE(buttons.status, 200);
        // The body is the control's answer unchanged.
        QCOMPARE(buttons.json(), control.buttons(kRoom1));
        QCOMPARE(rig.http("GET", "/api/rooms/room1/buttons", viewer).status, 403);
        // An operator limited to room1 is refused room2's buttons before the control is asked.
        QCOMPARE(rig.http("GET", "/api/rooms/room2/buttons", op.token).status, 403);

        const HttpAnswer pressed =
            rig.http("POST", "/api/rooms/room1/press", op.token, jsonText({{"button", "3"}}));
        QCOMPARE(pressed.status, 200);
        QCOMPARE(pressed.json(), (QJsonObject{{"result", "sent"}, {"text", "已发送"}}));
        // Later requests get this answer; it is reported as result "in-use" with its text.
        control.answer = {campus::RoomControl::Answer::InUse, QStringLiteral("在用：dovra")};
        const HttpAnswer inUse = rig.http("POST", "/api/rooms/room1/level", op.token,
                                          jsonText({{"which", "mic"}, {"level", 12}}));
        QCOMPARE(inUse.status, 200);
        QCOMPARE(inUse.json(), (QJsonObject{{"result", "in-use"}, {"text", "在用：dovra"}}));
        QCOMPARE(rig.http("POST", "/api/rooms/room2/press", op.token, jsonText({{"button", "3"}}))
                     .status,
                 403);
        // A level above the range, a non-integer level and an unknown channel are each refused
        // with 400, and none appears in `asked`.
        for (const QJsonObject& bad : {QJsonObject{{"which", "mic"}, {"level", 32}},
                                       QJsonObject{{"which", "mic"}, {"level", 1.5}},
                                       QJsonObject{{"which", "bass"}, {"level", 3}}})
            QCOMPARE(rig.http("POST", "/api/rooms/room1/level", op.token, jsonText(bad)).status,
                     400);
        // The buttons are asked for once the room's levels are read (its line
        // tells the model); the second "buttons" is this test's own.
        QCOMPARE(control.asked, (QStringList{"levels room1", "buttons room1", "buttons room1",
                                             "press room1 3", "level room1 mic 12"}));

        // Three rows in order: the press, the level with its in-use text, and the refused press on
        // room2; reads and the 400s leave no row.
        const QList<campus::AuditRecord> audit = rig.audit();
        QCOMPARE(audit.size(), 3);
        QCOMPARE(audit[0].action, QStringLiteral("press 3"));
        QCOMPARE(audit[0].result, QStringLiteral("sent"));
        QCOMPARE(audit[1].action, QStringLiteral("level mic 12"));
        QCOMPARE(audit[1].result, QStringLiteral("in-use: 在用：dovra"));
        QVERIFY(audit[2].result.startsWith("refused"));
        QCOMPARE(audit[2].roomId, kRoom2);
    }

    // --pair asks the running service through its socket: a code for the
    // rooms named, its URL and its QR code; --devices lists the device paired
    // with it and --revoke ends it.
    void pairsListsAndRevokesFromTheCommandLine()
    {
        WebRig rig;
        QVERIFY(rig.start());
        // Words from the command line go to the web; a command it does not handle gets an
        // unsuccessful reply with "?".
        campus::ControlServer control(rig.folder(), [&rig](const QStringList& words) {
            return rig.web->control(words).value_or(campus::ControlServer::Reply{false, "?"});
        });
        // An empty string means the socket is listening.
        QCOMPARE(control.listen(), QString());
        // Commands print times in kZone, measured from the virtual now.
        const campus::CommandContext context{rig.folder(), rig.nowUtc(), kZone};

        Printed pair;
        // pairDevice waits on the control socket this thread serves, so it has to run on another
        // thread.
        QCOMPARE(runCommand([&] {
                     return campus::pairDevice(context, "operator", "R1", pair.out, pair.err);
                 }),
                 int(campus::ExitOk));
        const QString printed = pair.outLines();
        // Six digits, the role and an expiry two minutes after the virtual now, matching the 120 s
        // of a web-issued code.
        const QRegularExpressionMatch code =
            QRegularExpression("^Code: ([0-9]{6}) \\(operator, until 2026-12-14 09:02\\)\n")
                .match(printed);
        QVERIFY2(code.hasMatch(), qPrintable(printed + pair.errLines()));
        QVERIFY(
            printed.contains(QStringLiteral("URL:  http://127.0.0.1:%1/#pair\n").arg(rig.port())));
        // U+2588 is the full block the QR code is drawn with; over 100 of them shows a code was
        // printed.
        QVERIFY(printed.count(QChar(0x2588)) > 100); // the QR code's light modules
        const HttpAnswer paired = rig.http(
            "POST", "/api/pair", {}, jsonText({{"code", code.captured(1)}, {"name", "Phone"}}));
        QCOMPARE(paired.status, 200);
        QCOMPARE(paired.json().value("rooms"), QJsonValue(QJsonArray{kRoom1}));
        const QString device = paired.json().value("device").toString();

        Printed list;
        QCOMPARE(runCommand([&] { return campus::printDevices(context, list.out, list.err); }),
                 int(campus::ExitOk));
        // One row per device: id, name, role and rooms, separated by spaces.
        QVERIFY2(list.outLines().contains(QRegularExpression(device + " +Phone +operator +room1 ")),
                 qPrintable(list.outLines()));

        Printed revoke;
        QCOMPARE(runCommand(
                     [&] { return campus::revokeDevice(context, device, revoke.out, revoke.err); }),
                 int(campus::ExitOk));
        QCOMPARE(revoke.outLines(), QStringLiteral("device %1 revoked\n").arg(device));
        // Revoking through the socket takes effect on the running web at once.
        QCOMPARE(rig.http("GET", "/api/me", paired.json().value("token").toString()).status, 401);

        Printed unknownRoom;
        QCOMPARE(runCommand([&] {
                     return campus::pairDevice(context, "viewer", "R9", unknownRoom.out,
                                               unknownRoom.err);
                 }),
                 int(campus::ExitBadConfig));
        // The room is checked against Rooms.ini before a code is asked for, and its absence is a
        // configuration error.
        QCOMPARE(unknownRoom.errLines(), QStringLiteral("--rooms: there is no room R9\n"));
    }

    // Without the service, --devices and --revoke read and write the file.
    void revokesInTheFileWhenNoServiceRuns()
    {
        QTemporaryDir dir;
        // No service or web here: the registry is the file in the temporary folder.
        campus::DeviceRegistry registry(dir.path());
        QString error;
        const auto paired = registry.pair("Lab", Role::Viewer, {true, {}},
                                          QDateTime::currentDateTimeUtc(), 0, &error);
        QVERIFY(paired);
        const campus::CommandContext context{dir.path() + "/", QDateTime::currentDateTimeUtc(),
                                             kZone};
        Printed list;
        // Run directly: with no service listening, the command reads the file itself and does not
        // block.
        QCOMPARE(campus::printDevices(context, list.out, list.err), int(campus::ExitOk));
        QVERIFY(list.outLines().contains(paired->device.id));
        Printed revoke;
        QCOMPARE(campus::revokeDevice(context, paired->device.id, revoke.out, revoke.err),
                 int(campus::ExitOk));
        // The output says the file was changed because no service answered.
        QVERIFY(revoke.outLines().contains("the service is not running"));
        // A fresh registry loads the file again, showing the revocation was written to disk;
        // load() returns an empty string on success.
        campus::DeviceRegistry again(dir.path());
        QCOMPARE(again.load(), QString());
        QVERIFY(again.devices().isEmpty());
        Printed missing;
        // Revoking a device that is no longer there fails.
        QCOMPARE(campus::revokeDevice(context, paired->device.id, missing.out, missing.err),
                 int(campus::ExitFailed));
    }

    // Every check of a room the device may see comes as "room", every event
    // of such a room as "event"; other rooms' never.
    void pushesChecksAndEventsOfItsRooms()
    {
        WebRig rig;
        QVERIFY(rig.start());
        // room2 stops answering, so it goes offline during the run.
        rig.silent << QStringLiteral("/dev/ttyS1");
        const QString viewer = rig.pair(Role::Viewer, {false, {kRoom1}}).token;
        const QString technician = rig.pair(Role::Technician).token;
        WsClient ofRoom1;
        WsClient ofAll;
        QCOMPARE(ofRoom1.open(rig.port(), rig.origin()), 101);
        QCOMPARE(ofAll.open(rig.port(), rig.origin()), 101);
        ofRoom1.sendText(helloOf(viewer));
        ofAll.sendText(helloOf(technician));
        // Each socket's first frame is its welcome, taken here so the loops below see only pushes.
        QVERIFY(ofRoom1.next());
        QVERIFY(ofAll.next());

        // Three intervals and a second: room1 is checked at least three times and room2 misses
        // enough checks to go offline.
        rig.run(3 * kIntervalSeconds * 1000 + 1000);
        int room1Checks = 0;
        for (const campus::CheckRecord& c : rig.checks)
            room1Checks += c.roomId == kRoom1 ? 1 : 0;
        QVERIFY(room1Checks >= 3);
        // One "room" message per room1 check, in order; a room2 message here would fail the
        // comparisons, so the viewer gets none.
        for (int i = 0; i < room1Checks; ++i) {
            const auto frame = ofRoom1.next();
            QVERIFY(frame);
            const QJsonObject message = frame->json();
            QCOMPARE(message.value("type").toString(), QStringLiteral("room"));
            const QJsonObject room = message.value("room").toObject();
            QCOMPARE(room.value("id").toString(), kRoom1);
            QCOMPARE(room.value("state").toString(), QStringLiteral("answers"));
            QCOMPARE(room.value("firmware").toString(), QStringLiteral("7.2.1"));
        }
        // The technician learns of room2 going offline; the viewer of room1 not.
        bool offline = false;
        // Frames are read until the offline event; room messages in between are skipped, and a
        // timeout fails at QVERIFY.
        while (!offline) {
            const auto frame = ofAll.next();
            QVERIFY(frame);
            const QJsonObject event = frame->json().value("event").toObject();
            offline = event.value("kind").toString() == QLatin1String("offline");
            if (offline) {
                QCOMPARE(event.value("room").toString(), kRoom2);
                QCOMPARE(event.value("roomName").toString(), QStringLiteral("R2"));
                QVERIFY(event.value("id").toInteger() > 0);
                // A null closed time: the event is still open.
                QVERIFY(event.value("closed").isNull());
            }
        }
        // room2 lies outside the viewer's scope, so its open events list is empty while the
        // technician's has the one offline event.
        const QJsonArray events =
            rig.http("GET", "/api/events?open=1", viewer).json().value("events").toArray();
        QVERIFY(events.isEmpty());
        const QJsonArray all =
            rig.http("GET", "/api/events?open=1", technician).json().value("events").toArray();
        QCOMPARE(all.size(), 1);
    }
};

// A QCoreApplication is enough: the tests use sockets and timers, no widgets.
QTEST_GUILESS_MAIN(TestCampusWeb)
#include "tst_campusweb.moc"
