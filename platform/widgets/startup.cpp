/*
 * Decides at start whether the program runs, and with which folder and options. prepareStart makes
 * a console QCoreApplication if none exists, gathers the executable, share and data folders, and
 * calls decideStart. decideStart parses the command line, chooses and prepares the program folder,
 * and returns a StartDecision holding either what to run with or an exit code. Help, version,
 * --show-folder and usage errors print to the given streams. A folder failure is written to
 * stderr, and endUnrunStart then shows it as a dialog when the start would have been windowed. The
 * build must define CLASSROOM_AV_VERSION and SHARE_FROM_BIN.
 */
#include "platform/widgets/startup.h"

#include "platform/clock.h"
#include "platform/widgets/dialogs.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

#ifndef CLASSROOM_AV_VERSION
#error "the build defines CLASSROOM_AV_VERSION"
#endif
#ifndef SHARE_FROM_BIN
#error "the build defines SHARE_FROM_BIN (the data folder relative to the programs' folder)"
#endif

namespace platform
{

namespace
{

// Options QGuiApplication and QApplication take from the command line
// themselves; they are accepted here so that "-platform offscreen" or
// "-style fusion" still reach Qt.
const char* const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",       "display",
    "geometry", "qwindowgeometry",    "qwindowicon",   "qwindowtitle", "session",
    "style",    "stylesheet",         "name",          "title",        "visual"};
// Qt's options that take no value.
const char* const kQtFlags[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// Registering them keeps parse() from refusing them as unknown options. They are hidden from help,
// and their values are never read here.
void addQtOptions(QCommandLineParser& parser)
{
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), {}, QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// %1 is the program name in both places. The text is appended to the summary in the help's
// description.
QString folderHelp(const QString& program)
{
    return QStringLiteral(
               "\n\nFiles: the program keeps its settings and database in one folder. When the\n"
               "folder of the executable holds them (a portable copy), that folder is used;\n"
               "an installed program uses $XDG_DATA_HOME/%1 (~/.local/share/%1), filled\n"
               "from the installed data on first start. --portable names the folder.")
        .arg(program);
}

// The result always ends in '/'; for example "/opt/p/bin" becomes "/opt/p/bin/".
QString executableDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

QString programVersion()
{
    // The version is fixed when the program is built.
    return QStringLiteral(CLASSROOM_AV_VERSION);
}

// A refusal sets run false and exit code 2. Help and version set run false and print to out.
// Otherwise the parsed values are returned for decideStart.
CommandLine parseCommandLine(const QStringList& arguments, const QString& program,
                             const QString& summary, QTextStream& out, QTextStream& err,
                             bool offersMdbImport)
{
    QCommandLineParser parser;
    // Reads "-portable dir" and Qt's single-dash "-platform x" as long options, and "-h" as the
    // option named h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(summary + folderHelp(program));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption portable(
        QStringLiteral("portable"),
        QStringLiteral("Runs from <folder>: reads and writes every file of the program there."),
        QStringLiteral("folder"));
    const QCommandLineOption showFolder(
        QStringLiteral("show-folder"),
        QStringLiteral("Prepares the folder of the program's files, prints it and exits."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(portable);
    parser.addOption(showFolder);
    // These options are always built, but registered only when offersMdbImport is set; for other
    // programs parsing refuses them as unknown, and the checks below are skipped.
    const QCommandLineOption importMdb(
        QStringLiteral("import-mdb"),
        QStringLiteral("Imports the button commands of an old installation's Sysdata.mdb into "
                       "Data/Sysdata.db (needs mdb-export from mdbtools), shows what will change, "
                       "asks, and exits. Merges unless --replace."),
        QStringLiteral("file"));
    const QCommandLineOption importReplace(
        QStringLiteral("replace"),
        QStringLiteral("With --import-mdb: the database afterwards holds exactly the old rows."));
    const QCommandLineOption importYes(QStringLiteral("yes"),
                                       QStringLiteral("With --import-mdb: stores without asking."));
    const QCommandLineOption backupRooms(
        QStringLiteral("backup-rooms"),
        QStringLiteral("Backs up the controller of every room in Rooms.ini into "
                       "<folder>/Backups/<room>/ without a display, prints one line per room and "
                       "a summary, and exits: 0 every room backed up or skipped (its model has "
                       "no backup), 1 a room failed, 2 bad usage, 3 another run held the folder. "
                       "The folder may be left out: then $DOVRA_BACKUP_DIR, else Rooms.ini's "
                       "[Option] BackupFolder, else ~/classroom-backups."),
        QStringLiteral("folder"));
    const QCommandLineOption backupJobs(
        QStringLiteral("jobs"),
        QStringLiteral("With --backup-rooms: lines open at once (default 8)."),
        QStringLiteral("n"));
    const QCommandLineOption backupRoomNames(
        QStringLiteral("rooms"),
        QStringLiteral("With --backup-rooms: only these rooms, by name, separated by commas."),
        QStringLiteral("names"));
    if (offersMdbImport) {
        parser.addOption(importMdb);
        parser.addOption(importReplace);
        parser.addOption(importYes);
        parser.addOption(backupRooms);
        parser.addOption(backupJobs);
        parser.addOption(backupRoomNames);
    }
    addQtOptions(parser);

    CommandLine result;
    // Prints the reason and a pointer to --help, then returns a copy of result with exit code 2,
    // the bad-usage code the backup help names.
    const auto refuse = [&](const QString& why) {
        err << program << ": " << why << "\n"
            << "Try '" << program << " --help'.\n";
        err.flush();
        result.run = false;
        result.exitCode = 2;
        return result;
    };
    // The folder after --backup-rooms may be left out: an option or the end
    // follows it then (a folder starting with '-' is written --backup-rooms=DIR).
    QStringList args = arguments;
    // Starts at 1 to skip the program path. For "prog --backup-rooms --jobs 4", args[1] becomes
    // "--backup-rooms=", so "--jobs" is not taken as the folder. The option is then set with an
    // empty value.
    if (offersMdbImport)
        for (qsizetype i = 1; i < args.size(); ++i)
            if (args[i] == QLatin1String("--backup-rooms") &&
                (i + 1 == args.size() || args[i + 1].startsWith(QLatin1Char('-'))))
                args[i] = QStringLiteral("--backup-rooms=");
    if (!parser.parse(args))
        return refuse(parser.errorText());
    if (parser.isSet(help)) {
        // The usage line names the program, whatever path started it.
        QString text = parser.helpText();
        // Swaps the path that started the program for its name; "Usage: /usr/bin/x [options]"
        // becomes "Usage: prog [options]".
        const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
        const qsizetype optionsAt = firstLine.indexOf(QLatin1String(" [options]"));
        if (optionsAt >= 0)
            text.replace(0, optionsAt, QStringLiteral("Usage: ") + program);
        out << text;
        out.flush();
        result.run = false;
        return result;
    }
    if (parser.isSet(version)) {
        out << program << ' ' << programVersion() << '\n';
        out.flush();
        result.run = false;
        return result;
    }
    // Positional arguments are refused, and only the first is named.
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'")
                          .arg(parser.positionalArguments().constFirst()));
    result.showFolder = parser.isSet(showFolder);
    result.portableDir = parser.value(portable);
    // "--portable=" with nothing after it is refused.
    if (parser.isSet(portable) && result.portableDir.isEmpty())
        return refuse(QStringLiteral("--portable needs a folder"));
    if (offersMdbImport) {
        result.importMdb = parser.value(importMdb);
        if (parser.isSet(importMdb) && result.importMdb.isEmpty())
            return refuse(QStringLiteral("--import-mdb needs a file"));
        result.importReplace = parser.isSet(importReplace);
        result.importYes = parser.isSet(importYes);
        // --replace or --yes without a non-empty --import-mdb is refused.
        if ((result.importReplace || result.importYes) && result.importMdb.isEmpty())
            return refuse(QStringLiteral("--replace and --yes go with --import-mdb"));
        result.backupRoomsAsked = parser.isSet(backupRooms);
        result.backupRooms = parser.value(backupRooms);
        if ((parser.isSet(backupJobs) || parser.isSet(backupRoomNames)) && !result.backupRoomsAsked)
            return refuse(QStringLiteral("--jobs and --rooms go with --backup-rooms"));
        if (result.backupRoomsAsked && !result.importMdb.isEmpty())
            return refuse(QStringLiteral("--backup-rooms and --import-mdb go separately"));
        if (parser.isSet(backupJobs)) {
            bool ok = false;
            // "0", "-3" or "four" are refused.
            result.backupJobs = parser.value(backupJobs).toInt(&ok);
            if (!ok || result.backupJobs < 1)
                return refuse(QStringLiteral("--jobs needs a whole number from 1"));
        }
        if (parser.isSet(backupRoomNames)) {
            // Names are split on commas and trimmed, and empty pieces are dropped: "A, ,B" gives A
            // and B, while ",," leaves nothing and is refused.
            for (const QString& name : parser.value(backupRoomNames).split(QLatin1Char(',')))
                if (!name.trimmed().isEmpty())
                    result.backupRoomNames << name.trimmed();
            if (result.backupRoomNames.isEmpty())
                return refuse(QStringLiteral("--rooms needs at least one room name"));
        }
    }
    return result;
}

// inputs is taken by value so the parsed --portable folder can be added before the folder is
// chosen.
StartDecision decideStart(const QStringList& arguments, const ProgramFiles& files,
                          const QString& summary, FolderInputs inputs, QTextStream& out,
                          QTextStream& err)
{
    StartDecision decision;
    const CommandLine line =
        parseCommandLine(arguments, files.program, summary, out, err, files.importsMdb);
    if (!line.run) {
        decision.run = false;
        decision.exitCode = line.exitCode;
        return decision;
    }

    inputs.portableDir = line.portableDir;
    const ProgramFolder folder = chooseProgramFolder(files, inputs);
    const FolderPreparation prepared = prepareProgramFolder(files, folder);
    // A folder that cannot be prepared gives exit code 1 and records the folder and reason for
    // folderFailureText.
    if (!prepared.ok) {
        err << files.program << ": " << prepared.error << '\n';
        err.flush();
        decision.run = false;
        decision.exitCode = 1;
        decision.exeDir = folder.dir;
        decision.failedFolder = folder.dir;
        decision.failureReason = prepared.error;
        // Only a plain start counts as windowed; a folder, import or backup run reports on stderr
        // alone.
        decision.windowed = !line.showFolder && line.importMdb.isEmpty() && !line.backupRoomsAsked;
        return decision;
    }
    // The folder is printed only once it has been prepared, so a caller gets a folder ready for
    // use.
    if (line.showFolder) {
        out << folder.dir << '\n';
        out.flush();
        decision.run = false;
        return decision;
    }
    // The import and backup options reach the decision only when the program will run.
    decision.exeDir = folder.dir;
    decision.importMdb = line.importMdb;
    decision.importReplace = line.importReplace;
    decision.importYes = line.importYes;
    decision.backupRoomsAsked = line.backupRoomsAsked;
    decision.backupRooms = line.backupRooms;
    decision.backupJobs = line.backupJobs;
    decision.backupRoomNames = line.backupRoomNames;
    return decision;
}

// argc is taken by reference because QCoreApplication keeps that reference. The temporary
// application is destroyed on return, so the caller can then make its own GUI application; an
// existing instance is used and left alone.
StartDecision prepareStart(int& argc, char* argv[], const ProgramFiles& files,
                           const QString& summary)
{
    // A console-only application for the time of the decision: it gives the
    // arguments and the executable's folder without a display.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);

    QTextStream out(stdout);
    QTextStream err(stderr);
    FolderInputs inputs;
    inputs.exeDir = executableDir();
    // The macro is a string literal joined with "/" at compile time. With exeDir "/opt/p/bin/", a
    // macro of "../share" and program x, the result is "/opt/p/bin/../share/x".
    inputs.shareDir =
        QDir(inputs.exeDir).filePath(QStringLiteral(SHARE_FROM_BIN "/") + files.program);
    // Qt's generic data location, which the help text names as ~/.local/share.
    inputs.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const StartDecision decision =
        decideStart(QCoreApplication::arguments(), files, summary, inputs, out, err);
    if (decision.run) {
        // Lets the desktop match the windows to the menu entry <program>.desktop.
        QGuiApplication::setDesktopFileName(files.program);
    }
    return decision;
}

QString folderFailureText(const StartDecision& decision)
{
    // The folder is shown with native separators, and the reason as preparation gave it.
    return QCoreApplication::translate("Startup",
                                       "程序无法使用存放文件的文件夹：\n%1\n\n原因：%2\n\n"
                                       "请腾出磁盘空间或检查这个文件夹的权限，然后重新启动程序。")
        .arg(QDir::toNativeSeparators(decision.failedFolder), decision.failureReason);
}

bool displayAvailable()
{
    // Any one of the three being non-empty counts; QT_QPA_PLATFORM set to a platform such as
    // offscreen counts as a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

int endUnrunStart(const StartDecision& decision, Dialogs& dialogs)
{
    // A dialog appears only for a windowed start that failed on its folder. Help, version and
    // usage errors just return their exit code.
    if (decision.windowed && !decision.failedFolder.isEmpty())
        dialogs.message(nullptr, folderFailureText(decision), {}, MessageIcon::Critical);
    return decision.exitCode;
}

void showBusyCursorWhileSleeping(RealClock& clock)
{
    // Qt stacks override cursors, so each sleeping=true call must be matched by a false one, or
    // the busy cursor stays.
    clock.setLongSleepHook([](bool sleeping) {
        if (sleeping)
            QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace platform
