// The campus service on virtual time, its rooms simulated controllers behind
// fake ports: checks spread over the interval within the line limit, events
// and grouped alerts, a scheduled "off" at its local time, a reload, and the
// polite end.
#include "campus/historydatabase.h"
#include "campus/service/campusservice.h"
#include "console/rooms/backupfiles.h"
#include "sim/controller.h"
#include "support/fakeport.h"
#include "support/virtualclock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

using campus::Alert;
using campus::CampusService;
using campus::CheckRecord;
using campus::CheckState;
using campus::EventChange;
using campus::EventKind;
using campus::RunRecord;
using testsupport::FakePort;
using testsupport::VirtualClock;

namespace
{

const QTimeZone kZone("Asia/Shanghai");
constexpr int kIntervalSeconds = 60;

// Rooms on COM1… (devices /dev/ttyS0…), each a simulated controller; a
// silent room's line opens but nothing answers.
struct Rig {
    VirtualClock clock;
    QTemporaryDir dir;
    QDateTime startUtc = QDateTime({2026, 12, 14}, {21, 59}, kZone).toUTC();
    std::map<QString, std::unique_ptr<sim::Controller>> controllers; // by device
    QSet<QString> silent;
    QList<FakePort*> ports;
    int mostOpen = 0;
    std::unique_ptr<CampusService> service;
    QList<Alert> alerts;
    QList<CheckRecord> checks;
    QList<RunRecord> runs;

    QString folder() const { return dir.path() + "/"; }
    QString deviceOf(int room) const { return QStringLiteral("/dev/ttyS%1").arg(room); }
    QDateTime nowUtc() const { return startUtc.addMSecs(clock.now()); }

    // `count` rooms R1…Rn with ids, [Campus] CheckSeconds=60 and `extra` settings.
    bool writeRooms(int count, const QByteArray& extra = {}, int lines = 2,
                    int checkSeconds = kIntervalSeconds)
    {
        QByteArray text = "[Campus]\nCheckSeconds=" + QByteArray::number(checkSeconds) +
                          "\nLines=" + QByteArray::number(lines) + "\n" + extra;
        for (int i = 0; i < count; ++i) {
            text += "[Room" + QByteArray::number(i + 1) + "]\nName=R" + QByteArray::number(i + 1) +
                    "\nCOM=" + QByteArray::number(i + 1) + "\nId=room" + QByteArray::number(i + 1) +
                    "\n";
            if (!controllers.count(deviceOf(i))) {
                sim::ControllerOptions options;
                options.lampSeconds = 100 * 3600;
                controllers[deviceOf(i)] = std::make_unique<sim::Controller>(options);
            }
        }
        QFile f(folder() + "Rooms.ini");
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

    std::unique_ptr<busframe::SerialPort> makePort()
    {
        auto port = std::make_unique<FakePort>(clock);
        FakePort* raw = port.get();
        ports << raw;
        raw->setPeer([this, raw](const QByteArray& frame) {
            mostOpen = std::max(mostOpen, openPorts());
            const auto c = controllers.find(raw->openedDevice());
            if (c == controllers.end() || silent.contains(raw->openedDevice()) || frame.size() < 4)
                return QList<QByteArray>{};
            return c->second->answersFor(frame.mid(2, frame.size() - 4));
        });
        return port;
    }

    int openPorts() const
    {
        int n = 0;
        for (const FakePort* p : ports)
            n += p->isOpen() ? 1 : 0;
        return n;
    }

    QStringList start()
    {
        service = std::make_unique<CampusService>(
            folder(), campus::CampusSeams{&clock, [this] { return makePort(); },
                                          [this] { return nowUtc(); }, kZone});
        QObject::connect(service.get(), &CampusService::alert,
                         [this](const Alert& a) { alerts << a; });
        QObject::connect(service.get(), &CampusService::checked,
                         [this](const QString&, const CheckRecord& c) { checks << c; });
        QObject::connect(service.get(), &CampusService::runFinished,
                         [this](const RunRecord& r) { runs << r; });
        return service->start();
    }

    void run(int ms)
    {
        for (int t = 0; t < ms; t += 100)
            clock.advance(100);
    }

    // Frames written to a room's lines that carry `payloadHex`, and when.
    QList<qint64> framesTo(int room, const QByteArray& payload) const
    {
        QList<qint64> at;
        for (const FakePort* p : ports)
            if (p->openedDevice() == deviceOf(room))
                for (const FakePort::Entry& e : p->written())
                    if (e.bytes.mid(2, payload.size()) == payload)
                        at << e.at;
        return at;
    }

    QList<Alert> alertsOf(EventKind kind, EventChange change) const
    {
        QList<Alert> out;
        for (const Alert& a : alerts)
            if (a.event.kind == kind && a.event.change == change)
                out << a;
        return out;
    }
};

const QByteArray kPowerOff = QByteArray::fromHex("145301");
const QByteArray kHandshake = QByteArray::fromHex("140700");

} // namespace

class TestCampusService : public QObject
{
    Q_OBJECT
private slots:
    // Each room is checked once a round, at its place in the interval, and no
    // more lines are open at once than Lines allows.
    void spreadsChecksOverTheIntervalWithinTheLineLimit()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(6, {}, 2));
        QCOMPARE(rig.start(), QStringList());
        rig.run(3 * kIntervalSeconds * 1000 - 1);
        QCOMPARE(rig.checks.size(), 18);
        QVERIFY(rig.mostOpen <= 2);
        for (int room = 0; room < 6; ++room) {
            const QList<qint64> handshakes = rig.framesTo(room, kHandshake);
            QVERIFY2(!handshakes.isEmpty(), qPrintable(rig.deviceOf(room)));
            // Its first check starts at its share of the interval (10 s apart).
            QVERIFY2(handshakes.first() >= room * 10000 && handshakes.first() < room * 10000 + 1000,
                     qPrintable(QString::number(handshakes.first())));
        }
        for (const CheckRecord& c : rig.checks) {
            QCOMPARE(c.state, CheckState::Ok);
            QCOMPARE(c.firmware, QStringLiteral("7.2.1"));
            QCOMPARE(c.lampSeconds, std::optional<qint64>(100 * 3600));
        }
    }

    // Too few lines for the interval: the rooms take turns, none is left out.
    void everyRoomGetsItsTurnWhenLinesAreShort()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(3, {}, 1, 1));
        QCOMPARE(rig.start(), QStringList());
        rig.run(30 * 1000);
        QMap<QString, int> perRoom;
        for (const CheckRecord& c : rig.checks)
            ++perRoom[c.roomId];
        QCOMPARE(perRoom.size(), 3);
        const auto [fewest, most] = std::minmax_element(perRoom.cbegin(), perRoom.cend());
        QVERIFY2(*fewest >= 5 && *most - *fewest <= 1,
                 qPrintable(QStringLiteral("%1 to %2 checks").arg(*fewest).arg(*most)));
        QCOMPARE(rig.mostOpen, 1);
    }

    // A room another part of the program works on is not checked meanwhile;
    // once it is let go, its checks go on.
    void leavesAClaimedRoomAlone()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(2));
        bool claimed = true;
        QCOMPARE(rig.start(), QStringList());
        rig.service->setRoomClaimed(
            [&claimed](const QString& id) { return claimed && id == "room2"; });
        rig.run(2 * kIntervalSeconds * 1000);
        QVERIFY(rig.framesTo(1, kHandshake).isEmpty());
        QVERIFY(!rig.framesTo(0, kHandshake).isEmpty());
        claimed = false;
        rig.run(kIntervalSeconds * 1000);
        QVERIFY(!rig.framesTo(1, kHandshake).isEmpty());
    }

    // A room that stops answering: one offline event after two failed checks,
    // none more while it stays away, and back once it answers again.
    void opensOneOfflineEventAndOneBack()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(2));
        QCOMPARE(rig.start(), QStringList());
        rig.run(kIntervalSeconds * 1000);
        rig.silent << rig.deviceOf(1);
        rig.run(5 * kIntervalSeconds * 1000);
        QCOMPARE(rig.alertsOf(EventKind::Offline, EventChange::Opened).size(), 1);
        QCOMPARE(rig.alertsOf(EventKind::Offline, EventChange::Opened).first().roomName,
                 QStringLiteral("R2"));
        rig.silent.clear();
        rig.run(2 * kIntervalSeconds * 1000);
        QCOMPARE(rig.alertsOf(EventKind::Offline, EventChange::Closed).size(), 1);
        QCOMPARE(rig.alertsOf(EventKind::Back, EventChange::Noticed).size(), 1);
        QCOMPARE(rig.alertsOf(EventKind::Offline, EventChange::Opened).size(), 1);
    }

    // More rooms offline in one round than GroupOver: one alert names them all.
    void groupsARoundOfOfflineRooms()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(4, "[Alerts]\nGroupOver=2\n", 4));
        for (int room = 0; room < 3; ++room)
            rig.silent << rig.deviceOf(room);
        QCOMPARE(rig.start(), QStringList());
        rig.run(3 * kIntervalSeconds * 1000);
        QCOMPARE(rig.alertsOf(EventKind::Offline, EventChange::Opened).size(), 0);
        const QList<Alert> grouped = rig.alertsOf(EventKind::OfflineGroup, EventChange::Noticed);
        QCOMPARE(grouped.size(), 1);
        QVERIFY2(grouped.first().event.text.contains("3 rooms went offline: R1, R2, R3"),
                 qPrintable(grouped.first().event.text));
    }

    // "off" at 22:00 local time reaches every room of its list, and only them;
    // nothing is switched before its time.
    void switchesRoomsOffAtTheirTime()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(3, "[Schedule1]\nAction=off\nTime=22:00\nDays=*\nRooms=R1,R3\n"));
        QCOMPARE(rig.start(), QStringList());
        rig.run(59 * 1000);
        QVERIFY(rig.framesTo(0, kPowerOff).isEmpty());
        rig.run(30 * 1000);
        for (const int room : {0, 2}) {
            const QList<qint64> off = rig.framesTo(room, kPowerOff);
            QCOMPARE(off.size(), 1);
            QVERIFY(off.first() >= 60 * 1000);
            // Reached: a handshake answered right after the command.
            const QList<qint64> handshakes = rig.framesTo(room, kHandshake);
            QVERIFY(std::any_of(handshakes.cbegin(), handshakes.cend(),
                                [&](qint64 at) { return at > off.first(); }));
        }
        QVERIFY(rig.framesTo(1, kPowerOff).isEmpty());
        QCOMPARE(rig.runs.size(), 1);
        QCOMPARE(rig.runs.first().action, campus::ScheduleAction::Off);
        QCOMPARE(rig.runs.first().results.size(), 2);
        for (const campus::RoomRunResult& r : rig.runs.first().results)
            QVERIFY2(r.ok, qPrintable(r.text));
    }

    // "on" switches its rooms on, as the controller sees it.
    void switchesRoomsOn()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(2, "[Schedule1]\nAction=on\nTime=22:00\nRooms=R2\n"));
        QCOMPARE(rig.start(), QStringList());
        QVERIFY(!rig.controllers[rig.deviceOf(1)]->poweredOn());
        rig.run(90 * 1000);
        QVERIFY(rig.controllers[rig.deviceOf(1)]->poweredOn());
        QVERIFY(!rig.controllers[rig.deviceOf(0)]->poweredOn());
    }

    // A room that does not answer after the command is not counted as reached.
    void aSilentRoomIsNotReached()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(2, "[Schedule1]\nAction=off\nTime=22:00\nRooms=*\n"));
        rig.silent << rig.deviceOf(1);
        QCOMPARE(rig.start(), QStringList());
        rig.run(90 * 1000);
        QCOMPARE(rig.runs.size(), 1);
        QCOMPARE(rig.runs.first().results.size(), 2);
        QVERIFY(rig.runs.first().results[0].ok);
        QVERIFY(!rig.runs.first().results[1].ok);
    }

    // Down from 21:30 to 21:59: the check of 21:40 is made up at the start,
    // the "off" of 21:41 is not (it would come late).
    void makesUpAMissedCheckButNeverALateOff()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(2, "[Schedule1]\nAction=check\nTime=21:40\nRooms=*\n"
                                  "[Schedule2]\nAction=off\nTime=21:41\nRooms=*\n"));
        {
            campus::HistoryDatabase db({}, rig.folder(), "before-start");
            QVERIFY(db.open());
            QVERIFY(db.writeCheck({rig.startUtc.addSecs(-29 * 60), "room1", CheckState::Ok}));
        }
        QCOMPARE(rig.start(), QStringList());
        rig.run(30 * 1000);
        QCOMPARE(rig.runs.size(), 1);
        QCOMPARE(rig.runs.first().action, campus::ScheduleAction::Check);
        QCOMPARE(rig.runs.first().schedule, QStringLiteral("Schedule1"));
        QCOMPARE(rig.runs.first().results.size(), 2);
        QVERIFY(rig.framesTo(0, kPowerOff).isEmpty());
    }

    // A scheduled backup writes each room's file into the backup folder.
    void backsUpAtItsTime()
    {
        Rig rig;
        const QString backups = rig.dir.filePath("backups");
        QVERIFY(QDir().mkpath(backups));
        QVERIFY(rig.writeRooms(1, "BackupDays=1\n[Schedule1]\nAction=backup\nTime=22:00\nRooms=*\n"
                                  "[Option]\nBackupFolder=" +
                                      backups.toUtf8() + "\n"));
        QCOMPARE(rig.start(), QStringList());
        rig.run(3600 * 1000); // an hour: the backup of 22:00 is long done
        // Its file is written away from the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(rig.runs.size(), 1, 10000);
        QCOMPARE(rig.runs.first().action, campus::ScheduleAction::Backup);
        QVERIFY2(rig.runs.first().results.first().ok,
                 qPrintable(rig.runs.first().results.first().text));
        QCOMPARE(console::rooms::roomBackups(backups, "R1").size(), 1);
    }

    // A faulty file on reload keeps the settings in force; a good one applies.
    void reloadKeepsTheOldSettingsOnAFault()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(2));
        QCOMPARE(rig.start(), QStringList());
        QFile f(rig.folder() + "Rooms.ini");
        QVERIFY(f.open(QIODevice::Append));
        f.write("[Schedule1]\nAction=dance\nTime=22:00\nRooms=*\n");
        f.close();
        const QStringList faults = rig.service->reload();
        QVERIFY(!faults.isEmpty());
        QVERIFY2(faults.join('\n').contains("Action=dance"), qPrintable(faults.join('\n')));
        QCOMPARE(rig.service->settings().checkSeconds, kIntervalSeconds);
        QVERIFY(rig.writeRooms(3));
        QCOMPARE(rig.service->reload(), QStringList());
        QCOMPARE(rig.service->rooms().size(), 3);
        rig.run(kIntervalSeconds * 1000 * 2);
        QVERIFY(!rig.framesTo(2, kHandshake).isEmpty());
    }

    // The end: checks under way take leave (20,27,3) and close their lines;
    // the store holds every check written.
    void stopsPolitely()
    {
        Rig rig;
        QVERIFY(rig.writeRooms(2));
        QCOMPARE(rig.start(), QStringList());
        rig.run(kIntervalSeconds * 1000 + 50); // a check of R1 is under way
        bool stopped = false;
        rig.service->stop([&stopped] { stopped = true; });
        rig.run(CampusService::kStopBudgetMs);
        QVERIFY(stopped);
        QCOMPARE(rig.openPorts(), 0);
        const QByteArray goodbye = QByteArray::fromHex("141b03");
        QVERIFY(!rig.framesTo(0, goodbye).isEmpty());
        const int checked = rig.checks.size();
        rig.service.reset();
        campus::HistoryDatabase db({}, rig.folder(), "after-stop");
        QVERIFY(db.open());
        QCOMPARE(db.checks("room1").size() + db.checks("room2").size(), checked);
    }
};

QTEST_GUILESS_MAIN(TestCampusService)
#include "tst_campusservice.moc"
