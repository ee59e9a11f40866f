// A first start that cannot copy the program's files into the user's folder
// (a full disk, a data home that is no folder): a windowed start names the
// folder and the reason in a message box, a run without windows on standard
// error; both end with exit code 1 and start nothing.
#include "platform/widgets/startup.h"
#include "support/filesizelimit.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace
{

// Two ways to make the copy fail: a file where the data home folder should be, or a file size cap
// below the seeds' size.
enum class Trouble { HomeIsAFile, FullDisk };

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first because the seeds lie several levels down in the temporary
    // tree.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// <root>/usr/bin, the program's data in <root>/usr/share/<program> with seeds
// larger than a full disk takes, and the user's data home <root>/home.
struct InstalledTree {
    // Members start in declaration order, so root exists before bin and home are built from it.
    QTemporaryDir root;
    QString bin = root.filePath(QStringLiteral("usr/bin"));
    QString home = root.filePath(QStringLiteral("home"));

    // Each writable seed is 4096 bytes, larger than the 1024-byte cap used for the full-disk case.
    explicit InstalledTree(const platform::ProgramFiles& files)
    {
        QDir().mkpath(bin);
        for (const QString& rel : files.writable)
            writeFile(share(files) + rel, QByteArray(4096, ';'));
    }
    [[nodiscard]] QString share(const platform::ProgramFiles& files) const
    {
        // Ends with a slash, so a relative seed path can be appended directly.
        return root.filePath(QStringLiteral("usr/share/")) + files.program + QLatin1Char('/');
    }
};

platform::ProgramFiles filesOf(const QString& program)
{
    // "dovra" gets the console's files; any other name gets the card tool's.
    return program == QLatin1String("dovra") ? platform::consoleFiles() : platform::cardToolFiles();
}

} // namespace

Q_DECLARE_METATYPE(Trouble)

class TestFirstStart : public QObject
{
    Q_OBJECT
private slots:
    void folderThatCannotBePrepared_data();
    void folderThatCannotBePrepared();
    void aGoodStartShowsNothing();
};

void TestFirstStart::folderThatCannotBePrepared_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<bool>("windowed");
    // Each trouble is crossed with five starts, two windowed and three without windows, which
    // gives ten rows.
    const QList<std::tuple<const char*, Trouble>> troubles = {
        {"data home is a file", Trouble::HomeIsAFile}, {"full disk", Trouble::FullDisk}};
    for (const auto& [name, trouble] : troubles) {
        QTest::addRow("dovra, %s", name) << "dovra" << QStringList{} << trouble << true;
        QTest::addRow("tagrel, %s", name) << "tagrel" << QStringList{} << trouble << true;
        QTest::addRow("dovra --import-mdb, %s", name)
            << "dovra" << QStringList{"--import-mdb", "/tmp/old.mdb"} << trouble << false;
        QTest::addRow("dovra --backup-rooms, %s", name)
            << "dovra" << QStringList{"--backup-rooms", "/tmp/backups"} << trouble << false;
        QTest::addRow("tagrel --show-folder, %s", name)
            << "tagrel" << QStringList{"--show-folder"} << trouble << false;
    }
}

void TestFirstStart::folderThatCannotBePrepared()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(Trouble, trouble);
    QFETCH(bool, windowed);
    const platform::ProgramFiles files = filesOf(program);
    InstalledTree tree(files);
    // A plain file at the home path means the program's folder cannot be made under it.
    if (trouble == Trouble::HomeIsAFile)
        writeFile(tree.home, "not a folder");
    // Built with a trailing slash for the message box; the standard error check at 1006 drops it
    // with chopped(1).
    const QString folder = tree.home + QLatin1Char('/') + program + QLatin1Char('/');

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    platform::StartDecision start;
    {
        // The cap lives only in this block, so it is lifted before the dialogs and checks that
        // follow.
        std::unique_ptr<testsupport::FileSizeLimit> limit;
        if (trouble == Trouble::FullDisk) {
            limit = std::make_unique<testsupport::FileSizeLimit>(1024);
            QVERIFY(limit->ok());
        }
        // The paths are bin, share, an empty string, then home. out and err capture what the start
        // decision writes.
        start = platform::decideStart(QStringList{program} + args, files, QStringLiteral("test"),
                                      {tree.bin, tree.share(files), QString(), tree.home},
                                      outStream, errStream);
    }
    testsupport::ScriptedDialogs dialogs;
    // Shows any failure through the scripted dialogs, which record boxes instead of opening them,
    // and returns the exit code.
    const int exitCode = platform::endUnrunStart(start, dialogs);

    QVERIFY(!start.run);
    QCOMPARE(exitCode, 1);
    QVERIFY(out.isEmpty());
    QVERIFY(!start.failureReason.isEmpty());
    // Standard error names the folder (or the file in it) and the reason, always.
    QVERIFY2(err.startsWith(program + QStringLiteral(": ")), qPrintable(err));
    QVERIFY2(err.contains(folder.chopped(1)) && err.contains(start.failureReason), qPrintable(err));
    // A start without windows must show no box; its report is only on standard error, checked
    // above.
    if (!windowed) {
        QVERIFY(dialogs.shown.isEmpty());
        return;
    }
    QCOMPARE(dialogs.shown.size(), 1);
    const auto& box = dialogs.shown.constFirst();
    QCOMPARE(box.kind, QStringLiteral("message"));
    QCOMPARE(box.icon, platform::MessageIcon::Critical);
    QVERIFY2(box.text.contains(folder), qPrintable(box.text));
    QVERIFY2(box.text.contains(start.failureReason), qPrintable(box.text));
    // The box text must be exactly what folderFailureText makes from the same decision.
    QCOMPARE(box.text, platform::folderFailureText(start));
}

// The seeds copied, the program runs: nothing is shown.
void TestFirstStart::aGoodStartShowsNothing()
{
    const platform::ProgramFiles files = platform::consoleFiles();
    InstalledTree tree(files);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const platform::StartDecision start = platform::decideStart(
        {QStringLiteral("dovra")}, files, QStringLiteral("test"),
        {tree.bin, tree.share(files), QString(), tree.home}, outStream, errStream);
    QVERIFY2(start.run, qPrintable(err));
    // The run folder is the data home plus the program's name and a slash, and Info.ini must be
    // copied into it.
    QCOMPARE(start.exeDir, tree.home + QStringLiteral("/dovra/"));
    QVERIFY(QFile::exists(start.exeDir + QStringLiteral("Info.ini")));
    QVERIFY(start.failedFolder.isEmpty());
    QVERIFY(err.isEmpty());
}

QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
