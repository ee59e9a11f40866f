/*
 * Reads and writes the switching module's priority settings in two separate parts. One is a
 * selector that picks the default or the user-defined table; the other is the table itself, held
 * in SgSingerAuto. A read-only device lookup list sits beside them. Each part has its own read
 * button, which calls startRead with its command, and its own write button, which calls runWrite
 * with a matching check plan. The selector item, the grid cells and m_rawDetection travel together
 * as a PriorityValues through shown() and show(), so any read answer refreshes all three. The raw
 * detection masks kept from the last read are sent back with the next table write.
 */
#include "console/setup/pages/prioritypage.h"

#include "console/core/commands.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/writecheckfields.h"
#include "platform/widgets/stringgrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console
{

using namespace pages;

namespace
{
// Gives the item order of ComboBox12; its current index is the value that selectorWrite sends and
// that show() restores.
const platform::UiText kTableChoices[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "默认")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "用户定义")}};

// Builds a grid that never scrolls. The widths list gives one entry per column, so SgSingerAuto
// passes nine widths for its kCols+1 columns.
platform::StringGrid* fixedGrid(const QString& name, int cols, int rows, const QList<int>& widths,
                                bool editable, QWidget* parent)
{
    platform::GridShape shape;
    shape.name = name;
    shape.cols = cols;
    shape.rows = rows;
    shape.editable = editable;
    shape.widths = widths;
    shape.scroll = platform::GridShape::Scroll::None;
    return platform::makeGrid(shape, parent);
}
} // namespace

PriorityPage::PriorityPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 16)
{
    build();
    IniSgSingerAutoBiao();
    Iniyouxianbiaosg();
    connect(Button45, &QPushButton::clicked, this, &PriorityPage::Button45Click);
    connect(Button46, &QPushButton::clicked, this, &PriorityPage::Button46Click);
    connect(Button43, &QPushButton::clicked, this, &PriorityPage::Button43Click);
    connect(Button44, &QPushButton::clicked, this, &PriorityPage::Button44Click);
}

void PriorityPage::build()
{
    auto* selectorLabel =
        new QLabel(QCoreApplication::translate("ParameterEditor", "信号切换优先表"), this);
    ComboBox12 =
        namedCombo(QStringLiteral("ComboBox12"), platform::translated(kTableChoices), this);
    // Starts on priority::kDefaultItem until a read reports the panel's choice.
    ComboBox12->setCurrentIndex(priority::kDefaultItem);
    Button45 = namedButton(QStringLiteral("Button45"),
                           QCoreApplication::translate("ParameterEditor", "读    取"), this);
    Button46 = namedButton(QStringLiteral("Button46"),
                           QCoreApplication::translate("ParameterEditor", "写   入"), this);
    auto* selector = new QHBoxLayout;
    selector->addWidget(selectorLabel);
    selector->addWidget(ComboBox12);
    selector->addWidget(Button45);
    selector->addWidget(Button46);
    selector->addStretch();

    // The extra column holds row numbers and the extra row holds headers. Table cell [r][c]
    // therefore lives at grid column c+1, row r+1, the offset that cells(), show() and the check
    // all use.
    SgSingerAuto = fixedGrid(QStringLiteral("SgSingerAuto"), priority::kCols + 1,
                             priority::kRows + 1, {72, 50, 50, 50, 50, 50, 50, 50, 50}, true, this);
    Button43 = namedButton(QStringLiteral("Button43"),
                           QCoreApplication::translate("ParameterEditor", "读 取"), this);
    Button44 = namedButton(QStringLiteral("Button44"),
                           QCoreApplication::translate("ParameterEditor", "写 入"), this);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addStretch();
    tableButtons->addWidget(Button43);
    tableButtons->addWidget(Button44);

    auto* left = new QVBoxLayout;
    left->addLayout(selector);
    left->addWidget(SgSingerAuto);
    left->addLayout(tableButtons);
    left->addStretch();

    auto* lookupCaption =
        new QLabel(QCoreApplication::translate("ParameterEditor", "优先表对应内容"), this);
    // Four fixed columns (number, device, input, input name) plus one header row; Iniyouxianbiaosg
    // writes each deviceLookup entry n at row n+1.
    youxianbiaosg =
        fixedGrid(QStringLiteral("youxianbiaosg"), 4, 17, {50, 72, 50, 78}, false, this);
    youxianbiaosg->setSelectionBehavior(QAbstractItemView::SelectRows);
    youxianbiaosg->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* right = new QVBoxLayout;
    right->addWidget(lookupCaption);
    right->addWidget(youxianbiaosg);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
    layout->addStretch();
}

// The header row is filled first, then each row's number in column 0 and its default cells.
void PriorityPage::IniSgSingerAutoBiao()
{
    const QStringList headers = priority::headers();
    for (int c = 0; c < headers.size(); ++c)
        SgSingerAuto->setCell(c, 0, headers[c]);
    const priority::Cells cells = priority::defaultCells();
    for (int r = 0; r < priority::kRows; ++r) {
        SgSingerAuto->setCell(0, r + 1, QString::number(r));
        for (int c = 0; c < priority::kCols; ++c)
            SgSingerAuto->setCell(c + 1, r + 1, cells[r][c]);
    }
    // Clears the masks, so defaults are never written together with detection masks left over from
    // an earlier read.
    m_rawDetection = {};
}

void PriorityPage::Iniyouxianbiaosg()
{
    const QStringList headers = priority::lookupHeaders();
    for (int c = 0; c < headers.size(); ++c)
        youxianbiaosg->setCell(c, 0, headers[c]);
    const auto rows = priority::deviceLookup();
    for (int n = 0; n < int(rows.size()); ++n) {
        youxianbiaosg->setCell(0, n + 1, rows[n].number);
        youxianbiaosg->setCell(1, n + 1, rows[n].device);
        youxianbiaosg->setCell(2, n + 1, rows[n].input);
        youxianbiaosg->setCell(3, n + 1, rows[n].inputName);
    }
}

void PriorityPage::addReadRows()
{
    addReads<priority::PriorityValues>(
        priority::reads(), [this] { return shown(); },
        [this](const priority::PriorityValues& v) { show(v); });
}

// Returns the cells as raw text; tableWrite and the check's column rule turn that text into bytes.
priority::Cells PriorityPage::cells() const
{
    priority::Cells cells;
    for (int r = 0; r < priority::kRows; ++r)
        for (int c = 0; c < priority::kCols; ++c)
            cells[r][c] = SgSingerAuto->cell(c + 1, r + 1);
    return cells;
}

priority::PriorityValues PriorityPage::shown() const
{
    return {ComboBox12->currentIndex(), cells(), m_rawDetection};
}

// Each cell is set only when its text differs, so cells already showing the read value are not
// touched.
void PriorityPage::show(const priority::PriorityValues& v)
{
    ComboBox12->setCurrentIndex(v.selectorItem);
    for (int r = 0; r < priority::kRows; ++r)
        for (int c = 0; c < priority::kCols; ++c)
            if (SgSingerAuto->cell(c + 1, r + 1) != v.cells[r][c])
                SgSingerAuto->setCell(c + 1, r + 1, v.cells[r][c]);
    // Keeps masks that name no single input, so the next table write can send them back unchanged.
    m_rawDetection = v.raw;
}

void PriorityPage::Button45Click()
{
    startRead({module::Switching, command::ReadPrioritySelector, 0});
}

void PriorityPage::Button46Click()
{
    runWrite(priority::selectorWrite(ComboBox12->currentIndex()), kWriteDone, selectorCheck());
}

void PriorityPage::Button43Click()
{
    startRead({module::Switching, command::ReadPriorityTable, 0});
}

void PriorityPage::Button44Click()
{
    // Sending m_rawDetection along with the cells means a read followed by a write keeps detection
    // masks that the grid cannot show.
    runWrite(priority::tableWrite(cells(), m_rawDetection), kWriteDone, priorityTableCheck());
}

WriteCheckPlan PriorityPage::selectorCheck()
{
    return {tabName(),
            [this] { Button45Click(); },
            {writecheck::comboField(ComboBox12,
                                    QCoreApplication::translate("WriteCheck", "信号切换优先表"))}};
}

WriteCheckPlan PriorityPage::priorityTableCheck()
{
    WriteCheckPlan plan{tabName(), [this] { Button43Click(); }, {}};
    // Each cell as the byte its column's rule sends, shown as the read shows it.
    plan.fields << writecheck::gridFields(
        SgSingerAuto, QCoreApplication::translate("WriteCheck", "优先级"), 1, priority::kRows, 1,
        priority::kCols, writecheck::CellBase::Hex, [](int col, const QString& text) {
            // The check compares what a read will display, not what was typed. Each cell goes
            // through HexCellToByte and columnRule, giving the byte its column would send, and is
            // then turned back into text: detectionText for the Detection column, hexText for
            // every other column.
            const quint8 b = priority::columnRule(col, quint8(priority::HexCellToByte(text, col)));
            return col == priority::Detection ? priority::detectionText(b) : priority::hexText(b);
        });
    return plan;
}

} // namespace console
