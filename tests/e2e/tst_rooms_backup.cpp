// dovra --backup-rooms, the real program against several busims on TCP ports
// at once, in real time: each room's file holds its controller's memory, a
// stopped controller is reported, and the exit code says how the run went.
#include "busimprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testsupport::BusimProcess;

namespace
{

// The outcome of one dovra run; exitCode stays -1 on a timeout or on an abnormal exit.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the dovra executable from the EXE_DIR folder with "--portable folder" ahead of args,
// waits up to timeoutMs, and collects the exit code and both output streams as UTF-8.
Run runDovra(const QString& folder, const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(QDir(qEnvironmentVariable("EXE_DIR")).filePath(QStringLiteral("dovra")),
            QStringList{QStringLiteral("--portable"), folder} + args);
    Run r;
    // On a timeout the process is killed and given 2 s to end, and the run carries only an error
    // text.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.err = QStringLiteral("dovra did not finish in time");
        return r;
    }
    // A crash counts as -1, so it can never match the expected codes 0, 1 or 2.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write also counts as failure, not only a file that fails to open.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which the size and content checks then
    // reject.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The backups of one room: file names in its folder.
QStringList backupsOf(const QString& root, const QString& room)
{
    // The room folder name is the room name as dovra stores it, so Lab/B is looked up as Lab_B
    // below.
    return QDir(root + QStringLiteral("/Backups/") + room).entryList(QDir::Files);
}

// A TCP port on which nothing listens any more: a busim that was stopped.
QString stoppedDevice()
{
    // The busim is destroyed on return, so its device names a TCP port where nothing listens.
    BusimProcess gone({QStringLiteral("--tcp"), QStringLiteral("0")});
    return gone.device();
}

} // namespace

class TestRoomsBackup : public QObject
{
    Q_OBJECT
private slots:
    void backsUpEveryRoomAtOnceAndReportsTheStoppedOne()
    {
        QTemporaryDir dir;
        const QString dumpA = dir.filePath("a.bin");
        const QString dumpB = dir.filePath("b.bin");
        // Models with the short order (62 blocks) keep the test short; model 6
        // has no backup.
        BusimProcess a(
            {"--tcp", "0", "--model", "16", "--memory-seed", "3", "--memory-dump", dumpA});
        BusimProcess b(
            {"--tcp", "0", "--model", "1", "--memory-seed", "5", "--memory-dump", dumpB});
        // This busim has no memory dump; room C is expected to be skipped rather than backed up.
        BusimProcess c({"--tcp", "0", "--model", "6"});
        for (const BusimProcess* busim : {&a, &b, &c})
            QVERIFY2(busim->ok(), qPrintable(busim->error()));
        const QString stopped = stoppedDevice();
        QVERIFY(!stopped.isEmpty());

        const QString folder = dir.filePath("console");
        QVERIFY(QDir().mkpath(folder));
        // The COM numbers 11 to 14 are the ones that the rooms in Rooms.ini refer to.
        QVERIFY(writeFile(folder + "/ports.ini", "[Ports]\r\nCOM11=" + a.device().toUtf8() +
                                                     "\r\nCOM12=" + b.device().toUtf8() +
                                                     "\r\nCOM13=" + c.device().toUtf8() +
                                                     "\r\nCOM14=" + stopped.toUtf8() + "\r\n"));
        // Rooms.ini starts with a UTF-8 byte-order mark and holds a non-ASCII name and a name
        // containing a slash, so both reach folder and file names.
        QVERIFY(writeFile(folder + "/Rooms.ini",
                          "\xEF\xBB\xBF" + QStringLiteral("[Room1]\r\nName=教室 A\r\nCOM=11\r\n"
                                                          "[Room2]\r\nName=Lab/B\r\nCOM=12\r\n"
                                                          "[Room3]\r\nName=C\r\nCOM=13\r\n"
                                                          "[Room4]\r\nName=Stopped\r\nCOM=14\r\n")
                                               .toUtf8()));
        const QString out = dir.filePath("out");

        // --jobs 4 allows one job for each of the four rooms.
        const Run run = runDovra(folder, {"--backup-rooms", out, "--jobs", "4"});
        // With one failed room the exit code is 1; the second run below, with no failed room,
        // gives 0, and refused usage gives 2.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

        const QStringList filesA = backupsOf(out, "教室 A");
        const QStringList filesB = backupsOf(out, "Lab_B");
        QVERIFY2(filesA.size() == 1 && filesB.size() == 1, qPrintable(run.out));
        QVERIFY(filesA.first().startsWith("教室 A-"));
        const QByteArray fileA = readAll(out + "/Backups/教室 A/" + filesA.first());
        const QByteArray fileB = readAll(out + "/Backups/Lab_B/" + filesB.first());
        // Each file is 32768 bytes; for these models only the first 62 blocks of 128 bytes, which
        // is 7936 bytes, come from the controller, and the rest must be zero.
        QCOMPARE(fileA.size(), 32768);
        QCOMPARE(fileB.size(), 32768);
        QCOMPARE(fileA.left(62 * 128), readAll(dumpA));
        QCOMPARE(fileB.left(62 * 128), readAll(dumpB));
        QCOMPARE(fileA.mid(62 * 128), QByteArray(32768 - 62 * 128, '\0'));
        QCOMPARE(fileB.mid(62 * 128), QByteArray(32768 - 62 * 128, '\0'));
        // Different memory seeds make the dumps differ, so the checks above prove that each file
        // came from its own controller.
        QVERIFY(readAll(dumpA) != readAll(dumpB));
        // Only the two rooms that were backed up get folders; the skipped room and the failed room
        // leave none.
        QCOMPARE(QDir(out + "/Backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"Lab_B", "教室 A"}));

        // The folder, one line per room as it ends, then the summary.
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        // The six lines are the folder line, one line for each of the four rooms, and the summary.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.first(), "备份文件夹：" + out);
        QVERIFY2(lines.contains("C：跳过：该型号中控没有此功能！（Sarmo）"), qPrintable(run.out));
        // Only a prefix is matched, because the reason after the colon comes from the failed port
        // open.
        QVERIFY2(run.out.contains("Stopped：失败：串口无法打开："), qPrintable(run.out));
        QVERIFY2(run.out.contains("教室 A：已备份 62 块 → " + out + "/Backups/教室 A/"),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains("Lab/B：已备份 62 块 → "), qPrintable(run.out));
        // The summary counts one skipped room and one failed room out of four.
        QVERIFY2(lines.last().startsWith("共 4 个教室：2 个已备份，1 个跳过，1 个失败，0 个已取消"),
                 qPrintable(lines.last()));

        // Only the rooms that work: every one backed up or skipped.
        const Run again = runDovra(folder, {"--backup-rooms", out, "--rooms", "c,教室 A"});
        // Selecting "c" picks room C, so the names given to --rooms match here regardless of case;
        // with no room failing, the exit code is 0.
        QCOMPARE(again.exitCode, 0);
        // A second backup of room A adds a new file instead of replacing the first.
        QCOMPARE(backupsOf(out, "教室 A").size(), 2);
        QVERIFY2(again.out.contains("共 2 个教室：1 个已备份，1 个跳过，0 个失败"),
                 qPrintable(again.out));
    }

    void refusesBadUsage_data()
    {
        QTest::addColumn<QByteArray>("rooms"); // Rooms.ini; empty: none
        QTest::addColumn<QStringList>("args"); // after --backup-rooms <folder>/out
        QTest::addColumn<QString>("err");
        QTest::newRow("no Rooms.ini") << QByteArray() << QStringList{} << "没有教室列表";
        QTest::newRow("no room in it")
            << QByteArray("[Option]\r\nKeepBackups=3\r\n") << QStringList{} << "中没有教室";
        QTest::newRow("a fault in it") << QByteArray("[Room1]\r\nName=A\r\nCOM=x\r\n")
                                       << QStringList{} << "COM=x 不是有效的串口号";
        QTest::newRow("unknown room") << QByteArray("[Room1]\r\nName=A\r\nCOM=1\r\n")
                                      << QStringList{"--rooms", "A,Z"} << "没有名为“Z”的教室";
        // --blocked is not a dovra option; refusesBadUsage turns it into an output path below a
        // plain file.
        QTest::newRow("folder cannot be written") << QByteArray("[Room1]\r\nName=A\r\nCOM=1\r\n")
                                                  << QStringList{"--blocked"} << "无法建立文件夹";
        // --jobs 0 is refused, and the error names the option.
        QTest::newRow("jobs not a number") << QByteArray("[Room1]\r\nName=A\r\nCOM=1\r\n")
                                           << QStringList{"--jobs", "0"} << "--jobs";
    }
    void refusesBadUsage()
    {
        QFETCH(QByteArray, rooms);
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        QTemporaryDir dir;
        // Every row writes the same empty [Ports] section, so the rows differ only in Rooms.ini
        // and the arguments.
        QVERIFY(writeFile(dir.filePath("ports.ini"), "[Ports]\r\n"));
        if (!rooms.isEmpty())
            QVERIFY(writeFile(dir.filePath("Rooms.ini"), rooms));
        QString out = dir.filePath("out");
        // args is a local copy made by QFETCH, so clearing it leaves the data table unchanged.
        if (args == QStringList{"--blocked"}) {
            QVERIFY(writeFile(dir.filePath("file"), "x"));
            out = dir.filePath("file/out"); // below a file: no folder can be made
            args.clear();
        }
        const Run run = runDovra(dir.path(), QStringList{"--backup-rooms", out} + args);
        // Exit code 2 means refused usage, and nothing may appear on standard output.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // A refused run must not create the output folder.
        QVERIFY(!QFileInfo::exists(dir.filePath("out")));
    }
};

// Only a QCoreApplication is created; dovra runs as a child process and the test needs no widgets.
QTEST_GUILESS_MAIN(TestRoomsBackup)
#include "tst_rooms_backup.moc"
