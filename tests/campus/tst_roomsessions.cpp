// The rooms' buttons and volumes for the web pages on virtual time, each room
// a simulated controller behind fake ports: a press sends its button's
// commands and a probe on a line of the room's own, which stays open while
// presses follow and takes leave a minute after the last; a line another
// program holds is named, and the volumes are set and read.
#include "buttonseed.h"
#include "campus/web/roomsessions.h"
#include "endedprocess.h"
#include "platform/lockedport.h"
#include "platform/ownerlock.h"
#include "sim/controller.h"
#include "support/fakeport.h"
#include "support/virtualclock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

using campus::RoomControl;
using campus::RoomSessions;
using testsupport::FakePort;
using testsupport::VirtualClock;
using Answer = RoomControl::Answer;

namespace
{

const QByteArray kProbe = QByteArray::fromHex("140700");
const QByteArray kPcHere = QByteArray::fromHex("141b01");
const QByteArray kModelRequest = QByteArray::fromHex("141c00");
const QByteArray kGoodbye = QByteArray::fromHex("141b03");
// Button 33 of page 1: two frames 150 ms apart.
const QByteArray kPower1 = QByteArray::fromHex("101036");
const QByteArray kPower2 = QByteArray::fromHex("101037");

struct Sent {
    qint64 at;
    QByteArray payload;
};

struct Got {
    qint64 at;
    Answer answer;
};

// Rooms room1… on COM1… (devices /dev/ttyS0…), each a simulated controller.
struct Rig {
    VirtualClock clock;
    QTemporaryDir dir;
    std::map<QString, std::unique_ptr<sim::Controller>> controllers; // by device
    QSet<QString> silent;
    QSet<QString> missing;
    QList<FakePort*> ports;
    QList<console::rooms::Room> rooms;
    std::unique_ptr<RoomSessions> sessions;
    QList<Got> answers;

    explicit Rig(int roomCount = 1)
    {
        webseed::writeButtonDb(dir.path());
        for (int i = 0; i < roomCount; ++i) {
            rooms << console::rooms::Room{QStringLiteral("R%1").arg(i + 1), i + 1, 0,
                                          QStringLiteral("room%1").arg(i + 1)};
            controllers[deviceOf(i)] = std::make_unique<sim::Controller>();
        }
        sessions = std::make_unique<RoomSessions>(
            dir.path(), [this] { return rooms; }, clock, [this] { return makePort(); });
    }

    static QString deviceOf(int room) { return QStringLiteral("/dev/ttyS%1").arg(room); }
    sim::Controller& controller(int room) { return *controllers.at(deviceOf(room)); }

    std::unique_ptr<busframe::SerialPort> makePort()
    {
        auto port = std::make_unique<FakePort>(clock);
        FakePort* raw = port.get();
        raw->missingDevices = missing;
        ports << raw;
        raw->setPeer([this, raw](const QByteArray& frame) {
            const auto c = controllers.find(raw->openedDevice());
            if (c == controllers.end() || silent.contains(raw->openedDevice()) || frame.size() < 4)
                return QList<QByteArray>{};
            return c->second->answersFor(frame.mid(2, frame.size() - 4));
        });
        return port;
    }

    std::function<void(Answer)> keep()
    {
        return [this](const Answer& a) { answers << Got{clock.now(), a}; };
    }

    // Every payload written to a room's lines, in order.
    QList<Sent> sentTo(int room) const
    {
        QList<Sent> out;
        for (const FakePort* p : ports)
            if (p->openedDevice() == deviceOf(room))
                for (const FakePort::Entry& e : p->written())
                    out << Sent{e.at, e.bytes.mid(2, e.bytes.size() - 4)};
        return out;
    }

    int count(int room, const QByteArray& payload) const
    {
        int n = 0;
        for (const Sent& s : sentTo(room))
            n += s.payload == payload ? 1 : 0;
        return n;
    }

    // What followed the room's first start-up conversation (up to the
    // panel's request, which ends it).
    QList<Sent> afterStartUp(int room) const
    {
        QList<Sent> sent = sentTo(room);
        const QByteArray panelRequest = QByteArray::fromHex("02b500");
        while (!sent.isEmpty() && sent.first().payload != panelRequest)
            sent.removeFirst();
        return sent.mid(1);
    }

    static QList<QByteArray> payloads(const QList<Sent>& sent)
    {
        QList<QByteArray> out;
        for (const Sent& s : sent)
            out << s.payload;
        return out;
    }

    bool nothingWritten() const
    {
        for (const FakePort* p : ports)
            if (!p->written().isEmpty())
                return false;
        return true;
    }

    bool lineLockFree(int room) const
    {
        platform::OwnerLock lock(platform::lineLockPath(deviceOf(room)));
        return lock.tryTake() == platform::OwnerLock::Result::Taken;
    }
};

QString sentText()
{
    return QStringLiteral("已发送");
}

} // namespace

class TestRoomSessions : public QObject
{
    Q_OBJECT
private slots:
    // The console's start-up conversation, the button's command list with its
    // delays, then the probe; "已发送" as soon as the probe is answered.
    void pressSendsTheButtonsCommandsThenAProbe()
    {
        Rig rig;
        rig.sessions->press("room1", "1-33", rig.keep());
        rig.clock.advance(5000);

        QCOMPARE(rig.answers.size(), 1);
        QCOMPARE(rig.answers[0].answer.result, Answer::Sent);
        QCOMPARE(rig.answers[0].answer.text, sentText());
        const QList<Sent> sent = rig.sentTo(0);
        QCOMPARE(sent.mid(0, 3).size(), 3);
        QCOMPARE(Rig::payloads(sent.mid(0, 3)),
                 (QList<QByteArray>{kProbe, kPcHere, kModelRequest}));
        const QList<Sent> button = rig.afterStartUp(0);
        QCOMPARE(Rig::payloads(button), (QList<QByteArray>{kPower1, kPower2, kProbe}));
        QCOMPARE(button[1].at - button[0].at, 150);
        QCOMPARE(button[2].at, button[1].at);
        QVERIFY2(rig.answers[0].at - button[2].at < RoomSessions::kLevelReadGapMs,
                 qPrintable(QString::number(rig.answers[0].at - button[2].at)));
        QCOMPARE(rig.controller(0).pcPresence(), quint8(1));
        QVERIFY(rig.sessions->isLineOpen("room1"));
        QVERIFY(!rig.lineLockFree(0));
    }

    // A second press within the minute uses the open line (no second
    // start-up); a minute after the last press the line takes leave
    // (20,27,3 twice, 300 ms apart), closes and lets go of its lock.
    void keepsTheLineWhilePressesFollowAndTakesLeaveAMinuteAfterTheLast()
    {
        Rig rig;
        rig.sessions->press("room1", "1-33", rig.keep());
        rig.clock.advance(30'000);
        rig.sessions->press("room1", "0-1", rig.keep());
        rig.clock.advance(5000);

        QCOMPARE(rig.answers.size(), 2);
        QCOMPARE(rig.answers[1].answer.result, Answer::Sent);
        QCOMPARE(rig.ports.size(), 1);
        QCOMPARE(rig.count(0, kPcHere), 1);
        QCOMPARE(rig.count(0, kModelRequest), 1);
        QCOMPARE(rig.count(0, kProbe), 3); // the start-up's, then one per press
        QCOMPARE(Rig::payloads(rig.afterStartUp(0)).mid(3),
                 (QList<QByteArray>{QByteArray::fromHex("113000"), QByteArray::fromHex("123200"),
                                    kProbe}));

        const qint64 lastAnswer = rig.answers[1].at;
        rig.clock.advance(int(lastAnswer + campus::RoomLine::kIdleMs - 1 - rig.clock.now()));
        QCOMPARE(rig.count(0, kGoodbye), 0);
        QVERIFY(rig.ports[0]->isOpen());
        rig.clock.advance(1000);
        QList<qint64> goodbyes;
        for (const Sent& s : rig.sentTo(0))
            if (s.payload == kGoodbye)
                goodbyes << s.at;
        QCOMPARE(goodbyes, (QList<qint64>{lastAnswer + 60'000, lastAnswer + 60'300}));
        QVERIFY(!rig.ports[0]->isOpen());
        QVERIFY(!rig.sessions->isLineOpen("room1"));
        QCOMPARE(rig.controller(0).pcPresence(), quint8(3));
        QVERIFY(rig.lineLockFree(0));

        // The next press opens the line again, with its start-up.
        rig.sessions->press("room1", "0-1", rig.keep());
        rig.clock.advance(5000);
        QCOMPARE(rig.answers.size(), 3);
        QCOMPARE(rig.answers[2].answer.result, Answer::Sent);
        QCOMPARE(rig.ports.size(), 2);
        QCOMPARE(rig.count(0, kPcHere), 2);
    }

    // A press that comes while the line takes leave waits for it to close,
    // then opens it again.
    void aPressDuringTheGoodbyeOpensTheLineAgain()
    {
        Rig rig;
        rig.sessions->press("room1", "0-1", rig.keep());
        rig.clock.advance(5000);
        QCOMPARE(rig.answers.size(), 1);
        rig.clock.advance(
            int(rig.answers[0].at + campus::RoomLine::kIdleMs + 100 - rig.clock.now()));
        QCOMPARE(rig.count(0, kGoodbye), 1);

        rig.sessions->press("room1", "1-33", rig.keep());
        rig.clock.advance(5000);
        QCOMPARE(rig.answers.size(), 2);
        QCOMPARE(rig.answers[1].answer.result, Answer::Sent);
        QCOMPARE(rig.ports.size(), 2);
        QVERIFY(!rig.ports[0]->isOpen());
        // Its last two frames were the goodbye.
        const QList<FakePort::Entry> firstLine = rig.ports[0]->written();
        QVERIFY(firstLine.size() >= 2);
        for (const FakePort::Entry& e : firstLine.mid(firstLine.size() - 2))
            QCOMPARE(e.bytes.mid(2, 3), kGoodbye);
        // The second line opened once the first had closed.
        QVERIFY(rig.ports[1]->written().first().at >= rig.ports[0]->written().last().at);
        QCOMPARE(rig.count(0, kPcHere), 2);
        QCOMPARE(rig.count(0, kPower1), 1);
        QVERIFY(rig.ports[1]->isOpen());
    }

    // Another program's line is named at once and nothing is sent; a line
    // this very process holds (the service checking the room) is waited for,
    // ten seconds at most.
    void aLineHeldElsewhere_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("another program") << "other";
        QTest::newRow("this process, let go after 3 s") << "own, lets go";
        QTest::newRow("this process throughout") << "own, holds";
    }
    void aLineHeldElsewhere()
    {
        QFETCH(QString, holder);
        Rig rig;
        const QString lockPath = platform::lineLockPath(Rig::deviceOf(0));
        QVERIFY(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
        platform::OwnerLock own(lockPath);
        // The other host's lock is never taken over: it goes with the test.
        const auto removeOthers = qScopeGuard([&] {
            if (holder == "other")
                QFile::remove(lockPath);
        });
        if (holder == "other") {
            platform::LockOwner other = platform::OwnerLock::self();
            other.pid = testsupport::endedProcessId();
            other.host = "lab-pc-07";
            other.program = "dovra";
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(platform::OwnerLock::fileText(other));
        } else {
            QCOMPARE(own.tryTake(), platform::OwnerLock::Result::Taken);
        }

        rig.sessions->press("room1", "1-33", rig.keep());
        if (holder == "other") {
            rig.clock.advance(1000);
            QCOMPARE(rig.answers.size(), 1);
            QCOMPARE(rig.answers[0].answer.result, Answer::InUse);
            QCOMPARE(rig.answers[0].answer.text,
                     platform::LockedPort::inUseText(platform::OwnerLock::readOwner(lockPath)));
            QVERIFY2(rig.answers[0].answer.text.startsWith("在用：dovra") &&
                         rig.answers[0].answer.text.contains("lab-pc-07"),
                     qPrintable(rig.answers[0].answer.text));
            QVERIFY(rig.nothingWritten());
            return;
        }
        rig.clock.advance(3000);
        QVERIFY(rig.answers.isEmpty());
        if (holder == "own, lets go") {
            own.release();
            rig.clock.advance(5000);
            QCOMPARE(rig.answers.size(), 1);
            QCOMPARE(rig.answers[0].answer.result, Answer::Sent);
            QCOMPARE(rig.count(0, kPower1), 1);
            return;
        }
        rig.clock.advance(int(campus::RoomLine::kOwnHolderWaitMs) - 3000 - 500);
        QVERIFY(rig.answers.isEmpty());
        rig.clock.advance(1000);
        QCOMPARE(rig.answers.size(), 1);
        QCOMPARE(rig.answers[0].answer.result, Answer::InUse);
        QVERIFY2(rig.answers[0].answer.text.contains(
                     QString("进程 %1").arg(QCoreApplication::applicationPid())),
                 qPrintable(rig.answers[0].answer.text));
        QVERIFY(rig.nothingWritten());
    }

    // 21,96,n for the master, 21,100,n for the microphone, then the probe;
    // a level outside 0…31 is refused before any line opens.
    void levels_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("frame"); // empty: refused
        QTest::newRow("master 20") << "master" << 20 << QByteArray::fromHex("156014");
        QTest::newRow("mic 0") << "mic" << 0 << QByteArray::fromHex("156400");
        QTest::newRow("mic 31") << "mic" << 31 << QByteArray::fromHex("15641f");
        QTest::newRow("master 32") << "master" << 32 << QByteArray();
        QTest::newRow("mic -1") << "mic" << -1 << QByteArray();
    }
    void levels()
    {
        QFETCH(QString, which);
        QFETCH(int, level);
        QFETCH(QByteArray, frame);
        Rig rig;
        const std::optional<RoomControl::Which> w = campus::whichOf(which);
        QVERIFY(w);
        rig.sessions->level("room1", *w, level, rig.keep());
        if (frame.isEmpty()) {
            QCOMPARE(rig.answers.size(), 1); // at once
            QCOMPARE(rig.answers[0].answer.result, Answer::Failed);
            QVERIFY2(rig.answers[0].answer.text.contains("0 到 31"),
                     qPrintable(rig.answers[0].answer.text));
            QVERIFY(rig.ports.isEmpty());
            return;
        }
        rig.clock.advance(5000);
        QCOMPARE(rig.answers.size(), 1);
        QCOMPARE(rig.answers[0].answer.result, Answer::Sent);
        QCOMPARE(rig.answers[0].answer.text, sentText());
        QCOMPARE(Rig::payloads(rig.afterStartUp(0)), (QList<QByteArray>{frame, kProbe}));
        const sim::Controller& c = rig.controller(0);
        QCOMPARE(int(*w == RoomControl::Which::Master ? c.masterVolume() : c.micVolume()), level);
        QCOMPARE(rig.sessions->buttons("room1").value(which).toInt(-1), level);
    }

    // Before the room's line was opened nothing is known; reading the
    // levels opens it (the model with it): the pages of that model and both
    // levels as the controller reports them.
    void readLevelsThenButtons()
    {
        Rig rig;
        const QJsonObject before = rig.sessions->buttons("room1");
        QCOMPARE(before.value("pages").toArray().size(), 0);
        QVERIFY(before.value("master").isNull());
        QVERIFY(before.value("mic").isNull());

        rig.sessions->readLevels("room1", rig.keep());
        rig.clock.advance(5000);
        QCOMPARE(rig.answers.size(), 1);
        QCOMPARE(rig.answers[0].answer.result, Answer::Sent);
        const QList<Sent> reads = rig.afterStartUp(0);
        QCOMPARE(Rig::payloads(reads),
                 (QList<QByteArray>{QByteArray::fromHex("156100"), QByteArray::fromHex("156500")}));
        QCOMPARE(reads[1].at - reads[0].at, RoomSessions::kLevelReadGapMs);

        const QJsonObject after = rig.sessions->buttons("room1");
        QCOMPARE(after.value("master").toInt(-1), 16); // the simulated controller's
        QCOMPARE(after.value("mic").toInt(-1), 8);
        QStringList titles;
        for (const QJsonValue& page : after.value("pages").toArray())
            titles << page.toObject().value("title").toString();
        QCOMPARE(titles, (QStringList{"电源", "影碟机", "录像机", "投影机"}));
        const QJsonObject first =
            after.value("pages").toArray()[1].toObject().value("buttons").toArray()[0].toObject();
        QCOMPARE(first, (QJsonObject{{"id", "0-1"}, {"caption", "影碟机"}}));
    }

    // A level the controller does not report stays unknown; the plain model
    // 1 has no volumes at all (the console hides its sliders).
    void levelsTheControllerDoesNotGive_data()
    {
        QTest::addColumn<QString>("controller");
        QTest::newRow("microphone read unanswered") << "mic unanswered";
        QTest::newRow("model 1") << "model 1";
    }
    void levelsTheControllerDoesNotGive()
    {
        QFETCH(QString, controller);
        Rig rig;
        sim::ControllerOptions options;
        if (controller == "model 1")
            options.modelBytes = *sim::modelBytesForCode(1);
        else
            options.unanswered = {{quint8(21), quint8(101)}};
        rig.controllers[Rig::deviceOf(0)] = std::make_unique<sim::Controller>(options);

        rig.sessions->readLevels("room1", rig.keep());
        rig.clock.advance(5000);
        rig.sessions->level("room1", RoomControl::Which::Master, 10, rig.keep());
        rig.clock.advance(5000);
        QCOMPARE(rig.answers.size(), 2);
        const QJsonObject page = rig.sessions->buttons("room1");
        QVERIFY(page.value("mic").isNull());
        if (controller == "model 1") {
            QCOMPARE(rig.answers[0].answer.result, Answer::Sent);
            QCOMPARE(rig.answers[1].answer.result, Answer::Failed);
            QCOMPARE(rig.answers[1].answer.text, QString("该型号中控没有音量调节"));
            QVERIFY(rig.afterStartUp(0).isEmpty());
            QVERIFY(page.value("master").isNull());
            return;
        }
        QCOMPARE(rig.answers[0].answer.result, Answer::Failed);
        QCOMPARE(rig.answers[0].answer.text, QString("中控没有报告音量"));
        QCOMPARE(rig.answers[1].answer.result, Answer::Sent);
        QCOMPARE(page.value("master").toInt(-1), 10);
    }

    void unknownRoom()
    {
        Rig rig;
        rig.sessions->readLevels("room9", rig.keep());
        rig.sessions->press("", "0-1", rig.keep());
        QCOMPARE(rig.answers.size(), 2);
        for (const Got& g : rig.answers)
            QCOMPARE(g.answer.result, Answer::Failed);
        QVERIFY(rig.answers[0].answer.text.contains("room9"));
        QCOMPARE(rig.sessions->buttons("room9").value("pages").toArray().size(), 0);
        QVERIFY(rig.ports.isEmpty());
    }

    // A button the room's pages do not offer sends nothing of its own.
    void pressOfAButtonNotOffered_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("opensLine");
        QTest::newRow("the video monitor's") << "10-39" << true;
        QTest::newRow("hidden") << "1-35" << true;
        QTest::newRow("sending nothing") << "1-36" << true;
        QTest::newRow("not a button id") << "1-99" << false;
    }
    void pressOfAButtonNotOffered()
    {
        QFETCH(QString, id);
        QFETCH(bool, opensLine);
        Rig rig;
        rig.sessions->press("room1", id, rig.keep());
        rig.clock.advance(5000);
        QCOMPARE(rig.answers.size(), 1);
        QCOMPARE(rig.answers[0].answer.result, Answer::Failed);
        QCOMPARE(rig.answers[0].answer.text, "没有这个按钮：" + id);
        QCOMPARE(rig.ports.isEmpty(), !opensLine);
        QVERIFY(rig.afterStartUp(0).isEmpty());
    }

    // Presses to one room wait for each other; another room's line works
    // beside it.
    void oneRoomInTurnRoomsAtOnce()
    {
        Rig rig(2);
        rig.sessions->press("room1", "1-33", rig.keep());
        rig.sessions->press("room1", "0-1", rig.keep());
        rig.sessions->press("room2", "1-33", rig.keep());
        rig.clock.advance(10'000);

        QCOMPARE(rig.answers.size(), 3);
        for (const Got& g : rig.answers)
            QCOMPARE(g.answer.result, Answer::Sent);
        const QList<Sent> one = rig.afterStartUp(0);
        const QList<Sent> two = rig.afterStartUp(1);
        QCOMPARE(Rig::payloads(one),
                 (QList<QByteArray>{kPower1, kPower2, kProbe, QByteArray::fromHex("113000"),
                                    QByteArray::fromHex("123200"), kProbe}));
        QCOMPARE(Rig::payloads(two), (QList<QByteArray>{kPower1, kPower2, kProbe}));
        QCOMPARE(two[0].at, one[0].at);
        // The second press of room 1 begins once its first was answered.
        QVERIFY(one[3].at >= rig.answers[0].at);
        QVERIFY(one[3].at > one[2].at);
        QCOMPARE(rig.ports.size(), 2);
    }

    // The line's troubles, each answered with its reason.
    void lineTroubles_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("text");
        QTest::newRow("controller silent") << "silent"
                                           << "中控无应答";
        QTest::newRow("port will not open") << "missing"
                                            << "串口无法打开：";
        QTest::newRow("line lost mid-press") << "lost"
                                             << "与中控的连接已断开（device removed）";
    }
    void lineTroubles()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, text);
        Rig rig;
        if (trouble == "silent")
            rig.silent << Rig::deviceOf(0);
        if (trouble == "missing")
            rig.missing << Rig::deviceOf(0);
        rig.sessions->press("room1", "1-33", rig.keep());
        if (trouble == "lost") {
            for (int t = 0; t < 5000 && rig.count(0, kPower1) == 0; t += 10)
                rig.clock.advance(10);
            QCOMPARE(rig.count(0, kPower1), 1);
            rig.ports[0]->loseLine();
        }
        rig.clock.advance(10'000);
        QCOMPARE(rig.answers.size(), 1);
        QCOMPARE(rig.answers[0].answer.result, Answer::Failed);
        QVERIFY2(rig.answers[0].answer.text.startsWith(text),
                 qPrintable(rig.answers[0].answer.text));
        QVERIFY(!rig.ports[0]->isOpen());
        QVERIFY(!rig.sessions->isLineOpen("room1"));
        QVERIFY(rig.lineLockFree(0));
        QCOMPARE(rig.count(0, kPower2), 0);
        // A silent controller's line was open: it took leave before closing.
        QCOMPARE(rig.count(0, kGoodbye), trouble == "silent" ? 2 : 0);

        // Once the trouble is gone the next press goes through.
        rig.silent.clear();
        rig.missing.clear();
        rig.sessions->press("room1", "1-33", rig.keep());
        rig.clock.advance(10'000);
        QCOMPARE(rig.answers.size(), 2);
        QCOMPARE(rig.answers[1].answer.result, Answer::Sent);
    }

    // A stop takes leave of the open lines at once and refuses new work.
    void stopTakesLeaveAndRefusesNewWork()
    {
        Rig rig(2);
        rig.sessions->press("room1", "1-33", rig.keep());
        rig.clock.advance(5000);
        QVERIFY(rig.sessions->isLineOpen("room1"));
        bool stopped = false;
        rig.sessions->stop([&stopped] { stopped = true; });
        QVERIFY(!stopped);
        rig.clock.advance(400);
        QVERIFY(stopped);
        QCOMPARE(rig.count(0, kGoodbye), 2);
        QVERIFY(!rig.ports[0]->isOpen());

        rig.sessions->press("room2", "1-33", rig.keep());
        QCOMPARE(rig.answers.size(), 2);
        QCOMPARE(rig.answers[1].answer.result, Answer::Failed);
        QCOMPARE(rig.ports.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRoomSessions)
#include "tst_roomsessions.moc"
