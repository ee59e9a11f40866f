// Import of an old installation's Access database (Sysdata.mdb): its CmdData
// table is read with mdbtools' mdb-export and checked like a CSV file.
#pragma once

#include "console/buttons/cmdcsv.h"

#include <QByteArray>
#include <QString>

class QTextStream;

namespace console::mdbimport
{

inline const QString kProgram = QStringLiteral("mdb-export");
constexpr int kTimeoutMs = 60000;

struct Exported {
    bool ok = false;
    QByteArray csv;
    QString error; // why nothing could be read, for the user
};

// Runs `mdb-export FILE CmdData` (found on PATH, no shell) and returns its
// standard output: CSV with a heading row.
[[nodiscard]] Exported exportCmdData(const QString& mdbPath, int timeoutMs = kTimeoutMs);

// Reads and checks the rows of `mdbPath`.
[[nodiscard]] cmdcsv::Checked readMdb(const QString& mdbPath);

struct CommandOptions {
    QString mdbPath;
    QString dbPath; // the console's Data/Sysdata.db
    cmdcsv::Mode mode = cmdcsv::Mode::Merge;
    bool assumeYes = false; // store without asking
};

// `dovra --import-mdb FILE`: prints what will change, asks on `in` unless
// assumeYes, stores. Returns the exit code: 0 stored or nothing to do, 1 the
// file or database could not be used or a row was refused, 3 declined.
int runCommand(const CommandOptions& options, QTextStream& out, QTextStream& err, QTextStream& in);

} // namespace console::mdbimport
