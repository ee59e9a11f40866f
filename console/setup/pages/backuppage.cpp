/*
 * Runs the backup tab: controller memory backup and restore, full or quick, through a
 * BlockTransfer, and panel-table backup to and restore from an ini file, paced by two timers. A
 * controller transfer passes controllerBackupAllowed, takes a block order from the backup module
 * and hands it to m_blocks. Read rows feed memory answers back to m_blocks, whose signals update
 * Label85, ProgressBar1 and the closing message. A panel backup lets Timer2 ask m_panelBackup each
 * tick what to send, while forwarded table answers fill it. A panel restore queues payloads that
 * Timer3 sends one per tick.
 */
#include "console/setup/pages/backuppage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/core/memorybackup.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/panelbackup.h"
#include "console/setup/parametereditor.h"
#include "console/setup/sidefile.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace console
{

using namespace pages;

namespace
{
using busframe::AnswerView;

const platform::UiText kNoBackup{"ParameterEditor",
                                 QT_TRANSLATE_NOOP("ParameterEditor", "该型号中控没有此功能！")};
const QString kBakFilter = QStringLiteral("Infra Files (*.bak)|*.BAK|All Files (*.*)|*.*");
const QString kIniSaveFilter = QStringLiteral("Ini|*.ini");
const QString kIniOpenFilter = QStringLiteral("INI|*.Ini");
const platform::UiText kBackingUp{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "正在进行数据备份...")};
const platform::UiText kRestoring{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "正在进行数据恢复...")};
const platform::UiText kBackupDone{"ParameterEditor",
                                   QT_TRANSLATE_NOOP("ParameterEditor", "数据备份完成！")};
const platform::UiText kRestoreDone{"ParameterEditor",
                                    QT_TRANSLATE_NOOP("ParameterEditor", "数据恢复完成！")};
const platform::UiText kPanelRestoring{
    "ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "正在恢复面板投影机定义数据......")};
const platform::UiText kPanelRestoreDone{"ParameterEditor",
                                         QT_TRANSLATE_NOOP("ParameterEditor", "面板数据恢复完成")};

// The name the save dialog proposes: the last side file's folder and base
// name with `suffix`, so that a code or channel table is never offered for
// overwriting.
QString proposedName(const QString& sideFile, const QString& suffix)
{
    // No side file yet: the dialog proposes no name.
    if (sideFile.isEmpty())
        return {};
    const QFileInfo info(sideFile);
    // completeBaseName drops only the last suffix: /d/room.cod becomes /d/room.bak, and /d/a.b.cod
    // becomes /d/a.b.bak.
    return info.dir().filePath(info.completeBaseName() + suffix);
}

// The chosen name with `suffix` appended when it has no dot.
QString withSuffix(const QString& name, const QString& suffix)
{
    // Only the file name is checked, so a dot in a folder name does not count: /d.x/room becomes
    // /d.x/room.ini, while room.old is kept as typed.
    return QFileInfo(name).fileName().contains(QLatin1Char('.')) ? name : name + suffix;
}

// What a backup's message adds when the record of a quick backup could not
// be written: nothing else would keep a full restore from writing the blocks
// it never read.
QString quickRecordNote(const QString& recordError)
{
    // An empty error means the record was written, so the message gains nothing.
    if (recordError.isEmpty())
        return {};
    return QStringLiteral("\r\n") +
           QCoreApplication::translate(
               "ParameterEditor", "未能记下这是快速备份（%1）：请只用“中控快速恢复”恢复此文件！")
               .arg(recordError);
}

// Writes `bytes` whole and reads them back; the error text when that failed.
QString writeChecked(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (!platform::writeFileAtomically(path, bytes, &error))
        return error.isEmpty() ? QCoreApplication::translate("ParameterEditor", "无法写入") : error;
    QFile back(path);
    // A write that reports success but reads back different bytes, or cannot be opened again,
    // counts as failed.
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != bytes)
        return QCoreApplication::translate("ParameterEditor", "写入后读回的内容不符");
    return {};
}
} // namespace

BackupPage::BackupPage(TSetup& editor, ConsoleContext& ctx)
    : EditorPage(editor, ctx, 15), m_blocks(new BlockTransfer(ctx.link, ctx.clock, this)),
      m_panelBackup(std::make_unique<panelbackup::PanelBackupRun>())
{
    // build comes first, because connectTransfer connects the buttons and timers' handlers to
    // widgets build creates.
    build();
    connectTransfer();
}

BackupPage::~BackupPage() = default;

void BackupPage::build()
{
    auto* hint = new QLabel(
        QCoreApplication::translate("ParameterEditor", "数据恢复前请先确定当前数据没有用再做！"),
        this);
    auto* controller =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "中控数据"), this);
    Button34 = namedButton(QStringLiteral("Button34"),
                           QCoreApplication::translate("ParameterEditor", "中控备份"), controller);
    Button54 =
        namedButton(QStringLiteral("Button54"),
                    QCoreApplication::translate("ParameterEditor", "中控快速备份"), controller);
    Button35 = namedButton(QStringLiteral("Button35"),
                           QCoreApplication::translate("ParameterEditor", "中控恢复"), controller);
    Button55 =
        namedButton(QStringLiteral("Button55"),
                    QCoreApplication::translate("ParameterEditor", "中控快速恢复"), controller);
    auto* cg = new QGridLayout(controller);
    cg->addWidget(Button34, 0, 0);
    cg->addWidget(Button54, 0, 1);
    cg->addWidget(Button35, 1, 0);
    cg->addWidget(Button55, 1, 1);

    auto* panel = new QGroupBox(QCoreApplication::translate("ParameterEditor", "面板数据"), this);
    Button56 = namedButton(QStringLiteral("Button56"),
                           QCoreApplication::translate("ParameterEditor", "面板数据备份"), panel);
    Button57 = namedButton(QStringLiteral("Button57"),
                           QCoreApplication::translate("ParameterEditor", "面板数据恢复"), panel);
    auto* pg = new QVBoxLayout(panel);
    pg->addWidget(Button56);
    pg->addWidget(Button57);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(controller);
    buttons->addWidget(panel);
    buttons->addStretch();

    auto* status = new QGroupBox(this);
    Label92 = namedLabel(QStringLiteral("Label92"),
                         QCoreApplication::translate("ParameterEditor", "数据备份和恢复"), status);
    Label85 = namedLabel(QStringLiteral("Label85"), {}, status);
    Label85->setMinimumWidth(40);
    ProgressBar1 = new QProgressBar(status);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Initial range only: applyModel and showTransferProgress replace the maximum.
    ProgressBar1->setRange(0, 253);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    transferProgress = namedLabel(QStringLiteral("transferProgress"), {}, status);
    cancelTransfer = namedButton(QStringLiteral("cancelTransfer"),
                                 QCoreApplication::translate("ParameterEditor", "取消"), status);
    // Enabled only by setTransferRunning(true).
    cancelTransfer->setEnabled(false);
    auto* sg = new QGridLayout(status);
    sg->addWidget(Label92, 0, 0, 1, 2);
    sg->addWidget(Label85, 0, 2);
    sg->addWidget(ProgressBar1, 1, 0, 1, 3);
    sg->addWidget(transferProgress, 2, 0, 1, 2);
    sg->addWidget(cancelTransfer, 2, 2);
    sg->setColumnStretch(1, 1);

    Label93 = namedLabel(QStringLiteral("Label93"),
                         QCoreApplication::translate(
                             "ParameterEditor",
                             "数据备份和恢复的过程中，请不要对中控进行任何操作；若是网络型中控，"),
                         this);
    Label94 = namedLabel(
        QStringLiteral("Label94"),
        QCoreApplication::translate(
            "ParameterEditor", "请先拔出网线，再进行数据备份和恢复。若发现进程条长时间停止不前，"),
        this);
    Label95 = namedLabel(QStringLiteral("Label95"),
                         QCoreApplication::translate(
                             "ParameterEditor", "表示备份或恢复已被外界因素打断，请重新进行。"),
                         this);
    for (QLabel* l : {Label93, Label94, Label95})
        l->setStyleSheet(QStringLiteral("color: red;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    layout->addWidget(status);
    layout->addWidget(Label93);
    layout->addWidget(Label94);
    layout->addWidget(Label95);
    layout->addStretch();
}

void BackupPage::connectTransfer()
{
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // The timers are set up here but started only by Button56Click (Timer2) and Button57Click
    // (Timer3).
    Timer2->setInterval(panelbackup::kTimer2Ms);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(panelbackup::kTimer3Ms);
    connect(Timer2, &QTimer::timeout, this, &BackupPage::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &BackupPage::Timer3Timer);

    connect(Button34, &QPushButton::clicked, this, &BackupPage::Button34Click);
    connect(Button54, &QPushButton::clicked, this, &BackupPage::Button54Click);
    connect(Button35, &QPushButton::clicked, this, &BackupPage::Button35Click);
    connect(Button55, &QPushButton::clicked, this, &BackupPage::Button55Click);
    connect(Button56, &QPushButton::clicked, this, &BackupPage::Button56Click);
    connect(Button57, &QPushButton::clicked, this, &BackupPage::Button57Click);
    connect(cancelTransfer, &QPushButton::clicked, this, &BackupPage::cancelTransferClick);
    // During a restore, Label85 follows each block sent; during a backup, the progress handler
    // below sets it from the block received. Each kind therefore updates the label from one
    // signal.
    connect(m_blocks, &BlockTransfer::blockSent, this, [this](int block, int, int) {
        if (m_blocks->kind() == BlockTransfer::Kind::Restore)
            Label85->setText(QString::number(block));
    });
    connect(m_blocks, &BlockTransfer::progress, this, [this](int, int, int block) {
        if (m_blocks->kind() == BlockTransfer::Kind::Backup)
            Label85->setText(QString::number(block));
        // Runs for both kinds, so the bar and the progress text follow every block.
        showTransferProgress();
    });
    // The outcome crosses as an int and is converted back in blockTransferFinished.
    connect(m_blocks, &BlockTransfer::finished, this,
            [this](BlockTransfer::Outcome o) { blockTransferFinished(int(o)); });
}

void BackupPage::addReadRows()
{
    // No accept test is given here: every answer of this command goes to blockAnswer.
    link().addRow(this, {module::Main,
                         command::MemoryReadBlock,
                         QStringLiteral("a backup runs and the block is the one asked for"),
                         {},
                         [this](const AnswerView& a) { m_blocks->blockAnswer(a); },
                         QStringLiteral("TSetup")});
    // Taken only during a restore and only with data byte 0 equal to 0; any other acknowledge is
    // not taken by this row.
    link().addRow(
        this, {module::Main, command::MemoryAcknowledge,
               QStringLiteral("a restore runs and data byte 0 = 0"),
               [this](const AnswerView& a) {
                   return m_blocks->active() && m_blocks->kind() == BlockTransfer::Kind::Restore &&
                          a.data(0) == 0;
               },
               [this](const AnswerView&) { m_blocks->acknowledged(); }, QStringLiteral("TSetup")});
    // While a panel backup runs, the panel tables' answers fill its file too:
    // these rows pass each answer on to the panel tabs' own rows, which fill
    // their grids and end a read of theirs as always.
    for (const int cmd : {command::PanelTableReadProjector, command::PanelTableReadSwitch,
                          command::PanelTableReadEnvironment}) {
        DispatchRow row{module::Panel,
                        cmd,
                        QStringLiteral("a panel backup runs"),
                        [this](const AnswerView&) { return m_panelBackup->active(); },
                        [this](const AnswerView& a) { m_panelBackup->takeAnswer(a); },
                        QStringLiteral("TSetup")};
        row.passOn = true;
        link().addRow(this, std::move(row));
    }
}

void BackupPage::applyModel(const EditorModelSettings& s)
{
    // Copied even when empty: the controller buttons then refuse, and the bar keeps its previous
    // maximum.
    BackupLastBlock = s.BackupLastBlock;
    if (BackupLastBlock)
        ProgressBar1->setMaximum(*BackupLastBlock);
}

void BackupPage::setTransferRunning(bool running)
{
    for (QPushButton* b : {Button34, Button54, Button35, Button55, Button56, Button57})
        b->setEnabled(!running);
    cancelTransfer->setEnabled(running);
}

void BackupPage::showTransferProgress()
{
    const int done = m_blocks->done();
    const int total = m_blocks->total();
    // qMax keeps the maximum at least 1, because a 0 to 0 range would turn QProgressBar into a
    // busy indicator.
    ProgressBar1->setMaximum(qMax(1, total));
    ProgressBar1->setValue(done);
    // Elapsed milliseconds since the transfer started, from the same clock that set
    // m_transferStartedMs.
    transferProgress->setText(
        backup::progressText(done, total, ctx().clock.now() - m_transferStartedMs));
}

bool BackupPage::controllerBackupAllowed(const QString& refusal)
{
    // A lent link refuses first, with its own text; then a model without BackupLastBlock refuses
    // with the caller's text.
    if (link().isLent()) {
        message(ConsoleLink::lentText());
        return false;
    }
    if (BackupLastBlock)
        return true;
    message(refusal);
    return false;
}

void BackupPage::startControllerBackup(bool quick)
{
    if (!controllerBackupAllowed(kNoBackup))
        return;
    const QString chosen = ctx().dialogs.saveFile(
        &editor(), {}, proposedName(editor().SideFileName, QStringLiteral(".bak")), kBakFilter);
    if (chosen.isEmpty())
        return;
    // The side file becomes the chosen name with .bak added, so the next dialog starts from it.
    // m_backupPath keeps that name for the write in blockTransferFinished.
    editor().SideFileName = withSuffix(chosen, QStringLiteral(".bak"));
    m_backupPath = editor().SideFileName;
    m_transferStartedMs = ctx().clock.now();
    setTransferRunning(true);
    Label92->setText(kBackingUp);
    // BackupLastBlock is known to be set here, because controllerBackupAllowed returned true;
    // quick selects which order blockOrder returns.
    m_blocks->startBackup(backup::blockOrder(*BackupLastBlock, quick));
    // Called at once, so the bar and text show the new total before the first block arrives.
    showTransferProgress();
}

void BackupPage::startControllerRestore(bool quick, const QString& refusal)
{
    if (!controllerBackupAllowed(refusal))
        return;
    const std::optional<QByteArray> bytes = sidefile::chooseAndRead(
        ctx().dialogs, &editor(), editor().SideFileName, kBakFilter, backup::kImageBytes + 1);
    if (!bytes)
        return;
    const backup::ImageResult r = backup::imageFromFile(*bytes);
    // A file that imageFromFile rejects is reported, and nothing is sent.
    if (!r.ok()) {
        message(r.error);
        return;
    }
    // A quick backup's file restores only the blocks its backup read.
    const backup::RestorePlan plan =
        backup::restorePlan(backup::blockOrder(*BackupLastBlock, quick), r.image,
                            backup::readRecordFile(editor().SideFileName));
    // Kept for blockTransferFinished, which adds the quick-file note to a completed restore.
    m_restoreFromQuickFile = plan.limited;
    m_transferStartedMs = ctx().clock.now();
    setTransferRunning(true);
    Label92->setText(kRestoring);
    m_blocks->startRestore(plan.order, r.image);
    showTransferProgress();
}

void BackupPage::blockTransferFinished(int outcome)
{
    const auto o = BlockTransfer::Outcome(outcome);
    setTransferRunning(false);
    // Read after the transfer ended; kind, done and currentBlock still describe the run that
    // finished.
    const bool backing = m_blocks->kind() == BlockTransfer::Kind::Backup;
    const int done = m_blocks->done();
    const int block = m_blocks->currentBlock();
    QString text;
    if (backing) {
        if (o == BlockTransfer::Outcome::Completed) {
            // The file is written only for a completed backup; a cancelled or unanswered one
            // leaves any file already at m_backupPath as it was.
            const QString error = writeChecked(m_backupPath, m_blocks->image());
            text = error.isEmpty()
                       ? kBackupDone
                       : QCoreApplication::translate("ParameterEditor",
                                                     "数据备份失败：文件 %1 未能写入（%2）！")
                             .arg(m_backupPath, error);
            // The read record is written only after the image file was. keepReadRecord gets the
            // order actually read and the full order, and its error text, if any, becomes the
            // note.
            if (error.isEmpty())
                text += quickRecordNote(backup::keepReadRecord(
                    m_backupPath, m_blocks->image(), m_blocks->order(),
                    backup::blockOrder(BackupLastBlock.value_or(-1), false)));
        } else if (o == BlockTransfer::Outcome::Cancelled) {
            text = QCoreApplication::translate("ParameterEditor", "数据备份已取消，文件未写入");
        } else {
            // Any outcome other than completed or cancelled is reported as the block that got no
            // answer.
            text = QCoreApplication::translate("ParameterEditor",
                                               "数据备份中断：第 %1 块无应答，文件未写入")
                       .arg(block);
        }
    } else {
        // A completed restore from a quick file adds a note with m_blocks->total(), the number of
        // blocks the plan held. A cancelled restore reports the blocks written, the total and the
        // last block done. Any other outcome names the block that got no answer.
        if (o == BlockTransfer::Outcome::Completed && m_restoreFromQuickFile)
            text = kRestoreDone + QStringLiteral("\r\n") +
                   QCoreApplication::translate("ParameterEditor",
                                               "该文件是快速备份：只写入了备份时读到的 %1 "
                                               "块，其余的块没有改动。")
                       .arg(m_blocks->total());
        else if (o == BlockTransfer::Outcome::Completed)
            text = kRestoreDone;
        else if (o == BlockTransfer::Outcome::Cancelled)
            text = QCoreApplication::translate("ParameterEditor",
                                               "数据恢复已取消：已写入 %1 / %2 块（到第 %3 块）")
                       .arg(done)
                       .arg(m_blocks->total())
                       .arg(m_blocks->lastDoneBlock());
        else
            text = QCoreApplication::translate("ParameterEditor",
                                               "数据恢复中断：第 %1 块无应答，已写入 %2 / %3 块")
                       .arg(block)
                       .arg(done)
                       .arg(m_blocks->total());
    }
    // The same text goes to the status label and to message().
    Label92->setText(text);
    message(text);
}

void BackupPage::Button34Click()
{
    startControllerBackup(false);
}

void BackupPage::Button54Click()
{
    startControllerBackup(true);
}

void BackupPage::Button35Click()
{
    // Full restore: the refusal is kNoBackup with a space appended.
    startControllerRestore(false, kNoBackup + QLatin1Char(' '));
}

void BackupPage::Button55Click()
{
    startControllerRestore(true, kNoBackup);
}

void BackupPage::cancelTransferClick()
{
    // Cancel stops whatever runs: the block transfer is always told, and a running panel backup or
    // panel restore is also stopped and reported.
    m_blocks->cancel();
    if (m_panelBackup->active()) {
        m_panelBackup->stop();
        Timer2->stop();
        setTransferRunning(false);
        Label92->setText(
            QCoreApplication::translate("ParameterEditor", "面板数据备份已取消，文件未写入"));
    }
    // An active Timer3 means a panel restore is in progress; its stop is reported with the count
    // of tables already sent.
    if (Timer3->isActive()) {
        Timer3->stop();
        setTransferRunning(false);
        // Tables written are counted as 3 less those still queued: with one left, 2 have been
        // written.
        Label92->setText(
            QCoreApplication::translate("ParameterEditor", "面板数据恢复已取消：已写入 %1 / 3 个表")
                .arg(3 - m_panelRestore.size()));
        m_panelRestore.clear();
    }
}

void BackupPage::Button56Click()
{
    const QString chosen = ctx().dialogs.saveFile(
        &editor(), {}, proposedName(editor().SideFileName, QStringLiteral(".ini")), kIniSaveFilter);
    if (chosen.isEmpty())
        return;
    // The side file keeps the name as chosen; only m_backupPath, where the ini is written, gets
    // .ini added.
    editor().SideFileName = chosen;
    m_backupPath = withSuffix(chosen, QStringLiteral(".ini"));
    m_panelBackup->start(state().AluPanel);
    setTransferRunning(true);
    Label92->setText(
        QCoreApplication::translate("ParameterEditor", "正在备份面板投影机定义数据......"));
    // Requests go out from Timer2Timer, not from here.
    Timer2->start();
}

void BackupPage::Timer2Timer()
{
    const panelbackup::PanelBackupRun::TickResult r = m_panelBackup->tick();
    using Tick = panelbackup::PanelBackupRun::Tick;
    // Idle stops the timer silently, and Send transmits the request tick by tick. Completed and
    // Stalled end the run with r.status, and only Completed writes the file.
    switch (r.kind) {
    case Tick::Idle:
        Timer2->stop();
        return;
    case Tick::Send:
        Label92->setText(r.status);
        link().send(busframe::bytesOf(r.request), int(r.request.size()));
        return;
    case Tick::Completed:
    case Tick::Stalled: {
        Timer2->stop();
        setTransferRunning(false);
        QString text = r.status;
        if (r.kind == Tick::Completed) {
            const QString error =
                writeChecked(m_backupPath, panelbackup::iniText(m_panelBackup->tables()));
            // A failed write replaces the completion text with the failure.
            if (!error.isEmpty())
                text = QCoreApplication::translate("ParameterEditor",
                                                   "面板数据备份失败：文件 %1 未能写入（%2）！")
                           .arg(m_backupPath, error);
        }
        Label92->setText(text);
        message(text);
        return;
    }
    }
}

void BackupPage::Button57Click()
{
    const QString name =
        ctx().dialogs.openFile(&editor(), {}, editor().SideFileName, kIniOpenFilter);
    if (name.isEmpty())
        return;
    const platform::IniFile ini(name);
    // Tables are read against the current AluPanel; an error is reported and nothing is queued.
    const panelbackup::ReadResult r = panelbackup::readTables(ini, state().AluPanel);
    if (!r.ok()) {
        message(r.error);
        return;
    }
    m_panelRestore = panelbackup::restorePayloads(r.tables);
    setTransferRunning(true);
    Label92->setText(kPanelRestoring);
    // The first table goes out on the first tick, one interval after the click.
    Timer3->start();
}

void BackupPage::Timer3Timer()
{
    // An empty queue, as after a cancel, just stops the timer.
    if (m_panelRestore.isEmpty()) {
        Timer3->stop();
        return;
    }
    // Checked before each table, not only the first.
    if (!link().lineIsOpen()) {
        // The tables not yet sent would be dropped: the restore stops here.
        const int sent = 3 - int(m_panelRestore.size());
        m_panelRestore.clear();
        Timer3->stop();
        setTransferRunning(false);
        const QString text =
            kWriteLineLost + QStringLiteral("\r\n") +
            QCoreApplication::translate("ParameterEditor", "面板数据恢复中断：已写入 %1 / 3 个表")
                .arg(sent);
        Label92->setText(text);
        message(text);
        return;
    }
    // takeFirst sends the tables in the order restorePayloads returned them.
    const QByteArray p = m_panelRestore.takeFirst();
    link().send(busframe::bytesOf(p), int(p.size()));
    // More tables left: the next one waits for the next tick, so tables are spaced by kTimer3Ms.
    if (!m_panelRestore.isEmpty())
        return;
    // Last table sent: the run ends and reports completion.
    Timer3->stop();
    setTransferRunning(false);
    Label92->setText(kPanelRestoreDone);
    message(kPanelRestoreDone);
}

} // namespace console
