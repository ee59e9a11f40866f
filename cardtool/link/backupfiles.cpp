/*
 * Reads and writes the card tool's INI backups. The card and module readers check every entry and
 * give up at the first bad one, so a restore can be refused before anything is sent to the reader.
 * Saving goes through an in-memory draft: startDraft copies the existing file with one section
 * cleared and probes the target folder, writeEntries fills the draft, and finishDraft replaces the
 * target atomically.
 */
#include "cardtool/link/backupfiles.h"

#include "cardtool/link/settingskeys.h"
#include "platform/atomicfile.h"
#include "platform/numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace cardtool::backupfiles
{

namespace
{

constexpr int kModuleBlocks = ReceiveParser::kModuleBlocks;
constexpr int kModuleBlockBytes = ReceiveParser::kModuleBlockBytes;

// Exactly `bytes` bytes written as hex digits (either case), or nothing.
std::optional<QByteArray> hexBytes(const QString& text, int bytes)
{
    // For 5 bytes the text must be exactly 10 hex digits. Nine or eleven digits, an empty string
    // or any non-hex character gives nothing.
    if (text.size() != 2 * bytes || !platform::isHexDigits(text))
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace

CardBackup readCardBackup(const platform::IniFile& file)
{
    // A missing count key reads as 0, which is reported as NoCards.
    const int total = file.readInteger(keys::kCardSection, keys::kCardCount, 0);
    if (total <= 0)
        return {CardFileStatus::NoCards, {}};
    CardBackup backup{CardFileStatus::Ok, {}};
    for (int i = 1; i <= total; ++i) {
        const auto bytes = hexBytes(file.readString(keys::kCardSection, keys::cardKey(i)), 5);
        // One bad card discards every card already read, and Damaged is returned with an empty
        // list.
        if (!bytes)
            return {CardFileStatus::Damaged, {}};
        BackupCard card{};
        for (int k = 0; k < 5; ++k)
            card[static_cast<size_t>(k)] = static_cast<quint8>((*bytes)[k]);
        backup.cards.append(card);
    }
    return backup;
}

std::optional<QList<QByteArray>> readModuleBackup(const platform::IniFile& file)
{
    QList<QByteArray> blocks;
    // Every block index from 0 up to kModuleBlocks−1 must be present and well-formed. Otherwise
    // nothing is returned and no partial restore can start.
    for (int b = 0; b < kModuleBlocks; ++b) {
        const auto bytes = hexBytes(file.readString(keys::kModuleSection, keys::moduleBlockKey(b)),
                                    kModuleBlockBytes);
        if (!bytes)
            return std::nullopt;
        blocks.append(*bytes);
    }
    return blocks;
}

bool writeEntries(platform::IniFile& file, const QList<BackupEntry>& entries)
{
    for (const BackupEntry& e : entries) {
        // Writing stops at the first failure; the entries written before it stay in the file
        // object.
        if (!file.writeString(e.section, e.key, e.value))
            return false;
    }
    return true;
}

std::unique_ptr<platform::IniFile> startDraft(const QString& target, const QString& section,
                                              QString* error)
{
    QByteArray old;
    // If there is no target file, the draft starts from empty bytes.
    if (QFileInfo::exists(target)) {
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return nullptr;
        }
        old = file.readAll();
    }
    auto draft = std::make_unique<platform::IniFile>(platform::IniFile::fromBytes(old));
    (void)draft->eraseSection(section);
    // The copy is tried in the target's folder at once: a folder that is gone
    // or read-only is known before the reader is asked for anything.
    QTemporaryFile probe(QFileInfo(target).absolutePath() + QStringLiteral("/.backup-XXXXXX"));
    const QByteArray start = draft->toBytes();
    // A short write or a failed flush counts as a failure, just as a failed open does.
    if (!probe.open() || probe.write(start) != start.size() || !probe.flush()) {
        if (error)
            *error = probe.errorString();
        return nullptr;
    }
    return draft;
}

bool finishDraft(const platform::IniFile& draft, const QString& target, QString* error)
{
    return platform::writeFileAtomically(target, draft.toBytes(), error);
}

QString withIniExtension(const QString& path)
{
    // For example, "backup" becomes "backup.ini", while "data.old/backup" is left unchanged
    // because the folder name contains a '.'.
    return path.contains(QLatin1Char('.')) ? path : path + QStringLiteral(".ini");
}

} // namespace cardtool::backupfiles
