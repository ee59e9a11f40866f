// The card tool's backup files: cards and module memory, as INI sections.
#pragma once

#include "cardtool/link/receiveparser.h"
#include "platform/inifile.h"
#include "platform/uitext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace cardtool::backupfiles
{

// Card backup: section "CardData", "TotalCardInt" = N, "Card1" … "CardN" =
// ten hex digits (card number, then permission byte).
// Module backup: section "backup", "mokuai0" … "mokuai41" = 256 hex digits.

inline const platform::UiText kDamagedText{
    "Backupfiles",
    QT_TRANSLATE_NOOP("Backupfiles", "文件数据错误\r\n\r\n请重新备份数据，再进行恢复")};
inline const platform::UiText kNoCardsText{
    "Backupfiles", QT_TRANSLATE_NOOP("Backupfiles", "备份文件里没有卡号，没有恢复任何卡。")};

using BackupCard = std::array<quint8, 5>;

enum class CardFileStatus { Ok, NoCards, Damaged };

struct CardBackup {
    CardFileStatus status = CardFileStatus::NoCards;
    QList<BackupCard> cards;
};

// Reads and checks every card of a backup before anything is sent.
[[nodiscard]] CardBackup readCardBackup(const platform::IniFile& file);

// All 42 blocks of 128 bytes, or nothing when any block is missing or damaged.
[[nodiscard]] std::optional<QList<QByteArray>> readModuleBackup(const platform::IniFile& file);

// Writes the entries in order; false at the first that cannot be written.
[[nodiscard]] bool writeEntries(platform::IniFile& file, const QList<BackupEntry>& entries);

// A backup over `target` is made in memory: it starts as a copy of the file
// there (if any) with `section` emptied, so the file's other section survives,
// and the file on disk stays as it was until the backup is complete. Null, with
// the reason, when the file there cannot be read or its folder takes no file.
[[nodiscard]] std::unique_ptr<platform::IniFile>
startDraft(const QString& target, const QString& section, QString* error = nullptr);

// Replaces `target` with the completed draft in one step; on failure (full
// disk, no permission) the file there is left as it was.
[[nodiscard]] bool finishDraft(const platform::IniFile& draft, const QString& target,
                               QString* error = nullptr);

// A chosen path with no '.' anywhere (folders included) gets ".ini".
[[nodiscard]] QString withIniExtension(const QString& path);

} // namespace cardtool::backupfiles
