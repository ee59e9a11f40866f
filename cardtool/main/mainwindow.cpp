/*
 * Builds the main window's widgets and menus, then turns what the card link emits into grid,
 * status-bar and dialog updates. The constructor builds the controls before the menu, takes the
 * link's two timers and connects the link's signals. `effectsReady` goes to `applyEffects`, which
 * applies each part of a `ReaderEffects` that is present, in a fixed order: grid layout, row
 * count, cells, appended row, panels, card notification, permission commands, message. Each menu
 * item is wired to a click handler, to `close`, or to `showModal` on a window from the shared
 * `CardWindows` table. The two status panels are reached only through `setPanel` and `panelText`,
 * and closing the window closes the link first.
 */
#include "cardtool/main/mainwindow.h"
#include "cardtool/main/toolsmenu.h"

#include "cardtool/cards/cardmessage.h"
#include "cardtool/cards/classcardwindow.h"
#include "cardtool/cards/daterangewindow.h"
#include "cardtool/cards/permissioncommands.h"
#include "cardtool/link/backupfiles.h"
#include "platform/uitext.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace cardtool
{

namespace
{

// Client area size in pixels, without the menu bar; the constructor adds the menu bar's height on
// top of `kClientHeight`.
constexpr int kClientWidth = 528;
constexpr int kClientHeight = 489;
constexpr int kPanel0Width = 200;
// Used as both the default and the minimum row height, so rows start at this height and cannot be
// dragged smaller.
constexpr int kGridRowHeight = 16;

// These connection-state texts only ever go into panel 0. `QT_TRANSLATE_NOOP` marks each source
// string for extraction, and the `UiText` is passed wherever a `QString` is expected.
const platform::UiText kConnectedText{"CardMainWindow",
                                      QT_TRANSLATE_NOOP("CardMainWindow", "软件与设备连接成功！")};
const platform::UiText kNotConnectedText{
    "CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "软件与设备连接失败！")};
const platform::UiText kLineLostText{"CardMainWindow",
                                     QT_TRANSLATE_NOOP("CardMainWindow", "与读卡器的连接已断开")};
const platform::UiText kReconnectingText{
    "CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "正在重新连接读卡器…")};

// Captions for Button1 to Button6, in that order; `buildControls` indexes this array with the same
// `i` it uses for `names` and `fields`, so the three arrays must stay in step.
const platform::UiText kButtonCaptions[] = {
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "读取时间")},
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "校对时间")},
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "增加卡号")},
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "删除卡号")},
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "读取卡号")},
    {"CardMainWindow", QT_TRANSLATE_NOOP("CardMainWindow", "读取刷卡记录")}};

// Sets the object name from a Latin-1 string and returns the same pointer, so a widget can be
// created, named and stored in one expression.
template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// Order matters: the controls and the menu must exist before the fixed size is computed from the
// menu bar's size hint.
TfrmMain::TfrmMain(CardContext& ctx, CardWindows& windows, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_windows(windows)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QCoreApplication::translate("CardMainWindow", "读卡器设置"));
    buildControls();
    buildMenu();

    // These pointers only point at the link's timers; the ticks are forwarded to the link through
    // `Timer1Timer` and `Timer2Timer`.
    Timer1 = m_ctx.link.Timer1();
    Timer2 = m_ctx.link.Timer2();
    CardLink& link = m_ctx.link;
    // Each connection has this window as its receiver, so Qt drops it when the window is
    // destroyed.
    connect(&link, &CardLink::effectsReady, this, &TfrmMain::applyEffects);
    connect(&link, &CardLink::lineLost, this, &TfrmMain::lineLost);
    connect(&link, &CardLink::lineReopened, this, &TfrmMain::lineReopened);
    // A silent reopen only sets the not-connected text in panel 0, without the beep and message
    // box that `connectAtStart` adds on failure.
    connect(&link, &CardLink::reopenedSilent, this, [this] { setPanel(0, kNotConnectedText); });
    // The flags leave out a maximize button; together with `setFixedSize` below, the window cannot
    // be resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The menu bar's height is added so that the area below it keeps exactly `kClientHeight`.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

void TfrmMain::buildControls()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);

    // Row 0 is the single fixed heading row and there are no fixed columns. The starting 4 columns
    // by 2 rows match the shape `layGrid` later uses: headings in row 0 and a first data row in
    // row 1.
    SG = named(new platform::StringGrid(central), "SG");
    SG->setFixedCols(0);
    SG->setFixedRows(1);
    SG->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    SG->verticalHeader()->setMinimumSectionSize(kGridRowHeight);
    SG->horizontalHeader()->setSectionsMovable(false);
    // Rows can be dragged into a new order, but columns stay where `layGrid` puts them.
    SG->verticalHeader()->setSectionsMovable(true);
    SG->setColCount(4);
    SG->setRowCount(2);
    // A stretch of 1 gives the grid all the spare height, above the button row and the entry grid.
    column->addWidget(SG, 1);

    auto* buttons = new QHBoxLayout;
    // `names`, `fields` and `kButtonCaptions` are parallel. The loop writes through `fields[i]` so
    // that Button1 to Button6 are set.
    const char* names[] = {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6"};
    QPushButton** fields[] = {&Button1, &Button2, &Button3, &Button4, &Button5, &Button6};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = named(new QPushButton(kButtonCaptions[i], central), names[i]);
        buttons->addWidget(*fields[i]);
    }
    column->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmMain::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmMain::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmMain::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TfrmMain::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TfrmMain::Button6Click);

    // Labels sit in columns 0 and 2, the line edits in columns 1 and 3, and Button7 in column 4 of
    // row 1. Only the edit columns stretch.
    auto* entry = new QGridLayout;
    entry->setHorizontalSpacing(6);
    Edit1 = named(new QLineEdit(central), "Edit1");
    Edit2 = named(new QLineEdit(central), "Edit2");
    Edit3 = named(new QLineEdit(central), "Edit3");
    Edit4 = named(new QLineEdit(central), "Edit4");
    Button7 = named(new QPushButton(QCoreApplication::translate("CardMainWindow", "保存"), central),
                    "Button7");
    entry->addWidget(new QLabel(QCoreApplication::translate("CardMainWindow", "卡号"), central), 0,
                     0);
    entry->addWidget(Edit1, 0, 1);
    entry->addWidget(new QLabel(QCoreApplication::translate("CardMainWindow", "姓名"), central), 0,
                     2);
    entry->addWidget(Edit2, 0, 3);
    entry->addWidget(new QLabel(QCoreApplication::translate("CardMainWindow", "单位"), central), 1,
                     0);
    entry->addWidget(Edit3, 1, 1);
    entry->addWidget(new QLabel(QCoreApplication::translate("CardMainWindow", "编号"), central), 1,
                     2);
    entry->addWidget(Edit4, 1, 3);
    entry->addWidget(Button7, 1, 4);
    entry->setColumnStretch(1, 1);
    entry->setColumnStretch(3, 1);
    column->addLayout(entry);
    connect(Button7, &QPushButton::clicked, this, &TfrmMain::Button7Click);
    // Return in each edit passes '\r' to its key handler. This moves the focus from Edit1 to Edit2
    // to Edit3 to Edit4, and Return in Edit4 saves the entry through `Button7Click`.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyPress('\r'); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { Edit2KeyPress('\r'); });
    connect(Edit3, &QLineEdit::returnPressed, this, [this] { Edit3KeyPress('\r'); });
    connect(Edit4, &QLineEdit::returnPressed, this, [this] { Edit4KeyPress('\r'); });
    setCentralWidget(central);

    // Panel 0 has a fixed width and holds the connection state; panel 1 stretches over the rest
    // and is cleared before most commands are sent.
    Sb = named(new QStatusBar(this), "Sb");
    // The size grip is switched off because the window has a fixed size.
    Sb->setSizeGripEnabled(false);
    m_panels[0] = named(new QLabel(Sb), "SbPanel0");
    m_panels[0]->setFixedWidth(kPanel0Width);
    m_panels[1] = named(new QLabel(Sb), "SbPanel1");
    Sb->addWidget(m_panels[0]);
    Sb->addWidget(m_panels[1], 1);
    setStatusBar(Sb);
}

void TfrmMain::buildMenu()
{
    // Creates an action in `menu` and names it, so each menu item is built in one line.
    auto add = [this](QMenu* menu, const QString& text, const char* name) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenuBar* bar = menuBar();
    QMenu* software = bar->addMenu(QCoreApplication::translate("CardMainWindow", "软件"));
    // Quit goes through `QWidget::close`, so it reaches `closeEvent` and closes the link, just as
    // the title-bar close button does.
    connect(add(software, QCoreApplication::translate("CardMainWindow", "退出"), "actQuit"),
            &QAction::triggered, this, &QWidget::close);

    QMenu* operate = bar->addMenu(QCoreApplication::translate("CardMainWindow", "操作"));
    N4 = add(operate, QCoreApplication::translate("CardMainWindow", "清空基本卡"), "N4");
    N5 = add(operate, QCoreApplication::translate("CardMainWindow", "清空刷卡记录"), "N5");
    // This item and `actClearSchedules2` in the schedule menu both run `ClearSchedulesClick`.
    actClearSchedules = add(operate, QCoreApplication::translate("CardMainWindow", "清空课表卡"),
                            "actClearSchedules");
    N6 = add(operate, QCoreApplication::translate("CardMainWindow", "初始化读卡器"), "N6");
    connect(N4, &QAction::triggered, this, &TfrmMain::N4Click);
    connect(N5, &QAction::triggered, this, &TfrmMain::N5Click);
    connect(N6, &QAction::triggered, this, &TfrmMain::N6Click);

    QMenu* settings = bar->addMenu(QCoreApplication::translate("CardMainWindow", "设置"));
    actPermissionCommands =
        add(settings, QCoreApplication::translate("CardMainWindow", "设置权限对应的发送命令"),
            "actPermissionCommands");

    // `N13` and `N14` back up and restore the basic-card list; the submenu's `N26` and `N27` do
    // the same for the reader module's memory blocks.
    QMenu* backup = bar->addMenu(QCoreApplication::translate("CardMainWindow", "卡备份与恢复"));
    N13 = add(backup, QCoreApplication::translate("CardMainWindow", "备份"), "N13");
    N14 = add(backup, QCoreApplication::translate("CardMainWindow", "恢复"), "N14");
    QMenu* module = backup->addMenu(QCoreApplication::translate("CardMainWindow", "模块化"));
    N26 = add(module, QCoreApplication::translate("CardMainWindow", "备份"), "N26");
    N27 = add(module, QCoreApplication::translate("CardMainWindow", "恢复"), "N27");

    QMenu* schedule = bar->addMenu(QCoreApplication::translate("CardMainWindow", "课表卡操作"));
    actAddSchedule =
        add(schedule, QCoreApplication::translate("CardMainWindow", "增加卡"), "actAddSchedule");
    actDeleteSchedule =
        add(schedule, QCoreApplication::translate("CardMainWindow", "删除卡"), "actDeleteSchedule");
    actEditSchedule =
        add(schedule, QCoreApplication::translate("CardMainWindow", "修改卡"), "actEditSchedule");
    actClearSchedules2 = add(schedule, QCoreApplication::translate("CardMainWindow", "清空卡"),
                             "actClearSchedules2");
    actReadAllSchedules = add(schedule, QCoreApplication::translate("CardMainWindow", "读取所有卡"),
                              "actReadAllSchedules");

    QMenu* query = bar->addMenu(QCoreApplication::translate("CardMainWindow", "按日期查询"));
    actQueryRecords = add(query, QCoreApplication::translate("CardMainWindow", "查询刷卡记录"),
                          "actQueryRecords");
    actQuerySchedules = add(query, QCoreApplication::translate("CardMainWindow", "查询课表卡"),
                            "actQuerySchedules");

    connect(N13, &QAction::triggered, this, &TfrmMain::N13Click);
    connect(N14, &QAction::triggered, this, &TfrmMain::N14Click);
    connect(N26, &QAction::triggered, this, &TfrmMain::N26Click);
    connect(N27, &QAction::triggered, this, &TfrmMain::N27Click);
    connect(actClearSchedules, &QAction::triggered, this, &TfrmMain::ClearSchedulesClick);
    connect(actClearSchedules2, &QAction::triggered, this, &TfrmMain::ClearSchedulesClick);
    connect(actReadAllSchedules, &QAction::triggered, this, &TfrmMain::ReadAllSchedulesClick);
    // These lambdas call through the `m_windows` entries without a null check, so the window
    // factory must have filled those entries before any of these items is triggered.
    connect(actPermissionCommands, &QAction::triggered, this,
            [this] { m_windows.frmQXCmd->showModal(); });
    connect(actAddSchedule, &QAction::triggered, this,
            [this] { m_windows.frmAddClassCard->showModal(); });
    connect(actEditSchedule, &QAction::triggered, this,
            [this] { m_windows.frmEditClassCard->showModal(); });
    connect(actDeleteSchedule, &QAction::triggered, this,
            [this] { m_windows.frmDelClassCard->showModal(); });
    connect(actQueryRecords, &QAction::triggered, this,
            [this] { m_windows.frmRecord->showModal(); });
    connect(actQuerySchedules, &QAction::triggered, this,
            [this] { m_windows.frmclass->showModal(); });

    // Built after the query menu and before the help menu, so any menu it adds to this window's
    // bar falls between them.
    Tools = new CardTools(*this, m_ctx);

    QMenu* help = bar->addMenu(QCoreApplication::translate("CardMainWindow", "帮助"));
    N8 = add(help, QCoreApplication::translate("CardMainWindow", "软件版本"), "N8");
    N9 = add(help, QCoreApplication::translate("CardMainWindow", "读取硬件版本"), "N9");
    connect(N8, &QAction::triggered, this, &TfrmMain::N8Click);
    connect(N9, &QAction::triggered, this, &TfrmMain::N9Click);
}

// --- port search -----------------------------------------------------------

void TfrmMain::connectAtStart()
{
    // `findReader` returns true once a port answers; only when it fails does the user get the
    // beep, the panel text and the message box.
    if (m_ctx.link.findReader())
        return;
    m_ctx.dialogs.beep();
    setPanel(0, kNotConnectedText);
    m_ctx.dialogs.message(this, kNotConnectedText);
}

void TfrmMain::lineLost()
{
    // Only the status text changes; reconnecting is left to the link, and `lineReopened` then
    // shows that it is reconnecting.
    setPanel(0, kLineLostText);
}

void TfrmMain::lineReopened()
{
    setPanel(0, kReconnectingText);
}

// --- showing what the line brings ---------------------------------------------

void TfrmMain::applyEffects(const ReaderEffects& fx)
{
    // The layout goes first, so `rowCount` and the cells apply to the new grid. A `rowCount` that
    // is given overrides the layout's own row count.
    if (fx.layout)
        layGrid(*fx.layout);
    if (fx.rowCount)
        SG->setRowCount(*fx.rowCount);
    // Each cell widens its column when needed; `fitColumn` ignores columns outside the grid.
    for (const CellText& c : fx.cells) {
        SG->setCell(c.col, c.row, c.text);
        fitColumn(c.col, c.text);
    }
    // Fills the current last row, then adds an empty one below it, so an empty row always stays at
    // the bottom. Example: with 2 rows, row 1 is filled and the grid grows to 3, leaving row 2
    // empty.
    if (fx.lastRow) {
        const int row = SG->rowCount() - 1;
        for (int col = 0; col < fx.lastRow->size(); ++col) {
            SG->setCell(col, row, fx.lastRow->at(col));
            fitColumn(col, fx.lastRow->at(col));
        }
        SG->setRowCount(SG->rowCount() + 1);
    }
    if (fx.panel0)
        setPanel(0, *fx.panel0);
    // `repaint()` paints the status bar at once instead of scheduling it, unlike the panel 0
    // update.
    if (fx.panel1) {
        setPanel(1, *fx.panel1);
        Sb->repaint();
    }
    if (fx.cardNotification)
        showCardNotification(*fx.cardNotification);
    // When the permission-command window does not exist, the commands are dropped.
    if (fx.permissionCommands && m_windows.frmQXCmd)
        m_windows.frmQXCmd->showCommands(*fx.permissionCommands);
    if (fx.message)
        m_ctx.dialogs.message(this, *fx.message);
}

// Puts the card number in Edit1, logs it in the message window and moves the focus to Edit2, so
// the holder's name can be typed next.
void TfrmMain::showCardNotification(const QString& card)
{
    Edit1->setText(card);
    if (TfrmMessage* msg = m_windows.frmMessage) {
        msg->Memo1->appendPlainText(QCoreApplication::translate("CardMainWindow", "卡号:  ") +
                                    card);
        // The message window sits just right of the main window's frame, aligned with its top.
        // Example: left 100 and width 540 give x = 640.
        msg->move(frameGeometry().left() + frameGeometry().width(), frameGeometry().top());
        msg->show();
    }
    Edit2->setFocus();
}

// Every column is set to `layout.width`, which undoes any widening that `fitColumn` did before.
// Row 1 is emptied only when `clearRow1` is set.
void TfrmMain::layGrid(const GridLayout& layout)
{
    SG->setColCount(layout.cols);
    SG->setRowCount(layout.rows);
    for (int c = 0; c < layout.cols; ++c) {
        SG->setColWidth(c, layout.width);
        SG->setCell(c, 0, layout.headings.value(c));
    }
    if (layout.clearRow1)
        for (int c = 0; c < layout.cols; ++c)
            SG->setCell(c, 1, QString());
}

// Columns are only ever widened. Example: text 93 px wide needs 103, so a 100 px column becomes
// 103, while a 120 px column is left alone.
void TfrmMain::fitColumn(int col, const QString& text)
{
    if (col < 0 || col >= SG->colCount() || text.isEmpty())
        return;
    // The cell's text margins and the grid line.
    constexpr int kCellPadding = 10;
    const int needed = SG->fontMetrics().horizontalAdvance(text) + kCellPadding;
    if (SG->columnWidth(col) < needed)
        SG->setColWidth(col, needed);
}

QString TfrmMain::panelText(int panel) const
{
    // Any panel index other than 0 or 1 reads as an empty string; `setPanel` ignores such an
    // index.
    return (panel == 0 || panel == 1) ? m_panels[panel]->text() : QString();
}

void TfrmMain::setPanel(int panel, const QString& text)
{
    if (panel == 0 || panel == 1)
        m_panels[panel]->setText(text);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The link is closed before the base class handles the event.
    m_ctx.link.close();
    QMainWindow::closeEvent(event);
}

} // namespace cardtool
