/*
 * Drives RoomRunner through checks, backups and restores of several rooms at once, on a
 * VirtualClock rather than real time. Each room's port is a FakePort made by Rig's factory. Its
 * peer finds the simulated Controller by the device the port opened and answers from answerOf, so
 * one rig serves any number of rooms. Rig spies on finished and roomFinished, and runToEnd steps
 * the clock until the run ends. ConsoleOnLine adds a started ConsoleCore on its own port and hands
 * its link and state to the runner, so a room on the console's COM port goes through that core.
 */
#include "console/core/consolecore.h"
#include "console/core/consolelink.h"
#include "console/core/consolestate.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/roomrunner.h"
#include "console/core/memorybackup.h"
#include "console/setup/writesequence.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "support/fakeport.h"
#include "support/filesizelimit.h"
#include "support/virtualclock.h"

#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

using console::rooms::LineState;
using console::rooms::Outcome;
using console::rooms::Room;
using console::rooms::RoomFacts;
using console::rooms::RoomResult;
using console::rooms::RoomRunner;
using console::rooms::RunSummary;
using testsupport::FakePort;
using testsupport::hex;
using testsupport::VirtualClock;

namespace
{

// Every fake answer arrives 20 ms after the frame it answers; the time-left figures in
// progressGivesTheTimeLeft count 20 ms an answer.
constexpr int kLatencyMs = 20;

// One simulated controller behind a room's port.
struct Controller {
    // Field order matters: Rig::room builds one with Controller{model, silent}, and ConsoleOnLine
    // with Controller{model}.
    int model = 9;
    // When set, answerOf answers nothing at all, so the room's first probe goes unanswered.
    bool silent = false;
    int lastAnsweredBlock = 255; // block reads beyond it go unanswered
    QList<int> blocksWritten;    // restore: blocks received, in order
    int lateAckOfBlock = -1;     // the first write of this block is acknowledged late
};

constexpr int kLateAckMs = 3500; // past the 3 s after which a write is sent again

// These three bytes follow FF 00 00 in the model answer. Models 16 and 18 get fixed triples; any
// other model gets its own code followed by two zero bytes.
QByteArray modelBytes(int model)
{
    switch (model) {
    case 16:
        return QByteArray::fromRawData("\x00\x06\x00", 3);
    case 18:
        return QByteArray::fromRawData("\x00\x08\x00", 3);
    default:
        return QByteArray(1, char(model)) + QByteArray(2, '\0');
    }
}

// The controller's memory: a pattern that differs from block to block.
char memoryByte(int block, int offset)
{
    // Block 1, offset 2 gives 31 + 14 + 1 = 46. The block term makes equal offsets differ from
    // block to block, so a block stored at the wrong place fails the image comparison.
    return char((block * 31 + offset * 7 + 1) & 0xFF);
}

QByteArray expectedImage(int lastBlock)
{
    // 32768 bytes are 256 blocks of 128, and blocks after lastBlock stay zero. expectedImage(61)
    // is what a 62-block model 16 backup writes; expectedImage(254) is what a 255-block model 9
    // backup writes.
    QByteArray image(32768, '\0');
    for (int b = 0; b <= lastBlock; ++b)
        for (int i = 0; i < 128; ++i)
            image[b * 128 + i] = memoryByte(b, i);
    return image;
}

QList<QByteArray> answerOf(Controller& c, const QByteArray& frame)
{
    // Frames shorter than 5 bytes are dropped before positions 2, 3 and 4 are read.
    if (c.silent || frame.size() < 5)
        return {};
    const int module = quint8(frame[2]);
    const int command = quint8(frame[3]);
    if (module == 20 && command == 7)
        return {hex("FE 14 01 07 07 02 01")};
    if (module == 20 && command == 28)
        return {hex("FE 14 01 1C FF 00 00") + modelBytes(c.model) + QByteArray(1, '\x05')};
    if (module == 2 && command == 181)
        return {hex("FE 02 01 B5 00 01 4C 74 01 04 08")};
    // Position 4 of the request is the block number; the answer echoes it after 81 and carries
    // that block's 128 bytes. With lastAnsweredBlock 40, blocks 0 to 40 are answered and the read
    // of block 41 gets nothing.
    if (module == 20 && command == 18) {
        const int block = quint8(frame[4]);
        if (block > c.lastAnsweredBlock)
            return {};
        QByteArray a = hex("FE 14 01 12 81") + QByteArray(1, char(block));
        for (int i = 0; i < 128; ++i)
            a += memoryByte(block, i);
        return {a};
    }
    // A block write carries 81 at position 4 and the block number at position 5; that number is
    // recorded before the fixed acknowledgement goes back.
    if (module == 20 && command == 17) {
        c.blocksWritten << quint8(frame[5]);
        return {hex("FE 14 01 00 00")};
    }
    return {};
}

// Hidden files and subdirectories are listed too, so any leftover hidden file breaks the equality
// checks. Paths are relative to `dir` and sorted, so the comparison does not depend on directory
// order.
QStringList filesIn(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A file that cannot be opened reads as empty, which never equals a 32768-byte image.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rooms on fake ports with simulated controllers, on virtual time. Room COM n
// is /dev/ttyS<n-1> (no ports.ini).
struct Rig {
    // Member order matters. The clock, dir, controllers, missing and ports are built before
    // runner, whose clock and port factory use them, and the spies after runner, which they watch;
    // destruction runs in reverse.
    VirtualClock clock;
    QTemporaryDir dir;
    std::map<QString, Controller> controllers; // by device
    QSet<QString> missing;                     // devices that do not open
    QList<FakePort*> ports;                    // every port made, in order
    // The highest count of open fake ports seen whenever a room reported its line opened.
    int mostOpen = 0;
    RoomRunner runner{clock, [this] { return makePort(); }};
    QSignalSpy finished{&runner, &RoomRunner::finished};
    QSignalSpy roomFinished{&runner, &RoomRunner::roomFinished};

    Rig()
    {
        runner.setExeDir(dir.path() + "/");
        runner.setWallClock([] { return QDateTime({2025, 3, 4}, {22, 30, 5}, QTimeZone::utc()); });
        QObject::connect(&runner, &RoomRunner::roomLineOpened, &runner,
                         [this] { mostOpen = std::max(mostOpen, openPorts()); });
    }

    // The peer looks the controller up on each frame by the device the port has opened, because
    // the device is not known when the port is made; a device with no controller gets no answers.
    // A block write (FE 01 14 11 81) of lateAckOfBlock has its answers injected kLateAckMs later
    // instead. lateAckOfBlock is reset first, so only the first write of that block is late.
    std::unique_ptr<busframe::SerialPort> makePort()
    {
        auto port = std::make_unique<FakePort>(clock);
        FakePort* raw = port.get();
        ports << raw;
        raw->setPeer(
            [this, raw](const QByteArray& frame) {
                const auto c = controllers.find(raw->openedDevice());
                if (c == controllers.end())
                    return QList<QByteArray>{};
                QList<QByteArray> answers = answerOf(c->second, frame);
                if (frame.startsWith(hex("FE 01 14 11 81")) &&
                    quint8(frame[5]) == c->second.lateAckOfBlock) {
                    c->second.lateAckOfBlock = -1;
                    for (const QByteArray& a : answers)
                        raw->inject(a, kLateAckMs);
                    return QList<QByteArray>{};
                }
                return answers;
            },
            kLatencyMs);
        raw->missingDevices = missing;
        return port;
    }

    // Counts the fake ports open at this moment; ports that have closed stay in `ports`.
    int openPorts() const
    {
        int n = 0;
        for (const FakePort* p : ports)
            n += p->isOpen() ? 1 : 0;
        return n;
    }

    FakePort* portOf(const QString& device) const
    {
        for (FakePort* p : ports)
            if (p->openedDevice() == device)
                return p;
        return nullptr;
    }

    // COM n maps to /dev/ttyS(n-1), so COM 1 is /dev/ttyS0. A room built directly as Room{...} has
    // no controller here, so its port answers nothing.
    Room room(const QString& name, int com, int model, bool silent = false)
    {
        controllers[QStringLiteral("/dev/ttyS%1").arg(com - 1)] = Controller{model, silent};
        return Room{name, com, 0};
    }

    // Runs the virtual clock until the run ends (at most `limitMs`).
    bool runToEnd(qint64 limitMs = 3'600'000)
    {
        // Returns false when finished has not been emitted within limitMs, an hour of virtual time
        // by default. The clock moves in 100 ms steps, so the loop can run up to one step past the
        // limit.
        const qint64 end = clock.now() + limitMs;
        while (finished.isEmpty() && clock.now() < end) {
            clock.advance(100);
            runner.settleFiles();
        }
        return !finished.isEmpty();
    }

    // Takes the first roomFinished emission whose first argument is the room's index in the list
    // given to the runner; a room that never finished yields a default RoomResult.
    RoomResult resultOf(int room) const
    {
        for (const QList<QVariant>& args : roomFinished)
            if (args.at(0).toInt() == room)
                return args.at(1).value<RoomResult>();
        return {};
    }

    // Reads the first finished emission, so call it only once the run has finished, as after
    // runToEnd has returned true.
    RunSummary summary() const { return finished.constFirst().at(0).value<RunSummary>(); }
    QString backups() const { return dir.filePath("out"); }
};

// The console itself on COM `com` after its start-up, its room known to the
// runner as the console's core.
struct ConsoleOnLine {
    // Writes Info.ini with the console's COM port and opens the core's link. It then lets 2000 ms
    // of start-up traffic pass and clears the port's record, so tests see only what follows. The
    // peer captures `this`, so the object must stay where it was built for as long as the port can
    // call it.
    ConsoleOnLine(Rig& rig, int com, int model) : port(rig.clock), controller{model}
    {
        const QString consoleDir = rig.dir.filePath("console") + "/";
        QDir().mkpath(consoleDir);
        platform::writeFileAtomically(consoleDir + "Info.ini",
                                      "[Option]\r\nCOM=" + QByteArray::number(com) + "\r\n");
        port.setPeer([this](const QByteArray& frame) { return answerOf(controller, frame); },
                     kLatencyMs);
        core = std::make_unique<console::ConsoleCore>(port, rig.clock, consoleDir);
        opened = core->link.open();
        rig.clock.advance(2000);
        port.clearWritten();
        rig.runner.setConsoleCore(&core->link, &core->state);
    }
    FakePort port;
    Controller controller;
    std::unique_ptr<console::ConsoleCore> core;
    bool opened = false;
};

} // namespace

// Many rooms at once: checks, backups and a restore, each room through a
// core of its own, on virtual time.
class TestRoomRunner : public QObject
{
    Q_OBJECT
private slots:
    // Room 3 has no controller and its device /dev/ttyS2 is listed as missing, so its port never
    // opens; room 2's controller is silent.
    void checkReportsEachRoomsLine()
    {
        Rig rig;
        rig.missing << "/dev/ttyS2";
        const QList<Room> rooms{rig.room("教室 1", 1, 9), rig.room("教室 2", 2, 9, true),
                                Room{"教室 3", 3, 0}};
        QVERIFY(rig.runner.checkRooms(rooms));
        QVERIFY(rig.runToEnd());

        const RoomFacts good = rig.resultOf(0).facts;
        QCOMPARE(good.line, LineState::Connected);
        QCOMPARE(good.firmware, QStringLiteral("7.2.1"));
        QVERIFY(good.modelKnown);
        QCOMPARE(good.modelCode, 9);
        QCOMPARE(console::rooms::modelName(good.modelCode, good.brenikVariant), QStringLiteral("Dovra"));
        QCOMPARE(good.productText, QStringLiteral("数码电视中控"));
        QVERIFY(good.panelKnown);
        QVERIFY(good.aluminium);
        QCOMPARE(good.panelKeys, 48);
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);

        QCOMPARE(rig.resultOf(1).facts.line, LineState::NoAnswer);
        QCOMPARE(rig.resultOf(1).reason, QStringLiteral("中控无应答"));
        QCOMPARE(rig.resultOf(2).facts.line, LineState::PortWillNotOpen);
        QCOMPARE(rig.resultOf(2).facts.lineReason, QStringLiteral("no such device: /dev/ttyS2"));
        QCOMPARE(rig.summary().done, 1);
        QCOMPARE(rig.summary().failed, 2);
        QCOMPARE(rig.openPorts(), 0);
    }

    // The silent port repeats the first probe 300 ms later and then goes straight to the two
    // leave-taking frames, also 300 ms apart; it never sends the model or panel request.
    void checkTalksAsTheConsoleDoesAtStartAndExit()
    {
        Rig rig;
        QVERIFY(rig.runner.checkRooms({rig.room("A", 1, 9), rig.room("B", 2, 9, true)}));
        QVERIFY(rig.runToEnd());
        FakePort* good = rig.portOf("/dev/ttyS0");
        // Open 50 ms after the start, probe 100 ms later; model 200 ms after
        // the handshake answer; panel; the lamp time (a model 9 counts it; this
        // controller does not answer it: 600 ms); then the leave-taking of the
        // exit, 300 ms apart.
        QCOMPARE(good->writtenHex(),
                 (QStringList{"FE 01 14 07 00 1C FF", "FE 01 14 1B 01 31 FF", "FE 01 14 1C 00 31 FF",
                              "FE 01 02 B5 00 B8 FF", "FE 01 14 0C 00 21 FF", "FE 01 14 1B 03 33 FF",
                              "FE 01 14 1B 03 33 FF"}));
        QCOMPARE(good->writtenTimes(), (QList<qint64>{150, 170, 370, 390, 410, 1010, 1310}));
        QVERIFY(!good->isOpen());
        FakePort* silent = rig.portOf("/dev/ttyS1");
        QCOMPARE(silent->writtenHex(),
                 (QStringList{"FE 01 14 07 00 1C FF", "FE 01 14 07 00 1C FF",
                              "FE 01 14 1B 03 33 FF", "FE 01 14 1B 03 33 FF"}));
        QCOMPARE(silent->writtenTimes(), (QList<qint64>{150, 450, 750, 1050}));
    }

    // Line state and facts are emitted as each answer arrives, before the run ends: after 200 ms
    // only the connected state, after 400 ms model code 16 as well.
    void stateChangesReachTheWindowAsTheyHappen()
    {
        Rig rig;
        QSignalSpy states(&rig.runner, &RoomRunner::roomLineState);
        QSignalSpy facts(&rig.runner, &RoomRunner::roomFacts);
        QVERIFY(rig.runner.checkRooms({rig.room("A", 1, 16)}));
        rig.clock.advance(200); // handshake answered, model not yet
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.first().at(1).value<LineState>(), LineState::Connected);
        QVERIFY(facts.isEmpty());
        rig.clock.advance(200); // model answered
        QCOMPARE(facts.size(), 1);
        QCOMPARE(facts.last().at(1).value<RoomFacts>().modelCode, 16);
        QVERIFY(rig.finished.isEmpty());
        QVERIFY(rig.runToEnd());
    }

    void linesOpenAtOnceAreBounded_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("rooms");
        QTest::newRow("2 of 5") << 2 << 5;
        QTest::newRow("8 of 20") << 8 << 20;
        QTest::newRow("more jobs than rooms") << 8 << 3;
        QTest::newRow("one at a time") << 1 << 4;
    }
    // The peak of open lines and the peak of rooms under way must both equal min(jobs, rooms), for
    // example 2 for "2 of 5" and 3 for "more jobs than rooms". Each room gets exactly one port.
    void linesOpenAtOnceAreBounded()
    {
        QFETCH(int, jobs);
        QFETCH(int, rooms);
        Rig rig;
        QList<Room> list;
        for (int i = 1; i <= rooms; ++i)
            list << rig.room(QStringLiteral("R%1").arg(i), i, 1);
        rig.runner.setJobs(jobs);
        QVERIFY(rig.runner.backupRooms(list, rig.backups(), 10));
        int mostUnderWay = 0;
        while (rig.finished.isEmpty()) {
            mostUnderWay = std::max(mostUnderWay, rig.runner.roomsUnderWay());
            rig.clock.advance(50);
            rig.runner.settleFiles();
        }
        QCOMPARE(rig.mostOpen, std::min(jobs, rooms));
        QCOMPARE(mostUnderWay, std::min(jobs, rooms));
        QCOMPARE(rig.summary().done, rooms);
        QCOMPARE(rig.ports.size(), rooms);
    }

    // Room 1 (model 9) reads 255 blocks, 0 to 254; room 2 (model 6) is skipped; room 3 stops at
    // block 41; room 4 (model 16) reads 62 blocks. Only the two rooms that are done leave a file,
    // so none exists for Lab/B.
    void backupWritesEachRoomsFileAndGoesOnPastFailures()
    {
        Rig rig;
        QList<Room> rooms{rig.room("教室 101", 1, 9), rig.room("Lab/B", 2, 6),
                          rig.room("Quiet", 3, 9), rig.room("Small", 4, 16)};
        rig.controllers["/dev/ttyS2"].lastAnsweredBlock = 40;
        QVERIFY(rig.runner.backupRooms(rooms, rig.backups(), 10));
        QVERIFY(rig.runToEnd());

        const QString big = rig.backups() + "/Backups/教室 101/教室 101-20250304T223005Z.bak";
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);
        QCOMPARE(rig.resultOf(0).file, big);
        QCOMPARE(rig.resultOf(0).blocks, 255);
        QCOMPARE(readAll(big), expectedImage(254));

        QCOMPARE(rig.resultOf(1).outcome, Outcome::Skipped);
        QCOMPARE(rig.resultOf(1).reason, QStringLiteral("该型号中控没有此功能！"));
        QCOMPARE(rig.resultOf(1).facts.modelCode, 6);

        QCOMPARE(rig.resultOf(2).outcome, Outcome::Failed);
        QCOMPARE(rig.resultOf(2).reason, QStringLiteral("第 41 块无应答"));
        QCOMPARE(rig.resultOf(2).facts.line, LineState::NoAnswer);

        QCOMPARE(rig.resultOf(3).outcome, Outcome::Done);
        QCOMPARE(readAll(rig.resultOf(3).file), expectedImage(61));

        QCOMPARE(filesIn(rig.backups()),
                 (QStringList{"Backups/Small/Small-20250304T223005Z.bak",
                              "Backups/教室 101/教室 101-20250304T223005Z.bak"}));
        const RunSummary s = rig.summary();
        QCOMPARE(s.done, 2);
        QCOMPARE(s.skipped, 1);
        QCOMPARE(s.failed, 1);
        QVERIFY(!s.allGood());
        QCOMPARE(rig.openPorts(), 0);
    }

    // The line is lost when room 0 reports 5 blocks done, so the reason names block 6 of 62. Room
    // B, on its own port, finishes and leaves the only file.
    void aLostLineFailsOnlyItsRoom()
    {
        Rig rig;
        QList<Room> rooms{rig.room("A", 1, 16), rig.room("B", 2, 16)};
        connect(&rig.runner, &RoomRunner::roomProgress, &rig.runner, [&rig](int room, int done) {
            if (room == 0 && done == 5)
                rig.portOf("/dev/ttyS0")->loseLine("device removed");
        });
        QVERIFY(rig.runner.backupRooms(rooms, rig.backups(), 10));
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Failed);
        QCOMPARE(rig.resultOf(0).facts.line, LineState::Lost);
        // The reason names the stage the work had reached.
        QCOMPARE(rig.resultOf(0).reason,
                 QStringLiteral("与中控的连接已断开（device removed），第 6 / 62 块时"));
        QCOMPARE(rig.resultOf(1).outcome, Outcome::Done);
        QCOMPARE(filesIn(rig.backups()), QStringList{"Backups/B/B-20250304T223005Z.bak"});
    }

    // The progress arguments are room, blocks done, blocks in all and milliseconds left. The first
    // estimate is 141 * 10 * 1000 / 2400 = 587 in integer division, plus 110, times 62: 43214 ms.
    // After 10 blocks the estimate is (300 - 10) * 52 / 10 = 1508 ms for the 52 blocks left.
    void progressGivesTheTimeLeft()
    {
        Rig rig;
        QSignalSpy progress(&rig.runner, &RoomRunner::roomProgress);
        QVERIFY(rig.runner.backupRooms({rig.room("A", 1, 16)}, rig.backups(), 10));
        QVERIFY(rig.runToEnd());
        QCOMPARE(progress.size(), 63); // before the first block, then after each of 62
        // Before any block: the line's own pace at 2400 baud.
        QCOMPARE(progress.first().at(3).toLongLong(), 62LL * (141 * 10 * 1000 / 2400 + 100 + 10));
        // Then the pace so far: 20 ms an answer and 10 ms a gap on this line.
        const QList<QVariant> tenth = progress.at(10);
        QCOMPARE(tenth.at(1).toInt(), 10);
        QCOMPARE(tenth.at(2).toInt(), 62);
        QCOMPARE(tenth.at(3).toLongLong(), (10 * 30 - 10) * 52 / 10);
        QCOMPARE(progress.last().at(3).toLongLong(), 0LL);
    }

    // With one job, room B waits while room A runs. Cancelling once 100 progress signals have come
    // leaves only the two leave-taking frames to follow and no partial file, and room B is
    // cancelled before any port is made for it.
    void cancelLeavesNoFileAndClosesTheLines()
    {
        Rig rig;
        rig.runner.setJobs(1);
        QList<Room> rooms{rig.room("A", 1, 9), rig.room("B", 2, 9)};
        QVERIFY(rig.runner.backupRooms(rooms, rig.backups(), 10));
        QSignalSpy progress(&rig.runner, &RoomRunner::roomProgress);
        while (progress.size() < 100)
            rig.clock.advance(10);
        FakePort* first = rig.portOf("/dev/ttyS0");
        const qsizetype sentBefore = first->written().size();
        rig.runner.cancel();
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Cancelled);
        QCOMPARE(rig.resultOf(1).outcome, Outcome::Cancelled);
        QCOMPARE(rig.summary().cancelled, 2);
        QCOMPARE(rig.ports.size(), 1); // the second room never opened its line
        QCOMPARE(filesIn(rig.backups()), QStringList{});
        QCOMPARE(first->writtenHex().mid(sentBefore),
                 (QStringList{"FE 01 14 1B 03 33 FF", "FE 01 14 1B 03 33 FF"}));
        QVERIFY(!first->isOpen());
    }

    // With keep 2, the new backup and the "-2" old one remain, and the two other dated backups go.
    // notes.txt and A-copy.bak are left alone. lastBackupTime reports the new file's time, which
    // is the fixed wall clock.
    void keepsTheNewestBackupsOfEachRoom()
    {
        Rig rig;
        const QString folder = rig.backups() + "/Backups/A/";
        QVERIFY(QDir().mkpath(folder));
        const QStringList old{"A-20240101-080000.bak", "A-20240102-080000.bak",
                              "A-20240102-080000-2.bak", "notes.txt", "A-copy.bak"};
        for (const QString& name : old) {
            QFile f(folder + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(rig.runner.backupRooms({rig.room("A", 1, 16)}, rig.backups(), 2));
        QVERIFY(rig.runToEnd());
        QCOMPARE(filesIn(folder), (QStringList{"A-20240102-080000-2.bak", "A-20250304T223005Z.bak",
                                               "A-copy.bak", "notes.txt"}));
        QCOMPARE(console::rooms::lastBackupTime(rig.backups(), "A"),
                 std::optional<QDateTime>(QDateTime({2025, 3, 4}, {22, 30, 5}, QTimeZone::utc())));
    }

    // Older backups that cannot be pruned fail the room, its new file kept,
    // with the reason; the other rooms are not held up.
    void aPruneThatFailsKeepsTheNewFileAndFailsTheRoom()
    {
        // With keep 1, both old names must go. The directory under the older backup's name cannot
        // be removed, the plain file is, and the room fails while its new file stays complete;
        // room B is not affected.
        Rig rig;
        const QString folder = rig.backups() + "/Backups/A/";
        // Something that is no file under an old backup's name: no removal takes it.
        QVERIFY(QDir().mkpath(folder + "A-20240101-080000.bak"));
        QVERIFY(platform::writeFileAtomically(folder + "A-20240102-080000.bak", "x"));
        QVERIFY(
            rig.runner.backupRooms({rig.room("A", 1, 16), rig.room("B", 2, 16)}, rig.backups(), 1));
        QVERIFY(rig.runToEnd());
        const RoomResult a = rig.resultOf(0);
        QCOMPARE(a.outcome, Outcome::Failed);
        QCOMPARE(a.file, folder + "A-20250304T223005Z.bak");
        QCOMPARE(readAll(a.file), expectedImage(61));
        QVERIFY2(a.reason.startsWith("已备份到 " + a.file + "，但旧备份未能清理：旧备份 " + folder +
                                     "A-20240101-080000.bak 未能删除"),
                 qPrintable(a.reason));
        QCOMPARE(filesIn(folder), QStringList{"A-20250304T223005Z.bak"}); // the other one went
        QCOMPARE(rig.resultOf(1).outcome, Outcome::Done);
        QCOMPARE(rig.summary().failed, 1);
        QCOMPARE(rig.summary().done, 1);
        QVERIFY(!rig.summary().allGood());
    }

    // The 16 KiB limit is below a backup's 32768 bytes, so A's write fails; B (model 18) is
    // skipped. The backup folder ends up empty, hidden files included.
    void aFullDiskFailsTheRoomWithItsReason()
    {
        Rig rig;
        testsupport::FileSizeLimit limit(16 * 1024);
        QVERIFY(limit.ok());
        QVERIFY(rig.runner.backupRooms({rig.room("A", 1, 16), rig.room("B", 2, 18)}, rig.backups(),
                                       10));
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Failed);
        QVERIFY2(rig.resultOf(0).reason.startsWith("文件 " + rig.backups() + "/Backups/A/"),
                 qPrintable(rig.resultOf(0).reason));
        QCOMPARE(rig.resultOf(1).outcome, Outcome::Skipped);
        QCOMPARE(filesIn(rig.backups()), QStringList{});
    }

    // Info.ini gives the console COM2, so the room named Console is backed up through the
    // console's core: the runner makes no port for it, and the core's link is no longer lent
    // afterwards. Room A on COM1 gets its own port.
    void aRoomOnTheConsolesLineUsesTheConsolesCore()
    {
        Rig rig;
        // The console itself, on COM2, after its start-up.
        const QString consoleDir = rig.dir.filePath("console") + "/";
        QVERIFY(QDir().mkpath(consoleDir));
        QFile info(consoleDir + "Info.ini");
        QVERIFY(info.open(QIODevice::WriteOnly));
        info.write("[Option]\r\nCOM=2\r\n");
        info.close();
        FakePort consolePort(rig.clock);
        Controller consoleController{16};
        consolePort.setPeer(
            [&consoleController](const QByteArray& frame) {
                return answerOf(consoleController, frame);
            },
            kLatencyMs);
        console::ConsoleCore console(consolePort, rig.clock, consoleDir);
        QVERIFY(console.link.open());
        rig.clock.advance(2000);
        QCOMPARE(console.state.modelCode, 16);
        QCOMPARE(console.link.device(), QStringLiteral("/dev/ttyS1"));
        consolePort.clearWritten();
        rig.runner.setConsoleCore(&console.link, &console.state);

        QVERIFY(rig.runner.backupRooms({rig.room("A", 1, 9), Room{"Console", 2, 0}}, rig.backups(),
                                       10));
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(1).outcome, Outcome::Done);
        QCOMPARE(rig.resultOf(1).facts.firmware, QStringLiteral("7.2.1"));
        // The console's own panel answer, as a check of its own would show it.
        QCOMPARE(rig.resultOf(1).facts.panelText, QStringLiteral("面板类别: 铝 48键面板"));
        QCOMPARE(readAll(rig.resultOf(1).file), expectedImage(61));
        QCOMPARE(consolePort.openCalls(), 1);
        QVERIFY(consolePort.isOpen());
        // Nothing of the console's start-up is repeated: what it learned is used.
        QVERIFY(consolePort.writtenHex().first().startsWith("FE 01 14 12 00"));
        QCOMPARE(consolePort.writtenHex().size(), 62); // no leave-taking: the console stays
        QVERIFY(!console.link.isLent());
        QCOMPARE(rig.ports.size(), 1); // only room A opened a line
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);
        QCOMPARE(readAll(rig.resultOf(0).file), expectedImage(254));
        // Room A's model 9 reached no settings file: the console's says 16.
        QCOMPARE(platform::IniFile(consoleDir + "Info.ini").readInteger("Control", "ConXH", 0), 16);
        QCOMPARE(console.state.modelCode, 16);
    }

    // The console's own room, backed up while the console's last button left
    // a command delay of 1000 ms: the line is the room task's alone until it is
    // done, its frames skip the command delay, and it waits on timers only.
    void aBackupOnTheConsolesLineOwnsItAndNeverSleeps()
    {
        // clearWaits is called just before the run, so the sleeps and waits checked later are the
        // room task's alone. After 300 ms the link is lent: the editor's WriteSequencer returns
        // LineLent, and send emits sendRefused with the same text. Once the run ends, the send of
        // 21 96 10 goes out framed as FE 01 15 60 0A.
        Rig rig;
        ConsoleOnLine c(rig, 2, 16);
        c.core->state.CmdDelay = 1000;
        QSignalSpy refused(&c.core->link, &console::ConsoleLink::sendRefused);
        rig.clock.clearWaits();

        QVERIFY(rig.runner.backupRooms({Room{"Console", 2, 0}}, rig.backups(), 10));
        rig.clock.advance(300);
        QVERIFY(c.core->link.isLent());
        // The editor's write and a window's button meanwhile: nothing goes out.
        console::WriteSequencer writer(c.core->link, rig.clock);
        const qsizetype before = c.port.written().size();
        const console::WriteResult result = writer.run({{hex("15 60 10"), 0}});
        QCOMPARE(result, console::WriteResult::LineLent);
        QCOMPARE(console::writeFailureText(result),
                 QStringLiteral("线路正在被房间总览使用，请稍候。"));
        c.core->link.send({21, 96, 10});
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(0).toString(),
                 QStringLiteral("线路正在被房间总览使用，请稍候。"));
        QVERIFY(rig.runToEnd());

        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);
        QCOMPARE(readAll(rig.resultOf(0).file), expectedImage(61));
        for (const FakePort::Entry& e : c.port.written().mid(before))
            QVERIFY2(e.bytes.startsWith(hex("FE 01 14 12")), qPrintable(e.bytes.toHex(' ')));
        QCOMPARE(rig.clock.sleeps(), QList<int>{});
        QVERIFY(rig.clock.waits().isEmpty());
        QVERIFY(!c.core->link.isLent());
        // The console has its line back.
        c.core->link.send({21, 96, 10});
        QCOMPARE(refused.size(), 1);
        QVERIFY(c.port.writtenHex().last().startsWith("FE 01 15 60 0A"));
    }

    // With ReadPending set, the console's room fails as busy while room A finishes, and the link
    // ends up not lent. A BlockTransfer backup started on the link counts as the link's own work
    // until abort.
    void aRoomTaskFindingTheConsolesOwnWorkIsTheLineBusy()
    {
        Rig rig;
        ConsoleOnLine c(rig, 2, 16);
        c.core->state.ReadPending = true; // a parameter read of the editor
        QVERIFY(rig.runner.backupRooms({rig.room("A", 1, 16), Room{"Console", 2, 0}}, rig.backups(),
                                       10));
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(1).outcome, Outcome::Failed);
        QCOMPARE(rig.resultOf(1).reason, QStringLiteral("线路忙"));
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);
        QVERIFY(!c.core->link.isLent());

        // The editor's own backup holds the line the same way.
        c.core->state.ReadPending = false;
        console::BlockTransfer editorBackup(c.core->link, rig.clock);
        editorBackup.startBackup({0, 1});
        QVERIFY(c.core->link.hasOwnWork());
        editorBackup.abort();
        QVERIFY(!c.core->link.hasOwnWork());
    }

    // Recalling the line while the room task holds it ends the task as cancelled, with no .bak
    // file and no leave-taking frame on the console's port.
    void theConsoleRecallingItsLineCancelsTheRoomTaskOnIt()
    {
        Rig rig;
        ConsoleOnLine c(rig, 2, 16);
        QVERIFY(rig.runner.backupRooms({Room{"Console", 2, 0}}, rig.backups(), 10));
        rig.clock.advance(500);
        QVERIFY(c.core->link.isLent());
        c.core->link.recall(); // the console quits
        QVERIFY(!c.core->link.isLent());
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Cancelled);
        QVERIFY(filesIn(rig.backups()).filter(".bak").isEmpty());
        // The room task took no leave on the console's line: the console does, once.
        QVERIFY(!c.port.writtenHex().contains("FE 01 14 1B 03 33 FF"));
    }

    // A second runner of this program (the room list's connection test beside
    // the overview) finds the room's line in use and never opens it.
    void aLineHeldByAnotherRunnerIsInUseAndNeverOpened()
    {
        // The second runner makes its ports through the same factory, so its port is rig.ports[1].
        // Because the first runner holds the line, the check fails as InUse without opening it,
        // and the reason carries this process's id. Once the first run has ended, the same check
        // opens the line and is done within 3000 ms.
        Rig rig;
        RoomRunner other(rig.clock, [&rig] { return rig.makePort(); });
        QSignalSpy otherFinished(&other, &RoomRunner::roomFinished);
        QVERIFY(rig.runner.backupRooms({rig.room("A", 1, 16)}, rig.backups(), 10));
        rig.clock.advance(1000);
        QVERIFY(other.checkRooms({Room{"A", 1, 0}}));
        rig.clock.advance(200);
        QCOMPARE(otherFinished.size(), 1);
        const RoomResult refused = otherFinished.first().at(1).value<RoomResult>();
        QCOMPARE(refused.outcome, Outcome::Failed);
        QCOMPARE(refused.facts.line, LineState::InUse);
        QVERIFY2(refused.reason.startsWith(QStringLiteral("在用：")) &&
                     refused.reason.contains(QString::number(QCoreApplication::applicationPid())),
                 qPrintable(refused.reason));
        QCOMPARE(rig.ports.size(), 2);
        QCOMPARE(rig.ports[1]->openCalls(), 0);

        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);
        // Closed, the line is free again.
        otherFinished.clear();
        QVERIFY(other.checkRooms({Room{"A", 1, 0}}));
        rig.clock.advance(3000);
        QCOMPARE(otherFinished.size(), 1);
        QCOMPARE(otherFinished.first().at(1).value<RoomResult>().outcome, Outcome::Done);
    }

    // A full 32768-byte file goes to a model 16 room, and the controller receives blocks 0 to 61
    // in order. Each write frame carries 14 11 81 and the block number, then the block's 128
    // bytes; for block 5 these are the image bytes from offset 640.
    void restoreWritesTheModelsFullOrder()
    {
        Rig rig;
        const QString file = rig.dir.filePath("room.bak");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(expectedImage(255));
        f.close();
        QSignalSpy progress(&rig.runner, &RoomRunner::roomProgress);
        QCOMPARE(rig.runner.restoreRoom(rig.room("A", 1, 16), file), QString());
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);
        QCOMPARE(rig.resultOf(0).file, file);
        QList<int> all;
        for (int b = 0; b <= 61; ++b)
            all << b;
        QCOMPARE(rig.controllers["/dev/ttyS0"].blocksWritten, all);
        FakePort* port = rig.portOf("/dev/ttyS0");
        QList<QByteArray> writes; // FE 01 14 11 ...: the block writes
        for (const FakePort::Entry& e : port->written())
            if (e.bytes.startsWith(hex("FE 01 14 11")))
                writes << e.bytes;
        QCOMPARE(writes.size(), 62);
        const QByteArray block5 = writes.at(5);
        QCOMPARE(block5.mid(2, 4), hex("14 11 81 05"));
        QCOMPARE(block5.mid(6, 128), expectedImage(255).mid(5 * 128, 128));
        QCOMPARE(progress.last().at(1).toInt(), 62);
    }

    // The read record saved at readRecordPath(file) lists the blocks of the quick order. With it
    // present, the restore writes only those 16 blocks, in that order, and its reason says the
    // other blocks were not changed.
    void restoreOfAQuickBackupWritesOnlyItsBlocks()
    {
        Rig rig;
        const QString file = rig.dir.filePath("quick.bak");
        const QByteArray image = expectedImage(255);
        QList<int> quick = console::backup::blockOrder(61, true); // 0..15 only on model 16
        QVERIFY(platform::writeFileAtomically(file, image));
        QVERIFY(platform::writeFileAtomically(console::backup::readRecordPath(file),
                                              console::backup::readRecord(image, quick)));
        QCOMPARE(rig.runner.restoreRoom(rig.room("A", 1, 16), file), QString());
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.controllers["/dev/ttyS0"].blocksWritten, quick);
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);
        QCOMPARE(rig.resultOf(0).blocks, 16);
        QCOMPARE(
            rig.resultOf(0).reason,
            QStringLiteral("该文件是快速备份：只写入了备份时读到的 16 块，其余的块没有改动。"));
    }

    // Block 3's first write is acknowledged 3500 ms late, so block 3 is sent again 3000 ms after
    // its first write. Block 4 then goes once, 3550 ms after block 3's first write, and every
    // other block goes once, as blocksWritten shows.
    void lateAcknowledgementsOfARewrittenBlockAdvanceNothing()
    {
        Rig rig;
        const QString file = rig.dir.filePath("room.bak");
        QVERIFY(platform::writeFileAtomically(file, expectedImage(255)));
        const Room room = rig.room("A", 1, 16);
        rig.controllers["/dev/ttyS0"].lateAckOfBlock = 3;
        QCOMPARE(rig.runner.restoreRoom(room, file), QString());
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.resultOf(0).outcome, Outcome::Done);
        QList<int> expected{0, 1, 2, 3, 3};
        for (int b = 4; b <= 61; ++b)
            expected << b;
        QCOMPARE(rig.controllers["/dev/ttyS0"].blocksWritten, expected);
        // Block 4 waits for the late acknowledgement of block 3's first write.
        QList<qint64> writesOf3, writesOf4;
        for (const FakePort::Entry& e : rig.portOf("/dev/ttyS0")->written()) {
            if (e.bytes.startsWith(hex("FE 01 14 11 81 03")))
                writesOf3 << e.at;
            if (e.bytes.startsWith(hex("FE 01 14 11 81 04")))
                writesOf4 << e.at;
        }
        QCOMPARE(writesOf3.size(), 2);
        QCOMPARE(writesOf3[1] - writesOf3[0], 3000);
        QCOMPARE(writesOf4, QList<qint64>{writesOf3[0] + kLateAckMs + 50});
    }

    // A 1000-byte file is refused at once with a reason that names 32768; no run starts and no
    // port is made. A path that does not exist is refused too.
    void restoreRefusesAFileThatIsNoBackup()
    {
        Rig rig;
        const QString file = rig.dir.filePath("short.bak");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, '\1'));
        f.close();
        const QString why = rig.runner.restoreRoom(rig.room("A", 1, 16), file);
        QVERIFY(why.contains("32768"));
        QVERIFY(!rig.runner.isRunning());
        QVERIFY(rig.ports.isEmpty());
        QVERIFY(
            !rig.runner.restoreRoom(rig.room("A", 1, 16), rig.dir.filePath("none.bak")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRoomRunner)
#include "tst_roomrunner.moc"
