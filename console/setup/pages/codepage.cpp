/*
 * Builds the 232码 tab and moves the RS-232 code table between StringGrid1, the controller and
 * *.dat side files. CodeTable holds the image: ShowCodeTable draws it into the grid, and
 * GridToCodeTable takes the editable rows back, so every write or save first pulls the grid into
 * the table. A range read is driven by codeRead: ReadCodeRow asks for one row, and each answer
 * routed through codeRowAnswer either asks for the next row or, after the last, redraws the grid
 * and asks for the port modes, which addReads shows in the combo boxes. Writes run a WritePlan and
 * then a check plan that re-reads the same range.
 */
#include "console/setup/pages/codepage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/writecheckfields.h"
#include "platform/widgets/stringgrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console
{

namespace
{
using busframe::AnswerView;
using pages::namedButton;
using pages::namedCombo;
using pages::namedLabel;

// portModes() and showPortModes() use the combo index, not the text, so the order of this list
// decides the baud value that is sent.
const QStringList kBauds = {"600",  "1200",  "1800",  "2400",  "4800",  "7200",
                            "9600", "19200", "38400", "57600", "115200"};
// Parity names, translated at construction. As with the bauds, a PortMode's parity is the index
// into this list.
const platform::UiText kParities[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "无")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "奇")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "偶")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "标记")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "空")}};
// Filter for both the open and the save dialog of the side file.
const QString kFileFilter = QStringLiteral("Infra Files (*.dat *.DAT);;All Files (*)");
const platform::UiText kReadingRow{"ParameterEditor",
                                   QT_TRANSLATE_NOOP("ParameterEditor", "正在读取数据!...")};
// Shown when a code row answer is too short and the range read stops.
const platform::UiText kRowReadError{"ParameterEditor",
                                     QT_TRANSLATE_NOOP("ParameterEditor", "读取错误！")};
// The port mode a list starts with: 4800 baud, no parity.
constexpr codes::PortMode kDefaultMode{4, 0};

// Locks or unlocks the data cells of one grid row and leaves the position column 0 alone. Locked
// cells get the window colour, and cells without an item are skipped. item() takes (row, column),
// while StringGrid::setCell takes (column, row).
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

// buildGrid must run first, because the layout further down adds StringGrid1 to the page.
CodePage::CodePage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 12)
{
    buildGrid();

    auto* modes = new QGroupBox(QCoreApplication::translate("ParameterEditor", "工作模式"), this);
    const QStringList parities = platform::translated(kParities);
    ComboBox1 = namedCombo(QStringLiteral("ComboBox1"), kBauds, modes);
    ComboBox6 = namedCombo(QStringLiteral("ComboBox6"), parities, modes);
    ComboBox7 = namedCombo(QStringLiteral("ComboBox7"), kBauds, modes);
    ComboBox8 = namedCombo(QStringLiteral("ComboBox8"), parities, modes);
    ComboBox9 = namedCombo(QStringLiteral("ComboBox9"), kBauds, modes);
    ComboBox10 = namedCombo(QStringLiteral("ComboBox10"), parities, modes);
    Label66 = namedLabel(QStringLiteral("Label66"),
                         QCoreApplication::translate("ParameterEditor", "波特率2"), modes);
    Label67 = namedLabel(QStringLiteral("Label67"),
                         QCoreApplication::translate("ParameterEditor", "校验位2"), modes);
    Label83 = namedLabel(QStringLiteral("Label83"),
                         QCoreApplication::translate("ParameterEditor", "波特率3"), modes);
    Label84 = namedLabel(QStringLiteral("Label84"),
                         QCoreApplication::translate("ParameterEditor", "校验位3"), modes);
    // All twelve captions and combos are stacked in one column of the group box, each caption
    // above its combo.
    auto* modeGrid = new QGridLayout(modes);
    QWidget* const column[] = {
        new QLabel(QCoreApplication::translate("ParameterEditor", "波特率1"), modes),
        ComboBox1,
        new QLabel(QCoreApplication::translate("ParameterEditor", "校验位1"), modes),
        ComboBox6,
        Label66,
        ComboBox7,
        Label67,
        ComboBox8,
        Label83,
        ComboBox9,
        Label84,
        ComboBox10};
    for (int row = 0; row < int(std::size(column)); ++row)
        modeGrid->addWidget(column[row], row, 0);

    Button17 = namedButton(QStringLiteral("Button17"), pages::kReadText, this);
    Button18 = namedButton(QStringLiteral("Button18"), pages::kWriteText, this);
    Button19 = namedButton(QStringLiteral("Button19"),
                           QCoreApplication::translate("ParameterEditor", "打开"), this);
    Button20 = namedButton(QStringLiteral("Button20"),
                           QCoreApplication::translate("ParameterEditor", "保存"), this);
    Button38 = namedButton(QStringLiteral("Button38"),
                           QCoreApplication::translate("ParameterEditor", "232码写入向导"), this);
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

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(right);

    connect(Button17, &QPushButton::clicked, this, &CodePage::Button17Click);
    connect(Button18, &QPushButton::clicked, this, &CodePage::Button18Click);
    connect(Button19, &QPushButton::clicked, this, &CodePage::Button19Click);
    connect(Button20, &QPushButton::clicked, this, &CodePage::Button20Click);
    connect(Button38, &QPushButton::clicked, this, &CodePage::Button38Click);

    // Every port starts at kDefaultMode until a read shows the controller's values.
    showPortModes({kDefaultMode, kDefaultMode, kDefaultMode});
}

// Row 0 holds the headings, and grid row r shows CodeTable row r-1. Column 0 is the position,
// column 1 the length and column 2 the command.
void CodePage::buildGrid()
{
    platform::GridShape shape;
    shape.name = QStringLiteral("StringGrid1");
    shape.cols = 3;
    shape.rows = codes::kGridRows + 1;
    shape.editable = true;
    shape.widths = {90, 70, 1400};
    StringGrid1 = platform::makeGrid(shape, this);

    StringGrid1->setCell(0, 0, QCoreApplication::translate("ParameterEditor", "位置"));
    StringGrid1->setCell(1, 0, QCoreApplication::translate("ParameterEditor", "指令长度"));
    StringGrid1->setCell(2, 0, QCoreApplication::translate("ParameterEditor", "   232指令"));
    // The command column is wide enough for the longest code: its heading
    // stays at the left, where it is seen.
    StringGrid1->item(0, 2)->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The first four rows carry a fixed meaning in the position column. From row 5 on, a row shows
    // only its number, e.g. row 5 shows " 5".
    const QStringList named = {QCoreApplication::translate("ParameterEditor", " 1 (投影开)"),
                               QCoreApplication::translate("ParameterEditor", " 2 (投影关)"),
                               QCoreApplication::translate("ParameterEditor", " 3 (视频)"),
                               QStringLiteral(" 4 (RGB)")};
    for (int row = 1; row <= codes::kGridRows; ++row) {
        StringGrid1->setCell(0, row,
                             row <= named.size() ? named[row - 1]
                                                 : QStringLiteral(" ") + QString::number(row));
        // Rows beyond the table's image stay empty and locked. Rows inside it get a blank
        // placeholder until ShowCodeTable fills them.
        const bool inImage = CodeTable.rowInImage(row - 1);
        StringGrid1->setCell(1, row, inImage ? QStringLiteral(" ") : QString());
        StringGrid1->setCell(2, row, inImage ? QStringLiteral(" ") : QString());
        setRowEditable(*StringGrid1, row, inImage);
    }
}

// Only a change of row size resizes the table and redraws it. A model switch that keeps the same
// row size therefore leaves the grid's untaken edits in place.
void CodePage::applyModel(const EditorModelSettings& s)
{
    if (CodeTable.rowSize() != s.CodeRowSize) {
        CodeTable.setRowSize(s.CodeRowSize);
        ShowCodeTable();
    }
}

// Redraws every grid row from CodeTable and applies editability again, since a new row size or
// image can move the boundary of the rows in the image.
void CodePage::ShowCodeTable()
{
    for (int row = 1; row <= codes::kGridRows; ++row) {
        const codes::RowText text = CodeTable.rowText(row - 1);
        StringGrid1->setCell(1, row, text.length);
        StringGrid1->setCell(2, row, text.command);
        setRowEditable(*StringGrid1, row, CodeTable.rowInImage(row - 1));
    }
}

// Passes the text of grid rows 1..rowsInImage to CodeTable in order; locked rows beyond the image
// are never read. The result is nullopt when the table took the rows, or the message saying why it
// did not.
std::optional<QString> CodePage::GridToCodeTable()
{
    QList<codes::RowText> rows;
    for (int row = 1; row <= CodeTable.rowsInImage(); ++row)
        rows.append({StringGrid1->cell(1, row), StringGrid1->cell(2, row)});
    return CodeTable.setFromText(rows);
}

codes::PortModes CodePage::portModes() const
{
    return {codes::PortMode{ComboBox1->currentIndex(), ComboBox6->currentIndex()},
            codes::PortMode{ComboBox7->currentIndex(), ComboBox8->currentIndex()},
            codes::PortMode{ComboBox9->currentIndex(), ComboBox10->currentIndex()}};
}

// Uses the same combo pairing as portModes(). The values are indices into kBauds and kParities.
void CodePage::showPortModes(const codes::PortModes& modes)
{
    const std::pair<QComboBox*, QComboBox*> lists[] = {
        {ComboBox1, ComboBox6}, {ComboBox7, ComboBox8}, {ComboBox9, ComboBox10}};
    for (int port = 0; port < codes::kPortModes; ++port) {
        lists[port].first->setCurrentIndex(modes[port].baud);
        lists[port].second->setCurrentIndex(modes[port].parity);
    }
}

void CodePage::addReadRows()
{
    // Code rows: taken only for the running range read and the row it asked.
    DispatchRow row;
    row.module = module::Projector;
    row.command = command::ReadCodeRow;
    row.owner = QStringLiteral("TSetup");
    row.handler = [this](const AnswerView& a) { codeRowAnswer(a); };
    link().addRow(&editor(), std::move(row));

    // addReads pairs the port mode reads with portModes(), which takes the values, and
    // showPortModes(), which shows an answer.
    addReads<codes::PortModes>(
        codes::portModeReads(), [this] { return portModes(); },
        [this](const codes::PortModes& modes) { showPortModes(modes); });
}

void CodePage::codeRowAnswer(const AnswerView& a)
{
    // codeRead decides whether the answer belongs to the running read, stores an accepted row in
    // CodeTable and says what comes next.
    switch (codeRead.answer(a, CodeTable)) {
    case codes::RangeRead::Step::Ignored:
        return;
    // A row came back and more remain, so the row at the advanced cursor is asked for.
    case codes::RangeRead::Step::NextRow:
        ReadCodeRow(codeRead.cursor());
        return;
    // The last row arrived. The table is shown and the port modes are requested; their answer
    // finishes the read through their own read rows.
    case codes::RangeRead::Step::PortModes: {
        ShowCodeTable();
        const QByteArray request = codes::portModeReadRequest();
        link().send(busframe::bytesOf(request), int(request.size()));
        return;
    }
    // Rows already stored are still shown before the error.
    case codes::RangeRead::Step::ShortAnswer:
        ShowCodeTable();
        state().ReadPending = false;
        showStatus(kRowReadError);
        // The read ends here without its time-out: a check waiting for it
        // cannot be done.
        readFailed();
        return;
    }
}

void CodePage::ReadCodeRow(int row)
{
    link().send({module::Projector, command::ReadCodeRow, row});
    showStatus(kReadingRow);
}

// Asks for a range, checks it against the rows in the image and reads it. A missing dialog or a
// cancelled one ends without a message.
void CodePage::Button17Click()
{
    TFormDlg* dlg = editor().rowRangeDialog();
    if (!dlg)
        return;
    const std::optional<RowRange> range =
        dlg->ask(QCoreApplication::translate("ParameterEditor", "开始行"),
                 QCoreApplication::translate("ParameterEditor", "结束行"));
    if (!range)
        return;
    if (const auto error = codes::rangeError(*range, CodeTable.rowsInImage())) {
        message(*error);
        return;
    }
    readCodeRows(*range);
}

void CodePage::readCodeRows(const RowRange& range)
{
    const bool any = codeRead.start(range);
    InvtDis();
    // With no row chosen nothing is asked and the read's time-out tells it.
    if (any)
        ReadCodeRow(range.first);
}

// The grid goes into CodeTable first, so the plan sends what is shown. The range is validated by
// rangeWrite, which also takes the model code and the current port modes.
void CodePage::Button18Click()
{
    TFormDlg* dlg = editor().rowRangeDialog();
    if (!dlg)
        return;
    const std::optional<RowRange> range =
        dlg->ask(QCoreApplication::translate("ParameterEditor", "开始行"),
                 QCoreApplication::translate("ParameterEditor", "结束行"));
    if (!range)
        return;
    if (const auto error = GridToCodeTable()) {
        message(*error);
        return;
    }
    const WritePlan plan = codes::rangeWrite(CodeTable, *range, state().modelCode, portModes());
    if (!plan.ok()) {
        message(plan.error);
        return;
    }
    // The check is set up before the write, so it can be dropped when the write is not sent.
    const WriteCheckPlan check = codeRowsCheck(*range);
    const bool checking = beginWriteCheck(check);
    showStatus(QCoreApplication::translate("ParameterEditor", "正在写入数据!..."));
    const WriteResult result = writer().run(plan.steps);
    if (result != WriteResult::Sent) {
        cancelWriteCheck();
        // A Busy result shows no failure text; every other failure shows writeFailureText.
        if (result != WriteResult::Busy)
            showStatus(writeFailureText(result));
        return;
    }
    showStatus(QCoreApplication::translate("ParameterEditor", "写入数据完成!"));
    // readAfterWrite gets the check plan together with whether beginWriteCheck started it.
    readAfterWrite(checking, check);
}

// Starts the dialog from the last side file. A cancelled dialog or a load error leaves both the
// table and SideFileName unchanged.
void CodePage::Button19Click()
{
    QString& sideFile = editor().SideFileName;
    const QString path = ctx().dialogs.openFile(&editor(), {}, sideFile, kFileFilter);
    if (path.isEmpty())
        return;
    const codes::LoadResult loaded = codes::loadCodeFile(path);
    if (!loaded.error.isEmpty()) {
        message(loaded.error);
        return;
    }
    sideFile = path;
    CodeTable.setImage(loaded.image);
    ShowCodeTable();
}

void CodePage::Button20Click()
{
    // The grid is taken into the table before the dialog, so a bad row stops the save before any
    // file is chosen.
    if (const auto error = GridToCodeTable()) {
        message(*error);
        return;
    }
    QString& sideFile = editor().SideFileName;
    const QString chosen = ctx().dialogs.saveFile(&editor(), {}, sideFile, kFileFilter);
    if (chosen.isEmpty())
        return;
    const QString path = codes::withDatExtension(chosen);
    if (const auto error = codes::saveCodeFile(path, CodeTable.image())) {
        message(*error);
        return;
    }
    // SideFileName changes only after the file has been written.
    sideFile = path;
}

void CodePage::Button38Click()
{
    showModal(editor().codeWizard());
}

WriteCheckPlan CodePage::codeRowsCheck(const RowRange& range)
{
    using writecheck::comboField;
    // Re-reading runs readCodeRows on the same range, and each field takes its value from
    // CodeTable.
    WriteCheckPlan plan{tabName(), [this, range] { readCodeRows(range); }, {}};
    // A row as the grid shows it. The grid is the view of CodeTable: the
    // write takes the grid into it first, and the read stores its rows there
    // before the grid is redrawn, so the image holds what was sent and then
    // what came back.
    for (int row = range.first; row <= range.last; ++row) {
        // Range rows count from 0 in the table and are labelled as grid rows counted from 1. Rows
        // outside the image are not compared.
        if (!CodeTable.rowInImage(row))
            continue;
        plan.fields << writecheck::Field{
            QStringLiteral("StringGrid1[%1]").arg(row + 1),
            QCoreApplication::translate("WriteCheck", "第%1行 (长度:指令)").arg(row + 1),
            [this, row] {
                const codes::RowText t = CodeTable.rowText(row);
                // E.g. length "3" and command "0A 0B" give "3:0A 0B". Trimming drops blank
                // placeholders at the ends.
                return (t.length + QLatin1Char(':') + t.command).trimmed();
            }};
    }
    plan.fields << comboField(ComboBox1, QCoreApplication::translate("WriteCheck", "波特率1"))
                << comboField(ComboBox6, QCoreApplication::translate("WriteCheck", "校验位1"));
    // Port 1 is always compared; ports 2 and 3 only on models with three ports.
    if (codes::hasThreePorts(state().modelCode))
        plan.fields << comboField(ComboBox7, QCoreApplication::translate("WriteCheck", "波特率2"))
                    << comboField(ComboBox8, QCoreApplication::translate("WriteCheck", "校验位2"))
                    << comboField(ComboBox9, QCoreApplication::translate("WriteCheck", "波特率3"))
                    << comboField(ComboBox10, QCoreApplication::translate("WriteCheck", "校验位3"));
    return plan;
}

} // namespace console
