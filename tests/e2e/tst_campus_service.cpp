// The campus service as a program, against several busims on TCP ports:
// every room in --status with its lamp hours, one offline and one back event
// when a busim stops and comes again, an acknowledgement through the
// service's socket, a SIGKILL in mid-round and a polite SIGTERM. Checks
// every second (CheckSeconds=1), in real time.
#include "busimprocess.h"
#include "campus/historydatabase.h"
#include "platform/inifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

using testsupport::BusimProcess;

namespace
{

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

QString campusProgram()
{
    return QDir(qEnvironmentVariable("EXE_DIR")).filePath("dovra-campus");
}

// A busim on a TCP port of its own, which can be stopped and started again
// on the same port.
class Room
{
public:
    Room(QString name, QStringList args) : m_name(std::move(name)), m_args(std::move(args)) {}

    bool start(int port = 0)
    {
        m_busim =
            std::make_unique<BusimProcess>(QStringList{"--tcp", QString::number(port)} + m_args);
        if (!m_busim->ok())
            return false;
        m_device = m_busim->device();
        return true;
    }
    void stop() { m_busim.reset(); }
    [[nodiscard]] int port() const { return m_device.section(':', 2).toInt(); }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& device() const { return m_device; }

private:
    QString m_name;
    QStringList m_args;
    QString m_device;
    std::unique_ptr<BusimProcess> m_busim;
};

class Campus
{
public:
    [[nodiscard]] QString folder() const { return m_dir.path() + "/"; }

    bool write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(folder() + name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // Rooms on COM11, COM12, …, checked every second; `extra` after [Campus].
    bool rooms(const QList<Room*>& rooms, const QByteArray& extra = {}) const
    {
        QByteArray ports = "[Ports]\n";
        QByteArray list = "[Campus]\nCheckSeconds=1\nLines=2\n" + extra;
        for (int i = 0; i < rooms.size(); ++i) {
            ports += "COM" + QByteArray::number(11 + i) + "=" + rooms[i]->device().toUtf8() + "\n";
            list += "[Room" + QByteArray::number(i + 1) + "]\nName=" + rooms[i]->name().toUtf8() +
                    "\nCOM=" + QByteArray::number(11 + i) + "\n";
        }
        return write("ports.ini", ports) && write("Rooms.ini", list);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir.path());
        env.remove("NOTIFY_SOCKET");
        env.remove("DOVRA_BACKUP_DIR");
        return env;
    }

    void startService(QProcess& p) const
    {
        p.setProcessEnvironment(environment());
        p.start(campusProgram(), {"--folder", folder()});
    }

    Run run(const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(campusProgram(), QStringList{"--folder", folder()} + args);
        Run r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(2000);
            r.err = "dovra-campus did not finish in time";
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The --status line of a room.
    QString statusOf(const QString& room) const
    {
        const Run r = run({"--status"});
        for (const QString& line : r.out.split('\n'))
            if (line.startsWith(room + "  "))
                return line;
        return {};
    }

    QStringList events(bool openOnly = false) const
    {
        const Run r = run(openOnly ? QStringList{"--events", "--open"} : QStringList{"--events"});
        return r.out.split('\n', Qt::SkipEmptyParts);
    }

    // Event lines of a room and kind.
    QStringList eventsOf(const QString& room, const QString& kind) const
    {
        QStringList out;
        const QRegularExpression pattern(
            QStringLiteral("  %1\\s+%2\\s").arg(QRegularExpression::escape(room), kind));
        for (const QString& line : events())
            if (pattern.match(line).hasMatch())
                out << line;
        return out;
    }

    // Checks of a room in the store so far (found by the Id the service gave it).
    int checkCount(const QString& room) const
    {
        const platform::IniFile rooms(folder() + "Rooms.ini");
        QString id;
        for (const QString& section : rooms.readSections())
            if (rooms.readString(section, "Name") == room)
                id = rooms.readString(section, "Id");
        static int connections = 0;
        const QString name = QStringLiteral("count-%1").arg(++connections);
        int count = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(folder() + campus::HistoryDatabase::kDefaultFileName);
            QSqlQuery q(db);
            if (db.open() && q.prepare("SELECT COUNT(*) FROM checks WHERE room_id = ?")) {
                q.addBindValue(id);
                if (q.exec() && q.next())
                    count = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return count;
    }

    // Waits until the room has been checked `more` times again.
    bool waitForChecks(const QString& room, int more) const
    {
        const int target = checkCount(room) + more;
        return QTest::qWaitFor([&] { return checkCount(room) >= target; }, 20000);
    }

private:
    QTemporaryDir m_dir;
};

bool stopPolitely(QProcess& service, int withinMs)
{
    ::kill(pid_t(service.processId()), SIGTERM);
    return service.waitForFinished(withinMs);
}

} // namespace

class TestCampusService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(campusProgram()), qPrintable(campusProgram()));
    }

    void watchesEveryRoomAndOpensOneEventPerOutage()
    {
        Room a("A101", {"--model", "9", "--lamp-seconds", QString::number(1500 * 3600)});
        Room b("B203", {"--model", "8", "--lamp-seconds", QString::number(10 * 3600)});
        Room c("C305", {"--model", "1"});
        QVERIFY(a.start() && b.start() && c.start());
        Campus campus;
        QVERIFY(campus.rooms({&a, &b, &c}, "LampWarnHours=1400\nLampLimitHours=2000\n"));

        QProcess service;
        campus.startService(service);
        QVERIFY(service.waitForStarted());
        // Every room answers with its own lamp time; model 1 counts none.
        QTRY_VERIFY_WITH_TIMEOUT(campus.statusOf("A101").contains("answers") &&
                                     campus.statusOf("B203").contains("answers") &&
                                     campus.statusOf("C305").contains("answers"),
                                 20000);
        QVERIFY2(campus.statusOf("A101").contains(QRegularExpression("\\b1500\\b")),
                 qPrintable(campus.statusOf("A101")));
        QVERIFY2(campus.statusOf("B203").contains(QRegularExpression("\\b10\\b")),
                 qPrintable(campus.statusOf("B203")));
        QVERIFY(campus.statusOf("A101").contains("lamp-warn"));
        QVERIFY2(campus.statusOf("C305").contains(QRegularExpression("answers.*7\\.2\\.1\\s+-\\s")),
                 qPrintable(campus.statusOf("C305")));
        QTRY_COMPARE_WITH_TIMEOUT(campus.eventsOf("A101", "lamp-warn").size(), 1, 10000);

        // B203 goes away: one offline event after two failed checks; back once
        // it answers again, and the offline event closes.
        const int port = b.port();
        b.stop();
        QTRY_VERIFY_WITH_TIMEOUT(campus.statusOf("B203").contains("offline"), 20000);
        QCOMPARE(campus.eventsOf("B203", "offline").size(), 1);
        QVERIFY(campus.waitForChecks("B203", 2)); // further failed checks open nothing more
        QCOMPARE(campus.eventsOf("B203", "offline").size(), 1);
        QVERIFY(b.start(port));
        QTRY_COMPARE_WITH_TIMEOUT(campus.eventsOf("B203", "back").size(), 1, 20000);
        QVERIFY(campus.eventsOf("B203", "offline").first().contains("closed"));
        QVERIFY(campus.statusOf("B203").contains("answers"));
        // The lamp warning stays open across all this, once.
        QCOMPARE(campus.eventsOf("A101", "lamp-warn").size(), 1);

        // Acknowledged through the running service: it closes, and the lamp
        // that stays over the warning opens no new event.
        const QString warn = campus.eventsOf("A101", "lamp-warn").first();
        const QString id = warn.section(' ', 0, 0);
        const Run ack = campus.run({"--ack", id});
        QVERIFY2(ack.exitCode == 0, qPrintable(ack.err + ack.out));
        QVERIFY2(ack.out.contains("acknowledged"), qPrintable(ack.out));
        QTRY_VERIFY_WITH_TIMEOUT(
            campus.eventsOf("A101", "lamp-warn").first().contains("acknowledged"), 5000);
        QVERIFY(campus.waitForChecks("A101", 2));
        QCOMPARE(campus.eventsOf("A101", "lamp-warn").size(), 1);
        const Run again = campus.run({"--ack", id});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains("acknowledged already"));

        // SIGTERM: goodbyes said, store closed, within 5 s.
        QElapsedTimer stopping;
        stopping.start();
        QVERIFY(stopPolitely(service, 5000));
        QCOMPARE(service.exitStatus(), QProcess::NormalExit);
        QCOMPARE(service.exitCode(), 0);
        QVERIFY(!QFile::exists(campus.folder() + "dovra-campus.sock"));
    }

    // Killed in mid-round and started again: the store opens whole and the
    // watch goes on; no second offline event for a room that was already offline.
    void survivesAKillInMidRound()
    {
        Room a("A101", {"--model", "9"});
        Room gone("Z900", {});
        QVERIFY(a.start() && gone.start());
        Campus campus;
        QVERIFY(campus.rooms({&a, &gone}));
        gone.stop();

        QProcess service;
        campus.startService(service);
        QVERIFY(service.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(campus.statusOf("Z900").contains("offline"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(campus.statusOf("A101").contains("answers"), 20000);
        ::kill(pid_t(service.processId()), SIGKILL);
        QVERIFY(service.waitForFinished(5000));
        // The socket file is left behind; the next start takes it over.
        QVERIFY(QFile::exists(campus.folder() + "dovra-campus.sock"));

        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "after-kill");
            db.setDatabaseName(campus.folder() + campus::HistoryDatabase::kDefaultFileName);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        }
        QSqlDatabase::removeDatabase("after-kill");

        QProcess again;
        campus.startService(again);
        QVERIFY(again.waitForStarted());
        QVERIFY(campus.waitForChecks("Z900", 2));
        QVERIFY(campus.waitForChecks("A101", 1));
        QVERIFY2(again.state() == QProcess::Running, qPrintable(again.readAllStandardError()));
        QCOMPARE(campus.eventsOf("Z900", "offline").size(), 1);
        QVERIFY(campus.statusOf("A101").contains("answers"));
        QVERIFY(stopPolitely(again, 5000));
        QCOMPARE(again.exitCode(), 0);
    }

    // A faulty Rooms.ini: the service does not start and names the fault;
    // --check-config names the same with file and line.
    void refusesAFaultyFile()
    {
        Campus campus;
        QVERIFY(campus.write(
            "Rooms.ini",
            "[Campus]\nCheckMinutes=0\n[Schedule1]\nAction=dance\nTime=22:00\nRooms=*\n"
            "[Room1]\nName=A101\nCOM=1\n"));
        const Run check = campus.run({"--check-config"});
        QCOMPARE(check.exitCode, 2);
        QVERIFY2(check.err.contains("Rooms.ini:2: [Campus] CheckMinutes=0"), qPrintable(check.err));
        QVERIFY2(check.err.contains("Rooms.ini:4: [Schedule1] Action=dance"),
                 qPrintable(check.err));
        const Run service = campus.run({});
        QCOMPARE(service.exitCode, 2);
        QVERIFY(service.err.contains("Rooms.ini:2: [Campus] CheckMinutes=0"));
        QVERIFY(!QFile::exists(campus.folder() + "dovra-campus.sock"));
    }
};

QTEST_GUILESS_MAIN(TestCampusService)
#include "tst_campus_service.moc"
