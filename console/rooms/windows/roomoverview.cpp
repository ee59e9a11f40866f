/*
 * Shows every room in one table and drives a RoomRunner over all rooms or the chosen ones, to
 * check, back up or restore them. The constructor builds the table and buttons, then wires each
 * button to a click handler and each runner signal to a per-room slot. The runner names rooms by
 * run index; beginRun stores the table row for each index in m_runRows, and rowOf translates it
 * back. busy() blocks new actions while a run is going or a backup waits for the folder lock.
 * showRunning switches the buttons, and runFinished releases the lock and finishes a close that
 * was held back during the run.
 */
#include "console/rooms/windows/roomoverview.h"

#include "console/core/consolelink.h"

#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/roomlines.h"
#include "platform/widgets/dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace console::rooms
{

namespace
{
// Upper bound of the lines spin box; the lower bound is 1, and the value reaches the runner only
// when a run begins.
constexpr int kJobsMax = 64;

QString minutesSeconds(qint64 ms)
{
    // Rounds up to whole seconds and counts negative input as zero: 1 ms gives 1 s and "0:01",
    // 61000 ms gives "1:01", and -5 gives "0:00".
    const qint64 s = (std::max<qint64>(ms, 0) + 999) / 1000;
    // Only the seconds are padded to two digits; minutes have no upper limit, so 3600 s reads
    // "60:00".
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// "面板类别: 标准面板" shows as "标准面板": the column says what it is.
QString afterLabel(const QString& text)
{
    // The first ASCII colon wins; the full-width colon is looked for only when there is none, so
    // "A: B" yields "B".
    qsizetype at = text.indexOf(QLatin1Char(':'));
    if (at < 0)
        at = text.indexOf(QChar(0xFF1A)); // full-width colon
    // Text without either colon is kept whole, trimmed; text that ends at its colon yields an
    // empty string.
    return (at < 0 ? text : text.mid(at + 1)).trimmed();
}
} // namespace

RoomOverview::RoomOverview(const Seams& seams, QString exeDir, int consoleBaud, RoomLines& lines,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_clock(seams.clock), m_dialogs(seams.dialogs),
      m_exeDir(std::move(exeDir)), m_lines(lines)
{
    // With one thread, a new folder reading queues behind one under way instead of running beside
    // it.
    m_folderReader.setMaxThreadCount(1);
    setObjectName(QStringLiteral("RoomOverview"));
    setWindowTitle(QCoreApplication::translate("RoomOverview", "房间总览"));
    resize(1280, 520);

    // The runner is a child of the window and is deleted with it; the destructor still cancels it
    // first.
    m_runner = new RoomRunner(seams.clock, seams.ports, this);
    m_runner->setExeDir(m_exeDir);
    m_runner->setConsoleBaud(consoleBaud);

    // Starts with no rows; buildTable sizes it from Rooms.ini when reload runs at the end of the
    // constructor.
    RoomTable = new QTableWidget(0, ColumnCount, this);
    RoomTable->setObjectName(QStringLiteral("RoomTable"));
    // The header order must match the Column enum, because every setCell call addresses cells by
    // enum value.
    RoomTable->setHorizontalHeaderLabels({QCoreApplication::translate("RoomOverview", "房间"),
                                          QCoreApplication::translate("RoomOverview", "端口"),
                                          QCoreApplication::translate("RoomOverview", "线路状态"),
                                          QCoreApplication::translate("RoomOverview", "型号"),
                                          QCoreApplication::translate("RoomOverview", "面板"),
                                          QCoreApplication::translate("RoomOverview", "固件版本"),
                                          QCoreApplication::translate("RoomOverview", "最近备份"),
                                          QCoreApplication::translate("RoomOverview", "服务记录"),
                                          QCoreApplication::translate("RoomOverview", "灯泡小时"),
                                          QCoreApplication::translate("RoomOverview", "未关闭事件"),
                                          QCoreApplication::translate("RoomOverview", "进度"),
                                          QCoreApplication::translate("RoomOverview", "剩余时间"),
                                          QCoreApplication::translate("RoomOverview", "结果")});
    // Users cannot edit cells; every text arrives through setCell.
    RoomTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RoomTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be chosen for a backup; restore and open reject any selection that is not
    // exactly one row.
    RoomTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RoomTable->verticalHeader()->hide();
    RoomTable->horizontalHeader()->setStretchLastSection(true);

    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    CheckButton = button(QCoreApplication::translate("RoomOverview", "全部检查"), "CheckButton");
    BackupAllButton =
        button(QCoreApplication::translate("RoomOverview", "全部备份"), "BackupAllButton");
    BackupChosenButton =
        button(QCoreApplication::translate("RoomOverview", "备份所选房间"), "BackupChosenButton");
    RestoreButton = button(QCoreApplication::translate("RoomOverview", "恢复…"), "RestoreButton");
    OpenButton = button(QCoreApplication::translate("RoomOverview", "打开房间"), "OpenButton");
    CancelButton = button(QCoreApplication::translate("RoomOverview", "取消"), "CancelButton");
    FolderButton = button(QCoreApplication::translate("RoomOverview", "浏览…"), "FolderButton");
    FolderEdit = new QLineEdit(this);
    FolderEdit->setObjectName(QStringLiteral("FolderEdit"));
    FolderEdit->setReadOnly(true);
    FolderEdit->setToolTip(QCoreApplication::translate(
        "RoomOverview", "备份保存在此文件夹的 Backups 子文件夹中，每个房间一个文件夹"));
    TargetLabel = new QLabel(this);
    TargetLabel->setObjectName(QStringLiteral("TargetLabel"));
    TargetLabel->hide();
    JobsEdit = new QSpinBox(this);
    JobsEdit->setObjectName(QStringLiteral("JobsEdit"));
    JobsEdit->setRange(1, kJobsMax);
    JobsEdit->setValue(RoomRunner::kDefaultJobs);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    auto* settings = new QHBoxLayout;
    settings->addWidget(
        new QLabel(QCoreApplication::translate("RoomOverview", "备份文件夹："), this));
    settings->addWidget(FolderEdit, 1);
    settings->addWidget(FolderButton);
    settings->addSpacing(16);
    settings->addWidget(
        new QLabel(QCoreApplication::translate("RoomOverview", "同时打开的线路："), this));
    settings->addWidget(JobsEdit);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CheckButton, BackupAllButton, BackupChosenButton, RestoreButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(OpenButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(RoomTable, 1);
    layout->addLayout(settings);
    layout->addWidget(TargetLabel);
    layout->addWidget(StatusLabel);

    connect(CheckButton, &QPushButton::clicked, this, &RoomOverview::checkAllClick);
    connect(BackupAllButton, &QPushButton::clicked, this, &RoomOverview::backupAllClick);
    connect(BackupChosenButton, &QPushButton::clicked, this, &RoomOverview::backupChosenClick);
    connect(RestoreButton, &QPushButton::clicked, this, &RoomOverview::restoreClick);
    connect(OpenButton, &QPushButton::clicked, this, &RoomOverview::openRoomClick);
    connect(CancelButton, &QPushButton::clicked, this, &RoomOverview::cancelClick);
    // The double-clicked cell's row and column are dropped; openRoomClick acts on the selection,
    // which includes that row by then.
    connect(RoomTable, &QTableWidget::cellDoubleClicked, this, &RoomOverview::openRoomClick);
    connect(FolderButton, &QPushButton::clicked, this, &RoomOverview::folderClick);

    // These signals carry the room's index in the run, not its table row; each slot maps it
    // through rowOf.
    connect(m_runner, &RoomRunner::roomStarted, this, &RoomOverview::roomStarted);
    connect(m_runner, &RoomRunner::roomLineState, this, &RoomOverview::roomLineState);
    connect(m_runner, &RoomRunner::roomFacts, this, &RoomOverview::roomFacts);
    connect(m_runner, &RoomRunner::roomProgress, this, &RoomOverview::roomProgress);
    connect(m_runner, &RoomRunner::roomLineOpened, this, &RoomOverview::roomLineOpened);
    connect(m_runner, &RoomRunner::roomFinished, this, &RoomOverview::roomFinished);
    connect(m_runner, &RoomRunner::finished, this, &RoomOverview::runFinished);

    // Runs last, so the table, the folder field and the labels all exist before it fills them.
    reload();
}

RoomOverview::~RoomOverview()
{
    // Lines under way close as at the console's exit; nothing half is kept.
    m_runner->cancel();
    // Keeps the folder-reading thread, whose task captures `this`, from outliving the window.
    m_folderReader.waitForDone();
}

void RoomOverview::setConsoleCore(ConsoleLink* link, ConsoleState* state)
{
    m_runner->setConsoleCore(link, state);
}

void RoomOverview::reload()
{
    // The rows of a run under way must stay as they are, since m_runRows addresses them by number.
    if (busy())
        return;
    const RoomList list = readRoomFile(roomFilePath(m_exeDir));
    m_rooms = list.rooms;
    m_keep = list.keepRules();
    m_backupFolder = configuredBackupFolder(list, m_exeDir);
    // The table is built before showFolder, because the last-backup reading writes into
    // BackupColumn items that only buildTable creates.
    buildTable();
    showFolder(m_backupFolder);
    readWatch();
    // Lists the room count, or the file's problems joined into one line.
    StatusLabel->setText(
        list.ok()
            ? QCoreApplication::translate("RoomOverview", "%n 个房间", nullptr, int(m_rooms.size()))
            : QCoreApplication::translate("RoomOverview", "Rooms.ini 有错误：%1")
                  .arg(list.problemTexts().join(QStringLiteral("；"))));
    // Enables the actions again, unless the list is empty.
    showRunning(false);
}

void RoomOverview::buildTable()
{
    // Clearing first drops the old items and progress bars before the new rows are made.
    RoomTable->setRowCount(0);
    RoomTable->setRowCount(int(m_rooms.size()));
    for (int row = 0; row < m_rooms.size(); ++row) {
        const Room& room = m_rooms[row];
        // The progress column gets no item; shownProgressBar puts a widget there when it is first
        // needed.
        for (int c = 0; c < ColumnCount; ++c)
            if (c != ProgressColumn)
                RoomTable->setItem(row, c, new QTableWidgetItem);
        setCell(row, NameColumn, room.name);
        setCell(row, PortColumn, QStringLiteral("COM%1").arg(room.com));
        setCell(row, LineColumn, lineStateText(LineState::NotChecked));
    }
    // Widths for the texts the columns will hold (they fill while a run goes).
    static constexpr int widths[ColumnCount] = {150, 70, 130, 90,  170, 80, 150,
                                                200, 90, 150, 120, 80,  200};
    // Fixed starting widths, except that the name column grows to fit its longest name and never
    // shrinks below its preset width.
    for (int c = 0; c < ColumnCount; ++c)
        RoomTable->setColumnWidth(c, widths[c]);
    RoomTable->resizeColumnToContents(NameColumn);
    RoomTable->setColumnWidth(NameColumn,
                              std::max(RoomTable->columnWidth(NameColumn), widths[NameColumn]));
}

void RoomOverview::setCell(int row, Column column, const QString& text)
{
    // Does nothing where no item exists, such as the progress column or a row out of range.
    if (QTableWidgetItem* item = RoomTable->item(row, column))
        item->setText(text);
}

QString RoomOverview::cellText(int row, Column column) const
{
    const QTableWidgetItem* item = RoomTable->item(row, column);
    return item ? item->text() : QString();
}

QProgressBar* RoomOverview::progressBar(int row) const
{
    // Null when the cell has no widget yet.
    return qobject_cast<QProgressBar*>(RoomTable->cellWidget(row, ProgressColumn));
}

// A new bar is empty, with range 0..1 and value 0, until roomProgress sets the real range, or
// roomFinished fills it.
QProgressBar* RoomOverview::shownProgressBar(int row)
{
    if (QProgressBar* bar = progressBar(row))
        return bar;
    auto* bar = new QProgressBar(RoomTable);
    bar->setRange(0, 1);
    bar->setValue(0);
    RoomTable->setCellWidget(row, ProgressColumn, bar);
    return bar;
}

QList<int> RoomOverview::chosenRows() const
{
    QList<int> rows;
    // Only fully selected rows are counted; sorting gives the table order rather than the order
    // the rows were clicked.
    for (const QModelIndex& i : RoomTable->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool RoomOverview::busy() const
{
    // A backup still waiting for the folder lock counts as busy, even though the runner has not
    // started.
    return m_runner->isRunning() || m_folderLock;
}

void RoomOverview::showRunning(bool running)
{
    // With no rooms the action buttons stay disabled even when nothing runs; Cancel is enabled
    // only while running.
    const bool any = !m_rooms.isEmpty();
    for (QPushButton* b : {CheckButton, BackupAllButton, BackupChosenButton, RestoreButton,
                           OpenButton, FolderButton})
        b->setEnabled(!running && any);
    FolderEdit->setEnabled(!running);
    JobsEdit->setEnabled(!running);
    CancelButton->setEnabled(running);
}

void RoomOverview::beginRun(const QList<int>& rows, const QString& status)
{
    // m_runLinks gets one null pointer per run index; QPointer becomes null again if a link is
    // destroyed.
    m_runRows = rows;
    m_runLinks = QList<QPointer<ConsoleLink>>(rows.size());
    for (int row : rows) {
        for (Column c : {LeftColumn, ResultColumn})
            setCell(row, c, QString());
        // A bar shows once a backup or restore of the room moves.
        RoomTable->removeCellWidget(row, ProgressColumn);
    }
    // The spin box is read anew at each run's start, so a change applies only to later runs.
    m_runner->setJobs(JobsEdit->value());
    StatusLabel->setText(status);
    showRunning(true);
}

// Any index outside the current run gives -1, and every per-room slot then ignores the signal.
int RoomOverview::rowOf(int runIndex) const
{
    return runIndex >= 0 && runIndex < m_runRows.size() ? m_runRows[runIndex] : -1;
}

void RoomOverview::checkAllClick()
{
    if (busy() || m_rooms.isEmpty())
        return;
    QList<int> rows;
    for (int row = 0; row < m_rooms.size(); ++row) {
        rows.append(row);
        // Old facts are cleared, because roomFacts refills only those a room reports as known.
        for (Column c : {ModelColumn, PanelColumn, FirmwareColumn})
            setCell(row, c, QString());
    }
    beginRun(rows, QCoreApplication::translate("RoomOverview", "正在检查全部房间…"));
    // The kind is set before the runner starts, so the per-room slots pick the right texts.
    m_runKind = RoomTask::Kind::Check;
    m_runner->checkRooms(m_rooms);
}

// backupRows checks busy() and an empty list, so this handler does not.
void RoomOverview::backupAllClick()
{
    QList<int> rows;
    for (int row = 0; row < m_rooms.size(); ++row)
        rows.append(row);
    backupRows(rows);
}

void RoomOverview::backupChosenClick()
{
    const QList<int> rows = chosenRows();
    if (rows.isEmpty()) {
        m_dialogs.message(
            this, QCoreApplication::translate("RoomOverview", "请先在表中选择要备份的房间。"));
        return;
    }
    backupRows(rows);
}

void RoomOverview::restoreClick()
{
    if (busy())
        return;
    const QList<int> rows = chosenRows();
    if (rows.size() != 1) {
        m_dialogs.message(
            this, QCoreApplication::translate("RoomOverview", "请在表中选择一个要恢复的房间。"));
        return;
    }
    const int row = rows.first();
    const Room& room = m_rooms[row];
    // A restore draws on the folder being shown, which may be a browsed one rather than
    // m_backupFolder.
    const QString root = shownFolder();
    // Refuses early when the room's folder has no backups, instead of opening an empty file
    // dialog.
    if (roomBackups(root, room.name).isEmpty()) {
        m_dialogs.message(
            this, QCoreApplication::translate("RoomOverview", "房间“%1”在 %2 中没有备份。")
                      .arg(room.name, QDir::toNativeSeparators(roomBackupFolder(root, room.name))));
        return;
    }
    const QString file = m_dialogs.openFile(
        this, QCoreApplication::translate("RoomOverview", "选择房间“%1”的备份").arg(room.name),
        roomBackupFolder(root, room.name),
        QCoreApplication::translate("RoomOverview", "备份文件 (*.bak)"));
    if (file.isEmpty())
        return;
    // The editor's restore hint, then the room and the file: this overwrites
    // the controller's whole memory.
    const std::optional<QDateTime> made = backupFileTime(file, room.name);
    // Names the backup's time when it can be read from the file and the room's name; otherwise
    // asks without it.
    const QString question =
        made ? QCoreApplication::translate("RoomOverview",
                                           "数据恢复前请先确定当前数据没有用再做！\n\n用 %3 "
                                           "的备份 %1 覆盖房间“%2”的中控数据吗？")
                   .arg(QFileInfo(file).fileName(), room.name, backupTimeText(*made))
             : QCoreApplication::translate(
                   "RoomOverview",
                   "数据恢复前请先确定当前数据没有用再做！\n\n用备份 %1 覆盖房间“%2”的中控数据吗？")
                   .arg(QFileInfo(file).fileName(), room.name);
    if (!m_dialogs.question(this, question))
        return;
    // beginRun comes before restoreRoom, so a refusal has to undo it: with m_runRows cleared, late
    // signals map to no row.
    beginRun({row},
             QCoreApplication::translate("RoomOverview", "正在恢复房间“%1”…").arg(room.name));
    m_runKind = RoomTask::Kind::Restore;
    // A non-empty text means the runner refused to start the restore and gives the reason.
    if (const QString why = m_runner->restoreRoom(room, file); !why.isEmpty()) {
        m_runRows.clear();
        showRunning(false);
        StatusLabel->clear();
        m_dialogs.message(this,
                          QCoreApplication::translate("RoomOverview", "没有恢复：%1").arg(why));
    }
}

void RoomOverview::openRoomClick()
{
    if (busy())
        return;
    const QList<int> rows = chosenRows();
    if (rows.size() != 1) {
        m_dialogs.message(this,
                          QCoreApplication::translate("RoomOverview", "请在表中选择一个房间。"));
        return;
    }
    // The receiver takes the room over; this window does nothing more with it.
    emit openRoomRequested(m_rooms[rows.first()]);
}

void RoomOverview::cancelClick()
{
    // A backup still waiting for the lock ends here without any run; otherwise the runner is
    // cancelled.
    if (m_folderLock && m_folderLock->isWaiting()) {
        // Given up before it started: nothing was backed up.
        dropFolderLock();
        showRunning(false);
        StatusLabel->setText(QCoreApplication::translate("RoomOverview", "没有备份。"));
        return;
    }
    if (!m_runner->isRunning())
        return;
    StatusLabel->setText(QCoreApplication::translate("RoomOverview", "正在取消…"));
    // The buttons and the status come back in runFinished, once every room has ended.
    m_runner->cancel();
}

void RoomOverview::closeEvent(QCloseEvent* event)
{
    // Only a running runner holds the window open; a backup still waiting for the folder lock does
    // not.
    if (!m_runner->isRunning()) {
        event->accept();
        return;
    }
    event->ignore();
    // A second close during the wind-down is ignored; runFinished closes the window.
    if (m_closeWhenDone)
        return; // closes once the leave-takings are over
    // Checks and backups are cancelled without asking; only an unfinished restore asks first.
    if (m_runKind == RoomTask::Kind::Restore &&
        !m_dialogs.question(
            this,
            QCoreApplication::translate("RoomOverview",
                                        "恢复尚未完成，中控将只写入一部分数据。仍要关闭吗？"),
            {}, platform::MessageIcon::Warning))
        return;
    // runFinished reads this to close the window once the run ends.
    m_closeWhenDone = true;
    cancelClick();
}

void RoomOverview::roomStarted(int index)
{
    const int row = rowOf(index);
    if (row < 0)
        return;
    setCell(row, ResultColumn,
            m_runKind == RoomTask::Kind::Check
                ? QCoreApplication::translate("RoomOverview", "正在检查…")
            : m_runKind == RoomTask::Kind::Backup
                ? QCoreApplication::translate("RoomOverview", "正在备份…")
                : QCoreApplication::translate("RoomOverview", "正在恢复…"));
}

void RoomOverview::roomLineState(int index, LineState state, const QString& reason)
{
    const int row = rowOf(index);
    if (row < 0)
        return;
    setCell(row, LineColumn, lineStateText(state));
    // The item exists for every row, because buildTable creates it; the reason appears only as a
    // tooltip.
    RoomTable->item(row, LineColumn)->setToolTip(reason);
}

void RoomOverview::roomFacts(int index, const RoomFacts& facts)
{
    const int row = rowOf(index);
    if (row < 0)
        return;
    // Each fact is written only when known, so a partial report keeps whatever the cells already
    // show.
    if (facts.modelKnown) {
        // An empty name means the code is not in the model table, and the raw code is shown
        // instead.
        const QString name = modelName(facts.modelCode, facts.brenikVariant);
        setCell(row, ModelColumn,
                name.isEmpty()
                    ? QCoreApplication::translate("RoomOverview", "型号 %1").arg(facts.modelCode)
                    : name);
        RoomTable->item(row, ModelColumn)->setToolTip(facts.productText);
    }
    if (facts.panelKnown)
        setCell(row, PanelColumn, afterLabel(facts.panelText));
    if (!facts.firmware.isEmpty())
        setCell(row, FirmwareColumn, facts.firmware);
}

void RoomOverview::roomProgress(int index, int done, int total, qint64 msLeft)
{
    const int row = rowOf(index);
    if (row < 0)
        return;
    QProgressBar* bar = shownProgressBar(row);
    // Keeps the range at least 0..1, because QProgressBar shows a busy indicator when both ends
    // are 0.
    bar->setRange(0, std::max(1, total));
    bar->setValue(done);
    setCell(row, LeftColumn, minutesSeconds(msLeft));
}

void RoomOverview::roomLineOpened(int index, ConsoleLink* link)
{
    const int row = rowOf(index);
    if (row < 0)
        return;
    // The index is in range here, because rowOf accepted it and m_runLinks matches m_runRows in
    // size.
    m_runLinks[index] = link;
    // RoomLines learns of each line by room name and link; roomFinished reports the matching
    // close.
    m_lines.opened(m_rooms[row].name, link);
}

void RoomOverview::roomFinished(int index, const RoomResult& result)
{
    const int row = rowOf(index);
    if (row < 0)
        return;
    // Only links that were opened and still exist are reported closed.
    if (m_runLinks[index])
        m_lines.closed(m_runLinks[index]);
    // A cancelled room's facts are left alone, so the cells are not overwritten with nothing.
    if (result.outcome != Outcome::Cancelled)
        roomFacts(index, result.facts);
    // A successful check shows only its reason, if any; otherwise e.g. a failure with reason r
    // reads as the outcome text, a colon, and r.
    QString text = m_runKind == RoomTask::Kind::Check && result.outcome == Outcome::Done
                       ? QString()
                       : outcomeText(result.outcome);
    if (!result.reason.isEmpty())
        text += (text.isEmpty() ? QString() : QCoreApplication::translate("RoomOverview", "：")) +
                result.reason;
    setCell(row, ResultColumn, text);
    // The tooltip gives the written file's path when there is one, else the full result text.
    RoomTable->item(row, ResultColumn)->setToolTip(result.file.isEmpty() ? text : result.file);
    setCell(row, LeftColumn, QString());
    // A finished backup or restore fills its bar even when no progress arrived: a new bar has
    // range 0..1, and its value becomes 1.
    if (result.outcome == Outcome::Done && m_runKind != RoomTask::Kind::Check) {
        QProgressBar* bar = shownProgressBar(row);
        bar->setValue(bar->maximum());
    }
    // The file just written is the room's last backup (also when older ones
    // could not be pruned); the folder need not be read again for it.
    if (m_runKind == RoomTask::Kind::Backup && !result.file.isEmpty()) {
        // Rows noted here are skipped by a folder reading started earlier, so an older time does
        // not replace the new one.
        if (const std::optional<QDateTime> made = backupFileTime(result.file, m_rooms[row].name)) {
            showLastBackup(row, made);
            m_rowsShownSince << row;
        }
    }
}

void RoomOverview::runFinished(const RunSummary& summary)
{
    // Backup runs hold the folder lock until the end; for other runs this does nothing.
    dropFolderLock();
    showRunning(false);
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        // After the signal: the runner finishes its own handling first.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    // Counts per outcome, with the run's time rounded up to whole seconds.
    StatusLabel->setText(
        QCoreApplication::translate("RoomOverview", "完成 %1，跳过 %2，失败 %3，取消 %4（%5）")
            .arg(summary.done)
            .arg(summary.skipped)
            .arg(summary.failed)
            .arg(summary.cancelled)
            .arg(minutesSeconds(summary.elapsedMs)));
}

} // namespace console::rooms
