// Where the programs find the modules they load on demand (the line, the
// video capture).
#pragma once

#include <QString>
#include <QStringList>

namespace busframe
{

// In order: beside the executable (the build tree, a portable copy), then the
// installed module folder (<prefix>/lib/dovra).
[[nodiscard]] QStringList moduleFolders();

// The absolute path of `fileName` in the first of `folders` that holds it;
// empty when none does.
[[nodiscard]] QString findModuleFile(const QStringList& folders, const QString& fileName);

} // namespace busframe
