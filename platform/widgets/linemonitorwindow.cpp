/*
 * Runs the line monitor window, a toolbar over a table whose rows come from EntryTable, a Qt model
 * that lists the Model history's entries by sequence number rather than by position. record() puts
 * each frame or chunk into the Model at once. A single-shot timer then batches the table update in
 * showRecorded(), which calls catchUp() and scrolls to the bottom only when the view was already
 * there. The attach callback connects the line signals when the window shows, and detach() drops
 * them when it hides without being minimised. The module combo gains an item for each new module,
 * and changing it rebuilds the rows.
 */
#include "platform/widgets/linemonitorwindow.h"

#include "busframe/hexformat.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/csv.h"
#include "platform/widgets/dialogs.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <deque>

namespace platform::linemonitor
{

// The table's rows: the sequence numbers of the entries that pass the filter.
class EntryTable : public QAbstractTableModel
{
public:
    // The order is also the index into headerData's names array, and ColumnCount must stay last
    // because columnCount returns it.
    enum Column { Time, Line, Dir, Bytes, Name, MarkCol, ColumnCount };

    // Keeps a reference to the monitor's Model and reads entries through it on every call, so it
    // holds no copies of entries.
    explicit EntryTable(const Model& model, QObject* parent)
        : QAbstractTableModel(parent), m_model(model)
    {
    }

    // A flat table: any valid parent has no rows beneath it.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    // The section is used directly as an index into names, so it must be a Column value below
    // ColumnCount.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const names[] = {
            QT_TRANSLATE_NOOP("LineMonitor", "时间(ms)"), QT_TRANSLATE_NOOP("LineMonitor", "线路"),
            QT_TRANSLATE_NOOP("LineMonitor", "方向"),     QT_TRANSLATE_NOOP("LineMonitor", "数据"),
            QT_TRANSLATE_NOOP("LineMonitor", "名称"),     QT_TRANSLATE_NOOP("LineMonitor", "标记")};
        return QCoreApplication::translate("LineMonitor", names[section]);
    }

    // A row out of range, or one whose entry the history no longer holds, yields an empty variant.
    // A marked entry draws red in every column.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Entry* e = entry(index.row());
        if (!e)
            return {};
        if (role == Qt::ForegroundRole && e->mark != Mark::None)
            return QBrush(Qt::red);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Time:
            return QString::number(e->ms);
        case Line:
            return e->line;
        case Dir:
            return directionText(e->direction);
        case Bytes:
            return busframe::hexSpaced(e->bytes).trimmed();
        case Name:
            return e->name;
        case MarkCol:
            return markText(e->mark);
        default:
            return {};
        }
    }

    // Maps a row to its sequence number and asks the history for it, which gives null once that
    // entry has been dropped.
    [[nodiscard]] const Entry* entry(int row) const
    {
        if (row < 0 || row >= rowCount())
            return nullptr;
        return m_model.bySeq(m_rows[static_cast<size_t>(row)]);
    }

    // With no filter every entry passes; with one, only entries whose module equals it pass.
    [[nodiscard]] bool passes(const Entry& e) const { return !m_filter || e.module == *m_filter; }

    // Brings the rows up to the history: drops the rows of entries the
    // history dropped to make room, then appends, in one insertion, the
    // entries added since the last call that pass the filter.
    void catchUp()
    {
        // Counts the leading rows whose entries are gone and stops at the first one still found.
        // For example, with rows 10, 12, 15 and the history now starting at 13, dropped is 2, and
        // one removal covers rows 0 to 1.
        size_t dropped = 0;
        while (dropped < m_rows.size() && !m_model.bySeq(m_rows[dropped]))
            ++dropped;
        if (dropped > 0) {
            beginRemoveRows({}, 0, static_cast<int>(dropped) - 1);
            m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(dropped));
            endRemoveRows();
        }
        std::vector<quint64> fresh;
        // Starts at the first unconsidered sequence, or at the history's first if entries were
        // both added and dropped since the last call. The loop ends where bySeq finds nothing, one
        // past the newest. With m_nextSeq 20, firstSeq 25 and size 10, it scans 25 to 34, and
        // m_nextSeq becomes 35.
        for (quint64 seq = std::max(m_nextSeq, m_model.firstSeq());
             const Entry* e = m_model.bySeq(seq); ++seq)
            if (passes(*e))
                fresh.push_back(seq);
        // Moves even when no entry passed, so the same entries are not scanned again.
        m_nextSeq = endSeq();
        if (fresh.empty())
            return;
        // New sequences are all above the kept ones, so appending keeps m_rows in increasing
        // order.
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
        m_rows.insert(m_rows.end(), fresh.begin(), fresh.end());
        endInsertRows();
    }

    // A full reset for a new filter or after clearing. The next catchUp then looks only at entries
    // added after it.
    void rebuild(std::optional<int> filter)
    {
        beginResetModel();
        m_filter = filter;
        m_rows.clear();
        for (qsizetype i = 0; i < m_model.size(); ++i)
            if (passes(m_model.at(i)))
                m_rows.push_back(m_model.at(i).seq);
        m_nextSeq = endSeq();
        endResetModel();
    }

private:
    // One past the newest entry of the history.
    [[nodiscard]] quint64 endSeq() const
    {
        return m_model.firstSeq() + static_cast<quint64>(m_model.size());
    }

    const Model& m_model;
    std::optional<int> m_filter;
    // Sequence numbers in increasing order; a deque because catchUp erases from the front.
    std::deque<quint64> m_rows;
    quint64 m_nextSeq = 0; // the first entry not yet considered for a row
};

namespace
{
// Uses the same "LineMonitor" context as the table's headers, so all texts of the window share one
// catalogue.
QString monitorText(const char* source)
{
    return QCoreApplication::translate("LineMonitor", source);
}
} // namespace

// Builds the toolbar, table and flush timer but connects to no line; attaching waits for
// showEvent. capacity goes to the Model.
TLineMonitor::TLineMonitor(Decoder decoder, Clock& clock, Dialogs& dialogs, Attach attach,
                           QWidget* parent, int capacity)
    : QWidget(parent, Qt::Window), m_model(decoder, capacity), m_clock(clock), m_dialogs(dialogs),
      m_attach(std::move(attach))
{
    setObjectName(QStringLiteral("TLineMonitor"));
    setWindowTitle(monitorText(QT_TRANSLATE_NOOP("LineMonitor", "线路监视")));
    resize(760, 480);

    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    PauseBox = new QCheckBox(monitorText(QT_TRANSLATE_NOOP("LineMonitor", "暂停")), this);
    PauseBox->setObjectName(QStringLiteral("PauseBox"));
    ClearButton = new QPushButton(monitorText(QT_TRANSLATE_NOOP("LineMonitor", "清除")), this);
    ClearButton->setObjectName(QStringLiteral("ClearButton"));
    ModuleCombo = new QComboBox(this);
    ModuleCombo->setObjectName(QStringLiteral("ModuleCombo"));
    ModuleCombo->addItem(monitorText(QT_TRANSLATE_NOOP("LineMonitor", "全部模块")), QVariant());
    ModuleCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CopyButton = new QPushButton(monitorText(QT_TRANSLATE_NOOP("LineMonitor", "复制")), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    SaveButton = new QPushButton(monitorText(QT_TRANSLATE_NOOP("LineMonitor", "保存…")), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    bar->addWidget(PauseBox);
    bar->addWidget(ClearButton);
    bar->addWidget(ModuleCombo);
    bar->addStretch(1);
    bar->addWidget(CopyButton);
    bar->addWidget(SaveButton);
    column->addLayout(bar);

    m_table = new EntryTable(m_model, this);
    // Single-shot, and record() starts it only when idle, so the first frame of a burst sets the
    // moment and later frames do not push it back.
    m_flush = new QTimer(this);
    m_flush->setSingleShot(true);
    m_flush->setInterval(kFlushMs);
    connect(m_flush, &QTimer::timeout, this, &TLineMonitor::showRecorded);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setModel(m_table);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(20);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setColumnWidth(EntryTable::Time, 90);
    Table->setColumnWidth(EntryTable::Line, 110);
    // Shown once a second line is heard (lineNamed).
    Table->setColumnHidden(EntryTable::Line, true);
    Table->setColumnWidth(EntryTable::Dir, 50);
    Table->setColumnWidth(EntryTable::Bytes, 250);
    Table->setColumnWidth(EntryTable::Name, 220);
    column->addWidget(Table, 1);

    // Pausing is handed to the Model as it stands. When add() then gives no entry, record()
    // schedules nothing.
    connect(PauseBox, &QCheckBox::toggled, this, [this](bool on) { m_model.setPaused(on); });
    connect(ClearButton, &QPushButton::clicked, this, &TLineMonitor::clearClick);
    connect(CopyButton, &QPushButton::clicked, this, &TLineMonitor::copySelection);
    connect(SaveButton, &QPushButton::clicked, this, &TLineMonitor::saveClick);
    // Item 0 holds an invalid QVariant, which stands for all modules and maps to nullopt; the
    // other items hold their module number.
    connect(ModuleCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant v = ModuleCombo->itemData(i);
        m_table->rebuild(v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt);
    });
}

TLineMonitor::~TLineMonitor()
{
    // Drops every kept connection before the members go.
    detach();
}

void TLineMonitor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Attaches only while nothing is kept, so restoring a minimised window, which kept its
    // connections, does not connect a second time.
    if (m_connections.isEmpty() && m_attach)
        m_connections += m_attach(*this); // after those the attach kept itself
}

void TLineMonitor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps listening; a closed or hidden one does not.
    if (!isMinimized())
        detach();
}

void TLineMonitor::detach()
{
    // Clearing the list makes attached() false and lets the next showEvent attach again.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        QObject::disconnect(c);
    m_connections.clear();
}

void TLineMonitor::frameSent(const QByteArray& frame)
{
    // Carries m_ownLine, which stays empty until setOwnLineName; an empty name still counts as one
    // heard line.
    record(Direction::Sent, frame, m_ownLine);
}

void TLineMonitor::chunkReceived(const QByteArray& chunk)
{
    record(Direction::Received, chunk, m_ownLine);
}

void TLineMonitor::frameSentOn(const QString& line, const QByteArray& frame)
{
    record(Direction::Sent, frame, line);
}

void TLineMonitor::chunkReceivedOn(const QString& line, const QByteArray& chunk)
{
    record(Direction::Received, chunk, line);
}

void TLineMonitor::setOwnLineName(const QString& name)
{
    m_ownLine = name;
}

void TLineMonitor::keepConnection(const QMetaObject::Connection& connection)
{
    // A failed connect returns a null connection, which is not kept, so it cannot make attached()
    // true.
    if (connection)
        m_connections.append(connection);
}

bool TLineMonitor::showsLines() const
{
    return !Table->isColumnHidden(EntryTable::Line);
}

void TLineMonitor::record(Direction direction, const QByteArray& bytes, const QString& line)
{
    // The line is named on every entry; the column shows once two lines were heard.
    if (!m_linesHeard.contains(line)) {
        // A line counts as heard even if add() then gives no entry. Clearing does not forget heard
        // lines, so once shown the column stays shown.
        m_linesHeard.insert(line);
        if (m_linesHeard.size() > 1)
            Table->setColumnHidden(EntryTable::Line, false);
    }
    // The timestamp comes from the injected clock, so tests can control the Time column.
    const Entry* e = m_model.add(direction, bytes, m_clock.now(), line);
    if (!e)
        return;
    noteModule(e->module);
    // The rows follow in bursts: drawing the table at every frame would put
    // its painting between a request and the next on a busy line.
    if (!m_flush->isActive())
        m_flush->start();
}

void TLineMonitor::showRecorded()
{
    m_flush->stop();
    QScrollBar* scroll = Table->verticalScrollBar();
    // Read before catchUp, because inserting rows raises the maximum; read afterwards, the view
    // would seldom seem to be at the end.
    const bool atEnd = scroll->value() == scroll->maximum();
    m_table->catchUp();
    // One scroll for a burst of entries, once the burst is shown.
    if (atEnd && !m_scrollPending && isVisible()) {
        m_scrollPending = true;
        // Deferred to the event loop so the view has laid out the new rows first; m_scrollPending
        // keeps one scroll queued at a time, and a hidden window queues none.
        QTimer::singleShot(0, this, [this] {
            m_scrollPending = false;
            Table->scrollToBottom();
        });
    }
}

void TLineMonitor::noteModule(int module)
{
    // Negative module numbers, and modules already listed, add no item.
    if (module < 0 || m_knownModules.contains(module))
        return;
    m_knownModules.insert(module);
    // Keeps items 1 onward in ascending module order after "all modules" at 0. With items all, 2,
    // 7 and module 5, the scan stops at 7, giving all, 2, 5, 7.
    int at = 1;
    while (at < ModuleCombo->count() && ModuleCombo->itemData(at).toInt() < module)
        ++at;
    ModuleCombo->insertItem(
        at, monitorText(QT_TRANSLATE_NOOP("LineMonitor", "模块 %1")).arg(module), module);
}

void TLineMonitor::setModuleFilter(std::optional<int> module)
{
    // nullopt selects item 0. A module not in the combo gives -1 and leaves the choice unchanged.
    // A changed index fires the combo's handler, which rebuilds the rows.
    const int i = module ? ModuleCombo->findData(*module) : 0;
    if (i >= 0)
        ModuleCombo->setCurrentIndex(i);
}

QList<const Entry*> TLineMonitor::shownEntries() const
{
    // Entries still waiting for their burst count as shown.
    m_table->catchUp();
    // Rows whose entries the history has dropped since are skipped.
    QList<const Entry*> out;
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (const Entry* e = m_table->entry(r))
            out.append(e);
    return out;
}

void TLineMonitor::clearClick()
{
    // The timer is stopped because no entries remain to show. Removing the combo items leaves item
    // 0 current, so the filter ends as none.
    m_model.clear();
    m_flush->stop();
    m_table->rebuild(std::nullopt);
    m_knownModules.clear();
    while (ModuleCombo->count() > 1)
        ModuleCombo->removeItem(1);
}

void TLineMonitor::copySelection()
{
    QList<int> rows;
    for (const QModelIndex& i : Table->selectionModel()->selectedRows())
        rows.append(i.row());
    // selectedRows follows the order of selection, so the rows are sorted to copy in table order.
    std::sort(rows.begin(), rows.end());
    QList<const Entry*> entries;
    for (int r : rows)
        if (const Entry* e = m_table->entry(r))
            entries.append(e);
    if (!entries.isEmpty())
        QApplication::clipboard()->setText(toText(entries));
}

void TLineMonitor::saveClick()
{
    // An empty path ends without writing.
    const QString path = m_dialogs.saveFile(
        this, monitorText(QT_TRANSLATE_NOOP("LineMonitor", "保存监视记录")), QString(),
        monitorText(QT_TRANSLATE_NOOP("LineMonitor", "文本文件 (*.txt);;CSV 文件 (*.csv)")));
    if (path.isEmpty())
        return;
    // Saves the filtered rows, including entries still waiting for their burst.
    const QList<const Entry*> entries = shownEntries();
    // A ".csv" suffix in any case selects CSV through csv::utf8WithBom; any other path gets the
    // text form in UTF-8.
    const QByteArray bytes = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                                 ? csv::utf8WithBom(toCsv(entries))
                                 : toText(entries).toUtf8();
    QString error;
    // On failure the message shows the path and the error on separate lines.
    if (!writeFileAtomically(path, bytes, &error))
        m_dialogs.message(this, monitorText(QT_TRANSLATE_NOOP("LineMonitor", "无法保存文件：%1"))
                                    .arg(path + QStringLiteral("\n") + error));
}

} // namespace platform::linemonitor
