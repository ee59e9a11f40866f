// The Debian package that scripts/package builds (build/packages/*.deb): its
// control fields, its file list, and the programs run from its extracted tree.
// Skipped when no package was built, or when it is older than the programs.
#include "busframe/lineport.h"
#include "platform/widgets/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Result of one program run. exitCode stays -1 when the program timed out or did not exit
// normally, so a check for 0 fails in either case.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program with the caller's environment minus DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.
// A non-empty dataHome becomes XDG_DATA_HOME, so a program's user folder lands in the folder
// given.
Run run(const QString& program, const QStringList& args, const QString& dataHome = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run result;
    // After 30 s the process is killed and given 5 s more. The result then carries only the reason
    // in err, with no output.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        result.err = QStringLiteral("did not finish: ") + process.errorString();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Lists classroom-av_*.deb in the packages folder beside EXE_DIR, sorted by modification time with
// the newest first. Returns that file's absolute path, or an empty string when there is none.
QString newestPackage()
{
    const QDir packages(
        QDir(qEnvironmentVariable("EXE_DIR")).filePath(QStringLiteral("../packages")));
    const QFileInfoList debs =
        packages.entryInfoList({QStringLiteral("classroom-av_*.deb")}, QDir::Files, QDir::Time);
    return debs.isEmpty() ? QString() : debs.constFirst().absoluteFilePath();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as the text <missing>, which then shows in a failed
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestDebPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void controlFields_data();
    void controlFields();
    void dependsOn_data();
    void dependsOn();
    void holdsFile_data();
    void holdsFile();
    void installsOnlyUnderUsr();
    void captureModuleLoads();
    void lineModuleLoads();

    void programsRunFromTheExtractedTree_data();
    void programsRunFromTheExtractedTree();
    void installedConsoleSeedsTheUsersFolder();
    void installedCardToolGetsItsOwnFolder();

private:
    QString field(const QString& name) const;

    // Absolute path of the package under test, set by initTestCase.
    QString m_deb;
    QTemporaryDir m_root; // the package extracted
    QStringList m_files;  // "./usr/bin/dovra" ...
    QStringList m_modes;  // "-rwxr-xr-x root/root" per file, in the order of m_files
};

// Skipping here skips every test of the class. The listing is read once: simplified() collapses
// the column padding, so field 0 is the mode, 1 the owner and 5 the path. For a symbolic link, the
// arrow and target follow as further fields and are dropped. The package is then unpacked into
// m_root for the loading and running tests.
void TestDebPackage::initTestCase()
{
    m_deb = newestPackage();
    if (m_deb.isEmpty())
        QSKIP("no package in build/packages: scripts/package builds and checks it");
    const QFileInfo programs(
        QDir(qEnvironmentVariable("EXE_DIR")).filePath(QStringLiteral("dovra")));
    // A package older than dovra in EXE_DIR would test stale programs, so the tests are skipped
    // rather than failed.
    if (QFileInfo(m_deb).lastModified() < programs.lastModified())
        QSKIP("the package is older than the built programs: run scripts/package again");

    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
    QCOMPARE(contents.exitCode, 0);
    for (const QString& line : contents.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // -rwxr-xr-x root/root   1234 2024-01-01 00:00 ./usr/bin/dovra[ -> target]
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        QVERIFY2(parts.size() >= 6, qPrintable(line));
        m_files << parts.at(5);
        m_modes << parts.at(0) + QLatin1Char(' ') + parts.at(1);
    }
    const Run extract =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), m_deb, m_root.path()});
    QVERIFY2(extract.exitCode == 0, qPrintable(extract.err));
}

// Asks dpkg-deb for one control field on each call and trims the newline from the output. A
// failure yields <error: …> with dpkg-deb's message, so a comparison shows why.
QString TestDebPackage::field(const QString& name) const
{
    const Run r = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb, name});
    return r.exitCode == 0 ? r.out.trimmed() : QStringLiteral("<error: %1>").arg(r.err);
}

void TestDebPackage::controlFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // The expected architecture is whatever dpkg reports for the machine running the test, and the
    // version is the one the programs are built with.
    const Run arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QTest::newRow("Package") << QStringLiteral("Package") << QStringLiteral("classroom-av");
    QTest::newRow("Version") << QStringLiteral("Version") << platform::programVersion();
    QTest::newRow("Architecture") << QStringLiteral("Architecture") << arch.out.trimmed();
    QTest::newRow("Section") << QStringLiteral("Section") << QStringLiteral("misc");
}

void TestDebPackage::controlFields()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(field(name), value);
    // Maintainer need only be present, and Description must mention the card-reader tool; both are
    // checked again in every row.
    QVERIFY(!field(QStringLiteral("Maintainer")).isEmpty());
    QVERIFY(field(QStringLiteral("Description")).contains(QStringLiteral("card-reader tool")));
}

void TestDebPackage::dependsOn_data()
{
    // The libraries the programs link (found by dpkg-shlibdeps) and what Qt
    // loads at run time or the Chinese texts need (declared by hand).
    QTest::addColumn<QString>("package");
    for (const char* name :
         {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6serialport6",
          "libqt6network6", "libqt6sql6", "libqt6sql6-sqlite", "libqt6svg6", "libsodium23",
          "libfontconfig1", "fonts-noto-cjk"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDebPackage::dependsOn()
{
    QFETCH(QString, package);
    // Depends is split at commas and at | so that alternatives count as well. Each entry keeps its
    // first word and drops anything after a colon, so 'libc6 (…)' gives libc6 and 'name:any' gives
    // name.
    const QStringList depends =
        field(QStringLiteral("Depends")).split(QRegularExpression(QStringLiteral("\\s*[,|]\\s*")));
    QStringList names;
    for (const QString& d : depends)
        names << d.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
    QVERIFY2(names.contains(package), qPrintable(names.join(QLatin1String(", "))));
}

void TestDebPackage::holdsFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");
    // Paths are written as dpkg-deb --contents lists them, with the leading ./. Each mode includes
    // the owner, to match the entries of m_modes.
    const QString exe = QStringLiteral("-rwxr-xr-x root/root");
    const QString data = QStringLiteral("-rw-r--r-- root/root");
    QTest::newRow("console") << QStringLiteral("./usr/bin/dovra") << exe;
    QTest::newRow("card tool") << QStringLiteral("./usr/bin/tagrel") << exe;
    QTest::newRow("bus simulator") << QStringLiteral("./usr/bin/busim") << exe;
    QTest::newRow("campus service") << QStringLiteral("./usr/bin/dovra-campus") << exe;
    // The console's video capture, loaded when the video monitor first opens.
    QTest::newRow("capture module")
        << QStringLiteral("./usr/lib/dovra/libdovra-capture.so") << data;
    // The line (serial port, device server) of both programs, loaded at the first open.
    QTest::newRow("line module") << QStringLiteral("./usr/lib/dovra/libclassroom-line.so") << data;
    QTest::newRow("database seed") << QStringLiteral("./usr/share/dovra/Data/Sysdata.db") << data;
    QTest::newRow("English database seed")
        << QStringLiteral("./usr/share/dovra/Data/Sysdata.en.db") << data;
    QTest::newRow("Info.ini seed") << QStringLiteral("./usr/share/dovra/Info.ini") << data;
    QTest::newRow("console ports.ini seed")
        << QStringLiteral("./usr/share/dovra/ports.ini") << data;
    QTest::newRow("help") << QStringLiteral("./usr/share/dovra/Help/help.html") << data;
    QTest::newRow("card tool ports.ini seed")
        << QStringLiteral("./usr/share/tagrel/ports.ini") << data;
    QTest::newRow("console menu entry")
        << QStringLiteral("./usr/share/applications/dovra.desktop") << data;
    QTest::newRow("card tool menu entry")
        << QStringLiteral("./usr/share/applications/tagrel.desktop") << data;
    QTest::newRow("console icon") << QStringLiteral(
                                         "./usr/share/icons/hicolor/scalable/apps/dovra.svg")
                                  << data;
    QTest::newRow("card tool icon")
        << QStringLiteral("./usr/share/icons/hicolor/scalable/apps/tagrel.svg") << data;
    QTest::newRow("console metainfo")
        << QStringLiteral("./usr/share/metainfo/org.example.classroomav.dovra.metainfo.xml")
        << data;
    QTest::newRow("card tool metainfo")
        << QStringLiteral("./usr/share/metainfo/org.example.classroomav.tagrel.metainfo.xml")
        << data;
    // One gzipped manual page per program, under man1 and named after it.
    for (const char* page : {"dovra", "tagrel", "busim", "dovra-campus"})
        QTest::newRow(qPrintable(QStringLiteral("%1 manual page").arg(QLatin1String(page))))
            << QStringLiteral("./usr/share/man/man1/%1.1.gz").arg(QLatin1String(page)) << data;
    QTest::newRow("room backup service")
        << QStringLiteral("./usr/lib/systemd/user/dovra-backup-rooms.service") << data;
    QTest::newRow("room backup timer")
        << QStringLiteral("./usr/lib/systemd/user/dovra-backup-rooms.timer") << data;
    QTest::newRow("campus service unit")
        << QStringLiteral("./usr/lib/systemd/user/dovra-campus.service") << data;
}

void TestDebPackage::holdsFile()
{
    QFETCH(QString, path);
    QFETCH(QString, mode);
    // m_files and m_modes were filled in step, so the same index gives the file's mode.
    const qsizetype at = m_files.indexOf(path);
    QVERIFY2(at >= 0, qPrintable(path + QStringLiteral(" missing from ") + m_deb));
    QCOMPARE(m_modes.at(at), mode);
}

void TestDebPackage::installsOnlyUnderUsr()
{
    QStringList stray;
    QStringList programs;
    // A path is stray if it lies outside ./usr/ (the root ./ excepted), lies under ./usr/local, or
    // has test_ anywhere in it.
    for (const QString& path : std::as_const(m_files)) {
        if (path != QStringLiteral("./") && !path.startsWith(QStringLiteral("./usr/")))
            stray << path;
        if (path.startsWith(QStringLiteral("./usr/local")) ||
            path.contains(QStringLiteral("test_")))
            stray << path;
        // Entries under ./usr/bin/ that end in a slash are folders. mid(10) drops the ten
        // characters of ./usr/bin/, leaving the program name, and the sorted names must be exactly
        // the four programs.
        if (path.startsWith(QStringLiteral("./usr/bin/")) && !path.endsWith(QLatin1Char('/')))
            programs << path.mid(10);
    }
    QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1Char('\n'))));
    programs.sort();
    QCOMPARE(programs, (QStringList{QStringLiteral("busim"), QStringLiteral("dovra"),
                                    QStringLiteral("dovra-campus"), QStringLiteral("tagrel")}));
}

// The module is a Qt plugin of this Qt, and every library it needs is there.
void TestDebPackage::captureModuleLoads()
{
    // The IID is read from the plugin's metadata without loading it. load() then fails, with
    // errorString saying why, when a library the module needs cannot be resolved.
    QPluginLoader loader(m_root.filePath(QStringLiteral("usr/lib/dovra/libdovra-capture.so")));
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(),
             QStringLiteral("org.classroom-av.console.CaptureModule/1.0"));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    QVERIFY(loader.instance());
}

void TestDebPackage::lineModuleLoads()
{
    QString error;
    // loadModule is given only the extracted usr/lib/dovra folder. It must yield a factory that
    // tests true; otherwise error holds the message shown.
    const auto create =
        busframe::LinePort::loadModule({m_root.filePath(QStringLiteral("usr/lib/dovra"))}, &error);
    QVERIFY2(create, qPrintable(error));
    // The factory's port is owned here. It must start closed and fail to open a device path that
    // does not exist.
    const std::unique_ptr<busframe::SerialPort> port(create());
    QVERIFY(!port->isOpen());
    QVERIFY(!port->open(m_root.filePath(QStringLiteral("no-such-device")), 9600).ok);
}

void TestDebPackage::programsRunFromTheExtractedTree_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("outStart");
    const QString version = platform::programVersion();
    // --version output must be the whole first line: name, space, version and newline. --help
    // output need only start with its usage line.
    QTest::newRow("dovra --version")
        << QStringLiteral("dovra") << QStringList{QStringLiteral("--version")}
        << QStringLiteral("dovra ") + version + QLatin1Char('\n');
    QTest::newRow("tagrel --version")
        << QStringLiteral("tagrel") << QStringList{QStringLiteral("--version")}
        << QStringLiteral("tagrel ") + version + QLatin1Char('\n');
    QTest::newRow("dovra --help") << QStringLiteral("dovra")
                                  << QStringList{QStringLiteral("--help")}
                                  << QStringLiteral("Usage: dovra [options]");
    QTest::newRow("dovra-campus --version")
        << QStringLiteral("dovra-campus") << QStringList{QStringLiteral("--version")}
        << QStringLiteral("dovra-campus ") + version + QLatin1Char('\n');
    QTest::newRow("busim --help") << QStringLiteral("busim")
                                  << QStringList{QStringLiteral("--help")}
                                  << QStringLiteral("Usage: ");
}

void TestDebPackage::programsRunFromTheExtractedTree()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, outStart);
    // Programs run straight from the extracted tree, not from an installed copy, and must exit
    // normally with code 0.
    const Run r = run(m_root.filePath(QStringLiteral("usr/bin/") + program), args);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith(outStart), qPrintable(r.out));
}

void TestDebPackage::installedConsoleSeedsTheUsersFolder()
{
    // With a fresh temporary folder as XDG_DATA_HOME, --show-folder must print <folder>/dovra/ and
    // seed that folder.
    QTemporaryDir home;
    const Run r = run(m_root.filePath(QStringLiteral("usr/bin/dovra")),
                      {QStringLiteral("--show-folder")}, home.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QDir user(home.filePath(QStringLiteral("dovra")));
    QCOMPARE(r.out, user.path() + QStringLiteral("/\n"));

    const QString share = m_root.filePath(QStringLiteral("usr/share/dovra/"));
    // Each seed must be a real file, not a link, with the bytes shipped under usr/share/dovra.
    // Help instead is a symbolic link to the shipped folder; share ends in a slash, so share +
    // Help is that folder's path.
    for (const char* rel : {"Info.ini", "ports.ini", "Data/Sysdata.db"}) {
        const QFileInfo copy(user.filePath(QLatin1String(rel)));
        QVERIFY2(copy.isFile() && !copy.isSymLink(), rel);
        QCOMPARE(readFile(copy.filePath()), readFile(share + QLatin1String(rel)));
    }
    QCOMPARE(QFileInfo(user.filePath(QStringLiteral("Help"))).symLinkTarget(), share + "Help");
    QVERIFY(QFileInfo(user.filePath(QStringLiteral("Help/help.html"))).isFile());

    // The seeded database holds the shipped buttons.
    {
        // The inner block ends db and query before removeDatabase, which Qt expects once no object
        // still uses the connection. The seed must hold at least one CmdData row.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(user.filePath(QStringLiteral("Data/Sysdata.db")));
        QVERIFY(db.open());
        QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM CmdData"), db);
        QVERIFY(query.next());
        QVERIFY(query.value(0).toInt() > 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
}

void TestDebPackage::installedCardToolGetsItsOwnFolder()
{
    // The card tool, given a fresh data home of its own, must use a tagrel folder and copy its own
    // ports.ini there, not the console's.
    QTemporaryDir home;
    const Run r = run(m_root.filePath(QStringLiteral("usr/bin/tagrel")),
                      {QStringLiteral("--show-folder")}, home.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out, home.filePath(QStringLiteral("tagrel")) + QStringLiteral("/\n"));
    QCOMPARE(readFile(home.filePath(QStringLiteral("tagrel/ports.ini"))),
             readFile(m_root.filePath(QStringLiteral("usr/share/tagrel/ports.ini"))));
}

QTEST_GUILESS_MAIN(TestDebPackage)
#include "tst_debpackage.moc"
