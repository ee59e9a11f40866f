/*
 * Carries out one room's job on a RoomCore. On the room's own line it opens and probes the line,
 * then follows the link's start-up conversation of model and then panel. On the console's line it
 * borrows the line and takes the facts the console already holds. After that it reads the lamp
 * counter, switches the power, or moves blocks through a BlockTransfer. m_stage records where it
 * is, and callbacks, answers and timers check it, so late ones are dropped. Every ending goes
 * through conclude: it records the outcome, gives a borrowed line back and, on an open line of its
 * own, says goodbye before finish closes the port and emits finished once.
 */
#include "console/rooms/roomtask.h"

#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/core/dispatcher.h"
#include "console/core/memorybackup.h"
#include "console/core/modelanswer.h"
#include "console/rooms/roomcore.h"
#include "platform/clock.h"
#include "platform/lockedport.h"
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

// Bytes on the line per block besides the 128 data bytes: the request frame
// and the answer's head (backup), the write frame's head and the acknowledgement (restore).
constexpr int kBackupFrameBytes = 7 + 6;
constexpr int kRestoreFrameBytes = 8 + 5;
// Each byte takes ten bit times on the line.
constexpr int kBitsPerByte = 10;

} // namespace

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
    case LineState::InUse:
        return QCoreApplication::translate("Roomtask", "在用");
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

// Only these model codes have their lamp counter read by a check; a check of any other model ends
// without it.
bool countsLampTime(int modelCode)
{
    return modelCode == 8 || modelCode == 9 || modelCode == 10;
}

int RoomTask::estimatedBlockMs(Kind kind, int baudRate)
{
    // Without a baud rate, 2400 is assumed. Both kinds put 141 bytes on the line per block (128 +
    // 13). At 2400 baud that is 1410000 / 2400 = 587 ms after integer division, and the quiet time
    // and the kind's gap are added on top.
    const int baud = baudRate > 0 ? baudRate : 2400;
    const bool restore = kind == Kind::Restore;
    const int bytes = backup::kBlockBytes + (restore ? kRestoreFrameBytes : kBackupFrameBytes);
    const int gap = restore ? backup::kRestoreGapMs : backup::kBackupGapMs;
    return bytes * kBitsPerByte * 1000 / baud + busframe::kChunkQuietMs + gap;
}

RoomTask::RoomTask(Kind kind, RoomCore& core, platform::Clock& clock, QString device, int baudRate,
                   QObject* parent)
    : QObject(parent), m_kind(kind), m_core(core), m_clock(clock), m_device(std::move(device)),
      m_baud(baudRate), m_pace(core.link(), clock, LinePace::Kind::Timed, this)
{
    ConsoleLink& link = m_core.link();
    connect(&link, &ConsoleLink::chunkReceived, this, &RoomTask::chunk);
    // The conversation signals matter only on the room's own line; on the console's line the
    // conversation belongs to the console.
    if (m_core.ownsLine()) {
        connect(&link, &ConsoleLink::connected, this, [this] { noteConnected(); });
        connect(&link, &ConsoleLink::modelReported, this, &RoomTask::noteModel);
        connect(&link, &ConsoleLink::modelUnanswered, this, [this] {
            m_modelOver = true;
            conversationStep();
        });
        connect(&link, &ConsoleLink::panelInfoReported, this,
                [this](const QByteArray& answer) { notePanel(answer); });
        connect(&link, &ConsoleLink::panelInfoUnanswered, this, [this] {
            m_panelOver = true;
            conversationStep();
        });
    }
    connect(&m_core, &RoomCore::lost, this, &RoomTask::lost);
    // If the console takes its lent line back, the task cancels.
    connect(&link, &ConsoleLink::recalled, this, [this] {
        if (m_borrowed)
            cancel();
    });
}

RoomTask::~RoomTask()
{
    // Gives the line back if it is still lent, so the console's line is not left lent to a deleted
    // task.
    if (m_borrowed)
        m_core.link().giveBack(this);
}

void RoomTask::start()
{
    if (m_started)
        return;
    m_started = true;
    m_startedAt = m_clock.now();
    if (m_core.ownsLine())
        startOnOwnLine();
    else
        startOnConsoleLine();
}

void RoomTask::cancel()
{
    // Cancelling does nothing once the task has ended or while it is saying goodbye.
    if (m_finished || m_stage == Stage::Goodbye)
        return;
    if (!m_started) {
        // A task that never started ends at once, with no goodbye.
        m_result.outcome = Outcome::Cancelled;
        finish();
        return;
    }
    if (m_transfer && m_transfer->active()) {
        // The abort's report reaches transferFinished, which concludes as Cancelled.
        m_transfer->abort(); // reports Cancelled, which concludes
        return;
    }
    conclude(Outcome::Cancelled);
}

// --- the room's own line: the console's start-up conversation ------------------

void RoomTask::startOnOwnLine()
{
    m_stage = Stage::Opening;
    // The callback may come after the task is deleted or after it has moved on. The guard and the
    // stage check drop such a result.
    QPointer<RoomTask> self(this);
    m_core.link().openLine(m_device, m_baud, [self](const busframe::OpenResult& r) {
        if (self && self->m_stage == Stage::Opening)
            self->lineOpenResult(r);
    });
}

void RoomTask::lineOpenResult(const busframe::OpenResult& result)
{
    if (!result.ok) {
        const auto* locked = dynamic_cast<const platform::LockedPort*>(m_core.port());
        // If another holder has the port, the room shows as InUse with that holder's text, and the
        // raw open error becomes the reason.
        if (locked && locked->inUseBy()) {
            setLine(LineState::InUse, locked->inUseBy()->text());
            conclude(Outcome::Failed, result.error);
            return;
        }
        setLine(LineState::PortWillNotOpen, result.error);
        conclude(Outcome::Failed,
                 QCoreApplication::translate("Roomtask", "串口无法打开：%1").arg(result.error));
        return;
    }
    // Marks that conclude must say goodbye on this line.
    m_lineOpened = true;
    emit lineOpened();
    m_stage = Stage::Probing;
    QPointer<RoomTask> self(this);
    m_core.link().probeLine([self](bool connected) {
        if (self && self->m_stage == Stage::Probing)
            self->probed(connected);
    });
}

void RoomTask::probed(bool connected)
{
    if (!connected) {
        setLine(LineState::NoAnswer);
        conclude(Outcome::Failed, QCoreApplication::translate("Roomtask", "中控无应答"));
        return;
    }
    // noteConnected is also called by the link's connected signal. Whichever call comes first
    // moves the stage to Conversation, and the other returns.
    noteConnected();
}

void RoomTask::noteConnected()
{
    if (m_stage != Stage::Probing)
        return;
    // The handshake answer came; the link goes on with "PC here", the model
    // and the panel, which this task follows.
    m_stage = Stage::Conversation;
    m_facts.firmware = m_core.link().firmware();
    setLine(LineState::Connected);
    conversationStep();
}

void RoomTask::noteModel(const ModelAnswer& m)
{
    // The model may be reported while the stage is still Probing. m_modelOver is kept, and
    // conversationStep picks it up once noteConnected moves on.
    if (m_stage != Stage::Probing && m_stage != Stage::Conversation)
        return;
    m_modelOver = true;
    // An unrecognised model still ends the wait for the model, but it leaves the facts unknown.
    if (m.recognised) {
        const ConsoleState& s = m_core.state();
        m_facts.modelKnown = true;
        m_facts.modelCode = s.modelCode;
        m_facts.brenikVariant = s.brenikVariant;
        m_facts.digitalEdition = s.digitalEdition;
        m_facts.tvModule = s.tvModule;
        m_facts.productText = m.productText;
        emit factsChanged(m_facts);
    }
    // The link asks for the panel once this signal has been handled.
    m_clock.callAfter(0, this, [this] { conversationStep(); });
}

void RoomTask::notePanel(const QByteArray& bytes)
{
    if (m_stage != Stage::Probing && m_stage != Stage::Conversation)
        return;
    takePanel(bytes);
    m_panelOver = true;
    emit factsChanged(m_facts);
    conversationStep();
}

void RoomTask::takePanel(const QByteArray& bytes)
{
    const AnswerView answer(bytes);
    const PanelInfo p = parsePanelInfo(answer);
    m_facts.panelKnown = p.materialKnown;
    if (p.materialKnown) {
        m_facts.aluminium = p.aluminium;
        // Two data bytes are combined as tens and units, so 2 and 4 give 24 keys.
        m_facts.panelKeys = answer.data(5) * 10 + answer.data(6);
        m_facts.panelText = p.panelText;
    }
}

void RoomTask::conversationStep()
{
    // The model's answer asks for the panel; no answer at all ends the
    // conversation there.
    if (m_stage != Stage::Conversation || !m_modelOver)
        return;
    // The task waits for the panel only while the link still awaits it. With no panel request, the
    // conversation ends after the model.
    if (!m_panelOver && m_core.link().panelInfoAwaited())
        return;
    emit factsChanged(m_facts);
    afterConversation();
}

void RoomTask::afterConversation()
{
    switch (m_kind) {
    case Kind::Check:
        if (m_facts.modelKnown && countsLampTime(m_facts.modelCode))
            readLamp();
        else
            conclude(Outcome::Done);
        return;
    case Kind::PowerOn:
    case Kind::PowerOff:
        switchPower();
        return;
    case Kind::Backup:
    case Kind::Restore:
        startBlocks();
        return;
    }
}

// --- the lamp time and the power switch ------------------------------------------

void RoomTask::readLamp()
{
    m_stage = Stage::Lamp;
    // A lamp answer is taken in chunk, which concludes at once. If no answer comes, the listen
    // timeout ends the check as Done.
    m_pace.send({module::Main, command::ReadLampCounter, 0});
    m_pace.listen(kLampWaitMs, [this] {
        if (m_stage == Stage::Lamp)
            conclude(Outcome::Done); // a check without the lamp time is still a check
    });
}

void RoomTask::switchPower()
{
    m_stage = Stage::Switching;
    // The power command has no answer. After a pause, a Version request is sent, and any Version
    // answer seen during the listen sets this flag. The flag decides Done or Failed when the
    // listen ends.
    m_switchAnswered = false;
    m_pace.send({module::Main, m_kind == Kind::PowerOn ? command::PowerOn : command::PowerOff, 1});
    m_pace.pause(kAfterSwitchMs, [this] {
        if (m_stage != Stage::Switching)
            return;
        m_pace.send({module::Main, command::Version, 0});
        m_pace.listen(kSwitchProbeWaitMs, [this] {
            if (m_stage != Stage::Switching)
                return;
            if (m_switchAnswered) {
                conclude(Outcome::Done);
                return;
            }
            setLine(LineState::NoAnswer);
            conclude(Outcome::Failed,
                     QCoreApplication::translate("Roomtask", "已发送，但之后中控无应答"));
        });
    });
}

// --- the console's own line, borrowed ------------------------------------------

void RoomTask::startOnConsoleLine()
{
    ConsoleLink& link = m_core.link();
    if (link.lineIsLost()) {
        setLine(LineState::Lost);
        conclude(Outcome::Failed, QCoreApplication::translate("Roomtask", "与中控的连接已断开"));
        return;
    }
    // A missing open error with a closed line still counts as a port that will not open, with its
    // own text.
    if (!link.openError().isEmpty() || !link.lineIsOpen()) {
        const QString error = link.openError().isEmpty()
                                  ? QCoreApplication::translate("Roomtask", "串口未打开")
                                  : link.openError();
        setLine(LineState::PortWillNotOpen, error);
        conclude(Outcome::Failed,
                 QCoreApplication::translate("Roomtask", "串口无法打开：%1").arg(error));
        return;
    }
    // lendTo gives a reason when the line cannot be lent; the room fails with it.
    if (const QString busy = link.lendTo(this); !busy.isEmpty()) {
        conclude(Outcome::Failed, busy);
        return;
    }
    m_borrowed = true;
    takeFactsOfConsole();
    // Without a connection a check or a power switch fails here. A backup or restore goes on, and
    // startBlocks decides on whether the console's state holds a model code.
    if (!m_core.state().Connected && m_kind != Kind::Backup && m_kind != Kind::Restore) {
        conclude(Outcome::Failed, QCoreApplication::translate("Roomtask", "中控无应答"));
        return;
    }
    afterConversation();
}

void RoomTask::takeFactsOfConsole()
{
    const ConsoleState& s = m_core.state();
    m_facts.firmware = m_core.link().firmware();
    // A model code of 0 leaves the model unknown.
    if (s.modelCode != 0) {
        m_facts.modelKnown = true;
        m_facts.modelCode = s.modelCode;
        m_facts.brenikVariant = s.brenikVariant;
        m_facts.digitalEdition = s.digitalEdition;
        m_facts.tvModule = s.tvModule;
    }
    if (!m_core.link().lastPanelInfo().isEmpty())
        takePanel(m_core.link().lastPanelInfo());
    setLine(s.Connected ? LineState::Connected : LineState::NoAnswer);
    emit factsChanged(m_facts);
}

// --- blocks ------------------------------------------------------------------

void RoomTask::startBlocks()
{
    // Without a known model there is no block order to follow.
    if (!m_facts.modelKnown) {
        conclude(Outcome::Failed,
                 QCoreApplication::translate("Roomtask", "中控未报告可识别的型号"));
        return;
    }
    const std::optional<int> last = backup::BackupLastBlock(m_facts.modelCode);
    // A model with no last backup block is skipped rather than failed.
    if (!last) {
        conclude(Outcome::Skipped, kNoBackup);
        return;
    }
    m_order = backup::blockOrder(*last, false);
    if (m_kind == Kind::Restore) {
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
    m_stage = Stage::Blocks;
    m_transfer = new BlockTransfer(m_core.link(), m_clock, LinePace::Kind::Timed, this);
    connect(m_transfer, &BlockTransfer::progress, this, [this] { emitProgress(); });
    connect(m_transfer, &BlockTransfer::finished, this,
            [this](BlockTransfer::Outcome o) { transferFinished(int(o)); });
    m_blocksStartedAt = m_clock.now();
    m_result.blocks = 0;
    // The first report, with 0 done, gives the full estimate from estimatedBlockMs.
    emitProgress();
    if (m_kind == Kind::Backup)
        m_transfer->startBackup(m_order);
    else
        m_transfer->startRestore(m_order, m_image);
}

void RoomTask::transferFinished(int outcome)
{
    // The blocks count is taken for every outcome, so a failed room still shows how far it got.
    m_result.blocks = m_transfer->done();
    switch (BlockTransfer::Outcome(outcome)) {
    case BlockTransfer::Outcome::Completed:
        if (m_kind == Kind::Backup)
            m_result.image = m_transfer->image();
        // m_note is empty except for a narrowed restore, so a full run is Done with no reason.
        conclude(Outcome::Done, m_note);
        return;
    case BlockTransfer::Outcome::Cancelled:
        conclude(Outcome::Cancelled);
        return;
    case BlockTransfer::Outcome::Stalled:
        setLine(LineState::NoAnswer);
        conclude(Outcome::Failed, QCoreApplication::translate("Roomtask", "第 %1 块无应答")
                                      .arg(m_transfer->currentBlock()));
        return;
    }
}

void RoomTask::emitProgress()
{
    const int total = int(m_order.size());
    const int done = m_transfer ? m_transfer->done() : 0;
    m_result.blocks = done;
    const qint64 elapsed = m_clock.now() - m_blocksStartedAt;
    // Once blocks are done, the rest is scaled from the time so far. For example, 40 of 100 blocks
    // done in 20000 ms gives 20000 × 60 / 40 = 30000 ms left.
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
    // Only answers of the main group with a valid start byte and a marker of 0 or 1 are looked at.
    if (a.start() != busframe::kStartByte || a.marker() > 1 ||
        Dispatcher::groupOf(a.module()) != module::Main)
        return;
    if (m_stage == Stage::Lamp && a.command() == command::ReadLampCounter) {
        // Three data bytes, high byte first: 0x01, 0x00, 0x00 give 65536 seconds.
        m_facts.lampSeconds = qint64(a.data(0)) << 16 | qint64(a.data(1)) << 8 | a.data(2);
        emit factsChanged(m_facts);
        conclude(Outcome::Done);
        return;
    }
    if (m_stage == Stage::Switching && a.command() == command::Version) {
        // Only notes the answer; the listen timer in switchPower decides the outcome.
        m_switchAnswered = true;
        return;
    }
    if (!m_transfer || !m_transfer->active())
        return;
    if (a.command() == command::MemoryReadBlock)
        m_transfer->blockAnswer(a);
    else if (a.command() == command::MemoryAcknowledge && a.data(0) == 0)
        m_transfer->acknowledged();
}

QString RoomTask::stageText() const
{
    switch (m_stage) {
    case Stage::Idle:
    case Stage::Opening:
    case Stage::Probing:
        return QCoreApplication::translate("Roomtask", "握手时");
    case Stage::Conversation:
        return QCoreApplication::translate("Roomtask", "读取型号时");
    case Stage::Lamp:
        return QCoreApplication::translate("Roomtask", "读取灯泡时间时");
    case Stage::Switching:
        return QCoreApplication::translate("Roomtask", "开关中控时");
    case Stage::Blocks:
        // Shows the block in flight, one past those done: with 3 of 10 done it reads 4 / 10.
        return QCoreApplication::translate("Roomtask", "第 %1 / %2 块时")
            .arg(m_transfer ? m_transfer->done() + 1 : 0)
            .arg(m_order.size());
    case Stage::Goodbye:
    case Stage::Over:
        break;
    }
    return {};
}

void RoomTask::lost(const QString& reason)
{
    if (m_finished)
        return;
    setLine(LineState::Lost, reason);
    // During the goodbye the outcome is already set, so it is kept and the task just finishes.
    if (m_stage == Stage::Goodbye) {
        // The work was over; only the leave-taking is cut short.
        finish();
        return;
    }
    // The stage text is read before the abort and conclude change the stage.
    const QString stage = stageText();
    if (m_transfer && m_transfer->active()) {
        // The transfer is disconnected first so its Cancelled report cannot conclude before the
        // Failed outcome of the loss.
        m_transfer->disconnect(this);
        m_transfer->abort();
    }
    QString text =
        reason.isEmpty()
            ? QCoreApplication::translate("Roomtask", "与中控的连接已断开")
            : QCoreApplication::translate("Roomtask", "与中控的连接已断开（%1）").arg(reason);
    if (!stage.isEmpty())
        text += QCoreApplication::translate("Roomtask", "，%1").arg(stage);
    conclude(Outcome::Failed, text);
}

void RoomTask::setLine(LineState state, const QString& reason)
{
    m_facts.line = state;
    m_facts.lineReason = reason;
    emit lineStateChanged(state, reason);
}

void RoomTask::conclude(Outcome outcome, const QString& reason)
{
    // Only the first conclusion counts; a later one, or one during the goodbye, is ignored.
    if (m_finished || m_stage == Stage::Goodbye)
        return;
    m_result.outcome = outcome;
    m_result.reason =
        outcome == Outcome::Cancelled ? QCoreApplication::translate("Roomtask", "已取消") : reason;
    if (m_borrowed) {
        // The console's line goes back to the console, which keeps it open.
        m_core.link().giveBack(this);
        m_borrowed = false;
    }
    // A goodbye is said only on a line this task opened that is still open. A borrowed line never
    // sets m_lineOpened, so it is left open for the console.
    const bool lineUp = m_lineOpened && m_core.port() && m_core.port()->isOpen();
    if (!lineUp) {
        finish();
        return;
    }
    m_stage = Stage::Goodbye;
    QPointer<RoomTask> self(this);
    // While the goodbye runs, cancel and conclude are ignored; a lost line cuts it short through
    // lost.
    sayGoodbye(m_pace, [self] {
        if (self)
            self->finish();
    });
}

void RoomTask::finish()
{
    if (m_finished)
        return;
    m_stage = Stage::Over;
    m_finished = true;
    if (m_core.port())
        m_core.port()->close();
    // A task that never started reports 0 ms.
    m_result.elapsedMs = m_started ? m_clock.now() - m_startedAt : 0;
    m_result.facts = m_facts;
    emit finished(m_result);
}

} // namespace console::rooms
