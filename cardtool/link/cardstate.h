#pragma once

#include "cardtool/link/readercommands.h"

#include "platform/inifile.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace cardtool
{

// Process-wide state of the card tool, with its start values. One object per
// run, owned by the program entry and handed to every window by reference.
// A card backup to BackupFile, or a restore from it, under way.
enum class CardTransfer { None, Backup, Restore };

struct CardState {
    QString ExeDir; // with a trailing '/'
    // info.ini beside the executable: the local list of card holders.
    std::unique_ptr<platform::IniFile> CardFile;
    // The file of the last backup or restore; replaced by each new one. A
    // backup's is held in memory until the backup is complete, and then
    // replaces the file at BackupTarget (empty for a restore).
    std::unique_ptr<platform::IniFile> BackupFile;
    QString BackupTarget;
    bool Connected = false;
    bool HandshakePending = true;
    StoredList ReadMode = StoredList::BasicCards;
    int ReadIndex = 0;
    int ReadTotal = 0;
    int RowOffset = 0;
    int LiveRow = 1;
    CardTransfer Transfer = CardTransfer::None;

    // The PC's wall clock, for the reader's clock commands.
    std::function<QDateTime()> currentDateTime = [] { return QDateTime::currentDateTime(); };

    [[nodiscard]] bool restoring() const { return Transfer == CardTransfer::Restore; }
    [[nodiscard]] bool backingUp() const { return Transfer == CardTransfer::Backup; }
    void endBackup()
    {
        if (backingUp())
            Transfer = CardTransfer::None;
    }
    void endRestore()
    {
        if (restoring())
            Transfer = CardTransfer::None;
    }
};

} // namespace cardtool
