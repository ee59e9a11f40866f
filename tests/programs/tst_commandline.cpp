// The programs' command line, run as a user runs it: the built executables in a
// process whose environment names no display and no Qt platform, so anything
// that opened a window would fail.
#include "platform/widgets/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace
{

// finished is false when the program did not start or had to be killed; output and errors are kept
// apart so a test can require standard error to be empty.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, a program that tried to open a window
// could not connect anywhere; XDG_DATA_HOME is moved into a temporary folder so anything a program
// writes for the user lands where the tests can check it.
QProcessEnvironment withoutDisplay(const QString& dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return env;
}

// A program that does not start within 10 seconds returns finished false and exit code -1; a
// program still running after 20 seconds is killed, and its crash exit also gives exit code -1.
Run runProgram(const QString& executable, const QStringList& args, const QString& dataHome)
{
    QProcess process;
    process.setProcessEnvironment(withoutDisplay(dataHome));
    process.start(executable, args);
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    // A program that opened its window would wait for input: stop it.
    run.finished = process.waitForFinished(20000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// EXE_DIR holds the built programs and the data copied beside them, such as Data/Sysdata.db and
// Help/help.html.
QString builtProgram(const QString& name)
{
    return QDir(qEnvironmentVariable("EXE_DIR")).filePath(name);
}

// Creates the destination's parent folders first; QFile::copy does not overwrite an existing file
// and returns false then.
bool copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so a comparison against a real file's bytes fails and
    // shows that marker.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate makes the new bytes replace the whole file, as the user's edit of a seeded Info.ini
    // must.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void answersWithoutDisplay_data();
    void answersWithoutDisplay();

    void parsesFolderOptions_data();
    void parsesFolderOptions();
    void parsesImportOptions_data();
    void parsesImportOptions();
    void parsesRoomBackupOptions_data();
    void parsesRoomBackupOptions();

    void showsPortableFolder();
    void buildFolderIsPortable();
    void installedCopySeedsTheUsersFolder();
    void importsAnOldDatabaseWithoutDisplay();

private:
    // One folder serves every test, and the tests check it stays empty, so a run that wrote there
    // would also fail the later checks of the same folder.
    QTemporaryDir m_home; // XDG_DATA_HOME of every run
};

// If this fails, Qt runs none of the test functions, so a missing build gives one clear message.
void TestCommandLine::initTestCase()
{
    for (const char* name : {"dovra", "tagrel"})
        QVERIFY2(QFileInfo(builtProgram(QLatin1String(name))).isExecutable(),
                 qPrintable(builtProgram(QLatin1String(name)) + " is not built"));
}

void TestCommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("outHas"); // each must be in standard output
    QTest::addColumn<QString>("errHas");     // empty: standard error stays empty

    const QString dovra = QStringLiteral("dovra");
    const QString tagrel = QStringLiteral("tagrel");
    // The expected version comes from the same library the programs use, so the rows follow the
    // build.
    const QString version = platform::programVersion();
    const QStringList helpLines{QStringLiteral("--help"), QStringLiteral("--version"),
                                QStringLiteral("--portable <folder>"),
                                QStringLiteral("--show-folder")};
    // helpLines are the options both programs list; each row's texts are looked for anywhere in
    // standard output.
    QTest::newRow("dovra --help") << dovra << QStringList{QStringLiteral("--help")} << 0
                                  << (QStringList{QStringLiteral("Usage: dovra [options]"),
                                                  QStringLiteral("多媒体中央控制系统")} +
                                      helpLines)
                                  << QString();
    QTest::newRow("dovra --help names the room backup")
        << dovra << QStringList{QStringLiteral("--help")} << 0
        << QStringList{QStringLiteral("--backup-rooms <folder>"), QStringLiteral("--jobs <n>"),
                       QStringLiteral("--rooms <names>")}
        << QString();
    QTest::newRow("dovra -h") << dovra << QStringList{QStringLiteral("-h")} << 0
                              << QStringList{QStringLiteral("Usage: dovra [options]")} << QString();
    QTest::newRow("tagrel --help")
        << tagrel << QStringList{QStringLiteral("--help")} << 0
        << (QStringList{QStringLiteral("Usage: tagrel [options]"), QStringLiteral("读卡器设置软件"),
                        QStringLiteral("~/.local/share/tagrel")} +
            helpLines)
        << QString();
    // The newline after the version means nothing may follow it on that line.
    QTest::newRow("dovra --version")
        << dovra << QStringList{QStringLiteral("--version")} << 0
        << QStringList{QStringLiteral("dovra ") + version + '\n'} << QString();
    QTest::newRow("tagrel -v") << tagrel << QStringList{QStringLiteral("-v")} << 0
                               << QStringList{QStringLiteral("tagrel ") + version + '\n'}
                               << QString();
    // xcb is named although no display is set, so this row only passes if --version is answered
    // without connecting to one.
    QTest::newRow("Qt's own options are let through")
        << dovra
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-style"),
                       QStringLiteral("fusion"), QStringLiteral("--version")}
        << 0 << QStringList{QStringLiteral("dovra ") + version} << QString();
    // Usage errors exit with 2 and print nothing on standard output; a portable folder that does
    // not exist exits with 1, its message showing the folder with a trailing slash.
    QTest::newRow("unknown option") << dovra << QStringList{QStringLiteral("--bogus")} << 2
                                    << QStringList{} << QStringLiteral("Unknown option 'bogus'");
    QTest::newRow("stray argument")
        << tagrel << QStringList{QStringLiteral("cards.txt")} << 2 << QStringList{}
        << QStringLiteral("unexpected argument 'cards.txt'");
    QTest::newRow("--portable without a folder")
        << dovra << QStringList{QStringLiteral("--portable")} << 2 << QStringList{}
        << QStringLiteral("Missing value after '--portable'");
    QTest::newRow("--portable to a missing folder")
        << tagrel << QStringList{QStringLiteral("--portable"), QStringLiteral("/nonexistent/av")}
        << 1 << QStringList{} << QStringLiteral("/nonexistent/av/ does not exist");
}

// Every row must exit by itself, give the expected code, write all its outHas texts, and leave the
// data folder untouched.
void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outHas);
    QFETCH(QString, errHas);

    const Run run = runProgram(builtProgram(program), args, m_home.path());
    QVERIFY2(run.finished, "the program did not exit by itself");
    QCOMPARE(run.exitCode, exitCode);
    for (const QString& text : outHas)
        QVERIFY2(run.out.contains(text),
                 qPrintable(QStringLiteral("no '%1' in:\n%2").arg(text, run.out)));
    // An empty errHas means standard error must be exactly empty, not merely free of some text.
    if (errHas.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.contains(errHas), qPrintable(run.err));
    if (exitCode != 0)
        QCOMPARE(run.out, QString());
    QVERIFY2(QDir(m_home.path()).isEmpty(), "answering the command line creates no files");
}

// The folder option is accepted with a space or with "=", with one dash among Qt's own options,
// and a relative folder is kept as written.
void TestCommandLine::parsesFolderOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("portableDir");
    QTest::addColumn<bool>("showFolder");

    QTest::newRow("no options") << QStringList{} << QString() << false;
    QTest::newRow("--portable DIR")
        << QStringList{QStringLiteral("--portable"), QStringLiteral("/srv/av")}
        << QStringLiteral("/srv/av") << false;
    QTest::newRow("--portable=DIR")
        << QStringList{QStringLiteral("--portable=/srv/av")} << QStringLiteral("/srv/av") << false;
    QTest::newRow("-portable DIR among Qt's options")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("-portable"), QStringLiteral("rel/dir"),
                       QStringLiteral("-reverse")}
        << QStringLiteral("rel/dir") << false;
    QTest::newRow("--show-folder")
        << QStringList{QStringLiteral("--show-folder")} << QString() << true;
}

// Calls the parser in this process with "/usr/bin/dovra" as argv[0]; a line that is accepted must
// print nothing on either stream.
void TestCommandLine::parsesFolderOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, portableDir);
    QFETCH(bool, showFolder);

    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    const platform::CommandLine line =
        platform::parseCommandLine(QStringList{QStringLiteral("/usr/bin/dovra")} + args,
                                   QStringLiteral("dovra"), QStringLiteral("summary"), out, err);
    QVERIFY2(line.run, qPrintable(errText));
    QCOMPARE(line.portableDir, portableDir);
    QCOMPARE(line.showFolder, showFolder);
    QCOMPARE(outText, QString());
    QCOMPARE(errText, QString());
}

// exitCode -1 marks rows the parser accepts; --yes without --import-mdb is refused, and so is
// --import-mdb when the last argument is false.
void TestCommandLine::parsesImportOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("exitCode"); // -1: runs
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("yes");
    const QString f = QStringLiteral("/old/Sysdata.mdb");
    QTest::newRow("merge, asking")
        << QStringList{"--import-mdb", f} << true << -1 << f << false << false;
    QTest::newRow("replace, yes") << QStringList{"--import-mdb", f, "--replace", "--yes"} << true
                                  << -1 << f << true << true;
    QTest::newRow("no file") << QStringList{"--import-mdb"} << true << 2 << QString() << false
                             << false;
    QTest::newRow("--yes alone") << QStringList{"--yes"} << true << 2 << QString() << false
                                 << false;
    QTest::newRow("not offered (card tool)")
        << QStringList{"--import-mdb", f} << false << 2 << QString() << false << false;
}

void TestCommandLine::parsesImportOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, offered);
    QFETCH(int, exitCode);
    QFETCH(QString, file);
    QFETCH(bool, replace);
    QFETCH(bool, yes);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const platform::CommandLine line = platform::parseCommandLine(
        QStringList{QStringLiteral("/usr/bin/dovra")} + args, QStringLiteral("dovra"),
        QStringLiteral("summary"), out, err, offered);
    // line.run is true exactly for the rows with exitCode -1; refused rows only check the exit
    // code.
    QCOMPARE(line.run, exitCode < 0);
    if (exitCode >= 0) {
        QCOMPARE(line.exitCode, exitCode);
        return;
    }
    QCOMPARE(line.importMdb, file);
    QCOMPARE(line.importReplace, replace);
    QCOMPARE(line.importYes, yes);
}

void TestCommandLine::parsesRoomBackupOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("exitCode"); // -1: runs
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QStringList>("rooms");
    // Accepted rows expect 8 jobs when --jobs is not given; refused rows carry 8 and empty values
    // that are never compared.
    const QString d = QStringLiteral("/srv/backups");
    QTest::newRow("every room") << QStringList{"--backup-rooms", d} << true << -1 << d << 8
                                << QStringList{};
    // --rooms is split at commas, each name trimmed and empty ones dropped: "A101, 教室 B,,C" gives
    // "A101", "教室 B" and "C".
    QTest::newRow("jobs and rooms")
        << QStringList{"--backup-rooms", d, "--jobs", "16", "--rooms", "A101, 教室 B,,C"} << true
        << -1 << d << 16 << QStringList{"A101", "教室 B", "C"};
    // Without a folder the run finds its own (Rooms.ini's BackupFolder).
    QTest::newRow("no folder") << QStringList{"--backup-rooms"} << true << -1 << QString() << 8
                               << QStringList{};
    // An argument starting with "--" right after --backup-rooms is read as the next option, not as
    // the folder.
    QTest::newRow("no folder, options after")
        << QStringList{"--backup-rooms", "--jobs", "3", "--rooms", "A"} << true << -1 << QString()
        << 3 << QStringList{"A"};
    QTest::newRow("folder with =")
        << QStringList{"--backup-rooms=" + d} << true << -1 << d << 8 << QStringList{};
    // With "=" a folder that starts with a dash is taken as it is.
    QTest::newRow("folder starting with a dash, with =")
        << QStringList{"--backup-rooms=-x", "--jobs", "2"} << true << -1 << QString("-x") << 2
        << QStringList{};
    // Refused: 0 jobs, a count that is not a number, a --rooms list with no name left after
    // trimming, --jobs without --backup-rooms, and --backup-rooms together with --import-mdb.
    QTest::newRow("jobs 0") << QStringList{"--backup-rooms", d, "--jobs", "0"} << true << 2
                            << QString() << 8 << QStringList{};
    QTest::newRow("jobs not a number") << QStringList{"--backup-rooms", d, "--jobs", "many"} << true
                                       << 2 << QString() << 8 << QStringList{};
    QTest::newRow("no room named") << QStringList{"--backup-rooms", d, "--rooms", " , "} << true
                                   << 2 << QString() << 8 << QStringList{};
    QTest::newRow("--jobs alone") << QStringList{"--jobs", "4"} << true << 2 << QString() << 8
                                  << QStringList{};
    QTest::newRow("with --import-mdb")
        << QStringList{"--backup-rooms", d, "--import-mdb", "/old/Sysdata.mdb"} << true << 2
        << QString() << 8 << QStringList{};
    QTest::newRow("not offered (card tool)")
        << QStringList{"--backup-rooms", d} << false << 2 << QString() << 8 << QStringList{};
}

void TestCommandLine::parsesRoomBackupOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, offered);
    QFETCH(int, exitCode);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const platform::CommandLine line = platform::parseCommandLine(
        QStringList{QStringLiteral("/usr/bin/dovra")} + args, QStringLiteral("dovra"),
        QStringLiteral("summary"), out, err, offered);
    QCOMPARE(line.run, exitCode < 0);
    if (exitCode >= 0) {
        QCOMPARE(line.exitCode, exitCode);
        // A refused line must also say why on standard error.
        QVERIFY(!errText.isEmpty());
        return;
    }
    QVERIFY(line.backupRoomsAsked);
    // QTEST compares each field with the named column of the current row.
    QTEST(line.backupRooms, "folder");
    QTEST(line.backupJobs, "jobs");
    QTEST(line.backupRoomNames, "rooms");
}

// An existing portable folder is printed with a trailing slash and newline, and nothing is copied
// into it or into the data folder.
void TestCommandLine::showsPortableFolder()
{
    QTemporaryDir portable;
    const Run run =
        runProgram(builtProgram(QStringLiteral("dovra")),
                   {QStringLiteral("--portable"), portable.path(), QStringLiteral("--show-folder")},
                   m_home.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, portable.path() + QStringLiteral("/\n"));
    QVERIFY2(QDir(portable.path()).isEmpty(), "a portable folder is used as it is");
    QVERIFY(QDir(m_home.path()).isEmpty());
}

// With no --portable, dovra run from the build folder reports that folder; canonicalPath resolves
// symbolic links in EXE_DIR, as the printed folder is expected to be.
void TestCommandLine::buildFolderIsPortable()
{
    // build/bin holds the console's Info.ini and database: the folder the
    // programs have always used.
    const QString exeDir = QFileInfo(builtProgram(QStringLiteral("dovra"))).canonicalPath();
    const Run run = runProgram(builtProgram(QStringLiteral("dovra")),
                               {QStringLiteral("--show-folder")}, m_home.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, exeDir + QStringLiteral("/\n"));
    QVERIFY(QDir(m_home.path()).isEmpty());
}

void TestCommandLine::installedCopySeedsTheUsersFolder()
{
    // An installed layout built by hand: <prefix>/bin/dovra and the data in
    // <prefix>/share/dovra (the package's own layout is checked by the package test).
    QTemporaryDir prefix;
    QTemporaryDir home;
    const QString exe = prefix.filePath(QStringLiteral("bin/dovra"));
    const QString share = prefix.filePath(QStringLiteral("share/dovra/"));
    QVERIFY(copyFile(builtProgram(QStringLiteral("dovra")), exe));
    // The owner's execute bit is added so the copied program can be started.
    QVERIFY(QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner));
    QVERIFY(copyFile(builtProgram(QStringLiteral("Data/Sysdata.db")), share + "Data/Sysdata.db"));
    QVERIFY(copyFile(builtProgram(QStringLiteral("Help/help.html")), share + "Help/help.html"));
    QVERIFY(
        copyFile(QDir(qEnvironmentVariable("SOURCE_DIR")).filePath(QStringLiteral("data/Info.ini")),
                 share + "Info.ini"));

    // An installed program uses <XDG_DATA_HOME>/dovra as its folder.
    const QDir user(home.filePath(QStringLiteral("dovra")));
    const QString userInfo = user.filePath(QStringLiteral("Info.ini"));
    // The first start seeds the user's folder from share and the user's change is then written;
    // the second start must keep that change instead of seeding Info.ini again.
    for (int start = 1; start <= 2; ++start) {
        const Run run = runProgram(exe, {QStringLiteral("--show-folder")}, home.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, user.path() + QStringLiteral("/\n"));
        if (start == 1) {
            QCOMPARE(readFile(userInfo), readFile(share + "Info.ini"));
            writeFile(userInfo, "[Option]\r\nCOM=4\r\n"); // the user's change
        }
    }
    QCOMPARE(readFile(userInfo), QByteArray("[Option]\r\nCOM=4\r\n"));
    // Data/Sysdata.db is copied, while Help becomes a symbolic link to share/dovra/Help.
    QCOMPARE(readFile(user.filePath(QStringLiteral("Data/Sysdata.db"))),
             readFile(share + "Data/Sysdata.db"));
    QCOMPARE(QFileInfo(user.filePath(QStringLiteral("Help"))).symLinkTarget(), share + "Help");
    QVERIFY2(!QFileInfo::exists(prefix.filePath(QStringLiteral("bin/Info.ini"))),
             "nothing is written beside an installed program");
}

// dovra --import-mdb runs mdb-export (here a stand-in first on PATH that prints
// the committed fixture, see tests/buttons/tst_mdbimport.cpp), stores into the
// folder's database and exits, with no display.
void TestCommandLine::importsAnOldDatabaseWithoutDisplay()
{
    QTemporaryDir portable;
    QTemporaryDir bin;
    const QString fixture = qEnvironmentVariable("SOURCE_DIR") +
                            QStringLiteral("/tests/buttons/fixtures/sysdata_mdb_cmddata.csv");
    const QString db = portable.filePath(QStringLiteral("Data/Sysdata.db"));
    QVERIFY(copyFile(
        QDir(qEnvironmentVariable("EXE_DIR")).filePath(QStringLiteral("Data/Sysdata.db")), db));
    // Owner read and write are set so the program can store into the copied database whatever mode
    // the built file has.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    const QString script = bin.filePath(QStringLiteral("mdb-export"));
    // The script prints the committed fixture; its path is single-quoted so spaces in SOURCE_DIR
    // survive.
    writeFile(script, QStringLiteral("#!/bin/sh\ncat '%1'\n").arg(fixture).toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString mdb = portable.filePath(QStringLiteral("old.mdb"));
    writeFile(mdb, "stand-in");

    const QByteArray path = qgetenv("PATH");
    // withoutDisplay reads the system environment at each run, so the program inherits this PATH
    // with the script's folder first; PATH is put back right after each run so later tests see the
    // original.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    const QStringList args = {QStringLiteral("--portable"), portable.path(),
                              QStringLiteral("--import-mdb"), mdb, QStringLiteral("--yes")};
    const Run run = runProgram(builtProgram(QStringLiteral("dovra")), args, m_home.path());
    qputenv("PATH", path);
    QVERIFY2(run.finished, "the import must not open a window");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("已写入。")), qPrintable(run.out + run.err));

    // A second run finds nothing to change.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    const Run again = runProgram(builtProgram(QStringLiteral("dovra")), args, m_home.path());
    qputenv("PATH", path);
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.contains(QStringLiteral("没有需要修改的内容。")), qPrintable(again.out));

    // tagrel does not accept --import-mdb and refuses it as a usage error, as in the parser rows
    // with the last argument false.
    const Run refused = runProgram(builtProgram(QStringLiteral("tagrel")),
                                   {QStringLiteral("--import-mdb"), mdb}, m_home.path());
    QCOMPARE(refused.exitCode, 2);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
