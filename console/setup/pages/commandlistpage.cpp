/*
 * Builds the power command tab: two grids of power-on and power-off commands, eight check boxes
 * for the power-on mode byte and its Edit15 field. All of these are read and written as one
 * power::CommandLists. values() flattens the grids and Edit15 for writes, and showValues() spreads
 * an answer back. The boxes drive Edit15 through Setbit on every toggle, and a numeric mode from a
 * read sets the boxes through BbitTOint.
 */
#include "console/setup/pages/commandlistpage.h"

#include "console/context/consolecontext.h"
#include "console/setup/conversions.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/writecheckfields.h"
#include "platform/widgets/stringgrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace console
{

namespace
{
constexpr int kCells = 3; // module, command, parameter

// Each grid has a row-number column plus one column per cell, and a heading row, so data sits in
// columns 1..3 and rows 1..kCommandRows.
platform::StringGrid* commandGrid(const QString& name, QWidget* parent)
{
    platform::GridShape shape;
    shape.name = name;
    shape.cols = kCells + 1;
    shape.rows = power::kCommandRows + 1;
    shape.editable = true;
    shape.widths = {40, 60, 60, 60};
    shape.headings = {QString(), QCoreApplication::translate("ParameterEditor", "模块"),
                      QCoreApplication::translate("ParameterEditor", "命令"),
                      QCoreApplication::translate("ParameterEditor", "参数")};
    shape.numberRows = true;
    shape.scroll = platform::GridShape::Scroll::None;
    return platform::makeGrid(shape, parent);
}

// The stretch keeps the unscrolled grid at the top of its box.
QGroupBox* gridBox(const QString& title, platform::StringGrid* grid, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(grid);
    layout->addStretch();
    return box;
}
} // namespace

CommandListPage::CommandListPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 4)
{
    SG1 = commandGrid(QStringLiteral("SG1"), this);
    SG2 = commandGrid(QStringLiteral("SG2"), this);
    QGroupBox* onBox =
        gridBox(QCoreApplication::translate("ParameterEditor", "开机指令"), SG1, this);
    QGroupBox* offBox =
        gridBox(QCoreApplication::translate("ParameterEditor", "关机指令"), SG2, this);

    auto* ports = new QGroupBox(
        QCoreApplication::translate("ParameterEditor", "选择系统开时要打开的电源口"), this);
    // Box k stands for bit k of the mode byte; bits 0 to 6 are the power ports.
    const std::pair<const char*, QString> bits[] = {
        {"CheckBox40", QCoreApplication::translate("ParameterEditor", "功放口")},
        {"CheckBox41", QCoreApplication::translate("ParameterEditor", "设备口")},
        {"CheckBox42", QCoreApplication::translate("ParameterEditor", "投影机口")},
        {"CheckBox43", QCoreApplication::translate("ParameterEditor", "电子锁口")},
        {"CheckBox44", QCoreApplication::translate("ParameterEditor", "K1 口")},
        {"CheckBox45", QCoreApplication::translate("ParameterEditor", "K2 口")},
        {"CheckBox49", QCoreApplication::translate("ParameterEditor", "K3 口")},
    };
    auto* portGrid = new QGridLayout(ports);
    for (int bit = 0; bit < 7; ++bit) {
        powerOnBoxes[bit] =
            pages::namedBox(QString::fromLatin1(bits[bit].first), bits[bit].second, ports);
        // Two boxes per row: bit 5 lands at row 2, column 1, and bit 6 sits alone at row 3, column
        // 0.
        portGrid->addWidget(powerOnBoxes[bit], bit / 2, bit % 2);
    }
    // Bit 7 sits outside the port group but still counts in the mode byte.
    powerOnBoxes[7] =
        pages::namedBox(QStringLiteral("CheckBox35"),
                        QCoreApplication::translate("ParameterEditor", "不执行开关机指令"), this);
    Edit15 = pages::named(new QLineEdit(this), QStringLiteral("Edit15"));
    Edit15->setFixedWidth(60);
    auto* mode = new QHBoxLayout;
    mode->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "开电模式"), this));
    mode->addWidget(Edit15);
    mode->addStretch();

    Button3 = pages::namedButton(QStringLiteral("Button3"), pages::kReadText, this);
    Button4 = pages::namedButton(QStringLiteral("Button4"), pages::kWriteText, this);
    auto* right = new QVBoxLayout;
    right->addLayout(mode);
    right->addWidget(ports);
    right->addWidget(powerOnBoxes[7]);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(onBox);
    layout->addWidget(offBox);
    layout->addLayout(right, 1);

    // Any toggle, by the user or by code, rewrites Edit15 from all eight boxes.
    for (QCheckBox* box : powerOnBoxes)
        connect(box, &QCheckBox::toggled, this, [this] { Setbit(); });
    connect(Button3, &QPushButton::clicked, this, &CommandListPage::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &CommandListPage::Button4Click);

    // Defaults before any read: empty lists, the power-on mode of ports 0, 1
    // and 2 (Edit15 follows: 7).
    for (platform::StringGrid* grid : {SG1, SG2})
        for (int row = 1; row < grid->rowCount(); ++row)
            for (int col = 1; col < grid->colCount(); ++col)
                grid->setCell(col, row, QStringLiteral("0"));
    powerOnBoxes[7]->setChecked(false);
    // Only these calls change a box's state and so fire Setbit; box 7 already starts unchecked.
    for (int bit : {0, 1, 2})
        powerOnBoxes[bit]->setChecked(true);
}

// Cells run SG1 first and then SG2, each row by row: SG1 row 1, columns 1..3, gives cells 0..2,
// and row 2 starts at cell 3.
power::CommandLists CommandListPage::values() const
{
    power::CommandLists v;
    v.mode = Edit15->text();
    v.cells.clear();
    for (platform::StringGrid* grid : {SG1, SG2})
        for (int row = 1; row <= power::kCommandRows; ++row)
            for (int col = 1; col <= kCells; ++col)
                v.cells << grid->cell(col, row);
    return v;
}

void CommandListPage::showValues(const power::CommandLists& v)
{
    Edit15->setText(v.mode);
    // The boxes follow a mode that is one byte.
    bool isNumber = false;
    const int mode = v.mode.toInt(&isNumber);
    // Text that is not a number from 0 to 255 leaves the boxes unchanged and Edit15 holding the
    // text. A number sets the boxes, and any box that changes makes Setbit rewrite Edit15 in plain
    // decimal, so "07" can become "7".
    if (isNumber && mode >= 0 && mode <= 255)
        BbitTOint(quint8(mode));
    // The cells are split in half between the grids, each filled row by row. For example, i=4
    // lands at column 2, row 2 of SG1. Cells that are missing leave the grid as it was.
    const int perGrid = power::kCommandBlock / 2;
    for (int i = 0; i < power::kCommandBlock && i < v.cells.size(); ++i) {
        platform::StringGrid* grid = i < perGrid ? SG1 : SG2;
        const int inGrid = i % perGrid;
        grid->setCell(inGrid % kCells + 1, inGrid / kCells + 1, v.cells[i]);
    }
}

void CommandListPage::addReadRows()
{
    addReads<power::CommandLists>(
        power::commandListReads(), [this] { return values(); },
        [this](const power::CommandLists& v) { showValues(v); });
}

void CommandListPage::applyModel(const EditorModelSettings& s)
{
    // With the constructor's count (bits 0..2 give 7), this leaves Edit15 at 6 unless the model's
    // own Edit15 follows.
    if (s.presetPowerPorts) {
        powerOnBoxes[7]->setChecked(false);
        powerOnBoxes[0]->setChecked(false);
        powerOnBoxes[1]->setChecked(true);
        powerOnBoxes[2]->setChecked(true);
    }
    // Set after the boxes, so the model's mode text wins over what Setbit wrote; the boxes are not
    // updated from it.
    if (s.Edit15)
        Edit15->setText(*s.Edit15);
    const std::pair<platform::StringGrid*, const std::optional<CommandRows>*> lists[] = {
        {SG1, &s.SG1}, {SG2, &s.SG2}};
    // A model without a list for a grid leaves that grid untouched. A given list fills every row
    // and cell with its numbers.
    for (const auto& [grid, rows] : lists) {
        if (!*rows)
            continue;
        for (int r = 0; r < power::kCommandRows; ++r)
            for (int c = 0; c < kCells; ++c)
                grid->setCell(c + 1, r + 1, QString::number((**rows)[r][c]));
    }
}

void CommandListPage::Button3Click()
{
    startRead(power::commandListReadRequest());
}

void CommandListPage::Button4Click()
{
    const power::CommandLists v = values();
    runWrite(power::commandListWrite(v.mode, v.cells), pages::kWriteDone, commandListCheck());
}

// Packs the eight boxes into the mode byte, shows it in Edit15 and returns it.
int CommandListPage::Setbit()
{
    std::array<bool, 8> bits{};
    for (int k = 0; k < 8; ++k)
        bits[k] = powerOnBoxes[k]->isChecked();
    const int value = BitsToByte(bits);
    Edit15->setText(QString::number(value));
    return value;
}

// Each box that changes fires Setbit, so Edit15 ends up holding the packed value of the boxes.
void CommandListPage::BbitTOint(quint8 value)
{
    const std::array<bool, 8> bits = ByteToBits(value);
    for (int k = 0; k < 8; ++k)
        powerOnBoxes[k]->setChecked(bits[k]);
}

WriteCheckPlan CommandListPage::commandListCheck()
{
    using writecheck::CellBase;
    // The check re-reads with the same request as the 读取 button.
    WriteCheckPlan plan{tabName(), [this] { Button3Click(); }, {}};
    // The eight power-port boxes follow Edit15 on the read; Edit15 stands for them.
    plan.fields << writecheck::byteEditField(Edit15,
                                             QCoreApplication::translate("WriteCheck", "开电模式"));
    // Both grids are compared over rows 1..kCommandRows and columns 1..3 as decimal cells.
    plan.fields << writecheck::gridFields(SG1,
                                          QCoreApplication::translate("WriteCheck", "开机指令"), 1,
                                          power::kCommandRows, 1, 3, CellBase::Decimal)
                << writecheck::gridFields(SG2,
                                          QCoreApplication::translate("WriteCheck", "关机指令"), 1,
                                          power::kCommandRows, 1, 3, CellBase::Decimal);
    return plan;
}

} // namespace console
