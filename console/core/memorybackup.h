// Backup and restore of the controller's parameter memory, block by block. No widgets.
#pragma once

#include "busframe/frame.h"
#include "console/core/linepace.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QTimer;

namespace platform
{
class Clock;
}

namespace console
{

class ConsoleLink;

namespace backup
{

inline constexpr int kBlockBytes = 128;
inline constexpr int kBlocks = 256;
inline constexpr int kImageBytes = kBlockBytes * kBlocks; // a *.bak file
// The quick order reads blocks 0..15 and then jumps to 245.
inline constexpr int kQuickFirstEnd = 15;
inline constexpr int kQuickResume = 245;
// Sleeps before the next request: after a block answer, after an acknowledgement.
inline constexpr int kBackupGapMs = 10;
inline constexpr int kRestoreGapMs = 50;
// A request without answer is sent again after this long, at most kMaxRepeats times.
inline constexpr int kRepeatMs = 3000;
inline constexpr int kMaxRepeats = 3;

// The last block of the model's memory: 254 on models 9 and 10, 61 on 1 and
// 16; the other models have no backup.
[[nodiscard]] std::optional<int> BackupLastBlock(int model);
// Blocks a transfer moves, in order: 0..last, or for the quick variant 0..15
// and then 245..last (when the memory reaches that far).
[[nodiscard]] QList<int> blockOrder(int lastBlock, bool quick);

// [20, 18, block] and [20, 17, 129, block, the block's 128 bytes].
[[nodiscard]] QByteArray readRequest(int block);
[[nodiscard]] QByteArray writeRequest(const QByteArray& image, int block);

// "第 n / m 块" and, once a block is done, the time left at the pace so far.
[[nodiscard]] QString progressText(int done, int total, qint64 elapsedMs);

// A restore file's bytes, or why they are not a backup image.
struct ImageResult {
    QByteArray image;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};
[[nodiscard]] ImageResult imageFromFile(const QByteArray& bytes);

// A backup that left blocks of the model's memory unread (the quick order)
// holds in those blocks whatever the editor's image held, not this
// controller's data. Beside its file it gets a record, "<file>.quick", of the
// blocks it read and of the file's digest, so that the record applies to
// that file only; the *.bak format stays as it is.
[[nodiscard]] QString readRecordPath(const QString& bakPath);
[[nodiscard]] QByteArray readRecord(const QByteArray& image, const QList<int>& blocksRead);
// The blocks a record lists when it describes `image`; nothing for a record
// that is damaged or describes another file.
[[nodiscard]] std::optional<QList<int>> recordedBlocks(const QByteArray& record,
                                                       const QByteArray& image);
// After the image of a backup was written to `bakPath`: a backup that read
// `order`, less than the model's `fullOrder`, writes its record; a full one
// removes a record left from an earlier quick backup of that name. The error
// text when the record could not be written.
[[nodiscard]] QString keepReadRecord(const QString& bakPath, const QByteArray& image,
                                     const QList<int>& order, const QList<int>& fullOrder);
// The record beside `bakPath`, when there is one.
[[nodiscard]] std::optional<QByteArray> readRecordFile(const QString& bakPath);

// The blocks a restore of `image` writes: `order`, less the blocks a record of
// the file says were never read. `limited` when the record left some out.
struct RestorePlan {
    QList<int> order;
    bool limited = false;
};
[[nodiscard]] RestorePlan restorePlan(const QList<int>& order, const QByteArray& image,
                                      const std::optional<QByteArray>& record);

} // namespace backup

// One transfer of the controller's memory: a backup asks for each block of
// its order and keeps the answers in the image; a restore writes each block
// and sends the next when the controller acknowledged it. A request left
// unanswered is repeated (repeatTick) and the transfer stops after
// kMaxRepeats repeats. An acknowledgement names no block, so after a block
// written n times the next goes out once its n acknowledgements came, or one
// repeat interval after the first when the others do not come: a late one
// never counts for the next block. cancel() stops it after the current block.
// At the console's blocking pace the gaps are plain sleeps and the repeat is
// the repeatTimer (the editor's page); at a timed pace (a room's task) both
// run on the clock, frames go out without the command delay and nothing holds
// up the window. While it runs on the console's own line at the blocking pace,
// the line is held for it (a room task is told the line is busy).
class BlockTransfer : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Backup, Restore };
    enum class Outcome { Completed, Cancelled, Stalled };

    BlockTransfer(ConsoleLink& link, platform::Clock& clock, QObject* parent = nullptr);
    BlockTransfer(ConsoleLink& link, platform::Clock& clock, LinePace::Kind pace,
                  QObject* parent = nullptr);

    // Both restart whatever ran. The backup keeps blocks it does not read as
    // they were (BackupImage lives for the run).
    void startBackup(const QList<int>& order);
    void startRestore(const QList<int>& order, const QByteArray& image);

    // A 20/18 answer: taken only while a backup runs and only for the block
    // asked for; anything else is ignored (false).
    bool blockAnswer(const busframe::AnswerView& answer);
    // A 20/0 acknowledgement: taken only while a restore runs.
    bool acknowledged();
    // Stops after the block under way (at once when nothing is answered anymore).
    void cancel();
    // Stops at once, as Cancelled.
    void abort();
    // The repeat timer's tick: sends the unanswered request again, or stops.
    void repeatTick();

    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QByteArray& image() const { return m_image; }
    // The blocks of the transfer, in order.
    [[nodiscard]] const QList<int>& order() const { return m_order; }
    [[nodiscard]] int done() const { return m_position; }
    [[nodiscard]] int total() const { return int(m_order.size()); }
    // The block being read or written (or the last one, once finished).
    [[nodiscard]] int currentBlock() const;
    // The last block read or acknowledged, -1 before the first.
    [[nodiscard]] int lastDoneBlock() const
    {
        return m_position > 0 ? m_order.value(m_position - 1, -1) : -1;
    }
    [[nodiscard]] QTimer* repeatTimer() const { return m_repeat; }

signals:
    // Block `block` was sent (its request or its bytes).
    void blockSent(int block, int done, int total);
    // A block was read or acknowledged.
    void progress(int done, int total, int block);
    void finished(console::BlockTransfer::Outcome outcome);

private:
    void sendCurrent();
    void sendCurrentAfter(int gapMs);
    void advance(int gapMs);
    void sendNextAfterLateAcks();
    void finish(Outcome outcome);
    void begin();
    void armRepeat();
    void disarmRepeat();

    ConsoleLink& m_link;
    platform::Clock& m_clock;
    LinePace m_pace;
    QTimer* m_repeat = nullptr;
    int m_step = 0; // bumped by every send and end: a timed wait of an older step does nothing
    Kind m_kind = Kind::Backup;
    QList<int> m_order;
    QByteArray m_image;
    int m_position = 0; // blocks done
    int m_repeats = 0;
    int m_lateAcks = 0; // acknowledgements still due for the block just done
    bool m_active = false;
    bool m_cancel = false;
};

} // namespace console
