#pragma once

#include <QByteArray>
#include <QString>

namespace platform
{

// Replaces the file at `path` with `bytes` in one step: either the new content
// is complete on disk or the old file is left as it was (full disk, size limit,
// no permission). Every file the programs write goes through here.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace platform
