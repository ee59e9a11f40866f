/*
 * Decides whether a program runs from a portable folder or from an installed one in the user's
 * data home, and readies an installed one. chooseProgramFolder only reads the file system.
 * prepareProgramFolder then copies the writable seeds that the user's folder lacks, taking an
 * English twin when English is chosen, and links the other entries of the data folder. The
 * writable list drives both steps: it marks a folder as portable, and it separates copied entries
 * from linked ones. Existing user files and links are kept, and the first failure stops
 * preparation with a message.
 */
#include "platform/programfolder.h"

#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform
{

namespace
{

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString absoluteDir(const QString& dir)
{
    // cleanPath drops '.', '..' and a trailing slash, so withSlash adds exactly one: "bin/../x/"
    // in a current folder /opt becomes "/opt/x/".
    return withSlash(QDir::cleanPath(QDir(dir).absolutePath()));
}

bool holdsAnyOf(const QString& dir, const QStringList& relativePaths)
{
    for (const QString& rel : relativePaths) {
        if (QFileInfo(QDir(dir).filePath(rel)).isFile())
            return true;
    }
    return false;
}

// True when `entry` (a top-level name of the data folder) is a writable seed or
// a folder that holds one ("Data" for "Data/Sysdata.db").
bool isWritableOrHoldsOne(const QString& entry, const QStringList& writable)
{
    for (const QString& rel : writable) {
        // The added '/' stops a name that only starts the same way, such as "Database" for
        // "Data/Sysdata.db", from counting.
        if (rel == entry || rel.startsWith(entry + QLatin1Char('/')))
            return true;
    }
    return false;
}

// A symbolic link whose target is gone (the program was installed elsewhere).
bool isDanglingLink(const QFileInfo& info)
{
    return info.isSymLink() && !info.exists();
}

bool copySeed(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(from, source.errorString());
        return false;
    }
    // The seed is read before the target folder is made, so an unreadable seed leaves nothing
    // created.
    const QByteArray bytes = source.readAll();
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of %1").arg(to);
        return false;
    }
    QString why;
    if (!writeFileAtomically(to, bytes, &why)) {
        *error = QStringLiteral("cannot write %1: %2").arg(to, why);
        return false;
    }
    return true;
}

// The seed of writable file `rel`: its English twin when there is one and
// the interface speaks English (by the user's settings file, else the locale).
QString seedOf(const ProgramFiles& files, const QString& rel, const QDir& user, const QDir& share)
{
    for (const auto& [file, twin] : files.englishSeeds) {
        // A twin counts only when the data folder holds it; otherwise the plain seed is used.
        if (file != rel || !QFileInfo(share.filePath(twin)).isFile())
            continue;
        // The settings are read from the user's folder, so they count only once that file has been
        // copied, which is why the order of writable matters.
        const IniFile settings(user.filePath(files.settingsFile));
        const UiLanguage language = chooseLanguage(
            settings.readString(kLanguageSection, kLanguageKey), messagesLocaleName());
        return language == UiLanguage::English ? twin : rel;
    }
    return rel;
}

FolderPreparation failed(const QString& error)
{
    FolderPreparation result;
    result.ok = false;
    result.error = error;
    return result;
}

} // namespace

ProgramFiles consoleFiles()
{
    // Info.ini first: it is there when the language of the database is chosen.
    return {QStringLiteral("dovra"),
            {QStringLiteral("Info.ini"), QStringLiteral("ports.ini"),
             QStringLiteral("Data/Sysdata.db")},
            true,
            QStringLiteral("Info.ini"),
            {{QStringLiteral("Data/Sysdata.db"), QStringLiteral("Data/Sysdata.en.db")}}};
}

ProgramFiles cardToolFiles()
{
    return {QStringLiteral("tagrel"),
            {QStringLiteral("info.ini"), QStringLiteral("ports.ini")},
            false,
            QStringLiteral("info.ini"),
            {}};
}

ProgramFolder chooseProgramFolder(const ProgramFiles& files, const FolderInputs& in)
{
    // An explicit folder wins even when it holds none of the files; it is not checked here, and
    // prepareProgramFolder reports one that is missing.
    if (!in.portableDir.isEmpty())
        return {FolderMode::Portable, absoluteDir(in.portableDir), {}};
    // A writable file beside the executable, such as exeDir/ports.ini, keeps the program portable
    // even when a data folder is installed.
    if (holdsAnyOf(in.exeDir, files.writable))
        return {FolderMode::Portable, absoluteDir(in.exeDir), {}};
    // Installed mode needs a data home and an existing share folder; with dataHome ~/.local/share
    // the console's folder is ~/.local/share/dovra/.
    if (!in.shareDir.isEmpty() && !in.dataHome.isEmpty() && QFileInfo(in.shareDir).isDir())
        return {FolderMode::Installed, absoluteDir(QDir(in.dataHome).filePath(files.program)),
                absoluteDir(in.shareDir)};
    return {FolderMode::Portable, absoluteDir(in.exeDir), {}};
}

FolderPreparation prepareProgramFolder(const ProgramFiles& files, const ProgramFolder& folder)
{
    // A portable folder is only checked to exist; nothing is copied or linked into it.
    if (folder.mode == FolderMode::Portable) {
        if (!QFileInfo(folder.dir).isDir())
            return failed(QStringLiteral("the folder %1 does not exist").arg(folder.dir));
        return {};
    }
    // mkpath also succeeds for an existing folder, so preparation can run on every start and only
    // fills gaps.
    if (!QDir().mkpath(folder.dir))
        return failed(QStringLiteral("cannot create the folder %1").arg(folder.dir));

    FolderPreparation result;
    const QDir user(folder.dir);
    const QDir share(folder.shareDir);
    for (const QString& rel : files.writable) {
        // The seed may be the English twin while the copy keeps the writable name:
        // Data/Sysdata.en.db is copied to Data/Sysdata.db.
        const QString seed = share.filePath(seedOf(files, rel, user, share));
        const QString copy = user.filePath(rel);
        const QFileInfo copyInfo(copy);
        // A seed the data folder lacks is skipped, and nothing is written over an existing copy or
        // over any link at that name, even a dangling one.
        if (!QFileInfo(seed).isFile() || copyInfo.exists() || copyInfo.isSymLink())
            continue;
        QString error;
        if (!copySeed(seed, copy, &error))
            return failed(error);
        result.copied << rel;
    }

    // Hidden entries are included, and sorting by name gives the linked list a stable order.
    const QStringList entries =
        share.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        // Writable seeds, and folders that hold one, are skipped, so "Data" is never linked and
        // stays a real folder for the user's copy.
        if (isWritableOrHoldsOne(entry, files.writable))
            continue;
        const QString link = user.filePath(entry);
        const QFileInfo linkInfo(link);
        // Only a dangling link is replaced; the user's own file, folder or working link is kept.
        if (isDanglingLink(linkInfo))
            QFile::remove(link);
        else if (linkInfo.exists() || linkInfo.isSymLink())
            continue; // the user's own file, folder or link
        // When shareDir comes from chooseProgramFolder it is absolute, so the link target does not
        // depend on where the link lives.
        if (!QFile::link(share.filePath(entry), link))
            return failed(QStringLiteral("cannot link %1 to %2").arg(link, share.filePath(entry)));
        result.linked << entry;
    }
    return result;
}

} // namespace platform
