/*
 * Builds a QTableWidget whose leading rows and columns serve as headings, with cells addressed
 * column first. Every path that adds cells or changes headings or editability goes through
 * styleCell, which sets each cell's flags, background and alignment from m_fixedRows, m_fixedCols
 * and m_editable. Those fields must therefore be set before cells are made, and setShape sets them
 * first. makeGrid shapes the grid, fills the heading row and the row numbers, sets column widths,
 * and sizes the widget by its scroll mode.
 */
#include "platform/widgets/stringgrid.h"

#include <QHeaderView>

namespace platform
{

// The base-class calls skip the overriding setters, so the starting 5 by 5 cells have no items;
// setCell makes an item the first time it writes to such a cell.
StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QTableWidget::setColumnCount(5);
    QTableWidget::setRowCount(5);
}

// Only the added columns are styled, each in every row, so growing from 3 to 5 columns styles
// columns 3 and 4; shrinking styles nothing, and a negative count becomes 0.
void StringGrid::setColCount(int n)
{
    const int old = columnCount();
    setColumnCount(std::max(n, 0));
    for (int c = old; c < columnCount(); ++c)
        for (int r = 0; r < rowCount(); ++r)
            styleCell(c, r);
}

// Only the added rows are styled, each across every column; a negative count becomes 0.
void StringGrid::setRowCount(int n)
{
    const int old = rowCount();
    QTableWidget::setRowCount(std::max(n, 0));
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

// Every cell is restyled, because a change in the heading count can move any cell between heading
// and body.
void StringGrid::setFixedCols(int n)
{
    m_fixedCols = std::max(n, 0);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

void StringGrid::setFixedRows(int n)
{
    m_fixedRows = std::max(n, 0);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

QString StringGrid::cell(int col, int row) const
{
    // item() gives null both outside the table and for a cell that has no item yet; both read as
    // an empty string.
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    QTableWidgetItem* it = item(row, col);
    // A cell without an item, such as one left by the constructor, is first given a styled item so
    // the text lands in a heading or body cell with the right look.
    if (!it) {
        styleCell(col, row);
        it = item(row, col);
    }
    it->setText(text);
}

void StringGrid::clearCells()
{
    // The loops start past the headings, so heading text stays; cells that have no item are
    // skipped.
    for (int r = m_fixedRows; r < rowCount(); ++r)
        for (int c = m_fixedCols; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setText(QString());
}

void StringGrid::setEditable(bool editable)
{
    m_editable = editable;
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    // Edit triggers alone do not make a cell editable; each body cell's ItemIsEditable flag must
    // also follow m_editable.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

void StringGrid::styleCell(int col, int row)
{
    // A cell is a heading if it lies in a fixed row or a fixed column: with one of each, cells
    // (0,3) and (3,0) are headings and (1,1) is not. Headings stay enabled but can be neither
    // selected nor edited.
    const bool heading = row < m_fixedRows || col < m_fixedCols;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (!heading) {
        flags |= Qt::ItemIsSelectable;
        if (m_editable)
            flags |= Qt::ItemIsEditable;
    }
    // Colours are taken from the palette at the moment of styling.
    const QBrush background = heading ? palette().button() : palette().base();
    const Qt::Alignment alignment =
        heading ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignVCenter | Qt::AlignLeft;
    if (QTableWidgetItem* it = item(row, col)) {
        it->setFlags(flags);
        it->setBackground(background);
        it->setTextAlignment(alignment);
        return;
    }
    // A new cell is styled before it joins the table: one change reported, not three.
    auto* it = new QTableWidgetItem;
    it->setFlags(flags);
    it->setBackground(background);
    it->setTextAlignment(alignment);
    setItem(row, col, it);
}

void StringGrid::setShape(int cols, int rows, int fixedCols, int fixedRows, bool editable)
{
    // Headings and editability first, on an empty table, so that each cell is
    // made once, already styled.
    QTableWidget::setRowCount(0);
    QTableWidget::setColumnCount(0);
    m_fixedCols = std::max(fixedCols, 0);
    m_fixedRows = std::max(fixedRows, 0);
    // At this point the table is empty, so setEditable only stores the flag and the triggers.
    // setColCount then adds columns with no rows, which styles nothing. setRowCount styles every
    // new cell once: 4 columns and 3 rows give 12 cells.
    setEditable(editable);
    setColCount(cols);
    setRowCount(rows);
}

StringGrid* makeGrid(const GridShape& shape, QWidget* parent)
{
    auto* g = new StringGrid(parent);
    g->setObjectName(shape.name);
    g->setShape(shape.cols, shape.rows, shape.fixedCols, shape.fixedRows, shape.editable);
    // Headings fill row 0 from column 0 through setCell, so headings beyond the column count are
    // ignored.
    for (int c = 0; c < shape.headings.size(); ++c)
        g->setCell(c, 0, shape.headings[c]);
    // Numbering starts below the first row: with rows = 4, rows 1 to 3 show "1", "2" and "3" in
    // column 0.
    if (shape.numberRows)
        for (int r = 1; r < shape.rows; ++r)
            g->setCell(0, r, QString::number(r));
    // The width counts only the columns listed in widths.
    int width = 0;
    for (int c = 0; c < shape.widths.size(); ++c) {
        g->setColWidth(c, shape.widths[c]);
        width += shape.widths[c];
    }
    if (shape.scroll == GridShape::Scroll::Both)
        return g;
    // These are pixel allowances added to the summed column widths.
    constexpr int kFrame = 4;
    constexpr int kScrollBar = 20;
    if (shape.scroll == GridShape::Scroll::Vertical) {
        g->setFixedWidth(width + kFrame + kScrollBar);
        return g;
    }
    // For example, widths {50, 100}, 3 rows and a row height of 22 give a fixed size of 154 by 70.
    for (int r = 0; r < shape.rows; ++r)
        g->setRowHeight(r, shape.rowHeight);
    g->setFixedSize(width + kFrame, shape.rows * shape.rowHeight + kFrame);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return g;
}

} // namespace platform
