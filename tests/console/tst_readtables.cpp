// The parameter editor's read chains as tables, played without a window or a
// line: for each model, the requests a read asks in turn, where it ends, and
// the values its answers leave for the tab to show.
#include "console/setup/codetable.h"
#include "console/setup/irlearn.h"
#include "console/setup/powerreads.h"
#include "console/setup/projectorreads.h"
#include "powercontroller.h"
#include "support/fakeport.h"

#include <QtTest>

using namespace console;

namespace
{
using Controller = std::function<QList<QByteArray>(const QByteArray& frame)>;

// Builds a ConsoleState in which only the model code, the brenik variant and the security firmware
// flag are set; every other field keeps its default.
ConsoleState modelState(int model, bool brenik = false, bool securityFirmware = false)
{
    ConsoleState s;
    s.modelCode = model;
    s.brenikVariant = brenik;
    s.SecurityFirmware = securityFirmware;
    return s;
}

// Plays a table against a controller that answers request frames.
template <typename Values>
ChainRun<Values> play(const ReadTableOf<Values>& rows, const ConsoleState& state,
                      const QByteArray& first, const Controller& controller, Values start = {})
{
    // runReadChain hands each payload it wants sent to this lambda, which frames it with
    // busframe::buildFrame before the controller sees it, so controllers read module and command
    // at frame positions 2 and 3. run.requests keeps the unframed payloads, which is why texts
    // shows them as "20 75 0". `start` seeds run.values, so a test can tell a field a row wrote
    // from one it left alone.
    return runReadChain<Values>(
        rows, state, first,
        [&](const QByteArray& payload) {
            return controller(
                busframe::buildFrame(busframe::bytesOf(payload), int(payload.size())));
        },
        std::move(start));
}

// Renders each payload as its bytes in decimal, space-separated: {20, 75, 0} gives "20 75 0". The
// quint8 cast keeps bytes above 127 positive, so 0xC1 prints as 193 rather than -63.
QStringList texts(const QList<QByteArray>& payloads)
{
    QStringList out;
    for (const QByteArray& p : payloads) {
        QStringList parts;
        for (char c : p)
            parts << QString::number(quint8(c));
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

// One expected request text per port, in the given order: command 75 with ports {0, 1} gives "20
// 75 0", "20 75 1".
QStringList delayRequests(int command, const QList<int>& ports)
{
    QStringList out;
    for (int p : ports)
        out << QStringLiteral("20 %1 %2").arg(command).arg(p);
    return out;
}

// The closure captures `values` by copy, so the controller answers from the PowerValues as they
// were when it was made.
Controller powerController(const PowerValues& values)
{
    return [values](const QByteArray& frame) { return values.answer(frame); };
}

// Answers every request with `chunk`, once.
Controller answersWith(const QByteArray& chunk)
{
    // Every request, whatever it asks, gets the same single chunk; the tests that use it check
    // that the chain sent just its first request.
    return [chunk](const QByteArray&) { return QList<QByteArray>{chunk}; };
}

// The projector answers of the editor's tests: 单键 with 7 and 9 presses,
// screen link and detection off, 1:01:01 on the lamp, detect times 33 and 44.
QList<QByteArray> projectorAnswer(const QByteArray& frame)
{
    // Positions 2 and 3 of the request frame hold its module and command; each known pair gets one
    // answer echoing that pair, and any other request gets an empty list.
    const busframe::AnswerView v(frame);
    const int m = v.at(2), c = v.at(3);
    if (m == 16 && c == 39)
        return {answerFrame(16, 39, bytes({1, 7, 9}))};
    if (m == 20 && c == 90)
        return {answerFrame(20, 90, bytes({255}))};
    if (m == 16 && c == 41)
        return {answerFrame(16, 41, bytes({255}))};
    if (m == 20 && c == 12)
        return {answerFrame(20, 12, bytes({0, 14, 77}))};
    if (m == 16 && c == 43)
        return {answerFrame(16, 43, bytes({33, 44}))};
    return {};
}
} // namespace

class TestReadTables : public QObject
{
    Q_OBJECT
private slots:
    // ---- delays --------------------------------------------------------

    void delayChain_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<bool>("completes");
        // Each row lists, in request order, the ports a model's delay table reads. The chain asks
        // for the on delay (command 75) of every listed port first, then the off delay (command
        // 77) of each. Model 0 still gets the on reads of ports 0, 1, 2, 4 and 5, but no off
        // reads, and the run ends incomplete.
        QTest::newRow("1") << 1 << QList<int>{0, 1, 2, 4, 5, 7} << true;
        QTest::newRow("6") << 6 << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
        QTest::newRow("8") << 8 << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
        QTest::newRow("9") << 9 << QList<int>{0, 1, 2, 4, 5, 7, 8, 9} << true;
        QTest::newRow("10") << 10 << QList<int>{0, 1, 2, 4, 5, 7, 8, 9, 10} << true;
        QTest::newRow("16") << 16 << QList<int>{0, 1, 2, 4, 5} << true;
        QTest::newRow("18") << 18 << QList<int>{0, 1, 2, 4, 5} << true;
        QTest::newRow("unknown model stops") << 0 << QList<int>{0, 1, 2, 4, 5} << false;
    }
    void delayChain()
    {
        QFETCH(int, model);
        QFETCH(QList<int>, ports);
        QFETCH(bool, completes);
        const PowerValues controller;
        power::DelayValues start;
        // -1 marks ports that no answer reached; the loop below expects -1 exactly there.
        start.on.fill(-1);
        start.off.fill(-1);
        const auto run = play(power::delayReads(), modelState(model), power::delayReadRequest(),
                              powerController(controller), start);
        // Expected order: every on read, then, only when the model completes, every off read over
        // the same ports.
        QStringList expected = delayRequests(75, ports);
        if (completes)
            expected << delayRequests(77, ports);
        QCOMPARE(texts(run.requests), expected);
        QCOMPARE(run.complete, completes);
        // For each port up to kMaxPort, a port read directly gets the controller's value, a port
        // whose twin (6 or 7) was read gets the twin's value, and any other stays -1; off values
        // appear only when the chain completed. Model 1, for instance, reads port 7 but not 6, so
        // on[6] must equal controller.on[7].
        for (int p = 0; p <= power::kMaxPort; ++p) {
            const bool read = ports.contains(p);
            // Ports 6 and 7 are one column: reading either fills both.
            const int twin = p == 6 ? 7 : p == 7 ? 6 : -1;
            const int source = read ? p : (twin >= 0 && ports.contains(twin) ? twin : -1);
            QCOMPARE(run.values.on[p], source >= 0 ? controller.on[source] : -1);
            QCOMPARE(run.values.off[p], source >= 0 && completes ? controller.off[source] : -1);
        }
    }

    // A port above 10 is no row's answer; a port the model does not keep is
    // taken but asks for nothing more.
    void delayAnswerPorts()
    {
        // Port 11 is above 10, so no row decodes the answer: `on` stays at DelayValues' default
        // and nothing more is asked.
        const auto above = play(power::delayReads(), modelState(9), power::delayReadRequest(),
                                answersWith(answerFrame(20, 75, bytes({11, 99}))));
        QCOMPARE(above.values.on, power::DelayValues{}.on);
        QCOMPARE(above.requests.size(), 1);
        // Model 9's list lacks port 10, yet 255 is still stored in on[10].
        const auto foreign = play(power::delayReads(), modelState(9), power::delayReadRequest(),
                                  answersWith(answerFrame(20, 75, bytes({10, 255}))));
        QCOMPARE(foreign.values.on[10], 255);
        QCOMPARE(foreign.requests.size(), 1);
        QVERIFY(!foreign.complete);
    }

    // ---- start-up state --------------------------------------------------

    void startupChain_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("brenik");
        QTest::addColumn<bool>("security");
        QTest::addColumn<QStringList>("requests");
        // Payload texts of the six start-up reads; each row lists, in order, the ones a model,
        // brenik variant or security firmware asks for.
        const QString ch = "17 55 0", vol = "21 110 0", pwr = "20 92 0", siren = "20 20 0",
                      lamp = "20 22 0", tv = "16 47 0";
        // Security firmware drops the siren and lamp reads on models 1 and 9; on model 1 it also
        // adds the TV channel read. Brenik on model 1 adds the volume read.
        QTest::newRow("1") << 1 << false << false << QStringList{ch, pwr, siren, lamp};
        QTest::newRow("1 Brenik") << 1 << true << false << QStringList{ch, vol, pwr, siren, lamp};
        QTest::newRow("1 security firmware") << 1 << false << true << QStringList{ch, pwr, tv};
        QTest::newRow("6") << 6 << false << false << QStringList{ch, vol, pwr};
        QTest::newRow("8") << 8 << false << true << QStringList{ch, vol, pwr};
        QTest::newRow("9") << 9 << false << false << QStringList{ch, vol, pwr, siren, lamp, tv};
        QTest::newRow("9 security firmware") << 9 << false << true << QStringList{ch, vol, pwr, tv};
        QTest::newRow("10") << 10 << false << false << QStringList{ch, vol, pwr, siren, lamp, tv};
        QTest::newRow("16") << 16 << false << false << QStringList{ch, vol, pwr};
        QTest::newRow("18") << 18 << false << true << QStringList{ch, vol, pwr};
    }
    void startupChain()
    {
        QFETCH(int, model);
        QFETCH(bool, brenik);
        QFETCH(bool, security);
        QFETCH(QStringList, requests);
        power::StartupValues start;
        // Each of these starts opposite to what its read yields (master 20, TV channel 37, siren
        // true, lamp false), so each assertion below shows whether that read ran.
        start.master = start.tvChannel = -1;
        start.siren = false;
        start.lamp = true;
        const auto run = play(power::startupReads(), modelState(model, brenik, security),
                              power::startupReadRequest(), powerController(PowerValues()), start);
        QCOMPARE(texts(run.requests), requests);
        QVERIFY(run.complete);
        const power::StartupValues& v = run.values;
        // The default controller answers sources 3, 4, 5 and 2 for video, audio, monitor and VGA;
        // they come from the channel read, which every row asks first.
        QCOMPARE((QList<int>{v.video, v.audio, v.monitor, v.vga}), (QList<int>{3, 4, 5, 2}));
        QVERIFY(v.nonAtx); // 0: on
        QCOMPARE(v.master, requests.contains("21 110 0") ? 20 : -1);
        QCOMPARE(v.siren, requests.contains("20 20 0")); // 0: on
        QCOMPARE(v.lamp, !requests.contains("20 22 0")); // 255: off
        QCOMPARE(v.tvChannel, requests.contains("16 47 0") ? 37 : -1);
    }

    // A source outside the list leaves the VGA choice; a flag neither 0 nor
    // 255 leaves the flag.
    void startupBytesThatNameNothing()
    {
        power::StartupValues start;
        start.vga = 3;
        start.nonAtx = false;
        PowerValues controller;
        // The bytes go to video, audio, monitor and VGA in that order, so VGA is offered 4, which
        // by the assertion below names no VGA choice.
        controller.channels = bytes({9, 1, 2, 4});
        controller.nonAtx = 7;
        const auto run = play(power::startupReads(), modelState(9), power::startupReadRequest(),
                              powerController(controller), start);
        QCOMPARE(run.values.vga, 3);
        QCOMPARE(run.values.video, 9); // as read: the spin shows at most its maximum
        QVERIFY(!run.values.nonAtx);
    }

    void functionLockChain()
    {
        const auto run = play(power::functionLockReads(), modelState(9),
                              power::functionLockReadRequest(), powerController(PowerValues()));
        QCOMPARE(texts(run.requests), QStringList{"16 45 0"});
        QVERIFY(run.complete);
        // The default controller's lock byte is 0x85, kept as the raw byte after the one request.
        QCOMPARE(run.values.lockByte, 0x85);
    }

    // ---- power-on mode and command lists -------------------------------

    void commandListChain()
    {
        PowerValues controller;
        // The mode is kept as the text "255", not mapped to a name.
        controller.powerOnMode = 255;
        const auto run = play(power::commandListReads(), modelState(9),
                              power::commandListReadRequest(), powerController(controller));
        // The mode read (command 85) comes before the command-list read (command 87). The default
        // controller's list bytes count up from 1, which the cell checks rely on.
        QCOMPARE(texts(run.requests), (QStringList{"20 85 0", "20 87 0"}));
        QVERIFY(run.complete);
        QCOMPARE(run.values.mode, QStringLiteral("255"));
        // Data bytes 1..30 are SG1 rows 1..10, 31..60 SG2.
        QCOMPARE(run.values.cells.size(), 60);
        QCOMPARE(run.values.cells.first(), "1");
        QCOMPARE(run.values.cells[29], "30");
        QCOMPARE(run.values.cells[30], "31");
        QCOMPARE(run.values.cells.last(), "60");
    }

    // ---- answers too short for their layout ------------------------------

    // A chunk shorter than its layout is not decoded and leads nowhere.
    void shortAnswers_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("chunk");
        // Each chunk starts FE, module, 01, command, then carries fewer data bytes than its layout
        // needs; here 0x14 is module 20 and 0x4B is command 75, the delay read. The command-list
        // row gives 0x3C (60) and then only 40 bytes.
        QTest::newRow("delay without its value")
            << power::delayReadRequest() << testsupport::hex("FE 14 01 4B 00");
        QTest::newRow("start-up channels cut")
            << power::startupReadRequest() << testsupport::hex("FE 11 01 37 03 04 05");
        QTest::newRow("volumes cut")
            << power::startupReadRequest() << testsupport::hex("FE 15 01 6E 14 15");
        QTest::newRow("power flag missing")
            << power::startupReadRequest() << testsupport::hex("FE 14 01 5C");
        QTest::newRow("power-on mode missing")
            << power::commandListReadRequest() << testsupport::hex("FE 14 01 55");
        QTest::newRow("command lists cut")
            << power::commandListReadRequest()
            << (testsupport::hex("FE 14 01 57 3C") + QByteArray(40, char(9)));
        QTest::newRow("lock byte missing")
            << power::functionLockReadRequest() << testsupport::hex("FE 10 01 2D");
    }
    void shortAnswers()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, chunk);
        const ConsoleState s = modelState(9);
        // Every chain is played against every chunk, so each chunk is also offered to chains it
        // does not belong to; none of the four may decode it.
        const auto delays = play(power::delayReads(), s, first, answersWith(chunk));
        const auto startup = play(power::startupReads(), s, first, answersWith(chunk));
        const auto lock = play(power::functionLockReads(), s, first, answersWith(chunk));
        const auto lists = play(power::commandListReads(), s, first, answersWith(chunk));
        QCOMPARE(delays.values.on, power::DelayValues{}.on);
        QCOMPARE(startup.values.video, 0);
        QCOMPARE(startup.values.master, 0);
        QCOMPARE(startup.values.nonAtx, false);
        QCOMPARE(lock.values.lockByte, 0);
        QCOMPARE(lists.values.mode, QString());
        QCOMPARE(lists.values.cells, power::CommandLists{}.cells);
        // Each chain sent only its first request, even where that request belongs to another
        // chain.
        for (const qsizetype asked : {delays.requests.size(), startup.requests.size(),
                                      lock.requests.size(), lists.requests.size()})
            QCOMPARE(asked, 1);
        QVERIFY(!delays.complete && !startup.complete && !lock.complete && !lists.complete);
    }

    // ---- projector -------------------------------------------------------

    void keyModeChain_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("completes");
        // Models 6, 8, 9, 10 and 18 follow the key-mode read with the reads of 20 90 and 16 41.
        // Models 1 and 16 complete after the key-mode read alone, and model 0 stops there
        // incomplete.
        const QStringList linked = {"16 39 0", "20 90 0", "16 41 0"};
        for (int model : {6, 8, 9, 10, 18})
            QTest::addRow("%d", model) << model << linked << true;
        QTest::newRow("1") << 1 << QStringList{"16 39 0"} << true;
        QTest::newRow("16") << 16 << QStringList{"16 39 0"} << true;
        QTest::newRow("unknown model stops") << 0 << QStringList{"16 39 0"} << false;
    }
    void keyModeChain()
    {
        QFETCH(int, model);
        QFETCH(QStringList, requests);
        const auto run = play(projector::projectorReads(), modelState(model),
                              projector::keyModeReadRequest(), projectorAnswer);
        QCOMPARE(texts(run.requests), requests);
        QTEST(run.complete, "completes");
        const projector::KeyMode& k = run.values.keyMode;
        QVERIFY(k.single);
        QCOMPARE(k.videoToVga, 7);
        QCOMPARE(k.vgaToVideo, 9);
        const bool linked = requests.size() > 1;
        // Both flags start true in ProjectorValues and the controller's 255 turns them off, so
        // they are false exactly when the extra reads ran.
        QCOMPARE(k.screenLinked, !linked);                     // 255: off, else the default
        QCOMPARE(k.detectProjector, !linked);                  // 255: off
        QCOMPARE(run.values.lamp.hours, QStringLiteral("00")); // not read here
    }

    // 0 is 双键 and leaves the key counts; a mode byte that names none changes
    // nothing and stops the read.
    void keyModeBytes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("requests");
        // Start values are single true and 3 presses: an expected 3 means the start value
        // survived, and 7 is the controller's byte.
        QTest::newRow("0: 双键") << 0 << false << 3 << 3;
        QTest::newRow("255: 单键") << 255 << true << 7 << 3;
        QTest::newRow("5: none") << 5 << true << 3 << 1;
    }
    void keyModeBytes()
    {
        QFETCH(int, mode);
        projector::ProjectorValues start;
        start.keyMode.single = true;
        start.keyMode.videoToVga = 3;
        // Only command 39 gets the row's mode byte; other requests fall through to
        // projectorAnswer, so on model 9 the two later reads still get their usual answers.
        const Controller controller = [mode](const QByteArray& frame) {
            const busframe::AnswerView v(frame);
            if (v.at(3) == 39)
                return QList<QByteArray>{answerFrame(16, 39, bytes({mode, 7, 9}))};
            return projectorAnswer(frame);
        };
        const auto run = play(projector::projectorReads(), modelState(9),
                              projector::keyModeReadRequest(), controller, start);
        QTEST(run.values.keyMode.single, "single");
        QTEST(run.values.keyMode.videoToVga, "presses");
        QTEST(int(run.requests.size()), "requests");
    }

    void lampChain()
    {
        const auto run = play(projector::projectorReads(), modelState(9),
                              projector::lampReadRequest(), projectorAnswer);
        // 3661 s splits into 1 h, 1 min and 1 s. The strings are unpadded, unlike the "00" seen
        // when no lamp read ran.
        QCOMPARE(texts(run.requests), QStringList{"20 12 0"});
        QVERIFY(run.complete);
        // 0x000E4D = 3661 seconds.
        QCOMPARE(
            (QStringList{run.values.lamp.hours, run.values.lamp.minutes, run.values.lamp.seconds}),
            (QStringList{"1", "1", "1"}));
    }

    // The detect times are one answer that neither asks for more nor ends a read.
    void detectTimes()
    {
        // The bytes 33 and 44 fill on and off, in that order.
        const auto run = play(projector::projectorReads(), modelState(10),
                              projector::detectTimesReadRequest(), projectorAnswer);
        QCOMPARE(texts(run.requests), QStringList{"16 43 0"});
        QVERIFY(!run.complete);
        QCOMPARE(run.values.detect.on, 33);
        QCOMPARE(run.values.detect.off, 44);
    }

    // ---- port modes of the RS-232 code tab --------------------------------

    void portModeChain_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("requests");
        // Models 9, 10 and 16 read the modes of three ports (commands 193, 200 and 203); the
        // others read only the first.
        const QStringList three = {"16 193 0", "16 200 0", "16 203 0"};
        for (int model : {9, 10, 16})
            QTest::addRow("%d: three ports", model) << model << three;
        for (int model : {1, 6, 8, 18})
            QTest::addRow("%d: one port", model) << model << QStringList{"16 193 0"};
    }
    void portModeChain()
    {
        QFETCH(int, model);
        QFETCH(QStringList, requests);
        // 0x26: parity 2, baud 6; 0x03: none, 1800; 0xFF names no item.
        const Controller controller = [](const QByteArray& frame) {
            const busframe::AnswerView v(frame);
            const int c = v.at(3);
            const int value = c == 193 ? 0x26 : c == 200 ? 0x03 : 0xFF;
            return QList<QByteArray>{answerFrame(16, c, bytes({value}))};
        };
        // Every port starts as {1, 1}. PortMode lists baud before parity: 0x26 becomes {6, 2} and
        // 0x03 becomes {3, 0}.
        const codes::PortMode untouched{1, 1};
        const auto run =
            play(codes::portModeReads(), modelState(model), codes::portModeReadRequest(),
                 controller, codes::PortModes{untouched, untouched, untouched});
        QCOMPARE(texts(run.requests), requests);
        QVERIFY(run.complete);
        QCOMPARE(run.values[0], (codes::PortMode{6, 2}));
        QCOMPARE(run.values[1], (requests.size() == 3 ? codes::PortMode{3, 0} : untouched));
        // The third port's answer 0xFF names no item, so that port stays untouched even on
        // three-port models, while the run still counts as complete.
        QCOMPARE(run.values[2], untouched);
    }

    // ---- infrared learning ----------------------------------------------

    void learnAnswers_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("status"); // empty: no row takes it
        // A status text is set only for module 16 with command 0 and state 0, or with command 36
        // and state 0 or 1. State 2, a missing state byte and a chunk with 00 where the others
        // carry 01 leave the status alone.
        QTest::newRow("learning") << answerFrame(16, 0, bytes({0})) << "正在学习...";
        QTest::newRow("learned") << answerFrame(16, 36, bytes({0})) << "学习成功";
        QTest::newRow("failed") << answerFrame(16, 36, bytes({1})) << "学习失败";
        QTest::newRow("another state") << answerFrame(16, 36, bytes({2})) << "";
        QTest::newRow("no state byte") << testsupport::hex("FE 10 01 24") << "";
        QTest::newRow("a request, not a reply") << testsupport::hex("FE 10 00 24 00") << "";
    }
    void learnAnswers()
    {
        QFETCH(QByteArray, chunk);
        // The read starts from payload 16 36 5 and a status of "-", so an answer no row takes
        // shows as "-". No answer goes on to a second request or completes the run.
        const auto run = play(ir::learnReads(), modelState(9), bytes({16, 36, 5}),
                              answersWith(chunk), ir::LearnAnswer{QStringLiteral("-")});
        QFETCH(QString, status);
        QCOMPARE(run.values.status, status.isEmpty() ? QStringLiteral("-") : status);
        QCOMPARE(run.requests.size(), 1);
        QVERIFY(!run.complete);
    }
};

QTEST_MAIN(TestReadTables)
#include "tst_readtables.moc"
