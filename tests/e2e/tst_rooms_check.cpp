// "Check all" of the room overview's engine against busims on TCP ports, in
// real time: each room's line state, model, panel and firmware as its own
// controller reports them, side by side.
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/rooms/roomrunner.h"
#include "platform/clock.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using console::rooms::LineState;
using console::rooms::Room;
using console::rooms::RoomFacts;
using console::rooms::RoomResult;
using console::rooms::RoomRunner;
using testsupport::BusimProcess;

class TestRoomsCheck : public QObject
{
    Q_OBJECT
private slots:
    void checksEveryRoomAtOnce()
    {
        // Only this busim is traced among the running ones, so only its frames are checked at the
        // end.
        BusimProcess dovra(
            {"--trace", "--tcp", "0", "--model", "9", "--digital", "--firmware", "7.3.2"});
        BusimProcess lumet({"--tcp", "0", "--model", "16", "--panel", "aluminium", "--keys", "12",
                            "--firmware", "6.0.4"});
        // This busim is expected to stay silent through the check, which results[2] confirms as
        // NoAnswer.
        BusimProcess deaf({"--tcp", "0", "--answer-probe", "99"});
        QString stopped;
        {
            // The scope ends before the check, so this device names a port where nothing listens.
            BusimProcess gone({"--tcp", "0"});
            stopped = gone.device();
        }
        for (const BusimProcess* b : {&dovra, &lumet, &deaf})
            QVERIFY2(b->ok(), qPrintable(b->error()));

        QTemporaryDir dir;
        QFile ports(dir.filePath("ports.ini"));
        QVERIFY(ports.open(QIODevice::WriteOnly));
        ports.write("[Ports]\r\nCOM1=" + dovra.device().toUtf8() +
                    "\r\nCOM2=" + lumet.device().toUtf8() + "\r\nCOM3=" + deaf.device().toUtf8() +
                    "\r\nCOM4=" + stopped.toUtf8() + "\r\n");
        ports.close();

        platform::RealClock clock;
        // The factory gives each room a new real LinePort, so each room runs on its own line.
        RoomRunner runner(clock, [] { return std::make_unique<busframe::LinePort>(); });
        runner.setExeDir(dir.path() + "/");
        QSignalSpy finished(&runner, &RoomRunner::finished);
        QSignalSpy rooms(&runner, &RoomRunner::roomFinished);
        // The checks below read results by index in the same order as this list.
        QVERIFY(runner.checkRooms(
            {Room{"A", 1, 0}, Room{"B", 2, 0}, Room{"C", 3, 0}, Room{"D", 4, 0}}));
        // A single finished signal within 20 s ends the whole check.
        QVERIFY(finished.wait(20000));

        const QList<RoomResult> results = runner.results();
        const RoomFacts a = results[0].facts;
        QCOMPARE(a.line, LineState::Connected);
        QCOMPARE(a.firmware, QStringLiteral("7.3.2"));
        QCOMPARE(a.modelCode, 9);
        QCOMPARE(a.digitalEdition, 1);
        QCOMPARE(a.productText, QStringLiteral("数码中控"));
        QVERIFY(a.panelKnown);
        QVERIFY(!a.aluminium);
        QCOMPARE(a.panelKeys, 48);

        const RoomFacts b = results[1].facts;
        QCOMPARE(b.line, LineState::Connected);
        QCOMPARE(b.firmware, QStringLiteral("6.0.4"));
        // modelName maps model code 16 without the brenik variant to its product name.
        QCOMPARE(console::rooms::modelName(b.modelCode, b.brenikVariant), QStringLiteral("Lumet"));
        QVERIFY(b.aluminium);
        QCOMPARE(b.panelKeys, 12);

        // The deaf busim accepts the connection but never answers, which differs from a port that
        // will not open.
        QCOMPARE(results[2].facts.line, LineState::NoAnswer);
        QCOMPARE(results[3].facts.line, LineState::PortWillNotOpen);
        // A port that will not open must come with a reason.
        QVERIFY(!results[3].facts.lineReason.isEmpty());
        // roomFinished is emitted once for each room.
        QCOMPARE(rooms.size(), 4);
        // The lines are closed as the console closes its own: the PC leaves, twice.
        QTRY_COMPARE(dovra.traced('<').mid(dovra.traced('<').size() - 2),
                     (QStringList{"FE 01 14 1B 03 33 FF", "FE 01 14 1B 03 33 FF"}));
    }
};

// No widgets are needed; RoomRunner works with a QCoreApplication alone.
QTEST_GUILESS_MAIN(TestRoomsCheck)
#include "tst_rooms_check.moc"
