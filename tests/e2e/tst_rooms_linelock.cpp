// One owner per controller line across programs: a line whose lock a live
// program holds is reported "在用" with that program named and never opened
// (a tcp: line would open every time, and a device server drops the old
// connection for the new one); a lock left by a process that is gone is taken
// over. The real dovra --backup-rooms against busim on TCP.
#include "busimprocess.h"
#include "platform/ownerlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testsupport::BusimProcess;

namespace
{

struct Run {
    int exitCode = -1;
    QString out;
};

Run backupRooms(const QString& folder, const QString& out)
{
    QProcess p;
    p.start(QDir(qEnvironmentVariable("EXE_DIR")).filePath(QStringLiteral("dovra")),
            {QStringLiteral("--portable"), folder, QStringLiteral("--backup-rooms"), out});
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A console folder with one room on `device`.
bool makeFolder(const QString& folder, const QString& device)
{
    return QDir().mkpath(folder) &&
           writeFile(folder + "/ports.ini", "[Ports]\r\nCOM11=" + device.toUtf8() + "\r\n") &&
           writeFile(folder + "/Rooms.ini", "[Room1]\r\nName=A101\r\nCOM=11\r\n");
}

// The pid of a process that has ended.
qint64 deadPid()
{
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    p.waitForFinished(5000);
    return p.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace

class TestRoomsLineLock : public QObject
{
    Q_OBJECT
private slots:
    void aLineHeldByAnotherProgramIsInUseAndNeverOpened()
    {
        QTemporaryDir dir;
        BusimProcess busim({"--tcp", "0", "--model", "16"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        const QString folder = dir.filePath("console");
        QVERIFY(makeFolder(folder, busim.device()));

        // This test program holds the line's lock, as a console on it would.
        platform::OwnerLock holder(platform::lineLockPath(busim.device()));
        QCOMPARE(holder.tryTake(), platform::OwnerLock::Result::Taken);

        const Run refused = backupRooms(folder, dir.filePath("out"));
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.out.contains(QStringLiteral("在用")), qPrintable(refused.out));
        QVERIFY2(refused.out.contains(QString::number(QCoreApplication::applicationPid())),
                 qPrintable(refused.out));
        QVERIFY(QDir(dir.filePath("out/Backups/A101")).entryList(QDir::Files).isEmpty());

        holder.release();
        const Run done = backupRooms(folder, dir.filePath("out"));
        QCOMPARE(done.exitCode, 0);
        QCOMPARE(QDir(dir.filePath("out/Backups/A101")).entryList({"*.bak"}, QDir::Files).size(),
                 1);
    }

    void theLockOfAProcessThatIsGoneIsTakenOver()
    {
        QTemporaryDir dir;
        // Model 6 keeps no backup: the run opens the line, talks and skips it.
        BusimProcess busim({"--tcp", "0", "--model", "6", "--trace"});
        QVERIFY2(busim.ok(), qPrintable(busim.error()));
        const QString folder = dir.filePath("console");
        QVERIFY(makeFolder(folder, busim.device()));

        const platform::LockOwner me = platform::OwnerLock::self();
        const QByteArray stale = "pid=" + QByteArray::number(deadPid()) +
                                 "\nhost=" + me.host.toUtf8() +
                                 "\nprogram=dovra\nboot=" + me.bootId.toUtf8() + "\nstarted=1\n";
        QVERIFY(writeFile(platform::lineLockPath(busim.device()), stale));

        const Run run = backupRooms(folder, dir.filePath("out"));
        QVERIFY2(run.exitCode == 0 && !run.out.contains(QStringLiteral("在用")),
                 qPrintable(run.out));
        QVERIFY2(!busim.receivedFrames().isEmpty(), "the line was never opened");
        // The lock went with the run.
        QVERIFY(!QFile::exists(platform::lineLockPath(busim.device())));
    }
};

QTEST_GUILESS_MAIN(TestRoomsLineLock)
#include "tst_rooms_linelock.moc"
