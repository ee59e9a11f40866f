// The parameter editor's RS-232 code tab: the code table in StringGrid1, its
// range read and write, the port modes and the *.dat side file.
#include "console/core/commands.h"
#include "console/core/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/setup/irlearn.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "platform/stringgrid.h"
#include "platform/uitext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
using busframe::AnswerView;

// Each combo's item index is the baud value that portModes hands on. For example, 9600 is index 6.
const QStringList kBauds = {"600",  "1200",  "1800",  "2400",  "4800",  "7200",
                            "9600", "19200", "38400", "57600", "115200"};
// The parity index runs from 0 to 4 in this order.
const platform::UiText kParities[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "无")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "奇")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "偶")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "标记")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "空")}};
// Used for both open and save. A saved name is given the .dat extension by withDatExtension.
const QString kFileFilter = QStringLiteral("Infra Files (*.dat *.DAT);;All Files (*)");
const platform::UiText kReadingRow{"ParameterEditor",
                                   QT_TRANSLATE_NOOP("ParameterEditor", "正在读取数据!...")};
const platform::UiText kRowReadError{"ParameterEditor",
                                     QT_TRANSLATE_NOOP("ParameterEditor", "读取错误！")};

// With autoDefault off, pressing Enter in the dialog does not trigger the button.
QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QComboBox* namedCombo(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Column 0 holds the row labels and is left alone. Cells that are not editable take the window
// background so they stand out from editable cells. Missing items are skipped.
void setRowEditable(platform::StringGrid& grid, int gridRow, bool editable)
{
    for (int col = 1; col < grid.colCount(); ++col)
        if (QTableWidgetItem* it = grid.item(gridRow, col)) {
            const Qt::ItemFlags flags =
                editable ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable;
            it->setFlags(flags);
            it->setBackground(editable ? grid.palette().base() : grid.palette().window());
        }
}
} // namespace

void TSetup::buildCodeTab()
{
    // TabSheet[11] is tab 12, the code tab.
    QWidget* tab = TabSheet[11];
    StringGrid1 = new platform::StringGrid(tab);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColCount(3);
    // Row 0 and column 0 are the fixed headings. Grid rows 1 to kGridRows show the code rows 0 to
    // kGridRows-1.
    StringGrid1->setRowCount(codes::kGridRows + 1);
    StringGrid1->setFixedCols(1);
    StringGrid1->setFixedRows(1);
    StringGrid1->setEditable(true);
    StringGrid1->setColWidth(0, 90);
    StringGrid1->setColWidth(1, 70);
    StringGrid1->setColWidth(2, 1400);

    auto* modes = new QGroupBox(QCoreApplication::translate("ParameterEditor", "工作模式"), tab);
    // Each port has a baud list and a parity list. portModes and the port-mode read rows pair them
    // in this order: 1 and 6, 7 and 8, 9 and 10.
    ComboBox1 = namedCombo(QStringLiteral("ComboBox1"), kBauds, modes);
    ComboBox6 = namedCombo(QStringLiteral("ComboBox6"), platform::translated(kParities), modes);
    ComboBox7 = namedCombo(QStringLiteral("ComboBox7"), kBauds, modes);
    ComboBox8 = namedCombo(QStringLiteral("ComboBox8"), platform::translated(kParities), modes);
    ComboBox9 = namedCombo(QStringLiteral("ComboBox9"), kBauds, modes);
    ComboBox10 = namedCombo(QStringLiteral("ComboBox10"), platform::translated(kParities), modes);
    Label66 = namedLabel(QStringLiteral("Label66"),
                         QCoreApplication::translate("ParameterEditor", "波特率2"), modes);
    Label67 = namedLabel(QStringLiteral("Label67"),
                         QCoreApplication::translate("ParameterEditor", "校验位2"), modes);
    Label83 = namedLabel(QStringLiteral("Label83"),
                         QCoreApplication::translate("ParameterEditor", "波特率3"), modes);
    Label84 = namedLabel(QStringLiteral("Label84"),
                         QCoreApplication::translate("ParameterEditor", "校验位3"), modes);
    auto* modeGrid = new QGridLayout(modes);
    modeGrid->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor", "波特率1"), modes), 0, 0);
    modeGrid->addWidget(ComboBox1, 1, 0);
    modeGrid->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor", "校验位1"), modes), 2, 0);
    modeGrid->addWidget(ComboBox6, 3, 0);
    modeGrid->addWidget(Label66, 4, 0);
    modeGrid->addWidget(ComboBox7, 5, 0);
    modeGrid->addWidget(Label67, 6, 0);
    modeGrid->addWidget(ComboBox8, 7, 0);
    modeGrid->addWidget(Label83, 8, 0);
    modeGrid->addWidget(ComboBox9, 9, 0);
    modeGrid->addWidget(Label84, 10, 0);
    modeGrid->addWidget(ComboBox10, 11, 0);

    Button17 = namedButton(QStringLiteral("Button17"),
                           QCoreApplication::translate("ParameterEditor", "读取"), tab);
    Button18 = namedButton(QStringLiteral("Button18"),
                           QCoreApplication::translate("ParameterEditor", "写入"), tab);
    Button19 = namedButton(QStringLiteral("Button19"),
                           QCoreApplication::translate("ParameterEditor", "打开"), tab);
    Button20 = namedButton(QStringLiteral("Button20"),
                           QCoreApplication::translate("ParameterEditor", "保存"), tab);
    Button38 = namedButton(QStringLiteral("Button38"),
                           QCoreApplication::translate("ParameterEditor", "232码写入向导"), tab);
    auto* right = new QVBoxLayout;
    right->addWidget(modes);
    right->addStretch();
    auto* buttons = new QGridLayout;
    buttons->addWidget(Button17, 0, 0);
    buttons->addWidget(Button18, 0, 1);
    buttons->addWidget(Button19, 1, 0);
    buttons->addWidget(Button20, 1, 1);
    buttons->addWidget(Button38, 2, 0, 1, 2);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(tab);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(right);

    connect(Button17, &QPushButton::clicked, this, &TSetup::Button17Click);
    connect(Button18, &QPushButton::clicked, this, &TSetup::Button18Click);
    connect(Button19, &QPushButton::clicked, this, &TSetup::Button19Click);
    connect(Button20, &QPushButton::clicked, this, &TSetup::Button20Click);
    connect(Button38, &QPushButton::clicked, this, &TSetup::Button38Click);
}

void TSetup::FormCreateCodesAndIr()
{
    // setCell takes the column first, so these three calls fill the heading row.
    StringGrid1->setCell(0, 0, QCoreApplication::translate("ParameterEditor", "位置"));
    StringGrid1->setCell(1, 0, QCoreApplication::translate("ParameterEditor", "指令长度"));
    StringGrid1->setCell(2, 0, QCoreApplication::translate("ParameterEditor", "   232指令"));
    // The command column is wide enough for the longest code: its heading
    // stays at the left, where it is seen.
    StringGrid1->item(0, 2)->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    const QStringList named = {QCoreApplication::translate("ParameterEditor", " 1 (投影开)"),
                               QCoreApplication::translate("ParameterEditor", " 2 (投影关)"),
                               QCoreApplication::translate("ParameterEditor", " 3 (视频)"),
                               QStringLiteral(" 4 (RGB)")};
    // The first four rows carry names. From row 5 on the label is the number alone, for example "
    // 5".
    for (int row = 1; row <= codes::kGridRows; ++row) {
        StringGrid1->setCell(0, row,
                             row <= named.size() ? named[row - 1]
                                                 : QStringLiteral(" ") + QString::number(row));
        // Rows outside the code image get empty, read-only cells. Rows inside it get a blank and
        // stay editable.
        const bool inImage = CodeTable.rowInImage(row - 1);
        StringGrid1->setCell(1, row, inImage ? QStringLiteral(" ") : QString());
        StringGrid1->setCell(2, row, inImage ? QStringLiteral(" ") : QString());
        setRowEditable(*StringGrid1, row, inImage);
    }

    // The IR-learning tab is set up at the same time, with the projector as the device selected.
    IrBtnInv();
    irDevices[ir::Projector]->setChecked(true);
    selectIrDevice(ir::Projector);
}

void TSetup::ShowCodeTable()
{
    // Every row is refilled and its editability is set again, because a loaded image or a read can
    // change which rows are in the image.
    for (int row = 1; row <= codes::kGridRows; ++row) {
        const codes::RowText text = CodeTable.rowText(row - 1);
        StringGrid1->setCell(1, row, text.length);
        StringGrid1->setCell(2, row, text.command);
        setRowEditable(*StringGrid1, row, CodeTable.rowInImage(row - 1));
    }
}

// Only grid rows 1 to rowsInImage are taken. setFromText returns a message to show, or nullopt
// when the table accepted the rows.
std::optional<QString> TSetup::GridToCodeTable()
{
    QList<codes::RowText> rows;
    for (int row = 1; row <= CodeTable.rowsInImage(); ++row)
        rows.append({StringGrid1->cell(1, row), StringGrid1->cell(2, row)});
    return CodeTable.setFromText(rows);
}

std::array<codes::PortMode, codes::kPortModes> TSetup::portModes() const
{
    // The pairs are in port order 1, 2 and 3, and each pair holds the current indexes of its baud
    // and parity lists.
    return {codes::PortMode{ComboBox1->currentIndex(), ComboBox6->currentIndex()},
            codes::PortMode{ComboBox7->currentIndex(), ComboBox8->currentIndex()},
            codes::PortMode{ComboBox9->currentIndex(), ComboBox10->currentIndex()}};
}

void TSetup::addCodeReadRows()
{
    // Code rows: taken only for the running range read and the row it asked.
    DispatchRow row;
    row.module = module::Projector;
    row.command = command::ReadCodeRow;
    row.owner = QStringLiteral("TSetup");
    row.handler = [this](const AnswerView& a) {
        switch (codeRead.answer(a, CodeTable)) {
        case codes::RangeRead::Step::Ignored:
            return;
        // Asks for the row that codeRead.cursor now names.
        case codes::RangeRead::Step::NextRow:
            ReadCodeRow(codeRead.cursor());
            return;
        // Once the last row is in, the table is shown and the port-mode chain starts with
        // ReadPortMode1.
        case codes::RangeRead::Step::PortModes:
            ShowCodeTable();
            m_ctx.link.send({module::Projector, command::ReadPortMode1, 0});
            return;
        case codes::RangeRead::Step::ShortAnswer:
            ShowCodeTable();
            // Clearing ReadPending stops Timer1Timer from reporting a time-out later for this
            // read.
            m_ctx.state.ReadPending = false;
            m_ctx.link.showEditorStatus(kRowReadError);
            // The read ends here without its time-out: a check waiting for it
            // cannot be done.
            finishWriteCheck(false);
            return;
        }
    };
    m_ctx.link.addRow(this, std::move(row));

    ConsoleState& s = m_ctx.state;
    // Each port-mode answer selects the two lists of its port.
    const std::pair<int, std::pair<QComboBox*, QComboBox*>> modes[] = {
        {command::ReadPortMode1, {ComboBox1, ComboBox6}},
        {command::ReadPortMode2, {ComboBox7, ComboBox8}},
        {command::ReadPortMode3, {ComboBox9, ComboBox10}}};
    for (const auto& [cmd, combos] : modes)
        m_reads.add({module::Projector,
                     cmd,
                     {},
                     [](const AnswerView&) { return true; },
                     5,
                     [baud = combos.first, parity = combos.second](const AnswerView& a) {
                         // A byte naming no item leaves both lists as they are.
                         if (const auto mode = codes::portModeOf(a.data(0))) {
                             baud->setCurrentIndex(mode->baud);
                             parity->setCurrentIndex(mode->parity);
                         }
                     },
                     [&s, readCommand = cmd](const AnswerView&) {
                         return codes::nextAfterPortMode(s.ConXH, readCommand);
                     }});
}

void TSetup::ReadCodeRow(int row)
{
    m_ctx.link.send({module::Projector, command::ReadCodeRow, row});
    showStatus(kReadingRow);
}

void TSetup::Button17Click()
{
    TFormDlg* dlg = m_ctx.windows.FormDlg;
    // Without the row-range dialog the button does nothing.
    if (!dlg)
        return;
    const std::optional<RowRange> range =
        dlg->ask(QCoreApplication::translate("ParameterEditor", "开始行"),
                 QCoreApplication::translate("ParameterEditor", "结束行"));
    if (!range)
        return;
    // The range is checked against the rows in the image before anything is sent.
    if (const auto error = codes::rangeError(*range, CodeTable.rowsInImage())) {
        m_ctx.dialogs.message(this, *error);
        return;
    }
    readCodeRows(*range);
}

void TSetup::readCodeRows(const RowRange& range)
{
    // InvtDis runs even when the range holds no row, so that case ends in the read's time-out.
    const bool any = codeRead.start(range);
    InvtDis();
    // With no row chosen nothing is asked and the read's time-out tells it.
    if (any)
        ReadCodeRow(range.first);
}

void TSetup::Button18Click()
{
    TFormDlg* dlg = m_ctx.windows.FormDlg;
    if (!dlg)
        return;
    const std::optional<RowRange> range =
        dlg->ask(QCoreApplication::translate("ParameterEditor", "开始行"),
                 QCoreApplication::translate("ParameterEditor", "结束行"));
    if (!range)
        return;
    // The grid is taken into CodeTable before the plan is built, so the write sends what the grid
    // shows.
    if (const auto error = GridToCodeTable()) {
        m_ctx.dialogs.message(this, *error);
        return;
    }
    // The plan also depends on the controller model and on the three port modes chosen in the
    // lists.
    const WritePlan plan = codes::rangeWrite(CodeTable, *range, m_ctx.state.ConXH, portModes());
    if (!plan.ok()) {
        m_ctx.dialogs.message(this, plan.error);
        return;
    }
    const WriteCheckPlan check = codeRowsCheck(*range);
    // The same order as in runWrite applies: the snapshot first, then the sequence, then the
    // check's read. Only a lost line is reported on the label, and every other failure returns
    // silently.
    const bool checking = beginWriteCheck(check);
    showStatus(QCoreApplication::translate("ParameterEditor", "正在写入数据!..."));
    const WriteResult result = writer().run(plan.steps);
    if (result != WriteResult::Sent) {
        m_check.cancel();
        if (result == WriteResult::LineLost)
            showStatus(kWriteLineLost);
        return;
    }
    showStatus(QCoreApplication::translate("ParameterEditor", "写入数据完成!"));
    readAfterWrite(checking, check);
}

void TSetup::Button19Click()
{
    const QString path = m_ctx.dialogs.openFile(this, {}, SideFileName, kFileFilter);
    if (path.isEmpty())
        return;
    // A load that fails leaves the table and SideFileName as they were.
    const codes::LoadResult loaded = codes::loadCodeFile(path);
    if (!loaded.error.isEmpty()) {
        m_ctx.dialogs.message(this, loaded.error);
        return;
    }
    SideFileName = path;
    CodeTable.setImage(loaded.image);
    ShowCodeTable();
}

void TSetup::Button20Click()
{
    // The grid is checked before the save dialog opens, so a table that will not convert is
    // refused before any file is chosen.
    if (const auto error = GridToCodeTable()) {
        m_ctx.dialogs.message(this, *error);
        return;
    }
    const QString chosen = m_ctx.dialogs.saveFile(this, {}, SideFileName, kFileFilter);
    if (chosen.isEmpty())
        return;
    const QString path = codes::withDatExtension(chosen);
    if (const auto error = codes::saveCodeFile(path, CodeTable.image())) {
        m_ctx.dialogs.message(this, *error);
        return;
    }
    // Set only after a save that succeeded, and to the name with its .dat extension.
    SideFileName = path;
}

} // namespace console
