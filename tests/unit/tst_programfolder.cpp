// Where the programs keep their files: a portable folder or the user's data
// folder of an installed program, seeded from the installed data.
#include "platform/programfolder.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using platform::FolderMode;
// addColumn<FolderMode> and QFETCH both need FolderMode to be a registered metatype, so it can
// serve as a test data column.
Q_DECLARE_METATYPE(platform::FolderMode)

namespace
{

// Creates any missing parent folders first, so one call can write a nested seed such as
// Data/Sysdata.db. If the file can't be opened, a failure naming the path is recorded in the
// current test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Returns the marker "<missing>" when the file can't be opened, so comparing an absent file with
// expected content fails visibly instead of matching an empty read.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// An installed tree under a temporary root: <root>/usr/bin (the executables),
// <root>/usr/share/dovra (the data), <root>/home (the user's data home).
struct InstalledTree {
    QTemporaryDir root;
    // These members are initialised in declaration order, so root must stay declared first; every
    // path below is built from root's location.
    QString bin = root.filePath(QStringLiteral("usr/bin"));
    QString share = root.filePath(QStringLiteral("usr/share/dovra"));
    QString home = root.filePath(QStringLiteral("home"));

    // Seeds the installed data with three writable seeds (Info.ini, ports.ini, Data/Sysdata.db)
    // and three read-only entries (Help, SetUpModel.ini, 232Code). bin is created empty, so
    // nothing beside the executable marks the folder as portable.
    InstalledTree()
    {
        QDir().mkpath(bin);
        writeFile(share + QStringLiteral("/Info.ini"), "[Option]\r\nCOM=0\r\n");
        writeFile(share + QStringLiteral("/ports.ini"), "[Ports]\r\n");
        writeFile(share + QStringLiteral("/Data/Sysdata.db"), "database seed");
        writeFile(share + QStringLiteral("/Help/help.html"), "<html>help</html>");
        writeFile(share + QStringLiteral("/SetUpModel.ini"), "[Models]\r\n");
        writeFile(share + QStringLiteral("/232Code/Brand/Model.ini"), "[Code]\r\n");
    }

    // The inputs are, in order, executable folder, installed data, portable folder and data home.
    // With no portable folder and an empty bin, the choice is the installed mode in home/dovra/.
    [[nodiscard]] platform::ProgramFolder installedFolder() const
    {
        return platform::chooseProgramFolder(platform::consoleFiles(),
                                             {bin, share, QString(), home});
    }

    // Gives the path of an entry inside the user folder of the installed console,
    // home/dovra/<rel>. An empty rel gives the folder itself, as used to create it beforehand.
    [[nodiscard]] QString userFile(const QString& rel) const
    {
        return home + QStringLiteral("/dovra/") + rel;
    }
};

} // namespace

// chooseProgramFolder only decides the folder and its mode. prepareProgramFolder then creates the
// user folder, copies writable seeds that are not there yet and links read-only entries. Most
// tests build an InstalledTree, choose, then prepare once or twice and inspect the report and the
// files.
class TestProgramFolder : public QObject
{
    Q_OBJECT
private slots:
    void choosesFolder_data();
    void choosesFolder();

    void firstStartCopiesSeedsAndLinksReadOnlyData();
    void laterStartsKeepTheUsersFiles();
    void missingSeedIsCopiedAgainAlone();
    void usersOwnReadOnlyEntriesAreKept();
    void brokenLinkIsRenewed();
    void seedCopiesAreWritableWhateverTheInstalledMode();
    void folderThatCannotBeCreatedIsReported();
    void seedCopyIntoAFullDiskIsReported();
    void portableFolderIsNeverWritten();
    void missingPortableFolderIsReported();
    void buttonDatabaseSeedFollowsTheLanguage_data();
    void buttonDatabaseSeedFollowsTheLanguage();
};

void TestProgramFolder::choosesFolder_data()
{
    // Paths are relative to a temporary root: prefix/bin holds the executable,
    // prefix/share/<program> the installed data, home is the user's data home.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("besideExe"); // files in prefix/bin
    QTest::addColumn<bool>("installedData");    // prefix/share/<program> exists
    QTest::addColumn<QString>("portable");      // --portable, relative to the root
    QTest::addColumn<FolderMode>("mode");
    QTest::addColumn<QString>("dir");

    const QString dovra = QStringLiteral("dovra");
    const QString tagrel = QStringLiteral("tagrel");
    const QString bin = QStringLiteral("prefix/bin/");
    // With nothing beside the executable and the installed data present, the console uses its
    // folder under the data home.
    QTest::newRow("installed: bare bin, data installed")
        << dovra << QStringList{} << true << QString() << FolderMode::Installed
        << QStringLiteral("home/dovra/");
    QTest::newRow("portable: Info.ini beside the executable")
        << dovra << QStringList{QStringLiteral("Info.ini")} << true << QString()
        << FolderMode::Portable << bin;
    QTest::newRow("portable: database beside the executable")
        << dovra << QStringList{QStringLiteral("Data/Sysdata.db")} << true << QString()
        << FolderMode::Portable << bin;
    QTest::newRow("portable: ports.ini beside the executable")
        << dovra << QStringList{QStringLiteral("ports.ini")} << true << QString()
        << FolderMode::Portable << bin;
    // When there is no installed data to seed from, the executable's folder is used as a portable
    // folder even though it holds none of the program's files.
    QTest::newRow("portable: neither files nor installed data")
        << dovra << QStringList{} << false << QString() << FolderMode::Portable << bin;
    // The dir column ends with a slash whether or not the --portable value has one, as the next
    // row shows with "stick/".
    QTest::newRow("--portable wins over an installed layout")
        << dovra << QStringList{} << true << QStringLiteral("stick") << FolderMode::Portable
        << QStringLiteral("stick/");
    QTest::newRow("--portable wins over files beside the executable")
        << dovra << QStringList{QStringLiteral("Info.ini")} << false << QStringLiteral("stick/")
        << FolderMode::Portable << QStringLiteral("stick/");
    QTest::newRow("card tool: its info.ini beside it")
        << tagrel << QStringList{QStringLiteral("info.ini")} << true << QString()
        << FolderMode::Portable << bin;
    // The build folder holds the console's files; they do not make the card
    // tool's folder a portable one (names are case-sensitive).
    QTest::newRow("card tool: only the console's files beside it")
        << tagrel << QStringList{QStringLiteral("Info.ini"), QStringLiteral("Data/Sysdata.db")}
        << true << QString() << FolderMode::Installed << QStringLiteral("home/tagrel/");
    // The console's own file is Info.ini. A lowercase info.ini belongs to the card tool, so it
    // does not make the console portable.
    QTest::newRow("console: only the card tool's info.ini beside it")
        << dovra << QStringList{QStringLiteral("info.ini")} << true << QString()
        << FolderMode::Installed << QStringLiteral("home/dovra/");
}

void TestProgramFolder::choosesFolder()
{
    QFETCH(QString, program);
    QFETCH(QStringList, besideExe);
    QFETCH(bool, installedData);
    QFETCH(QString, portable);
    QFETCH(FolderMode, mode);
    QFETCH(QString, dir);

    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("prefix/bin"));
    const QString share = root.filePath(QStringLiteral("prefix/share/") + program);
    QVERIFY(QDir().mkpath(bin));
    // Each listed file gets a one-byte body. Only its presence matters to the choice.
    for (const QString& rel : besideExe)
        writeFile(bin + QLatin1Char('/') + rel, "x");
    // The installed data is represented by a single ports.ini in prefix/share/<program>.
    if (installedData)
        writeFile(share + QStringLiteral("/ports.ini"), "[Ports]\r\n");

    // The program name selects which file set decides portability: the console's or the card
    // tool's.
    const platform::ProgramFiles files =
        program == QStringLiteral("dovra") ? platform::consoleFiles() : platform::cardToolFiles();
    platform::FolderInputs in;
    in.exeDir = bin + QLatin1Char('/');
    in.shareDir = share;
    // An empty column stays a null QString, meaning no --portable folder was given.
    in.portableDir = portable.isEmpty() ? QString() : root.filePath(portable);
    in.dataHome = root.filePath(QStringLiteral("home"));
    const platform::ProgramFolder folder = platform::chooseProgramFolder(files, in);

    QCOMPARE(folder.mode, mode);
    // The chosen dir is compared as root + '/' + the relative dir, so it must carry a trailing
    // slash in every mode.
    QCOMPARE(folder.dir, root.path() + QLatin1Char('/') + dir);
    // shareDir is set exactly when the mode is installed, because a portable folder has no
    // installed data to seed from.
    QCOMPARE(folder.shareDir.isEmpty(), mode == FolderMode::Portable);
    // Choosing must have no side effects: the data home is not even created.
    QVERIFY2(!QFileInfo::exists(root.filePath(QStringLiteral("home"))), "choosing writes nothing");
}

void TestProgramFolder::firstStartCopiesSeedsAndLinksReadOnlyData()
{
    InstalledTree tree;
    const platform::ProgramFolder folder = tree.installedFolder();
    QCOMPARE(folder.mode, FolderMode::Installed);
    // shareDir carries a trailing slash even though it was given without one.
    QCOMPARE(folder.shareDir, tree.share + QLatin1Char('/'));

    const platform::FolderPreparation done =
        platform::prepareProgramFolder(platform::consoleFiles(), folder);
    QVERIFY2(done.ok, qPrintable(done.error));
    // Both lists are compared in order. Seeds come out as Info.ini, ports.ini, Data/Sysdata.db,
    // and links as 232Code, Help, SetUpModel.ini.
    QCOMPARE(done.copied, (QStringList{QStringLiteral("Info.ini"), QStringLiteral("ports.ini"),
                                       QStringLiteral("Data/Sysdata.db")}));
    QCOMPARE(done.linked, (QStringList{QStringLiteral("232Code"), QStringLiteral("Help"),
                                       QStringLiteral("SetUpModel.ini")}));

    // Writable files are real copies the program can change.
    for (const QString& rel : done.copied) {
        const QFileInfo copy(tree.userFile(rel));
        QVERIFY2(copy.isFile() && !copy.isSymLink(), qPrintable(rel));
        QCOMPARE(readFile(copy.filePath()), readFile(tree.share + QLatin1Char('/') + rel));
    }
    // Data is a real folder rather than a link, so the database the program writes into it never
    // lands in the installed data.
    QVERIFY(QFileInfo(tree.userFile(QStringLiteral("Data"))).isDir());
    QVERIFY(!QFileInfo(tree.userFile(QStringLiteral("Data"))).isSymLink());
    // Read-only data is read from the installed folder through links.
    for (const QString& rel : done.linked) {
        const QFileInfo link(tree.userFile(rel));
        QVERIFY2(link.isSymLink(), qPrintable(rel));
        // Each link targets the absolute path of the matching installed entry.
        QCOMPARE(link.symLinkTarget(), tree.share + QLatin1Char('/') + rel);
    }
    // Reading through a link reaches the installed contents, including files in subfolders.
    QCOMPARE(readFile(tree.userFile(QStringLiteral("Help/help.html"))),
             QByteArray("<html>help</html>"));
    QCOMPARE(readFile(tree.userFile(QStringLiteral("232Code/Brand/Model.ini"))),
             QByteArray("[Code]\r\n"));
}

// A second preparation copies and links nothing once every entry exists. The user's edited copies
// win over a newer installed seed.
void TestProgramFolder::laterStartsKeepTheUsersFiles()
{
    InstalledTree tree;
    const platform::ProgramFolder folder = tree.installedFolder();
    QVERIFY(platform::prepareProgramFolder(platform::consoleFiles(), folder).ok);
    writeFile(tree.userFile(QStringLiteral("Info.ini")), "[Option]\r\nCOM=3\r\n");
    writeFile(tree.userFile(QStringLiteral("Data/Sysdata.db")), "edited buttons");
    // A newer package brings other seeds; the user's files stay as they are.
    writeFile(tree.share + QStringLiteral("/Info.ini"), "[Option]\r\nCOM=9\r\n");

    const platform::FolderPreparation again =
        platform::prepareProgramFolder(platform::consoleFiles(), folder);
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(again.copied, QStringList{});
    QCOMPARE(again.linked, QStringList{});
    QCOMPARE(readFile(tree.userFile(QStringLiteral("Info.ini"))),
             QByteArray("[Option]\r\nCOM=3\r\n"));
    QCOMPARE(readFile(tree.userFile(QStringLiteral("Data/Sysdata.db"))),
             QByteArray("edited buttons"));
    // The installed database keeps its seed text, showing the user's copy was a separate file and
    // not a link to it.
    QCOMPARE(readFile(tree.share + QStringLiteral("/Data/Sysdata.db")),
             QByteArray("database seed"));
}

// Deleting one copied seed makes the next preparation copy that file alone, leaving the user's
// other edited files untouched.
void TestProgramFolder::missingSeedIsCopiedAgainAlone()
{
    InstalledTree tree;
    const platform::ProgramFolder folder = tree.installedFolder();
    QVERIFY(platform::prepareProgramFolder(platform::consoleFiles(), folder).ok);
    writeFile(tree.userFile(QStringLiteral("Info.ini")), "mine");
    QVERIFY(QFile::remove(tree.userFile(QStringLiteral("Data/Sysdata.db"))));

    const platform::FolderPreparation again =
        platform::prepareProgramFolder(platform::consoleFiles(), folder);
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(again.copied, QStringList{QStringLiteral("Data/Sysdata.db")});
    QCOMPARE(readFile(tree.userFile(QStringLiteral("Data/Sysdata.db"))),
             QByteArray("database seed"));
    QCOMPARE(readFile(tree.userFile(QStringLiteral("Info.ini"))), QByteArray("mine"));
}

// An entry the user already has, whether a folder or a file, is never replaced by a link. Here
// only Help is left to link.
void TestProgramFolder::usersOwnReadOnlyEntriesAreKept()
{
    InstalledTree tree;
    // The installer keeps a code library and templates of their own.
    writeFile(tree.userFile(QStringLiteral("232Code/Own/Projector.ini")), "own codes");
    writeFile(tree.userFile(QStringLiteral("SetUpModel.ini")), "own templates");

    const platform::FolderPreparation done =
        platform::prepareProgramFolder(platform::consoleFiles(), tree.installedFolder());
    QVERIFY2(done.ok, qPrintable(done.error));
    QCOMPARE(done.linked, QStringList{QStringLiteral("Help")});
    QVERIFY(!QFileInfo(tree.userFile(QStringLiteral("232Code"))).isSymLink());
    // The user's own 232Code folder is not merged with the installed one: the installed Brand
    // subfolder does not appear in it.
    QVERIFY(!QFileInfo::exists(tree.userFile(QStringLiteral("232Code/Brand"))));
    QCOMPARE(readFile(tree.userFile(QStringLiteral("SetUpModel.ini"))),
             QByteArray("own templates"));
}

// A link whose target no longer exists counts as absent and is replaced by a link to the current
// installed data.
void TestProgramFolder::brokenLinkIsRenewed()
{
    InstalledTree tree;
    // The user folder must exist before a link can be placed in it.
    QVERIFY(QDir().mkpath(tree.userFile(QString())));
    // Left by an installation under another prefix that is gone.
    QVERIFY(QFile::link(tree.root.filePath(QStringLiteral("old/share/dovra/Help")),
                        tree.userFile(QStringLiteral("Help"))));

    const platform::FolderPreparation done =
        platform::prepareProgramFolder(platform::consoleFiles(), tree.installedFolder());
    QVERIFY2(done.ok, qPrintable(done.error));
    QVERIFY(done.linked.contains(QStringLiteral("Help")));
    QCOMPARE(QFileInfo(tree.userFile(QStringLiteral("Help"))).symLinkTarget(),
             tree.share + QStringLiteral("/Help"));
    QCOMPARE(readFile(tree.userFile(QStringLiteral("Help/help.html"))),
             QByteArray("<html>help</html>"));
}

// The installed Info.ini is made read-only for everyone (r--r--r--), yet the user's copy must
// still be writable by its owner, so the copy does not take over the installed mode.
void TestProgramFolder::seedCopiesAreWritableWhateverTheInstalledMode()
{
    InstalledTree tree;
    QVERIFY(QFile::setPermissions(tree.share + QStringLiteral("/Info.ini"),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QVERIFY(platform::prepareProgramFolder(platform::consoleFiles(), tree.installedFolder()).ok);
    QVERIFY(QFile::permissions(tree.userFile(QStringLiteral("Info.ini"))) & QFile::WriteOwner);
}

// When the user folder can't be made, preparation fails, names the folder it tried to create and
// copies nothing.
void TestProgramFolder::folderThatCannotBeCreatedIsReported()
{
    InstalledTree tree;
    // The data home is a plain file: no folder can be made below it (not even by root).
    writeFile(tree.home, "not a folder");

    const platform::FolderPreparation done =
        platform::prepareProgramFolder(platform::consoleFiles(), tree.installedFolder());
    QVERIFY(!done.ok);
    QVERIFY2(done.error.contains(tree.home + QStringLiteral("/dovra")), qPrintable(done.error));
    QCOMPARE(done.copied, QStringList{});
}

// A disk that fills up while ports.ini is copied: the start says which file,
// the user's earlier files stay, no half file is left, and the next start
// with room copies it.
void TestProgramFolder::seedCopyIntoAFullDiskIsReported()
{
    InstalledTree tree;
    // The seed is enlarged to 60 bytes, so that unlike the 13-byte database seed it exceeds the
    // size limit set below.
    writeFile(tree.share + QStringLiteral("/ports.ini"),
              "[Ports]\r\n; COM1=/dev/ttyUSB0\r\n; COM2=tcp:192.168.1.50:4001\r\n");
    writeFile(tree.userFile(QStringLiteral("Info.ini")), "mine");
    // Declared outside the block so the result survives the limit's scope; the limit is lifted
    // before the checks and the second run.
    platform::FolderPreparation done;
    {
        // Info.ini is the user's and Data/Sysdata.db small enough: ports.ini fails.
        testsupport::FileSizeLimit limit(20);
        QVERIFY(limit.ok());
        done = platform::prepareProgramFolder(platform::consoleFiles(), tree.installedFolder());
    }
    QVERIFY(!done.ok);
    QVERIFY2(done.error.contains(tree.userFile(QStringLiteral("ports.ini"))),
             qPrintable(done.error));
    QCOMPARE(readFile(tree.userFile(QStringLiteral("Info.ini"))), QByteArray("mine"));
    // Only Info.ini is listed among plain files, so no partial ports.ini remains. Data/Sysdata.db
    // is not listed because it sits in the Data subfolder.
    QCOMPARE(QDir(tree.home + QStringLiteral("/dovra")).entryList(QDir::Files),
             QStringList{QStringLiteral("Info.ini")});

    // Without the limit, the retry copies ports.ini in full.
    const platform::FolderPreparation again =
        platform::prepareProgramFolder(platform::consoleFiles(), tree.installedFolder());
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(readFile(tree.userFile(QStringLiteral("ports.ini"))),
             readFile(tree.share + QStringLiteral("/ports.ini")));
}

// The button database of a first start has the captions of the interface's
// language: Info.ini's Language (the user's, or the seeded one), else the
// locale. A database already there is never replaced.
void TestProgramFolder::buttonDatabaseSeedFollowsTheLanguage_data()
{
    QTest::addColumn<QByteArray>("seededInfo"); // the Info.ini seed
    QTest::addColumn<QByteArray>("usersInfo");  // the user's own Info.ini, if any
    QTest::addColumn<QByteArray>("locale");     // LANG (LC_ALL and LC_MESSAGES unset)
    QTest::addColumn<bool>("usersDatabase");    // a database is there already
    QTest::addColumn<QByteArray>("database");
    // zh is the text InstalledTree gives the default database seed, and en is the text of its
    // English twin written by the test.
    const QByteArray zh = "database seed";
    const QByteArray en = "English database seed";
    const QByteArray plain = "[Option]\r\nCOM=0\r\n";
    const QByteArray setEn = "[Option]\r\nCOM=0\r\nLanguage=en\r\n";
    const QByteArray setZh = "[Option]\r\nLanguage=zh\r\n";
    // A Language=en in the seeded Info.ini picks the English twin even under the C locale.
    QTest::newRow("seeded Language=en") << setEn << QByteArray() << QByteArray("C") << false << en;
    QTest::newRow("English locale")
        << plain << QByteArray() << QByteArray("en_GB.UTF-8") << false << en;
    QTest::newRow("Chinese locale")
        << plain << QByteArray() << QByteArray("zh_CN.UTF-8") << false << zh;
    // The C locale names no English language, so the default seed is copied.
    QTest::newRow("C locale") << plain << QByteArray() << QByteArray("C") << false << zh;
    QTest::newRow("user's Info.ini says en") << plain << setEn << QByteArray("C") << false << en;
    // The user's own Info.ini outranks the locale: Language=zh keeps the default seed under an
    // English locale.
    QTest::newRow("user's Info.ini says zh, English locale")
        << plain << setZh << QByteArray("en_US.UTF-8") << false << zh;
    // An existing database is kept as it is, even when English would be chosen.
    QTest::newRow("English, database already there")
        << setEn << QByteArray() << QByteArray("en_US.UTF-8") << true << QByteArray("edited");
}

void TestProgramFolder::buttonDatabaseSeedFollowsTheLanguage()
{
    QFETCH(QByteArray, seededInfo);
    QFETCH(QByteArray, usersInfo);
    QFETCH(QByteArray, locale);
    QFETCH(bool, usersDatabase);
    QFETCH(QByteArray, database);
    InstalledTree tree;
    // Replaces the tree's Info.ini seed with this row's version.
    writeFile(tree.share + QStringLiteral("/Info.ini"), seededInfo);
    // The English twin lies beside the default database seed in the installed Data folder.
    writeFile(tree.share + QStringLiteral("/Data/Sysdata.en.db"), "English database seed");
    // An empty column means the user has no Info.ini of their own.
    if (!usersInfo.isEmpty())
        writeFile(tree.userFile(QStringLiteral("Info.ini")), usersInfo);
    if (usersDatabase)
        writeFile(tree.userFile(QStringLiteral("Data/Sysdata.db")), "edited");

    // LC_ALL and LC_MESSAGES are unset because they take precedence over LANG, so this row's LANG
    // alone decides the locale.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", locale);
    const platform::FolderPreparation done =
        platform::prepareProgramFolder(platform::consoleFiles(), tree.installedFolder());
    // Restored right after the call and before any check can end the row, so a failing row does
    // not leave the locale changed for later rows.
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_MESSAGES", saved[1]);
    qputenv("LANG", saved[2]);

    QVERIFY2(done.ok, qPrintable(done.error));
    QCOMPARE(readFile(tree.userFile(QStringLiteral("Data/Sysdata.db"))), database);
    // The database appears in the copied list exactly when the user had none.
    QCOMPARE(done.copied.contains(QStringLiteral("Data/Sysdata.db")), !usersDatabase);
    // The twin is a seed, never a file of the user's.
    QVERIFY(!QFileInfo::exists(tree.userFile(QStringLiteral("Data/Sysdata.en.db"))));
    // Data stays a real folder in every row, never a link to the installed one.
    QVERIFY(!done.linked.contains(QStringLiteral("Data")));
}

// A folder chosen as portable is used as it is: preparation succeeds and adds nothing to it.
void TestProgramFolder::portableFolderIsNeverWritten()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Info.ini")), "[Option]\r\n");
    const platform::ProgramFolder folder =
        platform::chooseProgramFolder(platform::consoleFiles(), {dir.path(), {}, {}, {}});
    QCOMPARE(folder.mode, FolderMode::Portable);

    const platform::FolderPreparation done =
        platform::prepareProgramFolder(platform::consoleFiles(), folder);
    QVERIFY2(done.ok, qPrintable(done.error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Info.ini")});
}

// A --portable folder that does not exist makes preparation fail with its path, and it is not
// created.
void TestProgramFolder::missingPortableFolderIsReported()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no-such-folder"));
    const platform::ProgramFolder folder =
        platform::chooseProgramFolder(platform::cardToolFiles(), {dir.path(), {}, missing, {}});

    const platform::FolderPreparation done =
        platform::prepareProgramFolder(platform::cardToolFiles(), folder);
    QVERIFY(!done.ok);
    QVERIFY2(done.error.contains(missing), qPrintable(done.error));
    QVERIFY(!QFileInfo::exists(missing));
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
