// The folder of the rooms' backups with the real program: which folder a
// nightly run uses (the room overview's), one run at a time in it, and a
// prune that fails. Against busims on TCP ports, in real time.
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/headlessbackup.h"
#include "console/rooms/roomlines.h"
#include "console/rooms/windows/roomoverview.h"
#include "platform/clock.h"
#include "platform/ownerlock.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using testsupport::BusimProcess;

namespace
{

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The console's folder with its rooms, and a home folder of its own.
struct Console {
    QTemporaryDir dir;
    QString folder() const { return dir.filePath("console"); }
    QString home() const { return dir.filePath("home"); }

    bool write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(folder());
        QFile f(folder() + "/" + name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // Room A on `device`; [Option] lines before it.
    bool rooms(const QString& device, const QByteArray& option = {}) const
    {
        QDir().mkpath(home());
        return write("ports.ini", "[Ports]\r\nCOM11=" + device.toUtf8() + "\r\n") &&
               write("Rooms.ini", "[Option]\r\n" + option + "[Room1]\r\nName=A\r\nCOM=11\r\n");
    }

    QProcessEnvironment environment(const QString& backupDir) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home());
        env.remove(console::rooms::kBackupDirVariable);
        if (!backupDir.isNull())
            env.insert(console::rooms::kBackupDirVariable, backupDir);
        return env;
    }

    void start(QProcess& p, const QStringList& args, const QString& backupDir = {}) const
    {
        p.setProcessEnvironment(environment(backupDir));
        p.start(QDir(qEnvironmentVariable("EXE_DIR")).filePath("dovra"),
                QStringList{"--portable", folder(), "--backup-rooms"} + args);
    }

    Run run(const QStringList& args, const QString& backupDir = {}, int timeoutMs = 60000) const
    {
        QProcess p;
        start(p, args, backupDir);
        Run r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(2000);
            r.err = "dovra did not finish in time";
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

QString stoppedDevice()
{
    BusimProcess gone({"--tcp", "0"});
    return gone.device();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestRoomsStore : public QObject
{
    Q_OBJECT
private slots:
    // Where a nightly run puts the backups: the command line's folder, else
    // $DOVRA_BACKUP_DIR, else Rooms.ini's BackupFolder (the room overview's),
    // else ~/classroom-backups. A folder from the variable that is not the
    // overview's is pointed out.
    void folderOfANightlyRun_data()
    {
        QTest::addColumn<QByteArray>("option"); // [Option] of Rooms.ini; @ the test's folder
        QTest::addColumn<QString>("variable");  // DOVRA_BACKUP_DIR; null: unset
        QTest::addColumn<QStringList>("args");  // after --backup-rooms
        QTest::addColumn<QString>("folder");    // ~ the home folder, @ the test's folder
        QTest::addColumn<bool>("pointedOut");
        const QString unset;
        QTest::newRow("nothing named")
            << QByteArray() << unset << QStringList{} << "~/classroom-backups" << false;
        QTest::newRow("Rooms.ini names it") << QByteArray("BackupFolder=@/rooms\r\n") << unset
                                            << QStringList{} << "@/rooms" << false;
        QTest::newRow("the variable over Rooms.ini")
            << QByteArray("BackupFolder=@/rooms\r\n") << "@/night" << QStringList{} << "@/night"
            << true;
        QTest::newRow("the variable naming the same folder")
            << QByteArray("BackupFolder=@/rooms\r\n") << "@/rooms/" << QStringList{} << "@/rooms/"
            << false;
        QTest::newRow("an empty variable names none")
            << QByteArray("BackupFolder=@/rooms\r\n") << "" << QStringList{} << "@/rooms" << false;
        QTest::newRow("the command line over all")
            << QByteArray("BackupFolder=@/rooms\r\n") << "@/night"
            << QStringList{"@/given", "--jobs", "2"} << "@/given" << false;
    }
    void folderOfANightlyRun()
    {
        QFETCH(QByteArray, option);
        QFETCH(QString, variable);
        QFETCH(QStringList, args);
        QFETCH(QString, folder);
        QFETCH(bool, pointedOut);
        Console c;
        const QString at = c.dir.path();
        const QString device = stoppedDevice();
        QVERIFY(!device.isEmpty());
        QVERIFY(c.rooms(device, option.replace("@", at.toUtf8())));
        variable.replace("@", at);
        args.replaceInStrings("@", at);
        folder.replace("~", c.home()).replace("@", at);

        const Run run = c.run(args, variable);
        QCOMPARE(run.exitCode, 1); // the room's line is gone
        QVERIFY2(run.out.startsWith("备份文件夹：" + folder + "\n"), qPrintable(run.out));
        QVERIFY(QFileInfo(folder + "/Backups").isDir());
        QVERIFY(!QFileInfo::exists(console::rooms::backupLockPath(folder)));
        QCOMPARE(run.err.contains("DOVRA_BACKUP_DIR 指向"), pointedOut);
    }

    // The overview, started on the same console folder, shows the file a
    // nightly run wrote into the default folder, in local time.
    void overviewShowsWhatTheNightlyRunWrote()
    {
        BusimProcess a({"--tcp", "0", "--model", "16", "--memory-seed", "3"});
        QVERIFY2(a.ok(), qPrintable(a.error()));
        Console c;
        QVERIFY(c.rooms(a.device()));
        const Run run = c.run({});
        QCOMPARE(run.exitCode, 0);
        const QString root = c.home() + "/classroom-backups";
        const QStringList files = console::rooms::roomBackups(root, "A");
        QCOMPARE(files.size(), 1);
        const std::optional<console::rooms::BackupName> name = console::rooms::parseBackupName(
            QFileInfo(files.first()).fileName(), "A", QTimeZone::systemTimeZone());
        QVERIFY(name && !name->localForm);
        QVERIFY(qAbs(name->utc.secsTo(QDateTime::currentDateTimeUtc())) < 120);

        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", c.home().toUtf8());
        platform::RealClock clock;
        testsupport::ScriptedDialogs dialogs;
        console::rooms::RoomLines lines;
        console::rooms::RoomOverview overview(
            {clock, dialogs, [] { return std::make_unique<busframe::LinePort>(); }},
            c.folder() + "/", 9600, lines);
        overview.settleLastBackups();
        qputenv("HOME", home);
        QCOMPARE(overview.backupFolder(), root);
        QCOMPARE(overview.cellText(0, console::rooms::RoomOverview::BackupColumn),
                 console::rooms::backupTimeText(name->utc));
    }

    // Two nightly runs on one folder: the second waits 10 s, then refuses
    // naming the first (exit code 3); the first, stopped, leaves no half
    // file and lets the folder go; no backup already there is lost.
    void twoNightlyRunsOnOneFolder()
    {
        // 255 blocks at wire speed: over a minute, longer than any wait here.
        BusimProcess a({"--tcp", "0", "--model", "9", "--baud", "9600"});
        QVERIFY2(a.ok(), qPrintable(a.error()));
        Console c;
        const QString root = c.dir.filePath("backups");
        QVERIFY(c.rooms(a.device(), "BackupFolder=" + root.toUtf8() + "\r\nKeepBackups=1\r\n"));
        const QString older = root + "/Backups/A/A-20250301T020000Z.bak";
        QVERIFY(QDir().mkpath(QFileInfo(older).absolutePath()));
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(32768, 'o')) == 32768);
        f.close();

        QProcess first;
        c.start(first, {});
        QVERIFY(first.waitForStarted());
        const QString lock = console::rooms::backupLockPath(root);
        QTRY_VERIFY_WITH_TIMEOUT(platform::OwnerLock::readOwner(lock).pid == first.processId(),
                                 10000);

        QElapsedTimer waited;
        waited.start();
        const Run second = c.run({});
        QCOMPARE(second.exitCode, 3);
        QVERIFY(waited.elapsed() >= 10000);
        QVERIFY2(second.err.contains(
                     QString("正由 dovra --backup-rooms（进程 %1，主机 %2）备份，已等待 10 秒")
                         .arg(first.processId())
                         .arg(platform::OwnerLock::self().host)),
                 qPrintable(second.err));
        QVERIFY2(second.out.contains("备份文件夹正由 dovra --backup-rooms（进程"),
                 qPrintable(second.out));
        QVERIFY(first.state() == QProcess::Running);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitCode(), 1);
        QVERIFY(!QFileInfo::exists(lock));
        QCOMPARE(QDir(root + "/Backups/A").entryList(QDir::Files | QDir::Hidden),
                 QStringList{"A-20250301T020000Z.bak"});
        QCOMPARE(readAll(older), QByteArray(32768, 'o'));
    }

    // Older backups that cannot be pruned: the new file is kept, the room
    // fails with the reason, the run ends with exit code 1.
    void aPruneThatFailsEndsWithExitCode1()
    {
        BusimProcess a({"--tcp", "0", "--model", "16", "--memory-seed", "3"});
        QVERIFY2(a.ok(), qPrintable(a.error()));
        Console c;
        const QString root = c.dir.filePath("backups");
        QVERIFY(c.rooms(a.device(), "BackupFolder=" + root.toUtf8() + "\r\nKeepBackups=1\r\n"));
        // A folder under an old backup's name: no removal takes it.
        const QString stuck = root + "/Backups/A/A-20200101-080000.bak";
        QVERIFY(QDir().mkpath(stuck + "/inside"));

        const Run run = c.run({});
        QCOMPARE(run.exitCode, 1);
        const QStringList files = console::rooms::roomBackups(root, "A");
        QCOMPARE(files.size(), 1);
        QVERIFY2(run.out.contains("A：失败：已备份到 " + files.first() +
                                  "，但旧备份未能清理：旧备份 " + stuck + " 未能删除"),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains("共 1 个教室：0 个已备份，0 个跳过，1 个失败"),
                 qPrintable(run.out));
        QCOMPARE(QFileInfo(files.first()).size(), 32768);
    }
};

QTEST_MAIN(TestRoomsStore)
#include "tst_rooms_store.moc"
