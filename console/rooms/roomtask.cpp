#include "console/rooms/roomtask.h"

#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/core/dispatcher.h"
#include "console/core/modelanswer.h"
#include "console/rooms/roomcore.h"
#include "console/setup/memorybackup.h"
#include "platform/clock.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QPointer>

namespace console::rooms
{

namespace
{

using busframe::AnswerView;

const platform::UiText kNoBackup{"Roomtask",
                                 QT_TRANSLATE_NOOP("Roomtask", "该型号中控没有此功能！")};

// FE 14 01 12 81 block, then the block's 128 bytes.
constexpr int kBlockAnswerBytes = 6 + backup::kBlockBytes;
// Bytes on the line per block besides the 128 data bytes: the request frame
// and the answer's head (backup), the write frame's head and the acknowledgement (restore).
constexpr int kBackupFrameBytes = 7 + 6;
constexpr int kRestoreFrameBytes = 8 + 5;
constexpr int kBitsPerByte = 10;

QByteArray payload(std::initializer_list<int> values)
{
    return busframe::payloadOf(values);
}

} // namespace

QString modelName(int ConXH, bool IsBrenik)
{
    switch (ConXH) {
    case 1:
        return IsBrenik ? QStringLiteral("Brenik") : QStringLiteral("Tolva");
    case 6:
        return QStringLiteral("Sarmo");
    case 8:
        return QStringLiteral("Quelt");
    case 9:
        return QStringLiteral("Dovra");
    case 10:
        return QStringLiteral("Varnel");
    case 16:
        return QStringLiteral("Lumet");
    case 18:
        return QStringLiteral("Pirak");
    default:
        return {};
    }
}

QString lineStateText(LineState state)
{
    switch (state) {
    case LineState::NotChecked:
        return QCoreApplication::translate("Roomtask", "未检查");
    case LineState::Connected:
        return QCoreApplication::translate("Roomtask", "已连接");
    case LineState::NoAnswer:
        return QCoreApplication::translate("Roomtask", "无应答");
    case LineState::PortWillNotOpen:
        return QCoreApplication::translate("Roomtask", "串口无法打开");
    case LineState::Lost:
        return QCoreApplication::translate("Roomtask", "连接已断开");
    }
    return {};
}

QString outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QCoreApplication::translate("Roomtask", "完成");
    case Outcome::Skipped:
        return QCoreApplication::translate("Roomtask", "跳过");
    case Outcome::Failed:
        return QCoreApplication::translate("Roomtask", "失败");
    case Outcome::Cancelled:
        return QCoreApplication::translate("Roomtask", "已取消");
    }
    return {};
}

int RoomTask::estimatedBlockMs(Kind kind, int baudRate)
{
    const int baud = baudRate > 0 ? baudRate : 2400;
    const bool restore = kind == Kind::Restore;
    const int bytes = backup::kBlockBytes + (restore ? kRestoreFrameBytes : kBackupFrameBytes);
    const int gap = restore ? backup::kRestoreGapMs : backup::kBackupGapMs;
    return bytes * kBitsPerByte * 1000 / baud + busframe::kChunkQuietMs + gap;
}

RoomTask::RoomTask(Kind kind, RoomCore& core, platform::Clock& clock, QString device, int baudRate,
                   QObject* parent)
    : QObject(parent), m_kind(kind), m_core(core), m_clock(clock), m_device(std::move(device)),
      m_baud(baudRate)
{
    connect(&m_core.link(), &ConsoleLink::chunkReceived, this, &RoomTask::chunk);
    if (m_core.ownsLine()) {
        connect(&m_core.link(), &ConsoleLink::modelReported, this, &RoomTask::modelReported);
        connect(&m_core.link(), &ConsoleLink::panelInfoReported, this,
                [this](const QByteArray& answer) { panelReported(answer); });
    }
    connect(&m_core, &RoomCore::lost, this, &RoomTask::lost);
}

void RoomTask::start()
{
    if (m_started)
        return;
    m_started = true;
    m_startedAt = m_clock.now();
    if (m_core.ownsLine())
        openLine();
    else
        useConsoleCore();
}

void RoomTask::cancel()
{
    if (m_finished || m_waiting == Waiting::Goodbye)
        return;
    if (!m_started) {
        m_result.outcome = Outcome::Cancelled;
        finish();
        return;
    }
    conclude(Outcome::Cancelled);
}

// --- waits -------------------------------------------------------------------

void RoomTask::expect(Waiting what)
{
    m_waiting = what;
    ++m_step;
}

void RoomTask::after(int ms, void (RoomTask::*step)())
{
    const quint64 at = m_step;
    m_clock.callAfter(ms, this, [this, at, step] {
        if (at == m_step && !m_finished)
            (this->*step)();
    });
}

void RoomTask::afterAttempt(int ms, void (RoomTask::*step)(int), int attempt)
{
    const quint64 at = m_step;
    m_clock.callAfter(ms, this, [this, at, step, attempt] {
        if (at == m_step && !m_finished)
            (this->*step)(attempt);
    });
}

void RoomTask::send(const QByteArray& bytes)
{
    m_core.link().SendComm(busframe::bytesOf(bytes), int(bytes.size()));
}

// --- opening and the handshake -------------------------------------------------

void RoomTask::openLine()
{
    expect(Waiting::Open);
    after(kBeforeOpenMs, &RoomTask::openNow);
}

void RoomTask::openNow()
{
    const quint64 at = m_step;
    QPointer<RoomTask> self(this);
    m_core.port()->openAsync(m_device, m_baud, [self, at](const busframe::OpenResult& r) {
        if (self && at == self->m_step && !self->m_finished)
            self->lineOpenResult(r.ok, r.error);
    });
}

void RoomTask::lineOpenResult(bool ok, const QString& error)
{
    if (!ok) {
        setLine(LineState::PortWillNotOpen, error);
        conclude(Outcome::Failed,
                 QCoreApplication::translate("Roomtask", "串口无法打开：%1").arg(error));
        return;
    }
    m_lineOpened = true;
    emit lineOpened();
    afterAttempt(kAfterOpenMs, &RoomTask::probe, 1);
}

void RoomTask::probe(int attempt)
{
    expect(Waiting::Handshake);
    send(payload({module::Main, command::Version, 0}));
    afterAttempt(kProbeWaitMs, &RoomTask::probeUnanswered, attempt);
}

void RoomTask::probeUnanswered(int attempt)
{
    if (attempt < kProbes) {
        probe(attempt + 1);
        return;
    }
    setLine(LineState::NoAnswer);
    conclude(Outcome::Failed, QCoreApplication::translate("Roomtask", "中控无应答"));
}

void RoomTask::handshakeAnswer(const AnswerView& answer)
{
    m_facts.firmware =
        QStringLiteral("%1.%2.%3").arg(answer.data(0)).arg(answer.data(1)).arg(answer.data(2));
    setLine(LineState::Connected);
    if (!m_core.ownsLine()) {
        // The console's core has had its own start-up conversation: what it
        // learned is in its state, and nothing here may repeat it.
        expect(Waiting::Nothing);
        afterModel();
        return;
    }
    ConsoleState& s = m_core.state();
    s.SecurityFirmware = answer.data(0) >= 7;
    s.Connected = true;
    s.HandshakePending = false;
    send(payload({module::Main, command::PcPresence, command::PcArrived}));
    expect(Waiting::Nothing);
    afterAttempt(kBeforeModelRequestMs, &RoomTask::requestModel, 1);
}

void RoomTask::useConsoleCore()
{
    const ConsoleState& s = m_core.state();
    if (m_core.link().lineIsLost()) {
        setLine(LineState::Lost);
        conclude(Outcome::Failed, QCoreApplication::translate("Roomtask", "与中控的连接已断开"));
        return;
    }
    if (!m_core.link().openError().isEmpty()) {
        setLine(LineState::PortWillNotOpen, m_core.link().openError());
        conclude(Outcome::Failed, QCoreApplication::translate("Roomtask", "串口无法打开：%1")
                                      .arg(m_core.link().openError()));
        return;
    }
    if (s.ConXH != 0) {
        m_facts.modelKnown = true;
        m_facts.ConXH = s.ConXH;
        m_facts.IsBrenik = s.IsBrenik;
        m_facts.ShumaInt = s.ShumaInt;
        m_facts.TVInt = s.TVInt;
    }
    if (s.PanelInfoSeen) {
        m_facts.panelKnown = true;
        m_facts.aluminium = s.AluPanel;
    }
    // The version query tells whether the controller is still there and
    // gives its firmware; the console's windows take it as a version answer.
    probe(1);
}

// --- model and panel ---------------------------------------------------------

void RoomTask::requestModel(int attempt)
{
    expect(Waiting::Model);
    send(payload({module::Main, command::Model, 0}));
    afterAttempt(kModelWaitMs, &RoomTask::modelUnanswered, attempt);
}

void RoomTask::modelUnanswered(int attempt)
{
    if (attempt < kModelRequests) {
        requestModel(attempt + 1);
        return;
    }
    expect(Waiting::Nothing);
    afterModel();
}

void RoomTask::modelReported(const ModelAnswer& m)
{
    if (m_waiting != Waiting::Model)
        return;
    // The link has kept the model in the core's state; it asks for the panel
    // information next, which the check waits for.
    expect(Waiting::Nothing);
    if (m.recognised) {
        const ConsoleState& s = m_core.state();
        m_facts.modelKnown = true;
        m_facts.ConXH = s.ConXH;
        m_facts.IsBrenik = s.IsBrenik;
        m_facts.ShumaInt = s.ShumaInt;
        m_facts.TVInt = s.TVInt;
        m_facts.productText = m.productText;
        emit factsChanged(m_facts);
    }
    // Once the link has sent its request (it does so after this signal).
    after(0, &RoomTask::afterModel);
}

void RoomTask::afterModel()
{
    if (m_core.ownsLine()) {
        // The panel request's repeats run on this task's clock, with the gaps of
        // the link's own timer.
        m_core.link().panelInfoTimer()->stop();
    }
    if (m_kind != Kind::Check) {
        startBlocks();
        return;
    }
    if (m_core.ownsLine() && m_facts.modelKnown) {
        expect(Waiting::Panel);
        afterAttempt(kPanelWaitMs, &RoomTask::panelUnanswered, 1);
        return;
    }
    emit factsChanged(m_facts);
    conclude(Outcome::Done);
}

void RoomTask::panelUnanswered(int attempt)
{
    if (attempt >= kPanelRequests) {
        conclude(Outcome::Done);
        return;
    }
    send(payload({module::Panel, command::PanelInfo, 0}));
    afterAttempt(kPanelWaitMs, &RoomTask::panelUnanswered, attempt + 1);
}

void RoomTask::panelReported(const QByteArray& bytes)
{
    if (m_waiting != Waiting::Panel)
        return;
    const AnswerView answer(bytes);
    const PanelInfo p = parsePanelInfo(answer);
    m_facts.panelKnown = p.materialKnown;
    if (p.materialKnown) {
        m_facts.aluminium = p.aluminium;
        m_facts.panelKeys = answer.data(5) * 10 + answer.data(6);
        m_facts.panelText = p.panelText;
    }
    emit factsChanged(m_facts);
    expect(Waiting::Nothing);
    // After the link's own handling of the answer.
    after(0, &RoomTask::concludeDone);
}

void RoomTask::concludeDone()
{
    conclude(Outcome::Done);
}

// --- blocks ------------------------------------------------------------------

void RoomTask::startBlocks()
{
    if (!m_facts.modelKnown) {
        conclude(Outcome::Failed,
                 QCoreApplication::translate("Roomtask", "中控未报告可识别的型号"));
        return;
    }
    const std::optional<int> last = backup::BackupLastBlock(m_facts.ConXH);
    if (!last) {
        conclude(Outcome::Skipped, kNoBackup);
        return;
    }
    m_order = backup::blockOrder(*last, false);
    if (m_kind == Kind::Backup) {
        m_image = QByteArray(backup::kImageBytes, '\0');
    } else {
        // A quick backup's file restores only the blocks its backup read.
        const backup::RestorePlan plan = backup::restorePlan(m_order, m_image, m_record);
        m_order = plan.order;
        if (plan.limited)
            m_note =
                QCoreApplication::translate(
                    "Roomtask", "该文件是快速备份：只写入了备份时读到的 %1 块，其余的块没有改动。")
                    .arg(m_order.size());
        if (m_order.isEmpty()) {
            conclude(Outcome::Failed,
                     QCoreApplication::translate("Roomtask", "该文件中没有适合此中控的块"));
            return;
        }
    }
    m_position = 0;
    m_repeats = 0;
    m_blocksStartedAt = m_clock.now();
    emitProgress();
    sendBlock();
}

void RoomTask::sendBlock()
{
    const int block = m_order[m_position];
    const bool backingUp = m_kind == Kind::Backup;
    expect(backingUp ? Waiting::Block : Waiting::Acknowledge);
    send(backingUp ? backup::readRequest(block) : backup::writeRequest(m_image, block));
    after(backup::kRepeatMs, &RoomTask::blockUnanswered);
}

void RoomTask::blockAnswer(const AnswerView& answer)
{
    const int block = m_order[m_position];
    // An answer to an earlier request of a repeated block, or not a block at all.
    if (answer.size() < kBlockAnswerBytes || answer.data(0) != command::MemoryBlockMarker ||
        answer.data(1) != block)
        return;
    m_image.replace(qsizetype(block) * backup::kBlockBytes, backup::kBlockBytes,
                    answer.bytes().mid(6, backup::kBlockBytes));
    blockDone(backup::kBackupGapMs);
}

void RoomTask::acknowledged()
{
    blockDone(backup::kRestoreGapMs);
}

void RoomTask::blockDone(int gapMs)
{
    // A block written more than once may be acknowledged once per write, and an
    // acknowledgement names no block: the ones still to come belong to it.
    const int resent = m_kind == Kind::Restore ? m_repeats : 0;
    expect(Waiting::Nothing);
    ++m_position;
    m_repeats = 0;
    m_result.blocks = m_position;
    emitProgress();
    if (m_position >= m_order.size()) {
        conclude(Outcome::Done, m_note);
        return;
    }
    if (resent > 0) {
        // The next block waits for them, or for one repeat interval when they
        // do not come (the first write may never have arrived).
        m_lateAcks = resent;
        expect(Waiting::LateAcknowledge);
        after(backup::kRepeatMs, &RoomTask::sendBlock);
        return;
    }
    after(gapMs, &RoomTask::sendBlock);
}

void RoomTask::lateAcknowledged()
{
    if (--m_lateAcks > 0)
        return;
    expect(Waiting::Nothing);
    after(backup::kRestoreGapMs, &RoomTask::sendBlock);
}

void RoomTask::blockUnanswered()
{
    if (m_repeats >= backup::kMaxRepeats) {
        setLine(LineState::NoAnswer);
        conclude(
            Outcome::Failed,
            QCoreApplication::translate("Roomtask", "第 %1 块无应答").arg(m_order[m_position]));
        return;
    }
    ++m_repeats;
    sendBlock();
}

void RoomTask::emitProgress()
{
    const int total = int(m_order.size());
    const int done = m_position;
    const qint64 elapsed = m_clock.now() - m_blocksStartedAt;
    const qint64 left = done == 0 ? qint64(total) * estimatedBlockMs(m_kind, m_baud)
                                  : elapsed * (total - done) / done;
    emit progress(done, total, left);
}

// --- answers and the end -------------------------------------------------------

void RoomTask::chunk(const QByteArray& bytes)
{
    if (m_finished)
        return;
    const AnswerView a(bytes);
    if (a.start() != busframe::kStartByte || a.marker() > 1)
        return;
    const bool main = Dispatcher::groupOf(a.module()) == module::Main;
    switch (m_waiting) {
    case Waiting::Handshake:
        if (a.module() == module::Main && a.command() == command::Version)
            handshakeAnswer(a);
        break;
    case Waiting::Block:
        if (main && a.command() == command::MemoryReadBlock)
            blockAnswer(a);
        break;
    case Waiting::Acknowledge:
        if (main && a.command() == command::MemoryAcknowledge && a.data(0) == 0)
            acknowledged();
        break;
    case Waiting::LateAcknowledge:
        if (main && a.command() == command::MemoryAcknowledge && a.data(0) == 0)
            lateAcknowledged();
        break;
    default:
        break;
    }
}

void RoomTask::lost(const QString& reason)
{
    if (m_finished)
        return;
    setLine(LineState::Lost, reason);
    if (m_waiting == Waiting::Goodbye) {
        // The work was over; only the leave-taking is cut short.
        finish();
        return;
    }
    conclude(Outcome::Failed,
             reason.isEmpty()
                 ? QCoreApplication::translate("Roomtask", "与中控的连接已断开")
                 : QCoreApplication::translate("Roomtask", "与中控的连接已断开（%1）").arg(reason));
}

void RoomTask::setLine(LineState state, const QString& reason)
{
    m_facts.line = state;
    m_facts.lineReason = reason;
    emit lineStateChanged(state, reason);
}

void RoomTask::conclude(Outcome outcome, const QString& reason)
{
    if (m_finished || m_waiting == Waiting::Goodbye)
        return;
    m_result.outcome = outcome;
    m_result.reason =
        outcome == Outcome::Cancelled ? QCoreApplication::translate("Roomtask", "已取消") : reason;
    if (outcome == Outcome::Done && m_kind == Kind::Backup)
        m_result.image = m_image;
    const bool lineUp = m_lineOpened && m_core.port() && m_core.port()->isOpen();
    if (!lineUp) {
        finish();
        return;
    }
    // As the console does at exit: the PC leaves, twice, 300 ms apart.
    expect(Waiting::Goodbye);
    send(payload({module::Main, command::PcPresence, command::PcLeaves}));
    after(kGoodbyeGapMs, &RoomTask::secondGoodbye);
}

void RoomTask::secondGoodbye()
{
    send(payload({module::Main, command::PcPresence, command::PcLeaves}));
    finish();
}

void RoomTask::finish()
{
    if (m_finished)
        return;
    expect(Waiting::Nothing);
    m_finished = true;
    if (m_core.port())
        m_core.port()->close();
    m_result.elapsedMs = m_started ? m_clock.now() - m_startedAt : 0;
    m_result.facts = m_facts;
    emit finished(m_result);
}

} // namespace console::rooms
