/*
 * Plans and runs the block-by-block backup and restore of the controller's 256 × 128-byte memory.
 * The backup namespace holds pure helpers: block orders, request payloads, progress text, the
 * file-size check, and the ".quick" record (block ranges plus the image's SHA-256). restorePlan()
 * uses that record to drop never-read blocks from a restore. BlockTransfer drives one run: begin()
 * resets counters and sends the first block. blockAnswer() or acknowledged() lead to advance(),
 * which sends the next block after a gap; repeatTick() resends on silence. disarmRepeat() bumps
 * m_step on every send and end, so timed callbacks of an older step do nothing.
 */
#include "console/core/memorybackup.h"

#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "platform/clock.h"

#include "platform/atomicfile.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace console
{

namespace backup
{

std::optional<int> BackupLastBlock(int model)
{
    switch (model) {
    case 9:
    case 10:
        return 254;
    case 1:
    case 16:
        return 61;
    default:
        return std::nullopt;
    }
}

QList<int> blockOrder(int lastBlock, bool quick)
{
    QList<int> order;
    // Clamped to -1..255: -1 or less gives an empty order, and anything past 255 stops at 255.
    const int last = qBound(-1, lastBlock, kBlocks - 1);
    for (int b = 0; b <= last; ++b) {
        // Quick skips 16..244: last 254 gives 0..15 and 245..254, 26 blocks; last 61 gives 0..15
        // only.
        if (quick && b > kQuickFirstEnd && b < kQuickResume)
            continue;
        order.append(b);
    }
    return order;
}

QByteArray readRequest(int block)
{
    return busframe::payloadOf({module::Main, command::MemoryReadBlock, block});
}

QByteArray writeRequest(const QByteArray& image, int block)
{
    QByteArray p = busframe::payloadOf(
        {module::Main, command::MemoryWriteBlock, command::MemoryBlockMarker, block});
    p.append(image.mid(qsizetype(block) * kBlockBytes, kBlockBytes));
    // Past the image's end mid() returns fewer bytes; padding keeps every write frame at 4 + 128 =
    // 132 bytes.
    p.resize(4 + kBlockBytes, '\0');
    return p;
}

QString progressText(int done, int total, qint64 elapsedMs)
{
    QString text =
        QCoreApplication::translate("Memorybackup", "第 %1 / %2 块").arg(done).arg(total);
    // The estimate appears only between the first and the last block: 10 of 26 done in 5000 ms is
    // 500 ms each, and 16 left makes 8 s, rounded up.
    if (done > 0 && done < total) {
        const double perBlock = double(elapsedMs) / done;
        const int left = int(std::ceil(perBlock * (total - done) / 1000.0));
        text += QCoreApplication::translate("Memorybackup", "，剩余约 %1 秒").arg(left);
    }
    return text;
}

ImageResult imageFromFile(const QByteArray& bytes)
{
    // Only the size is checked: exactly 32768 bytes, whatever they hold.
    if (bytes.size() != kImageBytes)
        return {{},
                QCoreApplication::translate(
                    "Memorybackup", "该文件不是中控数据备份文件（应为 %1 字节，实为 %2 字节）！")
                    .arg(kImageBytes)
                    .arg(bytes.size())};
    return {bytes, {}};
}

namespace
{
const QString kRecordSection = QStringLiteral("QuickBackup");
const QString kRecordBlocks = QStringLiteral("Blocks");
const QString kRecordDigest = QStringLiteral("Sha256");
// A record is a few lines; anything longer is not one.
constexpr qint64 kMaxRecordBytes = 4096;

QString digestOf(const QByteArray& image)
{
    return QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
}

// "0-15,245-254": runs of consecutive blocks.
QString blockRanges(const QList<int>& blocks)
{
    QStringList runs;
    // Groups consecutive numbers: [0..15, 245..254] gives "0-15,245-254", [3] gives "3" and an
    // empty list gives an empty string.
    for (qsizetype i = 0; i < blocks.size();) {
        qsizetype j = i;
        while (j + 1 < blocks.size() && blocks[j + 1] == blocks[j] + 1)
            ++j;
        runs << (i == j ? QString::number(blocks[i])
                        : QStringLiteral("%1-%2").arg(blocks[i]).arg(blocks[j]));
        i = j + 1;
    }
    return runs.join(QLatin1Char(','));
}

std::optional<int> blockNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // Comparing with the number's own text rejects any other spelling that toInt() accepts, such
    // as "07".
    if (!ok || n < 0 || n >= kBlocks || text != QString::number(n))
        return std::nullopt;
    return n;
}

std::optional<QList<int>> parseBlockRanges(const QString& text)
{
    QList<int> blocks;
    // Each run is "a" or "a-b" with a ≤ b; "9-3", "1-2-3", a negative number or an empty text make
    // the whole list damaged.
    for (const QString& run : text.split(QLatin1Char(','))) {
        const QStringList ends = run.split(QLatin1Char('-'));
        if (ends.size() > 2)
            return std::nullopt;
        const std::optional<int> first = blockNumber(ends.first());
        const std::optional<int> last = blockNumber(ends.last());
        if (!first || !last || *last < *first)
            return std::nullopt;
        for (int b = *first; b <= *last; ++b)
            blocks << b;
    }
    return blocks;
}
} // namespace

QString readRecordPath(const QString& bakPath)
{
    return bakPath + QStringLiteral(".quick");
}

QByteArray readRecord(const QByteArray& image, const QList<int>& blocksRead)
{
    return QStringLiteral("[%1]\r\n%2=%3\r\n%4=%5\r\n")
        .arg(kRecordSection, kRecordBlocks, blockRanges(blocksRead), kRecordDigest, digestOf(image))
        .toLatin1();
}

std::optional<QList<int>> recordedBlocks(const QByteArray& record, const QByteArray& image)
{
    if (record.size() > kMaxRecordBytes)
        return std::nullopt;
    const platform::IniFile ini = platform::IniFile::fromBytes(record);
    // The comparison ignores case, so a digest in upper-case hex still matches; a different digest
    // means the record belongs to another file or the file changed.
    if (ini.readString(kRecordSection, kRecordDigest)
            .compare(digestOf(image), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // A record of this very file whose list is damaged still says the file
    // is a quick backup: its blocks are those of the quick order.
    return parseBlockRanges(ini.readString(kRecordSection, kRecordBlocks))
        .value_or(blockOrder(kBlocks - 1, true));
}

QString keepReadRecord(const QString& bakPath, const QByteArray& image, const QList<int>& order,
                       const QList<int>& fullOrder)
{
    const QString recordPath = readRecordPath(bakPath);
    // The backup counts as full when every block of fullOrder is in order; model 1's quick order,
    // 0..15 of 0..61, is not.
    const bool readAll = std::all_of(fullOrder.begin(), fullOrder.end(),
                                     [&order](int b) { return order.contains(b); });
    if (readAll) {
        // A record left beside an earlier file of this name names that
        // file's digest and would never apply; remove it all the same.
        QFile::remove(recordPath);
        return {};
    }
    QString error;
    // A failure returns the writer's text or a generic one; success returns an empty string.
    if (!platform::writeFileAtomically(recordPath, readRecord(image, order), &error))
        return error.isEmpty() ? QCoreApplication::translate("Memorybackup", "无法写入") : error;
    return {};
}

std::optional<QByteArray> readRecordFile(const QString& bakPath)
{
    QFile file(readRecordPath(bakPath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit is enough for recordedBlocks() to see an oversized file as no
    // record.
    return file.read(kMaxRecordBytes + 1);
}

RestorePlan restorePlan(const QList<int>& order, const QByteArray& image,
                        const std::optional<QByteArray>& record)
{
    // With no record, a damaged one or one of another file, the plan is the full order, not
    // limited.
    const std::optional<QList<int>> read = record ? recordedBlocks(*record, image) : std::nullopt;
    if (!read)
        return {order, false};
    RestorePlan plan;
    // Keeps order's sequence: order 0..254 with record 0-15,245-254 gives 26 blocks and limited
    // true.
    for (int b : order)
        if (read->contains(b))
            plan.order << b;
    plan.limited = plan.order.size() != order.size();
    return plan;
}

} // namespace backup

BlockTransfer::BlockTransfer(ConsoleLink& link, platform::Clock& clock, QObject* parent)
    : BlockTransfer(link, clock, LinePace::Kind::Blocking, parent)
{
}

// The pace's context is the transfer itself, so timed steps are dropped once it is deleted; the
// image starts as 32768 zero bytes.
BlockTransfer::BlockTransfer(ConsoleLink& link, platform::Clock& clock, LinePace::Kind pace,
                             QObject* parent)
    : QObject(parent), m_link(link), m_clock(clock), m_pace(link, clock, pace, this),
      m_repeat(new QTimer(this)), m_image(backup::kImageBytes, '\0')
{
    m_repeat->setObjectName(QStringLiteral("blockRepeatTimer"));
    m_repeat->setInterval(backup::kRepeatMs);
    connect(m_repeat, &QTimer::timeout, this, &BlockTransfer::repeatTick);
}

void BlockTransfer::startBackup(const QList<int>& order)
{
    m_kind = Kind::Backup;
    m_order = order;
    begin();
}

void BlockTransfer::startRestore(const QList<int>& order, const QByteArray& image)
{
    m_kind = Kind::Restore;
    m_order = order;
    m_image = image;
    m_image.resize(backup::kImageBytes, '\0');
    begin();
}

void BlockTransfer::begin()
{
    m_position = 0;
    m_repeats = 0;
    m_lateAcks = 0;
    m_cancel = false;
    // An empty order sends nothing and emits no finished signal.
    m_active = !m_order.isEmpty();
    if (!m_active)
        return;
    // Only the blocking pace holds the console's line; finish() calls releaseLine() at either
    // pace.
    if (!m_pace.timed())
        m_link.holdLine(this);
    sendCurrent();
}

void BlockTransfer::armRepeat()
{
    if (!m_pace.timed()) {
        m_repeat->start();
        return;
    }
    const int step = m_step;
    // Any later disarmRepeat() bumps m_step, and this wait then does nothing.
    m_clock.callAfter(backup::kRepeatMs, this, [this, step] {
        if (step == m_step)
            repeatTick();
    });
}

void BlockTransfer::disarmRepeat()
{
    m_repeat->stop();
    ++m_step;
}

int BlockTransfer::currentBlock() const
{
    if (m_order.isEmpty())
        return 0;
    return m_order[qMin(m_position, int(m_order.size()) - 1)];
}

void BlockTransfer::sendCurrent()
{
    const int block = currentBlock();
    const QByteArray payload =
        m_kind == Kind::Backup ? backup::readRequest(block) : backup::writeRequest(m_image, block);
    // Restarts the repeat interval from this send and voids the timed waits of earlier steps.
    disarmRepeat();
    armRepeat();
    emit blockSent(block, m_position, total());
    m_pace.send(payload);
}

void BlockTransfer::sendCurrentAfter(int gapMs)
{
    const int step = m_step;
    m_pace.pause(gapMs, [this, step] {
        // Nothing is dispatched during a plain sleep, but a timed gap may see
        // the transfer stopped or restarted meanwhile.
        if (m_active && step == m_step)
            sendCurrent();
    });
}

bool BlockTransfer::blockAnswer(const busframe::AnswerView& answer)
{
    // FE 20 01 18 129 block, then the block's 128 bytes.
    constexpr int kAnswerBytes = 6 + backup::kBlockBytes;
    // The block number must be the one asked for, so a late answer to an earlier request is
    // refused.
    if (!m_active || m_kind != Kind::Backup || answer.size() < kAnswerBytes ||
        answer.data(0) != command::MemoryBlockMarker || answer.data(1) != currentBlock())
        return false;
    const int block = currentBlock();
    for (int i = 0; i < backup::kBlockBytes; ++i)
        m_image[block * backup::kBlockBytes + i] = char(answer.data(2 + i));
    advance(backup::kBackupGapMs);
    return true;
}

bool BlockTransfer::acknowledged()
{
    if (!m_active || m_kind != Kind::Restore)
        return false;
    if (m_lateAcks > 0) {
        // An acknowledgement of the block just done, sent more than once.
        if (--m_lateAcks == 0)
            sendNextAfterLateAcks();
        return true;
    }
    advance(backup::kRestoreGapMs);
    return true;
}

void BlockTransfer::sendNextAfterLateAcks()
{
    // Voids the repeat wait that stood in for the missing acknowledgements, so it cannot start the
    // next block a second time.
    disarmRepeat();
    m_lateAcks = 0;
    if (m_cancel) {
        finish(Outcome::Cancelled);
        return;
    }
    sendCurrentAfter(backup::kRestoreGapMs);
}

void BlockTransfer::advance(int gapMs)
{
    disarmRepeat();
    // A block written more than once may be acknowledged once per write, and
    // the acknowledgement names no block: the ones still to come belong to it.
    const int resent = m_kind == Kind::Restore ? m_repeats : 0;
    m_repeats = 0;
    const int block = currentBlock();
    ++m_position;
    emit progress(m_position, total(), block);
    // Completion is checked before cancel, so a cancel during the last block still ends Completed.
    if (m_position >= total()) {
        finish(Outcome::Completed);
        return;
    }
    if (m_cancel) {
        finish(Outcome::Cancelled);
        return;
    }
    if (resent > 0) {
        // The next block waits for them, or for one repeat interval when they
        // do not come (the first write may never have arrived).
        m_lateAcks = resent;
        // repeatTick() sees m_lateAcks and sends the next block instead of repeating this one.
        armRepeat();
        return;
    }
    sendCurrentAfter(gapMs);
}

void BlockTransfer::cancel()
{
    // Only a flag: advance(), the end of the late acknowledgements or a repeat tick acts on it.
    if (m_active)
        m_cancel = true;
}

void BlockTransfer::abort()
{
    if (m_active)
        finish(Outcome::Cancelled);
}

void BlockTransfer::repeatTick()
{
    if (!m_active)
        return;
    if (m_lateAcks > 0) {
        sendNextAfterLateAcks();
        return;
    }
    if (m_cancel) {
        finish(Outcome::Cancelled);
        return;
    }
    // There are four sends in all: the first at 0 s and repeats at 3, 6 and 9 s; silence until 12
    // s ends the transfer as Stalled.
    if (m_repeats >= backup::kMaxRepeats) {
        finish(Outcome::Stalled);
        return;
    }
    ++m_repeats;
    sendCurrent();
}

void BlockTransfer::finish(Outcome outcome)
{
    // State is reset before the signal, so a handler may start the next transfer at once.
    disarmRepeat();
    m_link.releaseLine(this);
    m_lateAcks = 0;
    m_active = false;
    m_cancel = false;
    emit finished(outcome);
}

} // namespace console
