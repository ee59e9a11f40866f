/*
 * Turns each chunk read from the reader into a ReaderEffects value that the link and windows
 * apply, and runs the logic behind the two pacing timers. parse() checks the start byte and
 * module, then branches on the command code to helpers that update the shared CardState (read
 * index, totals, row offset, transfer mode) and fill in panel texts, grid cells, backup entries,
 * timer actions and the next frame to send. When an answer carries backup entries, the effects to
 * use if writing them fails are kept in m_writeFailure; backupWriteFailed() hands them out once,
 * and the next parse() drops them. recordTick() and restoreTick() resend the current item or card
 * on each tick and give up after too many asks for the same index. lineGone() stops any restore
 * under way.
 */
#include "cardtool/link/receiveparser.h"

#include "busframe/frame.h"
#include "cardtool/link/readercommands.h"
#include "cardtool/link/settingskeys.h"
#include "platform/uitext.h"
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace cardtool
{

namespace
{

using namespace reader;

// Shown as the last block in module progress texts; blocks run from 0 to kModuleBlocks - 1, and
// that last block is the one that ends a module backup or restore.
const QString kLastBlockText = QStringLiteral("41");
// Row-0 headings of the three-column live swipe grid, in the column order liveSwipe() fills: card,
// permission, swipe time.
const platform::UiText kLiveSwipeHeadings[] = {
    {"Receiveparser", QT_TRANSLATE_NOOP("Receiveparser", "卡号")},
    {"Receiveparser", QT_TRANSLATE_NOOP("Receiveparser", "权限")},
    {"Receiveparser", QT_TRANSLATE_NOOP("Receiveparser", "刷卡时间")}};

// What to show when the backup entries of `fx` cannot be written: what `fx`
// shows so far, with the failure text.
ReaderEffects failedWrite(const ReaderEffects& fx)
{
    ReaderEffects failed = fx;
    // Clearing the entries and the completion flag means the failure effects neither retry the
    // same write nor replace the file on disk.
    failed.backupWrites.clear();
    failed.backupComplete = false;
    failed.panel1 = kBackupWriteFailedText;
    return failed;
}

// Big-endian 16-bit value from two bytes: 0x01 and 0x2C at `at` give 1 * 256 + 44 = 300.
int word(const busframe::AnswerView& v, int at)
{
    return v[at] * 256 + v[at + 1];
}

// Card number from the four bytes starting at `at`, passed to cardHex in byte order.
QString cardAt(const busframe::AnswerView& v, int at)
{
    return cardHex(v[at], v[at + 1], v[at + 2], v[at + 3]);
}

// Panel text for an answer whose byte 4 is a status. An unknown code or status gives an empty
// string, which the callers take as leaving panel 1 unchanged.
QString statusText(int code, int status)
{
    switch (code) {
    case WriteByPresenting:
        switch (status) {
        case WaitingForCard:
            return QCoreApplication::translate("Receiveparser", "等待打卡");
        case CardWritten:
            return QCoreApplication::translate("Receiveparser", "打卡完成");
        case CardExists:
            return QCoreApplication::translate("Receiveparser", "此卡已存在");
        case CardsFull:
            return QCoreApplication::translate("Receiveparser", "基本卡已满");
        }
        break;
    case DeleteCard:
        if (status == 1)
            return QCoreApplication::translate("Receiveparser", "正在进行比较");
        break;
    case AddSchedule:
        if (status == 1)
            return QCoreApplication::translate("Receiveparser", "增加课表卡成功");
        if (status == 2)
            return QCoreApplication::translate("Receiveparser", "课表卡已满");
        break;
    case EditSchedule:
    case DeleteSchedule:
        if (status == 1)
            return code == EditSchedule
                       ? QCoreApplication::translate("Receiveparser", "修改课表卡成功")
                       : QCoreApplication::translate("Receiveparser", "删除课表卡成功");
        if (status == 2)
            return QCoreApplication::translate("Receiveparser", "无此记录");
        if (status == 3)
            return QCoreApplication::translate("Receiveparser", "正在进行比较");
        break;
    case ClearSchedules:
        if (status == 1)
            return QCoreApplication::translate("Receiveparser", "清空课表卡成功");
        break;
    }
    return {};
}

// Texts for answers that carry no status byte, so the code alone picks the text; the answers to
// all three command-table writes share one text. An unknown code gives an empty string.
QString fixedText(int code)
{
    switch (code) {
    case ClockSet:
        return QCoreApplication::translate("Receiveparser", "修改时间成功");
    case RecordsCleared:
        return QCoreApplication::translate("Receiveparser", "清空刷卡记录成功");
    case CardNotFound:
        return QCoreApplication::translate("Receiveparser", "读卡器里没有此卡");
    case CardDeleted:
        return QCoreApplication::translate("Receiveparser", "删除此卡成功");
    case ReaderInitialised:
        return QCoreApplication::translate("Receiveparser", "读卡器初始化成功");
    case WriteAdminCommands:
    case WriteTeacherCommands:
    case WriteSpareCommands:
        return QCoreApplication::translate("Receiveparser", "开机命令修改成功");
    }
    return {};
}

} // namespace

// sleepBeforeSendMs and backupComplete are not checked: wherever this file sets them, it also sets
// send or backupWrites, and those are checked.
bool ReaderEffects::empty() const
{
    return backupWrites.isEmpty() && !panel0 && !panel1 && !layout && !rowCount &&
           cells.isEmpty() && !lastRow && !cardNotification && !permissionCommands &&
           timer1 == TimerAction::None && timer2 == TimerAction::None && !send && !message;
}

ReaderEffects ReceiveParser::parse(const QByteArray& chunk)
{
    ReaderEffects fx;
    // Failure effects belong only to the parse() that made them. Dropping them at each new answer
    // keeps backupWriteFailed() from applying a stale set.
    m_writeFailure.reset();
    // The receive buffer holds 300 bytes; whatever lies beyond is not read.
    const QByteArray frame = chunk.left(kBufferBytes);
    const busframe::AnswerView v(frame);
    // A chunk that does not begin with the start byte, or that belongs to another module, gives
    // empty effects.
    if (v.start() != busframe::kStartByte || v.module() != kModule)
        return fx;
    if (v.marker() != busframe::kRequestMarker) {
        // A card notification relayed by another module: card in bytes 11 to 14.
        if (v.size() >= 8)
            cardNotification(fx, v[11], v[12], v[13], v[14]);
        return fx;
    }

    const int code = v.command();
    switch (code) {
    case CardPresented:
        // A direct card notification carries the card in bytes 4 to 7.
        cardNotification(fx, v[4], v[5], v[6], v[7]);
        break;
    case WriteByPresenting: {
        const QString text = statusText(code, v[4]);
        if (!text.isEmpty())
            fx.panel1 = text;
        // During a card restore, a card already in the reader counts as done. The index moves on,
        // so restoreTick() sends the next card instead of repeating this one.
        if (m_state.restoring() && v[4] == CardExists) {
            m_state.ReadIndex += 1;
        } else if (m_state.restoring() && v[4] == CardsFull) {
            // The store is full: resending the same card cannot succeed.
            m_state.Transfer = CardTransfer::None;
            fx.timer2 = TimerAction::Stop;
            // The count restored is ReadIndex - 1, because the card that found the store full was
            // not added. With ReadIndex 51 of 80 cards, this shows 50/80.
            fx.panel1 =
                QCoreApplication::translate("Receiveparser", "基本卡已满，恢复停止：已恢复%1/%2")
                    .arg(m_state.ReadIndex - 1)
                    .arg(m_state.ReadTotal);
        }
        break;
    }
    case CardListed: {
        // Adds one grid row from card bytes 4 to 7 and permission byte 8.
        fx.lastRow = QStringList{cardAt(v, 4), permissionName(v[8])};
        break;
    }
    case DeleteCard:
    case AddSchedule:
    case EditSchedule:
    case DeleteSchedule:
    case ClearSchedules: {
        const QString text = statusText(code, v[4]);
        if (!text.isEmpty())
            fx.panel1 = text;
        break;
    }
    case Version:
        versionAnswer(fx, frame);
        break;
    case LiveSwipe:
        liveSwipe(fx, frame);
        break;
    case ReadTime:
        // The clock bytes 4 to 9 are passed in reverse order, byte 9 first. The text goes to
        // column 0, row 1.
        fx.cells.append({0, 1, swipeTimeText(v[9], v[8], v[7], v[6], v[5], v[4])});
        fx.panel1 = QCoreApplication::translate("Receiveparser", "读取时间成功");
        break;
    case QueryRecords:
    case QuerySchedules:
        rangeAnswer(fx, frame);
        break;
    case CardCount:
    case RecordCount:
    case ScheduleCount:
        countAnswer(fx, frame);
        break;
    case CardItem:
        basicItem(fx, frame);
        break;
    case RecordItem:
    case ScheduleItem:
        listItem(fx, frame, code);
        break;
    case ReadAdminCommands:
    case ReadTeacherCommands:
    case ReadSpareCommands: {
        // The same nine bytes from offset 4 are read for any of the three command tables.
        std::array<quint8, 9> bytes{};
        for (int i = 0; i < 9; ++i)
            bytes[static_cast<size_t>(i)] = v[4 + i];
        fx.permissionCommands = bytes;
        fx.panel1 = QCoreApplication::translate("Receiveparser", "读开机命令成功");
        break;
    }
    case ModuleBlockRead:
        moduleBackupStep(fx, frame);
        break;
    case ModuleBlockWrite:
        moduleRestoreStep(fx, frame);
        break;
    case CardAdded:
        // During a card restore, each added card advances the restore; otherwise the answer is a
        // plain add.
        if (m_state.restoring())
            restoreAdded(fx);
        else
            fx.panel1 = QCoreApplication::translate("Receiveparser", "增加卡成功");
        break;
    case CardsCleared:
        fx.panel1 = QCoreApplication::translate("Receiveparser", "清空卡成功");
        // While restoring, the cleared answer starts timer 2, whose ticks (restoreTick()) send the
        // backup cards one at a time.
        if (m_state.restoring())
            fx.timer2 = TimerAction::Start;
        break;
    default: {
        const QString text = fixedText(code);
        if (!text.isEmpty())
            fx.panel1 = text;
        break;
    }
    }
    return fx;
}

// Hands out the stored failure once: it is moved out and cleared, so a second call gives empty
// effects. A stored read index puts ReadIndex back to the card whose entry failed, and endsBackup
// ends the backup in CardState.
ReaderEffects ReceiveParser::backupWriteFailed()
{
    if (!m_writeFailure)
        return {};
    WriteFailure failure = std::move(*m_writeFailure);
    m_writeFailure.reset();
    if (failure.readIndex >= 0)
        m_state.ReadIndex = failure.readIndex;
    if (failure.endsBackup)
        m_state.endBackup();
    return failure.effects;
}

void ReceiveParser::cardNotification(ReaderEffects& fx, quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    fx.cardNotification = cardHex(b0, b1, b2, b3);
}

void ReceiveParser::versionAnswer(ReaderEffects& fx, const QByteArray& frame)
{
    const busframe::AnswerView v(frame);
    // The first version answer after connecting completes the handshake. It marks the link
    // connected and shows only the connect text, not the version.
    if (m_state.HandshakePending) {
        m_state.Connected = true;
        m_state.HandshakePending = false;
        fx.panel0 = QCoreApplication::translate("Receiveparser", "软件与设备连接成功！");
        return;
    }
    // The version is three numbers: bytes 1, 2 and 5 give "1.2.5".
    QString text = QStringLiteral("%1.%2.%3").arg(v[4]).arg(v[5]).arg(v[6]);
    // A note is present when bytes 7 and 8 are the ASCII letters 'p' and 's'.
    if (v.size() > 9 && v[7] == 0x70 && v[8] == 0x73) {
        text += QStringLiteral("  PS: ");
        // The bytes between the 's' and the checksum, one character each.
        for (qsizetype i = 9; i <= v.size() - 3; ++i)
            text += QChar(static_cast<char16_t>(v[i]));
    }
    fx.cells.append({0, 1, text});
}

void ReceiveParser::liveSwipe(ReaderEffects& fx, const QByteArray& frame)
{
    const busframe::AnswerView v(frame);
    m_state.LiveRow += 1;
    const int row = m_state.LiveRow - 1;
    fx.layout =
        GridLayout{3, m_state.LiveRow, 150, platform::translated(kLiveSwipeHeadings), false};
    fx.cells.append({0, row, cardAt(v, 4)});
    fx.cells.append({1, row, permissionName(v[8])});
    // The swipe time's clock bytes 9 to 14 are passed in reverse order, as in the ReadTime answer.
    fx.cells.append({2, row, swipeTimeText(v[14], v[13], v[12], v[11], v[10], v[9])});
}

void ReceiveParser::rangeAnswer(ReaderEffects& fx, const QByteArray& frame)
{
    const busframe::AnswerView v(frame);
    // Byte 4 gives the phase. With 1 the reader is still searching, and the text is shown only
    // when byte 5 is 0. With 2 the answer carries the range. Any other value is ignored.
    if (v[4] == 1) {
        if (v[5] == 0)
            fx.panel1 = QCoreApplication::translate("Receiveparser", "正在查找");
        return;
    }
    if (v[4] != 2)
        return;
    // The first and last item numbers are big-endian words at bytes 5–6 and 7–8.
    const int first = word(v, 5);
    const int last = word(v, 7);
    // A last item before the first is no range at all: nothing to read.
    if ((first == 0 && last == 0) || last < first) {
        fx.panel1 = QCoreApplication::translate("Receiveparser", "记录数: 0");
        return;
    }
    // Example: first 11 and last 20 show 10 records. Reading starts at item 11, and RowOffset 10
    // puts that item on grid row 1 in listItem().
    fx.panel1 = QCoreApplication::translate("Receiveparser", "记录数: %1").arg(last - first + 1);
    m_state.ReadIndex = first;
    m_state.ReadTotal = last;
    m_state.RowOffset = first - 1;
    startRecordTimer(fx);
}

void ReceiveParser::countAnswer(ReaderEffects& fx, const QByteArray& frame)
{
    const busframe::AnswerView v(frame);
    // The count is a big-endian word at bytes 4–5. A nonzero count starts the record timer.
    m_state.ReadTotal = word(v, 4);
    fx.panel1 = QCoreApplication::translate("Receiveparser", "记录数: %1").arg(m_state.ReadTotal);
    if (m_state.ReadTotal > 0) {
        startRecordTimer(fx);
    } else if (m_state.backingUp() && v.command() == CardCount) {
        // An empty reader: the backup is complete with no cards in it.
        m_state.endBackup();
        if (m_state.BackupFile) {
            // Only the count entry, 0, is written. The failure keeps no read index and does not
            // end the backup again, since the backup has already ended.
            fx.backupWrites = {{keys::kCardSection, keys::kCardCount, QStringLiteral("0")}};
            fx.backupComplete = true;
            m_writeFailure = WriteFailure{failedWrite(fx)};
        }
    }
}

void ReceiveParser::startRecordTimer(ReaderEffects& fx)
{
    // Resetting the repeats keeps an earlier read's unanswered asks from cutting the new read
    // short.
    resetRepeats();
    fx.timer1 = TimerAction::Start;
}

void ReceiveParser::resetRepeats()
{
    m_lastAsked = -1;
    m_repeats = 0;
}

void ReceiveParser::basicItem(ReaderEffects& fx, const QByteArray& frame)
{
    const busframe::AnswerView v(frame);
    // The item number is the big-endian word at bytes 4–5. The card is in bytes 6 to 9 and the
    // permission in byte 10.
    const int n = word(v, 4);
    // No row 0 item, and no row for an item past the count the reader gave:
    // a stray item number must not grow the grid (65535 would make 65536 rows).
    if (n < 1 || n > m_state.ReadTotal)
        return;
    m_state.ReadIndex = n;
    // A row count of n + 1 keeps row 0 for the headings and puts item n on row n.
    fx.rowCount = n + 1;
    fx.panel1 =
        QCoreApplication::translate("Receiveparser", "已读取%1/%2").arg(n).arg(m_state.ReadTotal);
    fx.cells.append({0, n, cardAt(v, 6)});
    fx.cells.append({1, n, permissionName(v[10])});

    if (m_state.backingUp() && m_state.BackupFile) {
        // Bytes 6 to 10 (card and permission) become ten upper-case hex digits. leftJustified pads
        // a short slice with zero bytes, so the value always has ten digits.
        const QString value =
            QString::fromLatin1(frame.mid(6, 5).leftJustified(5, '\0').toHex().toUpper());
        // The entry first, then the count that points at it.
        fx.backupWrites = {{keys::kCardSection, keys::cardKey(n), value},
                           {keys::kCardSection, keys::kCardCount, QString::number(n)}};
        // A failed write ends the backup at this card.
        ReaderEffects failed = failedWrite(fx);
        failed.timer1 = TimerAction::Stop;
        // On failure, ReadIndex goes back to n, undoing the n + 1 set below, and timer 1 stops so
        // no further item is asked for.
        m_writeFailure = WriteFailure{failed, n, true};
    }

    // The last item ends the read. In a backup with a file, backupComplete asks for the written
    // file to replace the one on disk.
    if (n == m_state.ReadTotal) {
        fx.backupComplete = m_state.backingUp() && m_state.BackupFile;
        m_state.Transfer = CardTransfer::None;
        fx.panel1 = QCoreApplication::translate("Receiveparser", "读取完成");
        fx.timer1 = TimerAction::Stop;
    } else {
        // The next tick of recordTick() asks for the next item.
        m_state.ReadIndex = n + 1;
    }
}

void ReceiveParser::listItem(ReaderEffects& fx, const QByteArray& frame, int code)
{
    const busframe::AnswerView v(frame);
    const int n = word(v, 4);
    // Item numbers map to grid rows through the RowOffset set in rangeAnswer(): with first item 11
    // and offset 10, item 11 lands on row 1. Items before the range or past ReadTotal are dropped.
    const int row = n - m_state.RowOffset;
    if (row < 1 || n > m_state.ReadTotal)
        return; // outside the range asked for: no row to put it in
    m_state.ReadIndex = n;
    fx.rowCount = row + 1;
    // Progress counts rows read against the size of the range: item 15 of range 11–20 shows 5/10.
    fx.panel1 = QCoreApplication::translate("Receiveparser", "已读取%1/%2")
                    .arg(row)
                    .arg(m_state.ReadTotal - m_state.RowOffset);
    fx.cells.append({0, row, cardAt(v, 6)});
    fx.cells.append({1, row, permissionName(v[10])});
    // Record items carry a swipe time and schedule items a time window, both taken from bytes 11
    // to 16 in order.
    if (code == RecordItem)
        fx.cells.append({2, row, swipeTimeText(v[11], v[12], v[13], v[14], v[15], v[16])});
    else
        fx.cells.append({2, row, scheduleWindowText(v[11], v[12], v[13], v[14], v[15], v[16])});
    if (n == m_state.ReadTotal) {
        fx.panel1 = QCoreApplication::translate("Receiveparser", "读取完成");
        fx.timer1 = TimerAction::Stop;
    } else {
        m_state.ReadIndex = n + 1;
    }
}

void ReceiveParser::restoreAdded(ReaderEffects& fx)
{
    // ReadIndex is the card just added, so it is shown as restored before the index moves on. With
    // 80 cards, an answer for card 5 shows 5/80, and the next tick sends card 6.
    fx.panel1 = QCoreApplication::translate("Receiveparser", "已恢复%1/%2")
                    .arg(m_state.ReadIndex)
                    .arg(m_state.ReadTotal);
    m_state.ReadIndex += 1;
}

void ReceiveParser::moduleBackupStep(ReaderEffects& fx, const QByteArray& frame)
{
    if (!m_state.BackupFile)
        return; // no module backup was ever started
    const busframe::AnswerView v(frame);
    // Byte 4 is the block number, and bytes 5 to 132 are its 128 data bytes.
    const int block = v[4];
    QByteArray data(kModuleBlockBytes, '\0');
    for (int i = 0; i < kModuleBlockBytes; ++i)
        data[i] = static_cast<char>(v[5 + i]);
    fx.backupWrites = {{keys::kModuleSection, keys::moduleBlockKey(block),
                        QString::fromLatin1(data.toHex().toUpper())}};
    m_writeFailure = WriteFailure{failedWrite(fx)}; // the failure text alone
    fx.panel1 = QCoreApplication::translate("Receiveparser", "模块备份: %1 / %2")
                    .arg(block)
                    .arg(kLastBlockText);
    // Blocks 0 to 40 ask for the next block after a short sleep. Block 41, the last, completes the
    // backup and shows a message instead of sending. A higher block number only writes its entry.
    if (block <= kModuleBlocks - 2) {
        fx.sleepBeforeSendMs = kModuleStepSleepMs;
        fx.send = moduleBlockRequest(block + 1);
    } else if (block == kModuleBlocks - 1) {
        fx.backupComplete = true;
        fx.message = QCoreApplication::translate("Receiveparser", "模块备份完成");
    }
}

// Builds the payload that writes block `block`: module, write code and block number, followed by
// the 128 stored bytes. An index out of range or a block of the wrong length gives nothing, so no
// short block is ever sent.
std::optional<QByteArray> ReceiveParser::moduleBlockPayload(int block) const
{
    if (block < 0 || block >= m_moduleBlocks.size() ||
        m_moduleBlocks[block].size() != kModuleBlockBytes)
        return std::nullopt;
    return busframe::payloadOf({kModule, ModuleBlockWrite, block}) + m_moduleBlocks[block];
}

void ReceiveParser::moduleRestoreStep(ReaderEffects& fx, const QByteArray& frame)
{
    const busframe::AnswerView v(frame);
    // The answer names the block the reader just took, and the next block is sent from it, so each
    // answer paces the restore.
    const int block = v[4];
    fx.panel1 = QCoreApplication::translate("Receiveparser", "模块恢复: %1 / %2")
                    .arg(block)
                    .arg(kLastBlockText);
    if (m_moduleBlocks.isEmpty())
        return; // no module restore running
    if (block <= kModuleBlocks - 2) {
        // If the next block is missing or the wrong length, nothing is sent and the restore goes
        // no further.
        if (const auto next = moduleBlockPayload(block + 1)) {
            fx.sleepBeforeSendMs = kModuleStepSleepMs;
            fx.send = *next;
        }
    } else if (block == kModuleBlocks - 1) {
        // Clearing the blocks marks the module restore as over; lineGone() checks this.
        m_moduleBlocks.clear();
        fx.message = QCoreApplication::translate("Receiveparser", "模块恢复完成");
    }
}

ReaderEffects ReceiveParser::recordTick()
{
    ReaderEffects fx;
    // Counts ticks in a row that find the same ReadIndex, which happens when the last ask got no
    // item back. An item answer moves ReadIndex and restarts the count. With kMaxItemRepeats at
    // 10, the same item is asked for 11 times, and the 12th tick stops the read instead.
    if (m_state.ReadIndex == m_lastAsked) {
        ++m_repeats;
    } else {
        m_lastAsked = m_state.ReadIndex;
        m_repeats = 0;
    }
    if (m_repeats > kMaxItemRepeats) {
        fx.timer1 = TimerAction::Stop;
        fx.panel1 = QCoreApplication::translate("Receiveparser", "读取中断：第%1条没有应答")
                        .arg(m_state.ReadIndex - m_state.RowOffset);
        // A stalled backup read also ends the backup in CardState.
        if (m_state.backingUp())
            m_state.endBackup();
        resetRepeats();
        return fx;
    }
    fx.send = itemRequest(m_state.ReadMode, m_state.ReadIndex);
    return fx;
}

ReaderEffects ReceiveParser::restoreTick()
{
    ReaderEffects fx;
    // The restore ends when ReadIndex passes ReadTotal or the end of the card list, or falls below
    // 1. The card list is dropped, so no later answer can reuse it.
    if (m_state.ReadIndex > m_state.ReadTotal || m_state.ReadIndex < 1 ||
        m_state.ReadIndex > m_restoreCards.size()) {
        fx.timer2 = TimerAction::Stop;
        m_state.Transfer = CardTransfer::None;
        m_restoreCards.clear();
        fx.panel1 = QCoreApplication::translate("Receiveparser", "恢复完成");
        return fx;
    }
    // The same repeat counting as in recordTick(): the 12th tick that finds the same card ends the
    // restore.
    if (m_state.ReadIndex == m_restoreLastSent) {
        ++m_restoreRepeats;
    } else {
        m_restoreLastSent = m_state.ReadIndex;
        m_restoreRepeats = 0;
    }
    if (m_restoreRepeats > kMaxItemRepeats) {
        fx.timer2 = TimerAction::Stop;
        // Shows the card that got no answer and, one less than it, the number of cards restored.
        fx.panel1 =
            QCoreApplication::translate("Receiveparser", "恢复中断：第%1张卡没有应答，已恢复%2/%3")
                .arg(m_state.ReadIndex)
                .arg(m_state.ReadIndex - 1)
                .arg(m_state.ReadTotal);
        m_state.endRestore();
        cancelRestore();
        return fx;
    }
    // ReadIndex is 1-based while the card list is 0-based. Bytes 0 to 3 hold the card number and
    // byte 4 the permission.
    const auto& card = m_restoreCards[m_state.ReadIndex - 1];
    fx.send = addCard({card[0], card[1], card[2], card[3]}, card[4]);
    return fx;
}

ReaderEffects ReceiveParser::lineGone(bool writeRefused)
{
    QStringList lines;
    // A refused write is reported first. The lost-line heading is added only when the line was
    // lost, not when a write was refused.
    if (writeRefused)
        lines << QString(kWriteLineLost);
    TimerAction restoreTimer = TimerAction::None;
    if (m_state.restoring()) {
        lines << QCoreApplication::translate("Receiveparser", "卡恢复没有完成：已恢复%1/%2")
                     .arg(std::max(0, m_state.ReadIndex - 1))
                     .arg(m_state.ReadTotal);
        m_state.endRestore();
        cancelRestore();
        restoreTimer = TimerAction::Stop;
    }
    if (!m_moduleBlocks.isEmpty()) {
        lines << QCoreApplication::translate("Receiveparser", "模块恢复没有完成");
        m_moduleBlocks.clear();
    }
    ReaderEffects fx;
    // With no refused write and no restore running, a lost line gives empty effects.
    if (lines.isEmpty())
        return fx;
    if (!writeRefused)
        lines.prepend(QCoreApplication::translate("Receiveparser", "与读卡器的连接已断开"));
    // Lines are joined with CR LF, and the same text goes to panel 1 and to the message box.
    const QString text = lines.join(QStringLiteral("\r\n"));
    fx.timer2 = restoreTimer;
    fx.panel1 = text;
    fx.message = text;
    return fx;
}

void ReceiveParser::cancelRestore()
{
    // Also resets the repeat tracking, so a later restore starts counting from zero.
    m_restoreCards.clear();
    m_restoreLastSent = -1;
    m_restoreRepeats = 0;
}

} // namespace cardtool
