// What the package gives the desktop, checked in the source tree with the
// tools Debian checks them with: the menu entries (desktop-file-validate), the
// AppStream metainfo (appstreamcli, offline) and the manual pages (groff), and
// that each manual page names every option its program's --help offers.
#include "platform/widgets/startup.h"
#include "sim/options.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QtTest>

namespace
{

// exitCode stays -1 unless the process ran to a normal exit, so every check for exit code 0 also
// fails on a timeout, a crash or a tool that could not be started.
struct Run {
    int exitCode = -1;
    QString output; // standard output and error together
};

// Runs a validator and gathers everything it prints into one string, which becomes the failure
// message of the calling check; it waits at most 60 seconds, and a run that does not finish is
// killed and reported by Qt's error text instead of its output.
Run run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The C locale fixes the language and encoding of the tools' messages, so output comparisons
    // such as "is empty" do not depend on the user's settings.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run result;
    // A tool that is not installed never starts, so waitForFinished returns false at once and
    // errorString says why, rather than a bare exit code.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        result.output = program + QStringLiteral(" did not run: ") + process.errorString();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// Resolves a path under SOURCE_DIR/packaging, e.g. "man/dovra.1" becomes
// "<SOURCE_DIR>/packaging/man/dovra.1"; an unset SOURCE_DIR leaves the path relative to the
// current directory.
QString packagingFile(const QString& rel)
{
    return QDir(qEnvironmentVariable("SOURCE_DIR")).filePath(QStringLiteral("packaging/") + rel);
}

// An unreadable file yields an empty string, which makes the contains and startsWith checks below
// fail instead of throwing.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The long names of every option a help text lists ("  -h, --help  Shows ...").
QStringList longOptions(const QString& help)
{
    QStringList names;
    // The option column is an indented line's text from its first '-' up to two spaces or the
    // line's end: "  -h, --help  Shows help" gives "-h, --help", so a "--name" mentioned in a
    // description is not counted and unindented lines such as "Usage: ..." are skipped.
    static const QRegularExpression optionColumn(QStringLiteral("^\\s+(-.*?)(?:\\s{2,}|$)"));
    static const QRegularExpression longName(QStringLiteral("--([\\w-]+)"));
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch column = optionColumn.match(line);
        if (!column.hasMatch())
            continue;
        // Each long name in the column is collected without its dashes: "--portable <folder>"
        // gives "portable", "-h, --help" gives "help".
        for (auto it = longName.globalMatch(column.captured(1)); it.hasNext();)
            names << it.next().captured(1);
    }
    return names;
}

// Gets the help text three ways: busim's from sim::parseOptions in this process (empty unless the
// parser answers Help), dovra-campus's by running the built executable with output and errors
// merged, and every other program's from platform::parseCommandLine.
QString programHelp(const QString& program)
{
    if (program == QLatin1String("busim")) {
        sim::Options options;
        QString text;
        if (sim::parseOptions({program, QStringLiteral("--help")}, &options, &text) !=
            sim::ParseResult::Help)
            return {};
        return text;
    }
    if (program == QLatin1String("dovra-campus"))
        return run(QDir(qEnvironmentVariable("EXE_DIR")).filePath(program),
                   {QStringLiteral("--help")})
            .output;
    QString text;
    QString errors;
    QTextStream out(&text);
    QTextStream err(&errors);
    (void)platform::parseCommandLine({program, QStringLiteral("--help")}, program, {}, out, err,
                                     program == QLatin1String("dovra"));
    return text;
}

} // namespace

class TestDesktopIntegration : public QObject
{
    Q_OBJECT
private slots:
    void menuEntryValidates_data();
    void menuEntryValidates();
    void metainfoValidates_data();
    void metainfoValidates();
    void manualPageFormatsCleanly_data();
    void manualPageFormatsCleanly();
    // Reuses the manual page rows so the same four programs get both checks.
    void manualPageNamesEveryOption_data() { manualPageFormatsCleanly_data(); }
    void manualPageNamesEveryOption();
};

void TestDesktopIntegration::menuEntryValidates_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("dovra") << QStringLiteral("dovra.desktop");
    QTest::newRow("tagrel") << QStringLiteral("tagrel.desktop");
}

void TestDesktopIntegration::menuEntryValidates()
{
    QFETCH(QString, file);
    const Run r = run(QStringLiteral("desktop-file-validate"), {packagingFile(file)});
    // Requiring empty output as well as exit code 0 makes warnings from desktop-file-validate fail
    // the test too.
    QVERIFY2(r.exitCode == 0 && r.output.trimmed().isEmpty(), qPrintable(r.output));
}

void TestDesktopIntegration::metainfoValidates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("desktopFile");
    QTest::newRow("dovra") << QStringLiteral("metainfo/org.example.classroomav.dovra.metainfo.xml")
                           << QStringLiteral("dovra.desktop");
    QTest::newRow("tagrel") << QStringLiteral(
                                   "metainfo/org.example.classroomav.tagrel.metainfo.xml")
                            << QStringLiteral("tagrel.desktop");
}

void TestDesktopIntegration::metainfoValidates()
{
    QFETCH(QString, file);
    QFETCH(QString, desktopFile);
    // --no-net keeps appstreamcli from fetching anything, so the check works offline; only the
    // exit code decides, and messages that do not make it fail are let through.
    const Run r =
        run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                             QStringLiteral("--no-color"), packagingFile(file)});
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    // The software centre starts the program through its menu entry.
    QVERIFY2(readText(packagingFile(file))
                 .contains(QStringLiteral("<launchable type=\"desktop-id\">") + desktopFile +
                           QStringLiteral("</launchable>")),
             qPrintable(file));
    QVERIFY(QFile::exists(packagingFile(desktopFile)));
}

void TestDesktopIntegration::manualPageFormatsCleanly_data()
{
    QTest::addColumn<QString>("program");
    // Each name needs a page at packaging/man/<name>.1.
    for (const char* name : {"dovra", "tagrel", "busim", "dovra-campus"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDesktopIntegration::manualPageFormatsCleanly()
{
    QFETCH(QString, program);
    const QString page = packagingFile(QStringLiteral("man/") + program + QStringLiteral(".1"));
    QVERIFY2(QFile::exists(page), qPrintable(page));
    const Run r =
        run(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-ww"),
                                      QStringLiteral("-z"), QStringLiteral("-Tutf8"), page});
    QVERIFY2(r.exitCode == 0 && r.output.trimmed().isEmpty(), qPrintable(r.output));
    // The title line must give the name in capitals and section 1, e.g. ".TH DOVRA-CAMPUS 1 ".
    QVERIFY(readText(page).startsWith(QStringLiteral(".TH ") + program.toUpper() +
                                      QStringLiteral(" 1 ")));
}

void TestDesktopIntegration::manualPageNamesEveryOption()
{
    QFETCH(QString, program);
    const QStringList options = longOptions(programHelp(program));
    // Requiring "help" in the list catches a help text that is empty or not parsed, which would
    // otherwise leave nothing to check and pass.
    QVERIFY2(options.contains(QStringLiteral("help")), qPrintable(programHelp(program)));
    const QString page =
        readText(packagingFile(QStringLiteral("man/") + program + QStringLiteral(".1")));
    QVERIFY(!page.isEmpty());
    QStringList missing;
    for (const QString& name : options) {
        // In troff a hyphen of an option is written \-.
        const QString roff =
            QString(QStringLiteral("--") + name).replace(QLatin1Char('-'), QStringLiteral("\\-"));
        // "--show-folder" is looked for as "\-\-show\-folder", so a page that writes plain hyphens
        // counts the option as missing.
        if (!page.contains(roff))
            missing << name;
    }
    // All missing names are reported together rather than stopping at the first.
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the manual page: ") +
                                           missing.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
