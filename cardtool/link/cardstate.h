#pragma once

#include "platform/inifile.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace cardtool
{

// Process-wide state of the card tool, with its start values. One object per
// run, owned by the program entry and handed to every window by reference.
struct CardState {
    QString ExeDir; // with a trailing '/'
    // info.ini beside the executable: the local list of card holders.
    std::unique_ptr<platform::IniFile> CardFile;
    // The file of the last backup or restore; replaced by each new one.
    std::unique_ptr<platform::IniFile> BackupFile;
    bool Connected = false;
    bool HandshakePending = true;
    int ReadMode = 0; // 0 basic cards, 1 swipe records, 2 schedule cards
    int ReadIndex = 0;
    int ReadTotal = 0;
    int RowOffset = 0;
    int LiveRow = 1;
    bool BackupActive = false;
    bool RestoreActive = false;

    // The PC's wall clock, for the reader's clock commands.
    std::function<QDateTime()> currentDateTime = [] { return QDateTime::currentDateTime(); };

    [[nodiscard]] bool restoring() const { return RestoreActive && !BackupActive; }
    [[nodiscard]] bool backingUp() const { return BackupActive && !RestoreActive; }
};

} // namespace cardtool
