/*
 * Shared helpers for the wall-panel tabs. panelGrid shapes a StringGrid whose row 0 holds headings
 * and whose first fixedCols columns number the rows. The other helpers read and write table rows
 * 1..rows, label the rows and place the read and write buttons. Cells are addressed column first
 * as (col, row), while setSpan and setRowHidden take the row first.
 */
#include "console/setup/pages/panelgrids.h"

#include "console/setup/pages/pagewidgets.h"
#include "platform/widgets/stringgrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console::pages
{

namespace
{
constexpr int kLabelWidth = 104; // room for the longest English row name
const platform::UiText kReadError{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "读取数据错误")};
} // namespace

platform::StringGrid* panelGrid(const QString& name, int rows, int cols, int fixedCols,
                                int colWidth, QWidget* parent)
{
    platform::GridShape shape;
    shape.name = name;
    shape.cols = fixedCols + cols;
    // One extra row for the headings.
    shape.rows = rows + 1;
    shape.fixedCols = fixedCols;
    shape.editable = true;
    // Heading columns are 30 wide each. For example, fixedCols 1, cols 6 and colWidth 40 give the
    // widths 30,40,40,40,40,40,40 over 7 columns.
    shape.widths = QList<int>(fixedCols, 30) + QList<int>(cols, colWidth);
    // Row numbers are shown only when there is a heading column to hold them.
    shape.numberRows = fixedCols > 0;
    shape.rowHeight = kPanelRowHeight;
    shape.scroll = platform::GridShape::Scroll::None;
    return platform::makeGrid(shape, parent);
}

void commandHeadings(platform::StringGrid* grid, int commands, int firstCol, const QString& format)
{
    for (int k = 0; k < commands; ++k) {
        // Each command owns three adjacent cells. With firstCol 1, command 2 is headed at column 4
        // and spans columns 4 to 6.
        grid->setCell(firstCol + 3 * k, 0, format.arg(k + 1));
        grid->setSpan(0, firstCol + 3 * k, 1, 3);
    }
}

QComboBox* setCombo(const QString& name, const QStringList& items, QWidget* parent)
{
    QComboBox* c = namedCombo(name, items, parent);
    c->setPlaceholderText(kReadError);
    c->setMinimumWidth(120);
    return c;
}

QVBoxLayout* rowLabelColumn(const QList<QLabel*>& labels)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    // Skips the heading row's height plus 2 pixels, so the first label lines up with table row 1.
    column->addSpacing(kPanelRowHeight + 2);
    for (QLabel* l : labels) {
        l->setFixedSize(kLabelWidth, kPanelRowHeight);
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

panel::CellRows cellsOf(const platform::StringGrid* grid, int rows, int firstCol, int cols)
{
    panel::CellRows out;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = firstCol; c < firstCol + cols; ++c)
            cells << grid->cell(c, r);
        out << cells;
    }
    return out;
}

void showCells(platform::StringGrid* grid, const panel::CellRows& rows, int firstCol)
{
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (grid->cell(firstCol + c, r + 1) != rows[r][c])
                grid->setCell(firstCol + c, r + 1, rows[r][c]);
}

void fillGrid(platform::StringGrid* grid, const QList<QList<int>>& rows, int firstCol)
{
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setCell(firstCol + c, r + 1, QString::number(rows[r][c]));
}

void showRows(platform::StringGrid* grid, int rows)
{
    // Row 0, the heading, is never touched. For example, rows 3 on a grid with rowCount 9 shows
    // rows 1 to 3 and hides rows 4 to 8.
    for (int r = 1; r < grid->rowCount(); ++r)
        grid->setRowHidden(r, r > rows);
}

int shownRows(const platform::StringGrid* grid)
{
    // Returns the last visible table row, not a count. With rows 1, 2 and 5 shown it gives 5, and
    // with every row hidden it gives 0.
    int rows = 0;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (!grid->isRowHidden(r))
            rows = r;
    return rows;
}

} // namespace console::pages
