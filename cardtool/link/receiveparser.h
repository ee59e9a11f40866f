#pragma once

#include "cardtool/link/cardstate.h"
#include "platform/uitext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace cardtool
{

// Column count, row count, column width and row-0 headings of the main grid.
struct GridLayout {
    int cols = 0;
    int rows = 0;
    int width = 0;
    QStringList headings;
    bool clearRow1 = true;
};

struct CellText {
    int col;
    int row;
    QString text;
};

enum class TimerAction { None, Start, Stop };

// Panel 1 when a backup file cannot be written.
inline const platform::UiText kBackupWriteFailedText{
    "Receiveparser", QT_TRANSLATE_NOOP("Receiveparser", "备份文件写入失败")};

// One entry for the backup file: the parser says what to write, the window
// writes it.
struct BackupEntry {
    QString section;
    QString key;
    QString value;
    bool operator==(const BackupEntry&) const = default;
};

// What one answer (or one timer tick) asks for, in the order it is applied:
// the backup file (the link), then grid, status panels, card notification,
// other windows and a message box (the windows), then timers and the frame to
// send after an optional plain sleep (the link). A message never comes with a
// frame to send or a timer change.
struct ReaderEffects {
    // Written to the backup file in this order before anything else. When an
    // entry cannot be written, ReceiveParser::backupWriteFailed() gives the
    // effects to apply instead of these.
    QList<BackupEntry> backupWrites;
    // These entries complete the backup: the file on disk is replaced now
    // (a failure counts as a failed entry).
    bool backupComplete = false;
    std::optional<QString> panel0;
    std::optional<QString> panel1;
    std::optional<GridLayout> layout;
    std::optional<int> rowCount;
    QList<CellText> cells;
    // Texts for the grid's last row, after which one row is added.
    std::optional<QStringList> lastRow;
    std::optional<QString> cardNotification;
    std::optional<std::array<quint8, 9>> permissionCommands;
    TimerAction timer1 = TimerAction::None;
    TimerAction timer2 = TimerAction::None;
    int sleepBeforeSendMs = 0;
    std::optional<QByteArray> send;
    std::optional<QString> message;

    [[nodiscard]] bool empty() const;
};

// The card tool's receiver and the logic of its two pacing timers, free of
// widgets and of file writes. Each chunk from the line is read as one answer
// frame through a zero-filled 300-byte view, whatever its length or content.
class ReceiveParser
{
public:
    static constexpr int kBufferBytes = 300;
    static constexpr int kTimerIntervalMs = 1300;
    // Unanswered asks for the same item (or card) before a timer gives up.
    static constexpr int kMaxItemRepeats = 10;
    static constexpr int kModuleBlocks = 42;
    static constexpr int kModuleBlockBytes = 128;
    static constexpr int kModuleStepSleepMs = 100;

    explicit ReceiveParser(CardState& state) : m_state(state) {}

    [[nodiscard]] ReaderEffects parse(const QByteArray& chunk);
    // The effects that replace those of the last parse() when its backup
    // entries could not be written: the backup stops with a status text.
    [[nodiscard]] ReaderEffects backupWriteFailed();

    // Record timer tick: the item request to send, or a stop when the same
    // item went unanswered too often.
    [[nodiscard]] ReaderEffects recordTick();
    // Restore timer tick: the next backup card, or the end of the restore.
    [[nodiscard]] ReaderEffects restoreTick();
    // Called when the record timer is (re)started by a read.
    void resetRepeats();

    // Card restore: the cards checked from the backup file, 10 bytes of hex
    // each (card number and permission), sent by the restore timer.
    void setRestoreCards(QList<std::array<quint8, 5>> cards)
    {
        m_restoreCards = std::move(cards);
        m_restoreLastSent = -1;
        m_restoreRepeats = 0;
    }
    // Drops a card restore that has not finished, so that no later answer
    // writes its cards into the reader.
    void cancelRestore();
    // Module restore: the 42 checked blocks; answer 36 sends the next one.
    void setModuleBlocks(QList<QByteArray> blocks) { m_moduleBlocks = std::move(blocks); }
    [[nodiscard]] std::optional<QByteArray> moduleBlockPayload(int block) const;

    // The line to the reader is gone: lost, or found closed when a command
    // that changes the reader was to be sent (`writeRefused`). A card or
    // module restore under way stops and says how far it got; a refused
    // command says it was not sent. Nothing for a loss with no restore.
    [[nodiscard]] ReaderEffects lineGone(bool writeRefused);

private:
    void cardNotification(ReaderEffects& fx, quint8 b0, quint8 b1, quint8 b2, quint8 b3);
    void versionAnswer(ReaderEffects& fx, const QByteArray& frame);
    void rangeAnswer(ReaderEffects& fx, const QByteArray& frame);
    void countAnswer(ReaderEffects& fx, const QByteArray& frame);
    void basicItem(ReaderEffects& fx, const QByteArray& frame);
    void listItem(ReaderEffects& fx, const QByteArray& frame, int code);
    void liveSwipe(ReaderEffects& fx, const QByteArray& frame);
    void moduleBackupStep(ReaderEffects& fx, const QByteArray& frame);
    void moduleRestoreStep(ReaderEffects& fx, const QByteArray& frame);
    void restoreAdded(ReaderEffects& fx);
    void startRecordTimer(ReaderEffects& fx);
    // What backupWriteFailed() applies for the entries of the last parse().
    struct WriteFailure {
        ReaderEffects effects;
        int readIndex = -1; // ReadIndex to keep, or -1
        bool endsBackup = false;
    };

    CardState& m_state;
    std::optional<WriteFailure> m_writeFailure;
    int m_lastAsked = -1;
    int m_repeats = 0;
    QList<std::array<quint8, 5>> m_restoreCards;
    int m_restoreLastSent = -1;
    int m_restoreRepeats = 0;
    QList<QByteArray> m_moduleBlocks;
};

} // namespace cardtool
