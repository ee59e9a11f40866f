/*
 * Lists the folders searched for loadable modules and finds a module file in the first folder that
 * holds it.
 */
#include "busframe/modulefolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef MODULES_FROM_BIN
#error "the build defines MODULES_FROM_BIN (the module folder relative to the programs' folder)"
#endif

namespace busframe
{

QStringList moduleFolders()
{
    const QString programs = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(programs + QStringLiteral("/" MODULES_FROM_BIN));
    // When the installed folder resolves back to the programs' folder, the list holds that folder
    // once, so it is not searched twice.
    return installed == programs ? QStringList{programs} : QStringList{programs, installed};
}

QString findModuleFile(const QStringList& folders, const QString& fileName)
{
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(fileName));
        // isFile skips an entry of that name that is a folder or does not exist.
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

} // namespace busframe
