// The parameter editor's panel tabs: panel options and command sets,
// two-state keys, and the device-switch, projector and environment tables,
// with the panel kind the panel-information answer reports.
#include "console/core/commands.h"
#include "console/core/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/core/modelanswer.h"
#include "console/setup/editormodel.h"
#include "console/setup/paneltables.h"
#include "console/setup/parametereditor.h"
#include "platform/stringgrid.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
using busframe::AnswerView;

const platform::UiText kWriteDone{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "写入完成")};
const platform::UiText kReadError{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "读取数据错误")};
// Answer length for the option reads, whose one data value is read as a.data(0).
constexpr int kOneByteAnswer = 5;
// Shared by the grid rows and the label column so that each row label stays level with its table
// row.
constexpr int kRowHeight = 22;
constexpr int kLabelWidth = 104; // room for the longest English row name

// Three items against the aluminium list's two; applyPanelKind uses this count difference to tell
// which list ComboBox3 holds.
const platform::UiText kStandardDeviceSets[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "指令组1")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "指令组2")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "用户自定义")}};
const platform::UiText kAluminiumDeviceSets[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "默认")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "用户自定义")}};
const platform::UiText kDefaultOrUser[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "默认")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "用户自定义")}};

QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QCheckBox* namedBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(name);
    return b;
}

QComboBox* namedCombo(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    // Shown when an answer names an item the list does not have.
    c->setPlaceholderText(kReadError);
    c->setMinimumWidth(120);
    return c;
}

// A command grid: a heading row, `rows` table rows and `cols` cells a row,
// after `fixedCols` heading columns.
platform::StringGrid* panelGrid(const QString& name, int rows, int cols, int fixedCols,
                                int colWidth, QWidget* parent)
{
    platform::GridShape shape;
    shape.name = name;
    shape.cols = fixedCols + cols;
    shape.rows = rows + 1;
    shape.fixedCols = fixedCols;
    shape.editable = true;
    shape.widths = QList<int>(fixedCols, 30) + QList<int>(cols, colWidth);
    // Row numbers appear only when there is a fixed column to show them in; SG6 has none.
    shape.numberRows = fixedCols > 0;
    shape.rowHeight = kRowHeight;
    shape.scroll = platform::GridShape::Scroll::None;
    return platform::makeGrid(shape, parent);
}

// Headings "指令1" .. over each command's three cells.
void commandHeadings(platform::StringGrid* g, int commands, int firstCol,
                     const QString& format = QCoreApplication::translate("ParameterEditor",
                                                                         "指令%1"))
{
    for (int k = 0; k < commands; ++k) {
        // Each command covers three cells, so command k begins at firstCol + 3k. With firstCol 1,
        // command 2 (k = 1) is headed at column 4 and spans columns 4 to 6. setCell is called
        // column-first here and setSpan row-first.
        g->setCell(firstCol + 3 * k, 0, format.arg(k + 1));
        g->setSpan(0, firstCol + 3 * k, 1, 3);
    }
}

// Row labels beside a grid, one a row, below the heading row.
QVBoxLayout* rowLabelColumn(const QList<QLabel*>& labels)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    // The spacing skips the grid's heading row, so the first label lines up with table row 1.
    column->addSpacing(kRowHeight + 2);
    for (QLabel* l : labels) {
        l->setFixedSize(kLabelWidth, kRowHeight);
        column->addWidget(l);
    }
    column->addStretch();
    return column;
}

QHBoxLayout* readWriteRow(QPushButton* read, QPushButton* write)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(read);
    row->addWidget(write);
    return row;
}

// Collects the text of grid rows 1 to rows, columns firstCol to firstCol + cols - 1, skipping the
// heading row; hidden rows are read too.
panel::CellRows cellsOf(const platform::StringGrid* g, int rows, int firstCol, int cols)
{
    panel::CellRows out;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = firstCol; c < firstCol + cols; ++c)
            cells << g->cell(c, r);
        out << cells;
    }
    return out;
}

// rows[r] goes to grid row r + 1. Grid rows beyond rows.size() keep their old text, so a shorter
// aluminium answer leaves the lower rows unchanged.
void fillGrid(platform::StringGrid* g, const QList<QList<int>>& rows, int firstCol)
{
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g->setCell(firstCol + c, r + 1, QString::number(rows[r][c]));
}

void showRows(platform::StringGrid* g, int rows)
{
    // Hides every table row below `rows`; row 0 always stays, and rows = 0 hides the whole table
    // body.
    for (int r = 1; r < g->rowCount(); ++r)
        g->setRowHidden(r, r > rows);
}

void applyFlag(QCheckBox* box, std::optional<bool> checked)
{
    // An empty optional leaves the box as it was, so an unreadable byte does not uncheck it.
    if (checked)
        box->setChecked(*checked);
}
} // namespace

// Returns the index of the last visible table row. Because showRows hides only a tail, this equals
// the visible count: after showRows(g, 4), rows 1 to 4 show and 4 is returned, and 0 when every
// row is hidden.
int TSetup::shownRows(const platform::StringGrid* grid)
{
    int rows = 0;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (!grid->isRowHidden(r))
            rows = r;
    return rows;
}

void TSetup::buildPanelTabs()
{
    // TabSheet6 面板.
    {
        QWidget* tab = TabSheet[5];
        CheckBox3 = namedBox(QStringLiteral("CheckBox3"),
                             QCoreApplication::translate("ParameterEditor", "面板按键声"), tab);
        CheckBox4 = namedBox(QStringLiteral("CheckBox4"),
                             QCoreApplication::translate("ParameterEditor", "面板可切换监视"), tab);
        CheckBox50 = namedBox(QStringLiteral("CheckBox50"),
                              QCoreApplication::translate("ParameterEditor", "系统关鸣叫"), tab);
        // Starts hidden; only applyDeviceSwitchDefaults can show it, through systemOffBeepShown.
        CheckBox50->hide();
        ComboBox3 =
            namedCombo(QStringLiteral("ComboBox3"), platform::translated(kStandardDeviceSets), tab);
        ComboBox4 =
            namedCombo(QStringLiteral("ComboBox4"), platform::translated(kDefaultOrUser), tab);
        ComboBox5 =
            namedCombo(QStringLiteral("ComboBox5"), platform::translated(kDefaultOrUser), tab);
        ComboBox11 =
            namedCombo(QStringLiteral("ComboBox11"), {"1", "2", "3", "4", "5", "6", "7"}, tab);
        ComboBox11->setMinimumWidth(60);
        Label91 = namedLabel(QStringLiteral("Label91"),
                             QCoreApplication::translate("ParameterEditor", "开机设备号"), tab);

        auto* sets =
            new QGroupBox(QCoreApplication::translate("ParameterEditor", "面板指令组"), tab);
        auto* grid = new QGridLayout(sets);
        grid->addWidget(
            new QLabel(QCoreApplication::translate("ParameterEditor", "设备切换"), sets), 0, 0);
        grid->addWidget(ComboBox3, 0, 1);
        grid->addWidget(
            new QLabel(QCoreApplication::translate("ParameterEditor", "环境控制"), sets), 1, 0);
        grid->addWidget(ComboBox4, 1, 1);
        grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "投影机"), sets),
                        2, 0);
        grid->addWidget(ComboBox5, 2, 1);
        grid->setColumnStretch(2, 1);

        const QString notes[] = {
            QCoreApplication::translate("ParameterEditor",
                                        "开机设备号是指：每次开中控后，面板的设备选择指示"),
            QCoreApplication::translate("ParameterEditor", "灯亮在哪一盏上。"),
            QCoreApplication::translate("ParameterEditor",
                                        "例如：要开中控后，电脑的灯亮，则把开机设备号选为6。"),
            QCoreApplication::translate("ParameterEditor",
                                        "5：外接AV       6：电脑             7：笔记本"),
            QCoreApplication::translate(
                "ParameterEditor", "1 ：影碟机      2：录象机        3：展示台      4：录音机"),
        };
        // The notes become Label108 to Label112; applyPanelSettings later replaces the text of
        // entries 2 to 4.
        for (int i = 0; i < 5; ++i)
            startupNotes[i] = namedLabel(QStringLiteral("Label%1").arg(108 + i), notes[i], tab);
        auto* startup = new QHBoxLayout;
        startup->addWidget(Label91);
        startup->addWidget(ComboBox11);
        startup->addStretch();

        Button10 = namedButton(QStringLiteral("Button10"),
                               QCoreApplication::translate("ParameterEditor", "读取"), tab);
        Button11 = namedButton(QStringLiteral("Button11"),
                               QCoreApplication::translate("ParameterEditor", "写入"), tab);
        auto* layout = new QVBoxLayout(tab);
        layout->addWidget(CheckBox3);
        layout->addWidget(CheckBox4);
        layout->addWidget(CheckBox50);
        layout->addWidget(sets);
        layout->addLayout(startup);
        // Label108, 109, 110, then the device numbers Label112 and Label111.
        for (int i : {0, 1, 2, 4, 3})
            layout->addWidget(startupNotes[i]);
        layout->addStretch();
        layout->addLayout(readWriteRow(Button10, Button11));
    }

    // TabSheet7 面板双态键.
    {
        QWidget* tab = TabSheet[6];
        auto* devices = new QGroupBox(QCoreApplication::translate("ParameterEditor", "设备"), tab);
        auto* grid = new QGridLayout(devices);
        const QStringList names = panel::twoStateKeyNames();
        const QStringList deviceNames = {QCoreApplication::translate("ParameterEditor", "影碟机"),
                                         QCoreApplication::translate("ParameterEditor", "录像机"),
                                         QCoreApplication::translate("ParameterEditor", "展示台"),
                                         QCoreApplication::translate("ParameterEditor", "录音机"),
                                         QCoreApplication::translate("ParameterEditor", "外接AV"),
                                         QCoreApplication::translate("ParameterEditor", "电脑"),
                                         QCoreApplication::translate("ParameterEditor", "笔记本")};
        const QStringList keys = {QCoreApplication::translate("ParameterEditor", "电源"),
                                  QCoreApplication::translate("ParameterEditor", "出盒"),
                                  QCoreApplication::translate("ParameterEditor", "播放")};
        // The first 21 keys are 7 devices times 3 keys, named by k % 3 and placed at device row k
        // / 3; for example, k = 7 lands in device row 2, column 2. twoStateKeyNames must hold at
        // least kTwoStateKeys names.
        for (int k = 0; k < panel::kTwoStateKeys; ++k) {
            const bool deviceKey = k < 21;
            QWidget* parent = deviceKey ? static_cast<QWidget*>(devices) : tab;
            twoStateBoxes[k] = namedBox(QStringLiteral("CheckBox%1").arg(6 + k),
                                        deviceKey ? keys[k % 3] : names[k], parent);
            twoStateBoxes[k]->setToolTip(names[k]);
        }
        for (int d = 0; d < 7; ++d) {
            grid->addWidget(new QLabel(deviceNames[d], devices), d, 0);
            for (int j = 0; j < 3; ++j)
                grid->addWidget(twoStateBoxes[d * 3 + j], d, j + 1);
        }
        auto* environment =
            new QGroupBox(QCoreApplication::translate("ParameterEditor", "环境"), tab);
        auto* envGrid = new QGridLayout(environment);
        // The remaining keys are moved into the environment group in two columns: k = 21 goes to
        // row 0 column 0, and k = 24 to row 1 column 1.
        for (int k = 21; k < panel::kTwoStateKeys; ++k) {
            twoStateBoxes[k]->setParent(environment);
            envGrid->addWidget(twoStateBoxes[k], (k - 21) / 2, (k - 21) % 2);
        }
        Button28 = namedButton(QStringLiteral("Button28"),
                               QCoreApplication::translate("ParameterEditor", "读取"), tab);
        Button29 = namedButton(QStringLiteral("Button29"),
                               QCoreApplication::translate("ParameterEditor", "写入"), tab);
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(devices);
        boxes->addWidget(environment, 0, Qt::AlignTop);
        boxes->addStretch();
        auto* layout = new QVBoxLayout(tab);
        layout->addWidget(
            new QLabel(QCoreApplication::translate("ParameterEditor",
                                                   "打勾的按键为双态键（按一下开，再按一下关）。"),
                       tab));
        layout->addLayout(boxes);
        layout->addStretch();
        layout->addLayout(readWriteRow(Button28, Button29));
    }

    // TabSheet8 面板设备切换定义.
    {
        QWidget* tab = TabSheet[7];
        StringGrid2 = panelGrid(QStringLiteral("StringGrid2"), panel::kDeviceRows,
                                panel::kDeviceCols, 1, 42, tab);
        commandHeadings(StringGrid2, 5, 1);
        QList<QLabel*> labels;
        const QStringList big = panel::bigPanelLabels();
        // bigPanelLabels must supply at least kDeviceRows names; applyPanelKind and the defaults
        // later replace them.
        for (int r = 0; r < panel::kDeviceRows; ++r) {
            deviceLabels[r] = namedLabel(QStringLiteral("Label%1").arg(41 + r), big[r], tab);
            labels << deviceLabels[r];
        }
        Button21 = namedButton(QStringLiteral("Button21"),
                               QCoreApplication::translate("ParameterEditor", "读取"), tab);
        Button22 = namedButton(QStringLiteral("Button22"),
                               QCoreApplication::translate("ParameterEditor", "写入"), tab);
        auto* table = new QHBoxLayout;
        table->addLayout(rowLabelColumn(labels));
        table->addWidget(StringGrid2, 0, Qt::AlignTop);
        table->addStretch();
        auto* layout = new QVBoxLayout(tab);
        layout->addWidget(new QLabel(
            QCoreApplication::translate(
                "ParameterEditor", "每个设备键最多5条指令，每条指令为：模块号  命令号  参数。"),
            tab));
        layout->addLayout(table);
        layout->addStretch();
        layout->addLayout(readWriteRow(Button21, Button22));
    }

    // TabSheet9 面板投影机定义.
    {
        QWidget* tab = TabSheet[8];
        SG3 = panelGrid(QStringLiteral("SG3"), panel::kProjectorRows, panel::kProjectorCols, 1, 50,
                        tab);
        // SG3 has a number column and two commands; SG6 has no fixed column and five commands and
        // starts hidden. applyPanelKind shows one of the two depending on whether the panel is
        // aluminium.
        commandHeadings(SG3, 2, 1,
                        QCoreApplication::translate("ParameterEditor", "指      令     %1"));
        SG6 = panelGrid(QStringLiteral("SG6"), panel::kAluProjectorRows, panel::kAluProjectorCols,
                        0, 42, tab);
        commandHeadings(SG6, 5, 0);
        SG6->hide();
        const QStringList names = {QCoreApplication::translate("ParameterEditor", "投影机开"),
                                   QCoreApplication::translate("ParameterEditor", "投影机关"),
                                   QCoreApplication::translate("ParameterEditor", "投影机视频"),
                                   QCoreApplication::translate("ParameterEditor", "投影机RGB")};
        QList<QLabel*> labels;
        // The name list has four entries, so kProjectorRows may not exceed four.
        for (int r = 0; r < panel::kProjectorRows; ++r) {
            projectorLabels[r] =
                namedLabel(QStringLiteral("projectorLabel%1").arg(r + 1), names[r], tab);
            labels << projectorLabels[r];
        }
        Button7 = namedButton(QStringLiteral("Button7"),
                              QCoreApplication::translate("ParameterEditor", "读取"), tab);
        Button8 = namedButton(QStringLiteral("Button8"),
                              QCoreApplication::translate("ParameterEditor", "写入"), tab);
        auto* table = new QHBoxLayout;
        table->addLayout(rowLabelColumn(labels));
        table->addWidget(SG3, 0, Qt::AlignTop);
        table->addWidget(SG6, 0, Qt::AlignTop);
        table->addStretch();
        auto* hint = new QVBoxLayout;
        for (const QString& line :
             {QCoreApplication::translate("ParameterEditor", "提示：有些投影机的遥控器"),
              QCoreApplication::translate("ParameterEditor", "关   要连续按两下才可关。这时，"),
              QCoreApplication::translate("ParameterEditor", "可把此栏的  投影机关  的指令1和"),
              QCoreApplication::translate("ParameterEditor", "指令2 都改为：16   16   1 即可。")})
            hint->addWidget(new QLabel(line, tab));
        auto* layout = new QVBoxLayout(tab);
        layout->addLayout(table);
        layout->addLayout(hint);
        layout->addStretch();
        layout->addLayout(readWriteRow(Button7, Button8));
    }

    // TabSheet10 面板环境定义.
    {
        QWidget* tab = TabSheet[9];
        SG4 = panelGrid(QStringLiteral("SG4"), panel::kEnvironmentRows, panel::kCommandCols, 1, 50,
                        tab);
        SG5 = panelGrid(QStringLiteral("SG5"), panel::kEnvironmentRows, panel::kCommandCols, 1, 50,
                        tab);
        // Each environment grid holds one three-cell command; SG4's heading comes from
        // commandHeadings, while SG5's is set by hand so that it reads as command 2.
        commandHeadings(SG4, 1, 1);
        SG5->setCell(1, 0, QCoreApplication::translate("ParameterEditor", "指令2"));
        SG5->setSpan(0, 1, 1, 3);
        QList<QLabel*> labels;
        const QStringList names = panel::formEnvironmentLabels();
        for (int r = 0; r < panel::kEnvironmentRows; ++r) {
            environmentLabels[r] = namedLabel(QStringLiteral("Label%1").arg(26 + r), names[r], tab);
            labels << environmentLabels[r];
        }
        Button12 = namedButton(QStringLiteral("Button12"),
                               QCoreApplication::translate("ParameterEditor", "读取"), tab);
        Button13 = namedButton(QStringLiteral("Button13"),
                               QCoreApplication::translate("ParameterEditor", "写入"), tab);
        auto* table = new QHBoxLayout;
        table->addLayout(rowLabelColumn(labels));
        table->addWidget(SG4, 0, Qt::AlignTop);
        table->addSpacing(20);
        table->addWidget(SG5, 0, Qt::AlignTop);
        table->addStretch();
        auto* layout = new QVBoxLayout(tab);
        layout->addLayout(table);
        layout->addStretch();
        layout->addLayout(readWriteRow(Button12, Button13));
    }

    connect(Button10, &QPushButton::clicked, this, &TSetup::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &TSetup::Button11Click);
    connect(Button28, &QPushButton::clicked, this, &TSetup::Button28Click);
    connect(Button29, &QPushButton::clicked, this, &TSetup::Button29Click);
    connect(Button21, &QPushButton::clicked, this, &TSetup::Button21Click);
    connect(Button22, &QPushButton::clicked, this, &TSetup::Button22Click);
    connect(Button7, &QPushButton::clicked, this, &TSetup::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TSetup::Button8Click);
    connect(Button12, &QPushButton::clicked, this, &TSetup::Button12Click);
    connect(Button13, &QPushButton::clicked, this, &TSetup::Button13Click);
    // Panel-information answers come from the link, not from the read table, and both panel kind
    // and startup device are taken from them.
    connect(&m_ctx.link, &ConsoleLink::panelInfoReported, this, &TSetup::panelInfoReported);
    connect(this, &TSetup::panelDefaultsDue, this, [this](int model) {
        // Defaults depend on the model number and whether ShumaInt is non-zero; when
        // firstShowDefaults returns nothing, the device-switch tab is left as it is.
        if (const auto d = panel::firstShowDefaults(model, m_ctx.state.ShumaInt != 0))
            applyDeviceSwitchDefaults(*d);
    });
}

void TSetup::InvPanelData()
{
    // Index 2 is the third standard set item and index 5 is startup device 6; the beep is set on
    // and monitor switching off.
    ComboBox3->setCurrentIndex(2);
    ComboBox4->setCurrentIndex(0);
    ComboBox5->setCurrentIndex(0);
    ComboBox11->setCurrentIndex(5);
    CheckBox3->setChecked(true);
    CheckBox4->setChecked(false);
    // The curtain and light keys (CheckBox29 .. CheckBox34) start as two-state keys.
    for (int k = 23; k < panel::kTwoStateKeys; ++k)
        twoStateBoxes[k]->setChecked(true);
}

void TSetup::InvProData()
{
    fillGrid(SG3, panel::InvProData(), 1);
}

void TSetup::InvProData_LV_pannel()
{
    fillGrid(SG6, panel::InvProData_LV_pannel(), 0);
}

void TSetup::addPanelReadRows()
{
    ConsoleState& s = m_ctx.state;
    const auto next = [](int cmd) {
        // Each step returns a request for the next panel command with argument 0, ignoring the
        // answer it was given.
        return [cmd](const AnswerView&) { return NextRequest::request({module::Panel, cmd, 0}); };
    };
    const auto complete = [](const AnswerView&) { return NextRequest::complete(); };
    // Both predicates read AluPanel when they are evaluated, not when they are added, so the same
    // command picks its table entry by the panel kind current at that time.
    const auto aluminium = [&s](const AnswerView&) { return s.AluPanel; };
    const auto standard = [&s](const AnswerView&) { return !s.AluPanel; };

    // Options: 161 → 163 → 167 → 169 → 171 → 183 (aluminium) or the panel information.
    m_reads.add({module::Panel,
                 command::PanelReadBeep,
                 {},
                 {},
                 kOneByteAnswer,
                 [this](const AnswerView& a) {
                     // The beep and monitor flags pass {1, 255}, while the system-off beep further
                     // down passes only {1}.
                     applyFlag(CheckBox3, panel::flagFromByte(a.data(0), {1, 255}));
                 },
                 next(command::PanelReadMonitorSwitch)});
    m_reads.add({module::Panel,
                 command::PanelReadMonitorSwitch,
                 {},
                 {},
                 kOneByteAnswer,
                 [this](const AnswerView& a) {
                     applyFlag(CheckBox4, panel::flagFromByte(a.data(0), {1, 255}));
                 },
                 next(command::PanelReadDeviceSet)});
    m_reads.add({module::Panel,
                 command::PanelReadDeviceSet,
                 {},
                 {},
                 kOneByteAnswer,
                 [this](const AnswerView& a) { showSetItem(ComboBox3, a.data(0)); },
                 next(command::PanelReadEnvironmentSet)});
    m_reads.add({module::Panel,
                 command::PanelReadEnvironmentSet,
                 {},
                 {},
                 kOneByteAnswer,
                 [this](const AnswerView& a) { showSetItem(ComboBox4, a.data(0)); },
                 next(command::PanelReadProjectorSet)});
    m_reads.add({module::Panel,
                 command::PanelReadProjectorSet,
                 {},
                 {},
                 kOneByteAnswer,
                 [this](const AnswerView& a) { showSetItem(ComboBox5, a.data(0)); },
                 [&s](const AnswerView&) {
                     // The branch is decided when the projector-set answer arrives: aluminium
                     // panels go on to the system-off beep, others end with the panel-information
                     // request.
                     return NextRequest::request(
                         {module::Panel,
                          s.AluPanel ? command::PanelReadSystemOffBeep : command::PanelInfo, 0});
                 }});
    m_reads.add({module::Panel,
                 command::PanelReadSystemOffBeep,
                 {},
                 {},
                 kOneByteAnswer,
                 [this](const AnswerView& a) {
                     applyFlag(CheckBox50, panel::flagFromByte(a.data(0), {1}));
                 },
                 complete});

    // Two-state keys: the read ends with the answer, whatever the last key holds.
    m_reads.add({module::Panel,
                 command::PanelReadTwoState,
                 {},
                 {},
                 panel::kTwoStateAnswerLength,
                 [this](const AnswerView& a) {
                     // Each key gets its own optional, so keys the answer leaves undecided keep
                     // their current check state.
                     const auto keys = panel::twoStateFromAnswer(a);
                     for (int k = 0; k < panel::kTwoStateKeys; ++k)
                         applyFlag(twoStateBoxes[k], keys[k]);
                 },
                 complete});

    // Tables: the aluminium panel's are shorter.
    for (const bool alu : {true, false}) {
        // One entry per panel kind for the same command, told apart by the condition text and
        // predicate, with different answer lengths.
        const QString condition = alu ? QStringLiteral("AluPanel") : QStringLiteral("!AluPanel");
        m_reads.add(
            {module::Panel, command::PanelReadDeviceSwitch, condition,
             alu ? std::function<bool(const AnswerView&)>(aluminium) : standard,
             panel::deviceSwitchAnswerLength(alu),
             [this, alu](const AnswerView& a) {
                 fillGrid(StringGrid2,
                          panel::tableFromAnswer(a, panel::kTableFirstByte,
                                                 alu ? panel::kAluDeviceRows : panel::kDeviceRows,
                                                 panel::kDeviceCols),
                          1);
             },
             complete});
        m_reads.add({module::Panel, command::PanelReadProjector, condition,
                     alu ? std::function<bool(const AnswerView&)>(aluminium) : standard,
                     panel::projectorAnswerLength(alu),
                     [this, alu](const AnswerView& a) {
                         if (alu)
                             fillGrid(SG6,
                                      panel::tableFromAnswer(a, panel::kTableFirstByte,
                                                             panel::kAluProjectorRows,
                                                             panel::kAluProjectorCols),
                                      0);
                         else
                             fillGrid(SG3,
                                      panel::tableFromAnswer(a, panel::kTableFirstByte,
                                                             panel::kProjectorRows,
                                                             panel::kProjectorCols),
                                      1);
                     },
                     complete});
    }
    m_reads.add({module::Panel,
                 command::PanelReadEnvironment,
                 {},
                 {},
                 panel::kEnvironmentAnswerLength,
                 [this](const AnswerView& a) {
                     const int rows = panel::kEnvironmentRows;
                     // The answer holds SG4's rows first and then SG5's, three bytes a row; with,
                     // say, 6 rows, SG5's data begins 18 bytes after kTableFirstByte.
                     fillGrid(SG4, panel::tableFromAnswer(a, panel::kTableFirstByte, rows, 3), 1);
                     fillGrid(SG5,
                              panel::tableFromAnswer(a, panel::kTableFirstByte + rows * 3, rows, 3),
                              1);
                 },
                 complete});
}

void TSetup::showSetItem(QComboBox* box, int value)
{
    // When setItem finds no matching item, index -1 clears the selection and the combo shows the
    // kReadError placeholder.
    const std::optional<int> item = panel::setItem(value, box->count());
    box->setCurrentIndex(item.value_or(-1));
}

void TSetup::panelInfoReported(const QByteArray& answer, bool first)
{
    const AnswerView a(answer);
    const PanelInfo info = parsePanelInfo(a);
    // Answers that do not parse are ignored, leaving state and widgets unchanged.
    if (!info.valid)
        return;
    ConsoleState& s = m_ctx.state;
    if (info.materialKnown) {
        // The kind comes from the model number, the material flag and answer bytes 5 and 6;
        // BigPanel is stored before the widgets are changed.
        const panel::PanelKind kind =
            panel::panelKindFor(s.ConXH, info.aluminium, a.data(5), a.data(6));
        s.BigPanel = kind.big;
        applyPanelKind(kind);
    }
    // The startup device is applied only from a report that is not the first, and only when the
    // mapped item exists in ComboBox11.
    if (!first)
        if (const auto item = panel::startupDeviceItem(a.data(1), s.IsBrenik, ComboBox11->count()))
            ComboBox11->setCurrentIndex(*item);
}

void TSetup::applyPanelKind(const panel::PanelKind& kind)
{
    showRows(StringGrid2, kind.deviceRows);
    for (int r = 0; r < panel::kDeviceRows; ++r) {
        // value(r) gives an empty string when the kind has fewer labels than kDeviceRows; rows at
        // or past deviceRows are hidden.
        deviceLabels[r]->setText(kind.labels.value(r));
        deviceLabels[r]->setVisible(r < kind.deviceRows);
    }
    const bool alu = kind.aluminium;
    SG3->setVisible(!alu);
    SG6->setVisible(alu);
    // Aluminium panels keep only the first two projector rows' labels, matching SG6.
    for (int r = 2; r < panel::kProjectorRows; ++r)
        projectorLabels[r]->setVisible(!alu);
    Label91->setVisible(!alu);
    ComboBox11->setVisible(!alu);
    CheckBox4->setVisible(!alu);
    const QStringList sets = alu ? platform::translated(kAluminiumDeviceSets)
                                 : platform::translated(kStandardDeviceSets);
    // The list is rebuilt only when the panel kind changes, so a repeated report keeps the user's
    // choice; a new standard list starts on item 2, an aluminium one on item 0.
    if (ComboBox3->count() != sets.size()) {
        ComboBox3->clear();
        ComboBox3->addItems(sets);
        ComboBox3->setCurrentIndex(alu ? 0 : 2);
    }
    if (alu) {
        const QStringList env = panel::aluminiumEnvironmentLabels();
        for (int r = 0; r < panel::kEnvironmentRows; ++r)
            environmentLabels[r]->setText(env[r]);
    } else {
        // For aluminium panels CheckBox50 keeps whatever visibility it had; only standard panels
        // force it hidden.
        CheckBox50->hide();
    }
}

void TSetup::applyDeviceSwitchDefaults(const panel::DeviceSwitchDefaults& d)
{
    // Every field is optional; rows hides the tail of the table and clears the labels of the
    // hidden rows.
    if (d.rows) {
        showRows(StringGrid2, *d.rows);
        for (int r = 0; r < panel::kDeviceRows; ++r) {
            deviceLabels[r]->setVisible(r < *d.rows);
            if (r >= *d.rows)
                deviceLabels[r]->clear();
        }
    }
    if (d.labels)
        for (int r = 0; r < d.labels->size() && r < panel::kDeviceRows; ++r)
            deviceLabels[r]->setText(d.labels->at(r));
    // A startup item past the end of ComboBox11 is ignored rather than applied.
    if (d.startupItem && *d.startupItem < ComboBox11->count())
        ComboBox11->setCurrentIndex(*d.startupItem);
    if (d.systemOffBeepShown)
        CheckBox50->setVisible(*d.systemOffBeepShown);
    // Only cells the defaults set are written, at r + 1 and c + 1 to skip the heading row and the
    // number column; other cells keep their text.
    for (int r = 0; r < d.cells.size(); ++r)
        for (int c = 0; c < panel::kDeviceCols; ++c)
            if (d.cells[r][c])
                StringGrid2->setCell(c + 1, r + 1, QString::number(*d.cells[r][c]));
}

void TSetup::applyEnvironmentDefaults(const panel::EnvironmentDefaults& d)
{
    // Unlike the device-switch defaults, every field here is required, and all kEnvironmentRows
    // rows are written, hidden ones included.
    showRows(SG4, d.rows);
    showRows(SG5, d.rows);
    for (int r = 0; r < panel::kEnvironmentRows; ++r) {
        environmentLabels[r]->setText(d.labels.value(r));
        for (int c = 0; c < 3; ++c) {
            SG4->setCell(c + 1, r + 1, QString::number(d.first[r][c]));
            SG5->setCell(c + 1, r + 1, QString::number(d.second[r][c]));
        }
    }
}

void TSetup::applyPanelSettings(const EditorModelSettings& s)
{
    if (s.ComboBox11Items) {
        const int item = ComboBox11->currentIndex();
        ComboBox11->clear();
        ComboBox11->addItems(*s.ComboBox11Items);
        // The old index is kept when it still fits the new list, otherwise -1 shows the
        // placeholder; for example, index 6 with five new items becomes -1.
        ComboBox11->setCurrentIndex(item < ComboBox11->count() ? item : -1);
    }
    if (s.startupDeviceNotes)
        for (int i = 0; i < 3; ++i)
            startupNotes[2 + i]->setText((*s.startupDeviceNotes)[i]);
    // These rows can be overridden just below, because applyEnvironmentDefaults calls showRows
    // again with its own count.
    if (s.environmentRows) {
        showRows(SG4, *s.environmentRows);
        showRows(SG5, *s.environmentRows);
    }
    const ConsoleState& st = m_ctx.state;
    // Defaults are taken from the model, ShumaInt, AluPanel and BigPanel after the settings above,
    // so they override the settings' row counts and labels.
    const panel::PanelDefaults d =
        panel::panelDefaultsFor(st.ConXH, st.ShumaInt != 0, st.AluPanel, st.BigPanel);
    if (d.deviceSwitch)
        applyDeviceSwitchDefaults(*d.deviceSwitch);
    if (d.environment)
        applyEnvironmentDefaults(*d.environment);
}

void TSetup::Button10Click()
{
    // Only the first command is sent; the next-request chain in addPanelReadRows carries the read
    // through the remaining options.
    startRead({module::Panel, command::PanelReadBeep, 0});
}

void TSetup::Button11Click()
{
    panel::OptionValues v;
    v.beep = CheckBox3->isChecked();
    v.monitor = CheckBox4->isChecked();
    v.deviceSet = ComboBox3->currentIndex();
    v.environmentSet = ComboBox4->currentIndex();
    v.projectorSet = ComboBox5->currentIndex();
    // Combo indices are passed as they are, including -1 when a combo shows its placeholder.
    v.startupDevice = ComboBox11->currentIndex();
    v.brenik = m_ctx.state.IsBrenik;
    v.systemOffBeep = CheckBox50->isChecked();
    runWrite(panel::optionsWrite(v), kWriteDone, panelOptionsCheck());
}

void TSetup::Button28Click()
{
    startRead({module::Panel, command::PanelReadTwoState, 0});
}

void TSetup::Button29Click()
{
    std::array<bool, panel::kTwoStateKeys> checked{};
    for (int k = 0; k < panel::kTwoStateKeys; ++k)
        checked[k] = twoStateBoxes[k]->isChecked();
    runWrite(panel::twoStateWrite(checked), kWriteDone, twoStateCheck());
}

void TSetup::Button21Click()
{
    startRead({module::Panel, command::PanelReadDeviceSwitch, 0});
}

void TSetup::Button22Click()
{
    // All kDeviceRows rows are collected, and shownRows tells deviceSwitchWrite how many of them
    // are in use.
    const panel::CellRows rows = cellsOf(StringGrid2, panel::kDeviceRows, 1, panel::kDeviceCols);
    runWrite(panel::deviceSwitchWrite(m_ctx.state.AluPanel, rows, shownRows(StringGrid2)),
             kWriteDone, deviceSwitchCheck());
}

void TSetup::Button7Click()
{
    startRead({module::Panel, command::PanelReadProjector, 0});
}

void TSetup::Button8Click()
{
    // The grid is picked from AluPanel in the state, matching the grid applyPanelKind made
    // visible.
    const bool alu = m_ctx.state.AluPanel;
    const panel::CellRows rows =
        alu ? cellsOf(SG6, panel::kAluProjectorRows, 0, panel::kAluProjectorCols)
            : cellsOf(SG3, panel::kProjectorRows, 1, panel::kProjectorCols);
    runWrite(panel::projectorWrite(alu, rows), kWriteDone, panelProjectorCheck());
}

void TSetup::Button12Click()
{
    startRead({module::Panel, command::PanelReadEnvironment, 0});
}

void TSetup::Button13Click()
{
    // Both grids pass their three data cells per row, starting after the number column, in the
    // same order the read splits the answer.
    runWrite(panel::environmentWrite(cellsOf(SG4, panel::kEnvironmentRows, 1, 3),
                                     cellsOf(SG5, panel::kEnvironmentRows, 1, 3)),
             kWriteDone, environmentCheck());
}

} // namespace console
