// The main window's backups: the basic-card list and the reader module's memory.
#include "cardtool/link/backupfiles.h"
#include "cardtool/link/readercommands.h"
#include "cardtool/link/settingskeys.h"
#include "cardtool/main/mainwindow.h"
#include <QCoreApplication>

namespace cardtool
{

namespace
{
// Saving offers a single pattern, while opening accepts both the `.Ini` and `.ini` spellings.
const QString kSaveFilter = QStringLiteral("Ini (*.ini)");
const QString kOpenFilter = QStringLiteral("INI (*.Ini *.ini)");
} // namespace

QString TfrmMain::askBackupSaveFile()
{
    // An empty result means the dialog was cancelled; otherwise the chosen name is given an `.ini`
    // extension.
    const QString chosen = m_ctx.dialogs.saveFile(this, {}, m_ctx.state.ExeDir, kSaveFilter);
    return chosen.isEmpty() ? QString() : backupfiles::withIniExtension(chosen);
}

bool TfrmMain::startBackupDraft(const QString& path, const QString& section)
{
    CardState& s = m_ctx.state;
    // `BackupTarget` is cleared first and set only once a draft exists, so a failed start never
    // leaves a target without a file.
    s.BackupTarget.clear();
    s.BackupFile = backupfiles::startDraft(path, section);
    if (!s.BackupFile) {
        setPanel(1, kBackupWriteFailedText);
        return false;
    }
    s.BackupTarget = path;
    return true;
}

void TfrmMain::N13Click()
{
    const QString path = askBackupSaveFile();
    if (path.isEmpty())
        return;
    CardState& s = m_ctx.state;
    // The target is asked for first; cancelling it leaves the reader untouched. The backup then
    // reuses the basic-card read of `Button5Click`, with `Transfer` set to `Backup`.
    s.LiveRow = 1;
    if (!startBackupDraft(path, keys::kCardSection))
        return;
    s.Transfer = CardTransfer::Backup;
    Button5Click();
}

void TfrmMain::N14Click()
{
    const QString path = m_ctx.dialogs.openFile(this, {}, m_ctx.state.ExeDir, kOpenFilter);
    if (path.isEmpty())
        return;
    // The file is opened before the check, and it moves into the state only after the user
    // confirms.
    auto file = std::make_unique<platform::IniFile>(path);
    // The whole file is checked before the reader is emptied.
    backupfiles::CardBackup backup = backupfiles::readCardBackup(*file);
    if (backup.status == backupfiles::CardFileStatus::NoCards) {
        m_ctx.dialogs.message(this, backupfiles::kNoCardsText);
        return;
    }
    if (backup.status == backupfiles::CardFileStatus::Damaged) {
        m_ctx.dialogs.message(this, backupfiles::kDamagedText);
        return;
    }
    if (!confirm(QCoreApplication::translate(
                     "CardMainWindow",
                     "恢复将先清空读卡器里的全部基本卡，再写入备份文件中的%1张卡，是否继续？")
                     .arg(backup.cards.size())))
        return;
    // The restore state is set only after confirmation. `ReadIndex` starts at 1 and `ReadTotal`
    // holds the card count. The clear command goes first, and the cards are written after its
    // answer arrives.
    CardState& s = m_ctx.state;
    s.BackupFile = std::move(file);
    s.BackupTarget.clear();
    s.Transfer = CardTransfer::Restore;
    s.ReadTotal = static_cast<int>(backup.cards.size());
    s.ReadIndex = 1;
    m_ctx.link.parser().setRestoreCards(std::move(backup.cards));
    setPanel(1, {});
    SendComm(reader::simple(reader::ClearCards));
}

void TfrmMain::N26Click()
{
    const QString path = askBackupSaveFile();
    if (path.isEmpty())
        return;
    m_ctx.state.LiveRow = 1;
    if (!startBackupDraft(path, keys::kModuleSection))
        return;
    // A module backup starts with block 0.
    BackUp(0);
}

void TfrmMain::N27Click()
{
    const QString path = m_ctx.dialogs.openFile(this, {}, m_ctx.state.ExeDir, kOpenFilter);
    if (path.isEmpty())
        return;
    auto file = std::make_unique<platform::IniFile>(path);
    // Every block is checked first: a damaged file never leaves the reader
    // with half old, half new memory.
    auto blocks = backupfiles::readModuleBackup(*file);
    // A missing result means at least one block failed the check; nothing is sent to the reader.
    if (!blocks) {
        setPanel(1, backupfiles::kDamagedText);
        m_ctx.dialogs.message(this, backupfiles::kDamagedText);
        return;
    }
    if (!confirm(QCoreApplication::translate(
                     "CardMainWindow",
                     "恢复将用备份文件中的数据改写读卡器模块的全部%1块存储数据，是否继续？")
                     .arg(blocks->size())))
        return;
    m_ctx.state.BackupFile = std::move(file);
    m_ctx.state.BackupTarget.clear();
    m_ctx.link.parser().setModuleBlocks(std::move(*blocks));
    huifu(0);
}

void TfrmMain::BackUp(int block)
{
    // Sends one request per block; block 0 is requested from `N26Click`.
    SendComm(reader::moduleBlockRequest(block));
}

void TfrmMain::huifu(int block)
{
    // When the parser has no payload for `block`, nothing is sent and panel 1 reports the file as
    // damaged.
    if (const auto payload = m_ctx.link.parser().moduleBlockPayload(block))
        SendComm(*payload);
    else
        setPanel(1, backupfiles::kDamagedText);
}

} // namespace cardtool
