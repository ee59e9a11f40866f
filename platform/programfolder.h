#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform
{

// Where a program keeps its files. Every file of a program is named relative to
// one folder, its ExeDir. That folder is either
// - portable: a folder that holds the program's files itself (the executable's
//   own folder, or the one named by --portable); read and written in place; or
// - installed: the program's folder in the user's data home
//   ($XDG_DATA_HOME/<program>), where the writable files live, copied once from
//   the read-only data folder <prefix>/share/<program>; the read-only entries
//   (help, templates, code library) are symbolic links into that data folder.

// What a program keeps where.
struct ProgramFiles {
    QString program; // executable name; also the name of its folders
    // Files the program writes, relative to its folder. One of them beside the
    // executable makes that folder a portable one; in an installed program the
    // ones the data folder holds are the seeds of the user's copies.
    QStringList writable;
    bool importsMdb = false; // takes --import-mdb (the console)
    // The settings file, relative to the folder, whose [Option] Language
    // (else the locale) chooses the interface language.
    QString settingsFile;
    // Writable files whose seed has an English twin in the data folder (the
    // button database with English captions): writable file → twin. An
    // English first start copies the twin.
    QList<QPair<QString, QString>> englishSeeds;
};

[[nodiscard]] ProgramFiles consoleFiles();  // dovra
[[nodiscard]] ProgramFiles cardToolFiles(); // tagrel

struct FolderInputs {
    QString exeDir;      // folder of the running executable
    QString shareDir;    // where an installed program's data would be (<prefix>/share/<program>)
    QString portableDir; // from --portable; empty when not given
    QString dataHome;    // the user's data home ($XDG_DATA_HOME or ~/.local/share)
};

enum class FolderMode { Portable, Installed };

struct ProgramFolder {
    FolderMode mode = FolderMode::Portable;
    QString dir;      // the program's ExeDir, absolute, with a trailing '/'
    QString shareDir; // installed: the read-only data folder with a trailing '/'; else empty
};

// The one decision: --portable wins; then a folder of the executable that holds
// one of the writable files; then an installed data folder (shareDir exists);
// else the executable's folder as it is. Reads the file system, writes nothing.
[[nodiscard]] ProgramFolder chooseProgramFolder(const ProgramFiles& files, const FolderInputs& in);

// What preparing an installed folder did, relative paths in each list.
struct FolderPreparation {
    bool ok = true;
    QString error;      // why the folder cannot be used (ok == false)
    QStringList copied; // writable seeds copied from the data folder
    QStringList linked; // read-only entries linked to the data folder
};

// Makes an installed program's folder ready: creates it, copies each writable
// seed the data folder holds and the user's folder lacks (in the order of
// `writable`, the English twin of a seed when the interface speaks English), links every other
// entry of the data folder that the user's folder lacks (or whose link no
// longer leads anywhere). Never replaces a file of the user's. A portable
// folder is left as it is.
[[nodiscard]] FolderPreparation prepareProgramFolder(const ProgramFiles& files,
                                                     const ProgramFolder& folder);

} // namespace platform
