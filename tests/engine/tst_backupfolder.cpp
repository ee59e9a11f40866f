// The folder of the rooms' backups: the one Rooms.ini names, and one backup
// run at a time in it (the window's and the nightly one alike), on virtual time.
#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/headlessbackup.h"
#include "console/rooms/roomlist.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/ownerlock.h"
#include "support/endedprocess.h"
#include "support/fakeport.h"
#include "support/virtualclock.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using console::rooms::BackupFolderLock;
using console::rooms::backupLockPath;
using platform::LockOwner;
using platform::OwnerLock;
using testsupport::FakePort;
using testsupport::hex;
using testsupport::VirtualClock;

namespace
{

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Who holds the folder's lock when a run comes.
struct Holder {
    QString kind;
    std::unique_ptr<OwnerLock> lock; // a run of this process that holds it
    QByteArray text;                 // the lock file as left by another

    // Sets the holder up in `root`; `clock` lets a holder that runs go at 3 s.
    bool place(const QString& root, VirtualClock& clock, QObject* context)
    {
        const QString path = backupLockPath(root);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        LockOwner other = OwnerLock::self();
        other.program = QStringLiteral("dovra");
        if (kind == "none")
            return true;
        if (kind == "runs throughout" || kind == "lets go after 3 s") {
            lock = std::make_unique<OwnerLock>(path);
            if (lock->tryTake() != OwnerLock::Result::Taken)
                return false;
            text = readAll(path);
            if (kind == "lets go after 3 s")
                clock.callAfter(3000, context, [this] { lock->release(); });
            return true;
        }
        if (kind == "another host") {
            other.host = QStringLiteral("lab-pc-07");
            other.pid = testsupport::endedProcessId();
        } else if (kind == "a gone process here") {
            other.pid = testsupport::endedProcessId();
        }
        text = kind == "names nobody" ? QByteArray("garbage\n") : OwnerLock::fileText(other);
        return platform::writeFileAtomically(path, text);
    }
};

// A model 16 controller (62 blocks of memory) behind every room port.
QList<QByteArray> controllerAnswer(const QByteArray& frame)
{
    if (frame.size() < 5)
        return {};
    const int module = quint8(frame[2]);
    const int command = quint8(frame[3]);
    if (module == 20 && command == 7)
        return {hex("FE 14 01 07 07 02 01")};
    if (module == 20 && command == 28)
        return {hex("FE 14 01 1C FF 00 00 00 06 00 05")};
    if (module == 2 && command == 181)
        return {hex("FE 02 01 B5 00 01 4C 74 01 04 08")};
    if (module == 20 && command == 18)
        return {hex("FE 14 01 12 81") + QByteArray(1, frame[4]) + QByteArray(128, frame[4])};
    return {};
}

} // namespace

class TestBackupFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qunsetenv(console::rooms::kBackupDirVariable);
    }

    // Rooms.ini's BackupFolder, as the overview and the nightly run read it.
    void folderOfRoomsIni_data()
    {
        QTest::addColumn<QByteArray>("option"); // the [Option] lines
        QTest::addColumn<QString>("folder");    // ~ the home folder, @ the console's
        QTest::newRow("none named: the default") << QByteArray() << "~/classroom-backups";
        QTest::newRow("empty: the default")
            << QByteArray("BackupFolder=\r\n") << "~/classroom-backups";
        QTest::newRow("absolute") << QByteArray("BackupFolder=/srv/backups\r\n") << "/srv/backups";
        QTest::newRow("cleaned") << QByteArray("BackupFolder=/srv/x/../backups/\r\n")
                                 << "/srv/backups";
        QTest::newRow("in the home folder") << QByteArray("BackupFolder=~/rooms\r\n") << "~/rooms";
        QTest::newRow("relative: the console's folder")
            << QByteArray("BackupFolder=saved\r\n") << "@/saved";
    }
    void folderOfRoomsIni()
    {
        QFETCH(QByteArray, option);
        QFETCH(QString, folder);
        const QString exeDir = QStringLiteral("/opt/console/");
        const console::rooms::RoomList list =
            console::rooms::readRoomList(platform::IniFile::fromBytes("[Option]\r\n" + option));
        folder.replace('~', m_home.path()).replace('@', QStringLiteral("/opt/console"));
        QCOMPARE(console::rooms::configuredBackupFolder(list, exeDir), folder);
    }

    // Choosing a folder writes BackupFolder and leaves the rest of Rooms.ini.
    void savedFolderKeepsTheRestOfTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Rooms.ini");
        QVERIFY(platform::writeFileAtomically(
            file, "; rooms of building A\r\n[Option]\r\nKeepBackups=4\r\nBackupFolder=/old\r\n"
                  "[Room1]\r\nName=A101\r\nCOM=3\r\n"));
        QCOMPARE(console::rooms::saveBackupFolder(file, "/srv/new/"), QString());
        const console::rooms::RoomList list = console::rooms::readRoomFile(file);
        QCOMPARE(list.backupFolder, QString("/srv/new"));
        QCOMPARE(list.keepBackups, 4);
        QCOMPARE(list.rooms.size(), 1);
        QVERIFY(readAll(file).startsWith("; rooms of building A\r\n"));
    }

    // A run finds the folder's lock held in various ways; it takes it at once,
    // once the holder lets go, or is refused after 10 s naming the holder.
    // Both ways of waiting: the window's (the event loop free) and the
    // nightly run's (through the clock's delay).
    void lockIsTakenOrRefused_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("atMs");
        QTest::addColumn<QStringList>("named"); // in the refusal; "$pid", "$host", "$file"
        const struct {
            const char* holder;
            bool taken;
            int atMs;
            QStringList named;
        } cases[] = {
            {"none", true, 0, {}},
            {"a gone process here", true, 0, {}},
            {"lets go after 3 s", true, 3000, {}},
            {"runs throughout", false, 10000, {"$pid", "$host", "已等待 10 秒"}},
            {"another host", false, 10000, {"lab-pc-07", "$file", "不会因时间久而被接管"}},
            {"names nobody", false, 10000, {"没有写明由谁持有", "$file"}},
        };
        for (bool blocking : {false, true})
            for (const auto& c : cases)
                QTest::addRow("%s, %s", c.holder, blocking ? "blocking" : "window")
                    << QString(c.holder) << blocking << c.taken << c.atMs << c.named;
    }
    void lockIsTakenOrRefused()
    {
        QFETCH(QString, holder);
        QFETCH(bool, blocking);
        QFETCH(bool, taken);
        QFETCH(int, atMs);
        QFETCH(QStringList, named);
        QTemporaryDir root;
        VirtualClock clock;
        QObject context;
        Holder h{holder, nullptr, {}};
        QVERIFY(h.place(root.path(), clock, &context));

        BackupFolderLock lock(clock, root.path());
        QSignalSpy waiting(&lock, &BackupFolderLock::waiting);
        QSignalSpy takenSpy(&lock, &BackupFolderLock::taken);
        QSignalSpy refused(&lock, &BackupFolderLock::refused);
        QString why;
        qint64 endedAt = -1;
        if (blocking) {
            why = lock.takeWaiting();
            endedAt = clock.now();
        } else {
            connect(&lock, &BackupFolderLock::taken, &context, [&] { endedAt = clock.now(); });
            connect(&lock, &BackupFolderLock::refused, &context, [&](const QString& text) {
                why = text;
                endedAt = clock.now();
            });
            lock.take();
            // The wait holds nothing up: take() returned, the clock is the event loop's.
            while (endedAt < 0 && clock.now() < 60'000)
                clock.advance(50);
            QCOMPARE(takenSpy.size(), taken ? 1 : 0);
            QCOMPARE(refused.size(), taken ? 0 : 1);
        }
        QCOMPARE(waiting.size(), atMs > 0 ? 1 : 0);
        QVERIFY2(endedAt >= atMs && endedAt < atMs + BackupFolderLock::kPollMs,
                 qPrintable(QString::number(endedAt)));
        QCOMPARE(lock.isHeld(), taken);
        QCOMPARE(why.isEmpty(), taken);
        const QString path = backupLockPath(root.path());
        if (taken) {
            QCOMPARE(OwnerLock::readOwner(path).pid, QCoreApplication::applicationPid());
            lock.release();
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        for (QString n : named) {
            n.replace("$pid", QString::number(OwnerLock::readOwner(path).pid))
                .replace("$host", OwnerLock::self().host)
                .replace("$file", path);
            QVERIFY2(why.contains(n), qPrintable(why + " lacks " + n));
        }
        QCOMPARE(readAll(path), h.text); // the holder's file as it was
    }

    // The nightly run on one folder while another holds it: waits, then
    // refuses naming the holder (exit code 3), or runs once it may; no backup
    // already in the folder is lost either way.
    void headlessRunWaitsForTheFolder_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err"); // in standard error; "$program", "$pid", "$host"
        QTest::addColumn<bool>("waits");
        QTest::newRow("free") << "none" << 0 << QString() << false;
        QTest::newRow("held by a run that goes on")
            << "runs throughout" << 3 << QString("正由 $program（进程 $pid，主机 $host）备份")
            << true;
        QTest::newRow("let go during the wait") << "lets go after 3 s" << 0 << QString() << true;
        QTest::newRow("left by a process of this host that is gone")
            << "a gone process here" << 0 << QString() << false;
        QTest::newRow("held from another host")
            << "another host" << 3 << QString("正由主机 lab-pc-07 上的 dovra") << true;
    }
    void headlessRunWaitsForTheFolder()
    {
        QFETCH(QString, holder);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString root = dir.filePath("backups");
        const QString exeDir = dir.filePath("console/");
        QVERIFY(QDir().mkpath(exeDir));
        QVERIFY(platform::writeFileAtomically(exeDir + "Rooms.ini",
                                              "[Option]\r\nBackupFolder=" + root.toUtf8() +
                                                  "\r\nKeepBackups=1\r\n[Room1]\r\nName=A\r\n"
                                                  "COM=1\r\n"));
        QVERIFY(platform::writeFileAtomically(exeDir + "ports.ini", "[Ports]\r\nCOM1=fake1\r\n"));
        const QString older = root + "/Backups/A/A-20250301T020000Z.bak";
        QVERIFY(QDir().mkpath(root + "/Backups/A"));
        QVERIFY(platform::writeFileAtomically(older, QByteArray(32768, 'o')));

        VirtualClock clock;
        QObject context;
        Holder h{holder, nullptr, {}};
        QVERIFY(h.place(root, clock, &context));
        int portsMade = 0;
        const console::rooms::HeadlessSeams seams{
            clock,
            [&] {
                auto port = std::make_unique<FakePort>(clock);
                port->setPeer(controllerAnswer, 20);
                ++portsMade;
                return port;
            },
            [] {
                return QDateTime({2025, 3, 4}, {2, 30, 0}, QTimeZone::utc());
            }};
        // The event loop's idle time is the virtual clock's.
        QTimer pump;
        connect(&pump, &QTimer::timeout, &context, [&clock] { clock.advance(20); });
        pump.start(0);

        QString outText, errText;
        QTextStream out(&outText), errStream(&errText);
        const int code =
            console::rooms::runHeadlessBackup({exeDir, {}, 8, {}}, out, errStream, seams);
        pump.stop();
        QCOMPARE(code, exitCode);
        QFETCH(bool, waits);
        QCOMPARE(outText.contains("备份文件夹正由"), waits);
        const QString newFile = root + "/Backups/A/A-20250304T023000Z.bak";
        if (exitCode == 3) {
            err.replace("$program", OwnerLock::self().program)
                .replace("$pid", QString::number(QCoreApplication::applicationPid()))
                .replace("$host", OwnerLock::self().host);
            QVERIFY2(errText.contains(err), qPrintable(errText));
            QCOMPARE(portsMade, 0); // no line was opened
            QVERIFY(!QFileInfo::exists(newFile));
            QCOMPARE(readAll(older), QByteArray(32768, 'o'));
            QCOMPARE(readAll(backupLockPath(root)), h.text);
            return;
        }
        QVERIFY2(errText.isEmpty(), qPrintable(errText));
        QVERIFY2(outText.contains("A：已备份 62 块 → " + newFile), qPrintable(outText));
        QCOMPARE(QFileInfo(newFile).size(), 32768);
        // KeepBackups=1, but the older one is the newest of its week and month.
        QCOMPARE(readAll(older), QByteArray(32768, 'o'));
        QVERIFY(!QFileInfo::exists(backupLockPath(root))); // let go when done
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestBackupFolder)
#include "tst_backupfolder.moc"
